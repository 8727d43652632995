/*
 * Turns a leaderboard request into a cached list of rows. RequestForLevel starts a coroutine that
 * awaits the reply, lets TakeReply refill the cache entry for that mode and period, and then
 * broadcasts the mode. The message carries no rows, so the cache has to be filled before it goes
 * out.
 */
#include "game/online/RankController.h"

#include <nlohmann/json.hpp>

#include "game/common/GenericDictionary.h"
#include "game/common/NotificationCenter.h"
#include "game/data/DataPlayer.h"
#include "game/online/BackendCall.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/services/Application.h"
#include "platform/services/Log.h"

namespace vq {

RankController* RankController::instance = nullptr;

void RankController::Awake() {
  if (instance && instance != this) {
    Destroy(gameObject());
    return;
  }
  instance = this;
  DontDestroyOnLoad(gameObject());
}

void RankController::OnDestroy() {
  // A duplicate turned away in Awake is destroyed too, so only the registered instance may clear
  // the pointer.
  if (instance == this) instance = nullptr;
}

std::vector<RankDataPracticeItem>& RankController::getRankPractice(int level, int days) {
  // The reference survives later map insertions, but TakeReply clears and refills this same
  // vector, so row references and iterators must not be held across a reply.
  return rankPractice[level][days];
}

void RankController::RequestForLevel(int level, int daysRange) { StartCoroutine(_RequestForLevel(level, daysRange)); }

Routine RankController::_RequestForLevel(int level, int daysRange) {
  const std::string url = BackendQuery("/queryrank", DataPlayer::getInstance()->getUid())
                              .Add("ver", Application::version())
                              .Add("l", level)
                              .Add("day", daysRange)
                              .url();
  Log::info("RankController._RequestForLevel {}", level);
  const HttpReply r = co_await backend::Get(url);
  if (!r.ok()) {
    Log::warn("RankController._RequestForLevel Web Error: {}", r.error);
    co_return;
  }
  Log::info("RankController._RequestForLevel Received: {}", backend::ForLog(r.body));
  // A reply that is not JSON ends the attempt like a network error: the cache and the panel keep theirs.
  if (!TakeReply(level, daysRange, r.body)) co_return;
  GenericDictionary param;
  param.Add("level", level);
  NotificationCenter::getInstance()->Notify(NotificationCenter::RANK_RECEIVE, &param);
}

bool RankController::TakeReply(int level, int daysRange, const std::string& body) {
  const auto reply = backend::ParseObject(body);
  if (!reply) return false;
  std::vector<RankDataPracticeItem>& list = getRankPractice(level, daysRange);
  // Cleared only once the body has parsed. Missing or non-array "ranks" then leave an empty list
  // and still return true, so listeners are told.
  list.clear();
  if (!reply->contains("ranks")) {
    Log::warn("RankController._RequestForLevel Error: no ranks");
    return true;
  }
  const nlohmann::json& ranks = reply->at("ranks");
  if (!ranks.is_array()) return true;
  int rank = 0;
  for (const auto& row : ranks) {
    // Skipped before the rank is incremented, so the entries object, number, object get the ranks
    // 1 and 2 without a gap.
    if (!row.is_object()) continue;
    const int avatar = backend::Int32(row, "avatar").value_or(1);
    const DateTime when = DateTime::ParseExact(backend::Text(row, "time").value_or("")).value_or(DateTime::Epoch());
    list.emplace_back(++rank, backend::Int64(row, "uid").value_or(0), backend::Text(row, "uname").value_or(""),
                      avatar < 2 ? 1 : avatar, backend::Int32(row, "exp").value_or(0),
                      backend::Int32(row, "score").value_or(0), when);
  }
  return true;
}

}  // namespace vq
