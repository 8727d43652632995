// A leaderboard reply ("/queryrank"), fetched and read by the leaderboard client's own routine, and every
// row it keeps shown as the board shows it. A reply that is not a JSON object leaves the cached board as
// it was; a board that was taken ranks its rows 1, 2, 3 in the reply's order with an avatar of 1 or more;
// each row's texts (name, level, score or race time, age) are made without fault for every mode.
#include <string>

#include <nlohmann/json.hpp>

#include "FuzzClient.h"
#include "FuzzSupport.h"
#include "game/config/GameTypes.h"
#include "game/online/RankController.h"
#include "game/online/RankPracticeItem.h"
#include "game/online/TimeManager.h"
#include "platform/ui/Text.h"

namespace {

using namespace vq;

constexpr int kLevel = 9901;
constexpr int kDays = 7;

fuzz::ClientBench* bench = nullptr;
RankController* ranks = nullptr;
RankPracticeItem* row = nullptr;

Text* Label(const char* name) { return bench->Make<Text>(name); }

const RankDataPracticeItem kCached(1, 42, "cached", 3, 100, 1234, DateTime::Epoch());

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  bench = new fuzz::ClientBench();
  ranks = bench->Make<RankController>("RankController");
  row = bench->Make<RankPracticeItem>("RankPracticeItem");
  row->rankText = Label("Rank");
  row->nameText = Label("Name");
  row->lvlText = Label("Level");
  row->scoreText = Label("Score");
  row->timeText = Label("Time");
  TimeManager::getInstance()->SetDateTime(*DateTime::ParseExact("2026-12-24 10:00:00"));
  bench->engine->Step(1.0f / 60.0f);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string body = fuzz::Text(data, size);
  std::vector<RankDataPracticeItem>& board = ranks->getRankPractice(kLevel, kDays);
  board.assign(1, kCached);
  bench->Run(ranks, ranks->_RequestForLevel(kLevel, kDays), body);
  bench->TakeLog();

  const std::vector<RankDataPracticeItem>& now = ranks->getRankPractice(kLevel, kDays);
  const bool object = nlohmann::json::parse(body, nullptr, false).is_object();
  if (!object && (now.size() != 1 || now[0].uname != kCached.uname || now[0].uid != kCached.uid))
    fuzz::Fail("a reply that is not a JSON object changed the cached board");
  for (size_t i = 0; object && i < now.size(); ++i) {
    if (now[i].rank != static_cast<int>(i) + 1) fuzz::Fail("the rows are not ranked in the reply's order");
    if (now[i].avatarId < 1) fuzz::Fail("a row with an avatar below 1");
  }
  for (const RankDataPracticeItem& r : now) {
    for (int mode : {kLevel, static_cast<int>(SinglePlayMode::DISTANCE), static_cast<int>(SinglePlayMode::MARATHON)}) {
      row->InitWithData(r, mode);
      if (row->nameText->text().empty()) fuzz::Fail("a row shows no name");
    }
  }
  return 0;
}
