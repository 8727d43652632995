// The leaderboard client: rows in the reply's order with ranks from 1, avatars of at least 1, a cache
// per mode and period, "rank_receive" on every reply, and a failed fetch that leaves the cache alone.
#include "game/online/RankController.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "OnlineTest.h"
#include "game/common/GenericDictionary.h"
#include "game/common/NotificationCenter.h"
#include "platform/services/Application.h"
#include "platform/services/Log.h"

namespace vq {
namespace {

// The delegate registered in SetUp points at this fixture, and the notification center is shared
// by the whole process, so the registration has to end before the fixture does.
class RankControllerTest : public test::OnlineTest {
 protected:
  void SetUp() override {
    OnlineTest::SetUp();
    ranks = Make<RankController>("RankController");
    NotificationCenter::getInstance()->Register(NotificationCenter::RANK_RECEIVE,
                                                DelegateNoti::bind<&RankControllerTest::OnReceive>(this));
  }
  void TearDown() override {
    // Binds the same method to the same object again to name the registration made in SetUp; it
    // goes before the base teardown, in the reverse order of set-up.
    NotificationCenter::getInstance()->UnRegister(NotificationCenter::RANK_RECEIVE,
                                                  DelegateNoti::bind<&RankControllerTest::OnReceive>(this));
    OnlineTest::TearDown();
  }
  // Keeps just the board's level code: the count tells how many replies were announced, and the
  // period is not noted.
  void OnReceive(GenericDictionary* p) { received.push_back(p->GetValue<int>("level")); }

  RankController* ranks = nullptr;
  std::vector<int> received;
};

TEST_F(RankControllerTest, RowsKeepTheReplysOrderAndAreCachedPerModeAndPeriod) {
  // This uid is 2^32 + 5, so a client that squeezed it through 32 bits would send and store 5.
  LogIn(4294967301);
  // Each row carries its own edge case: avatar 0, an empty name, then the highest score in last
  // place with a time that is not a date.
  backend->SetRanks(9905, 1, R"({"ret":0,"ranks":[
      {"uid":4294967301,"uname":"Mia","avatar":0,"exp":400,"score":3723004,"time":"2025-03-04 09:00:00"},
      {"uid":12345,"uname":"","avatar":7,"exp":99,"score":100,"time":"2025-03-01 08:00:00"},
      {"uid":3,"uname":"Zed","avatar":1,"exp":0,"score":5000000,"time":"yesterday"}]})");
  backend->SetRanks(9905, 7, R"({"ret":0,"ranks":[{"uid":8,"uname":"Week","avatar":3,"exp":1,"score":1,
      "time":"2025-03-04 09:00:00"}]})");
  // Both requests go out before a frame is stepped, so two periods of one board are fetched side
  // by side and must not land in each other's list.
  ranks->RequestForLevel(9905, 1);
  ranks->RequestForLevel(9905, 7);
  Lockstep(DT * 2);

  std::vector<std::string> queries;
  for (const auto& q : backend->server.requestsTo("/velquora/queryrank")) queries.push_back(q.rawQuery);
  std::sort(queries.begin(), queries.end());  // two fetches side by side arrive in either order
  const std::string common = "uid=4294967301&ver=" + Application::version() + "&l=9905&day=";
  EXPECT_EQ(queries, (std::vector<std::string>{common + "1", common + "7"}));
  // Both entries are the same level, so this check holds whichever reply comes first.
  EXPECT_EQ(received, (std::vector<int>{9905, 9905}));
  const auto& day = ranks->getRankPractice(9905, 1);
  ASSERT_EQ(day.size(), 3u);
  EXPECT_EQ(day[0].rank, 1);
  EXPECT_EQ(day[0].uid, 4294967301);
  EXPECT_EQ(day[0].avatarId, 1) << "avatar 0 becomes 1";
  EXPECT_EQ(day[0].exp, 400);
  EXPECT_EQ(day[0].score, 3723004);
  EXPECT_EQ(day[0].time, DateTime::FromParts(2025, 3, 4, 9));
  EXPECT_EQ(day[1].rank, 2);
  EXPECT_EQ(day[1].uname, "");
  EXPECT_EQ(day[1].avatarId, 7);
  EXPECT_EQ(day[2].rank, 3);
  // 5000000 beats the first row's 3723004, so a sort by score would have moved this row to the
  // top.
  EXPECT_EQ(day[2].score, 5000000) << "not sorted by the client";
  EXPECT_EQ(day[2].time, DateTime::Epoch()) << "a time that does not parse is left unknown";
  ASSERT_EQ(ranks->getRankPractice(9905, 7).size(), 1u);
  EXPECT_EQ(ranks->getRankPractice(9905, 7)[0].uname, "Week");
  EXPECT_TRUE(ranks->getRankPractice(9901, 1).empty()) << "an unknown board is an empty list";
  EXPECT_TRUE(Log::CapturedContains("RankController._RequestForLevel 9905"));
}

TEST_F(RankControllerTest, AFailedFetchLeavesTheCacheAndSendsNothingWhileAReplyWithoutRanksEmptiesIt) {
  backend->SetRanks(9901, 1, R"({"ret":0,"ranks":[{"uid":1,"uname":"A","avatar":2,"exp":1,"score":9,
      "time":"2025-03-04 09:00:00"}]})");
  ranks->RequestForLevel(9901, 1);
  Lockstep(DT * 2);
  ASSERT_EQ(ranks->getRankPractice(9901, 1).size(), 1u);
  // Drops the notification of the successful fetch above, so that whatever turns up in the loop
  // comes from a failed one.
  received.clear();

  // The fault is armed anew for each pass, once with the reply lost and once with a body that is
  // not JSON; the row cached above must survive both.
  for (test::Fault f : {test::Fault::LostReply, test::Fault::NotJson}) {
    backend->server.SetFault(f, 1, "/velquora/queryrank");
    ranks->RequestForLevel(9901, 1);
    Lockstep(DT * 2);
    EXPECT_EQ(ranks->getRankPractice(9901, 1).size(), 1u) << test::FaultName(f);
    EXPECT_TRUE(received.empty()) << test::FaultName(f);
  }
  EXPECT_TRUE(Log::CapturedContains("RankController._RequestForLevel Web Error: "));

  // A reply that parses but has no ranks counts as an answer, not as a failure: it replaces the
  // cached row with an empty list and is announced.
  backend->SetRanks(9901, 1, R"({"ret":0})");
  ranks->RequestForLevel(9901, 1);
  Lockstep(DT * 2);
  EXPECT_TRUE(ranks->getRankPractice(9901, 1).empty());
  EXPECT_EQ(received, std::vector<int>{9901}) << "the panel hears of the empty list";
  EXPECT_TRUE(Log::CapturedContains("RankController._RequestForLevel Error: no ranks"));
}

}  // namespace
}  // namespace vq
