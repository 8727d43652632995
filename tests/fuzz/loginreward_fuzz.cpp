// The login-reward reply ("/loginreward"), fetched and read by the login-reward client's own routine, then
// shown and claimed on the daily panel as a player would. A reply that is not a JSON object keeps the
// cycle known before; whatever the cycle holds, claiming the day that is due only ever adds to the
// balances, and books nothing but login-reward rows.
#include <SQLiteCpp/SQLiteCpp.h>

#include <string>

#include <nlohmann/json.hpp>

#include "FuzzClient.h"
#include "FuzzSupport.h"
#include "game/data/DBController.h"
#include "game/data/DataPlayer.h"
#include "game/online/LoginRewardController.h"
#include "game/online/LoginRewardItem.h"
#include "game/online/LoginRewardLayer.h"
#include "game/online/OnlinePanelServices.h"
#include "game/online/TimeManager.h"
#include "platform/ui/RectTransform.h"

namespace {

using namespace vq;

fuzz::ClientBench* bench = nullptr;
LoginRewardController* rewards = nullptr;
LoginRewardLayer* panel = nullptr;

const std::vector<RewardItems> kKnown = {{RewardItem{}}};

int64_t Count(const char* sql) { return data::Connection().execAndGet(sql).getInt64(); }

// A claim adds up to 2^31 a time; the balances go back to where they began long before they could overflow.
void KeepBalancesSmall() {
  DataPlayer* p = DataPlayer::getInstance();
  if (p->getNumCoin() < (int64_t{1} << 50) && p->getNumGem() < (int64_t{1} << 50)) return;
  data::Connection().exec("UPDATE t_player SET val = 1000 WHERE name IN ('coin', 'gem')");
  p->initData();
}

void Unclaimed() {
  DataPlayer* p = DataPlayer::getInstance();
  if (p->getLoginRewardDay() != 0) p->setLoginRewardDay(0);
  if (p->getLoginRewardStreak() != 0) p->setLoginRewardStreak(0);
  if (!(p->getLoginRewardClaimTime() == DateTime::Epoch())) p->setLoginRewardClaimTime(DateTime::Epoch());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  bench = new fuzz::ClientBench();
  DataPlayer::getInstance()->setUid(7);
  TimeManager::getInstance()->SetDateTime(*DateTime::ParseExact("2026-12-24 10:00:00"));
  rewards = bench->Make<LoginRewardController>("LoginRewardController");
  rewards->requestOnStart = false;
  GameObject* layer = CreateUIObject("LoginRewardLayer", nullptr);
  panel = layer->AddComponent<LoginRewardLayer>();
  panel->content = EnsureRectTransform(CreateUIObject("Content", layer->transform()));
  panel->itemPre = Prefab{"DayCard", [](GameObject& g) { g.AddComponent<LoginRewardItem>(); }};
  UseGameServices(*panel);
  bench->engine->Step(1.0f / 60.0f);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string body = fuzz::Text(data, size);
  KeepBalancesSmall();
  Unclaimed();
  rewards->rewardList = kKnown;
  bench->Run(rewards, rewards->_Request(), body);

  const bool object = nlohmann::json::parse(body, nullptr, false).is_object();
  if (!object && rewards->rewardList.size() != kKnown.size()) fuzz::Fail("a reply that is not a JSON object changed the cycle");
  for (int streak : {0, 1, 2, 7, 1000}) (void)rewards->getStreakBonus(streak);
  (void)rewards->isRewardDue();

  DataPlayer* p = DataPlayer::getInstance();
  const int64_t coin = p->getNumCoin(), gem = p->getNumGem();
  const int64_t rows = Count("SELECT COUNT(*) FROM t_booking");
  const int64_t lastRow = Count("SELECT COALESCE(MAX(id), 0) FROM t_booking");
  panel->createList();
  panel->Refresh();
  panel->ClaimDue();
  bench->engine->Step(1.0f / 60.0f);
  bench->TakeLog();

  if (p->getNumCoin() < coin || p->getNumGem() < gem) fuzz::Fail("claiming a login reward lowered a balance");
  const std::string since = "SELECT COUNT(*) FROM t_booking WHERE id > " + std::to_string(lastRow);
  if (Count((since + " AND (event <> 31 OR delta < 0)").c_str()) != 0) fuzz::Fail("a claim booked a row that is not a login reward's credit");
  if (Count(since.c_str()) != Count("SELECT COUNT(*) FROM t_booking") - rows) fuzz::Fail("a claim removed ledger rows");
  const size_t days = rewards->rewardList.size();
  if (days > 0 && p->getLoginRewardDay() != 1) fuzz::Fail("the first day of a cycle was not claimed");
  if (days == 0 && p->getLoginRewardDay() != 0) fuzz::Fail("a day was claimed from an empty cycle");
  return 0;
}
