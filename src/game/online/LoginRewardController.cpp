/*
 * Fetches the reward lists in a coroutine and keeps them in memory for the daily-reward panel.
 * Request starts _Request, which loops until a reply is ok and hands its body to TakeReply; that
 * fills rewardList and streakBonus, which isRewardDue and getStreakBonus read. An ok reply with an
 * unusable body also ends the routine, so only failed requests are retried.
 */
#include "game/online/LoginRewardController.h"

#include <nlohmann/json.hpp>

#include "game/data/DataPlayer.h"
#include "game/online/BackendCall.h"
#include "game/online/LoginRewardRules.h"
#include "game/online/TimeManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/services/Application.h"
#include "platform/services/Log.h"

namespace vq {

LoginRewardController* LoginRewardController::instance = nullptr;

void LoginRewardController::Awake() {
  if (instance && instance != this) {
    Destroy(gameObject());
    return;
  }
  instance = this;
  DontDestroyOnLoad(gameObject());
}

void LoginRewardController::Start() {
  // The instance check keeps a duplicate that Awake turned away from fetching as well.
  if (instance == this && requestOnStart) Request();
}

void LoginRewardController::OnDestroy() {
  // A duplicate being destroyed must not clear the pointer to the surviving controller.
  if (instance == this) instance = nullptr;
}

// With 3 bonuses, a streak of 2 gives element 1, and a streak of 7 is capped to 3 and gives
// element 2.
std::optional<RewardItems> LoginRewardController::getStreakBonus(int d) const {
  if (d <= 0 || streakBonus.empty()) return std::nullopt;
  return streakBonus[static_cast<size_t>(std::min<int>(d, static_cast<int>(streakBonus.size())) - 1)];
}

void LoginRewardController::Request() { StartCoroutine(_Request()); }

Routine LoginRewardController::_Request() {
  for (;;) {
    while (DataPlayer::getInstance()->getUid() <= 0) co_await WaitForSecondsRealtime(ID_WAIT_SECONDS);
    // Built inside the loop, so a retry carries the uid the player has by then.
    const std::string url = BackendQuery("/loginreward", DataPlayer::getInstance()->getUid())
                                .Add("ver", Application::version())
                                .Add("did", Application::deviceUniqueIdentifier())
                                .Add("model", Application::deviceModel())
                                .url();
    Log::info("LoginReward._Request : {}", url);
    const HttpReply r = co_await backend::Get(url);
    if (r.ok()) {
      Log::info("LoginReward._Request Received: {}", backend::ForLog(r.body));
      TakeReply(r.body);
      co_return;
    }
    Log::warn("LoginReward._Request Web Error: {}", r.error);
    co_await WaitForSeconds(RETRY_SECONDS);
  }
}

bool LoginRewardController::TakeReply(const std::string& body) {
  const auto reply = backend::ParseObject(body);
  if (!reply) return false;
  if (!backend::Has(*reply, "ret")) {
    if (OnlineAnalytics* a = analytics.get()) a->loginFail("login");
    return true;
  }
  // A non-zero or unreadable "ret" leaves both lists untouched, yet the result is true because the
  // body was a JSON object.
  if (backend::Int64(*reply, "ret") != 0) return true;
  // An absent key keeps the old list, while a key that holds no array leaves it empty. An entry
  // that is not an array becomes an empty day, so the days after it keep their index.
  auto readLists = [&](const char* key, std::vector<RewardItems>& into) {
    if (!reply->contains(key)) return;
    into.clear();
    const nlohmann::json& arr = reply->at(key);
    if (!arr.is_array()) return;
    for (const auto& day : arr) into.push_back(RewardsItemFromArray(day));
  };
  readLists("rewards", rewardList);
  readLists("streak_bonus", streakBonus);
  return true;
}

RewardItems LoginRewardController::RewardsItemFromArray(const nlohmann::json& arr) {
  RewardItems out;
  if (!arr.is_array()) return out;
  for (const auto& node : arr)
    if (node.is_object()) out.push_back(RewardItemFromNode(node));
  return out;
}

// The presence of "i" makes the reward an item with that id; otherwise "t" holds the number of the
// MoneyType. Missing or unreadable numbers become 0.
RewardItem LoginRewardController::RewardItemFromNode(const nlohmann::json& node) {
  RewardItem item;
  if (node.contains("i")) {
    item.type = MoneyType::ITEM;
    item.itemId = backend::Int32(node, "i").value_or(0);
  } else {
    item.type = static_cast<MoneyType>(backend::Int32(node, "t").value_or(0));
  }
  item.num = backend::Int32(node, "n").value_or(0);
  return item;
}

bool LoginRewardController::isRewardDue() const {
  const TimeManager* clock = TimeManager::getInstance();
  if (rewardList.empty() || !clock->isDateTimeInited()) return false;
  return !login_reward::SameDay(DataPlayer::getInstance()->getLoginRewardClaimTime(), clock->getDateTime());
}

}  // namespace vq
