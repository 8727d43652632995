/*
 * Books login reward claims as ordinary ledger rows, moves the server clock by whole days, and
 * checks the reported streak and cycle day as well as the flags raised. Claims are stamped with
 * the server clock, so a test has to call NextDay between claims that are meant for different
 * days. The suite runs once for each store.
 */
#include "api/ApiFixture.h"
#include "domain/WireTime.h"

namespace vq::server::testing {
namespace {

constexpr int kCoin = 2;
constexpr int kGem = 1;
constexpr int kLoginReward = 31;

class LoginRewardTest : public ApiTest {
 protected:
  // Asks the server anew on every call, so the result reflects claims booked just before. A failed
  // status is recorded but does not stop the test.
  nlohmann::json State(const Player& p) {
    const Reply r = Get("/velquora/loginreward",
                        {{"uid", std::to_string(p.uid)}, {"ver", "1.0.0"}, {"did", p.did}, {"model", "Pixel 7"}}, p.token);
    EXPECT_EQ(r.status, 200) << r.text;
    return r.body;
  }
  // Books a claim of cycle day d as the game does: one ledger row per reward, stamped with the server clock.
  void Claim(Player& p, int d, std::vector<std::pair<int, int>> rewards) {
    // A day with two rewards becomes two rows with the same note, such as two rows "d:7" for coins
    // and gems. A failed assertion leaves only this helper, not the calling test.
    for (const auto& [type, n] : rewards) {
      const Reply r = Book(p, kLoginReward, type, n, "d:" + std::to_string(d), FormatWireTime(server().clock().now()));
      ASSERT_EQ(r.status, 200) << r.text;
    }
  }
  // Whole multiples of 86400 seconds keep the time of day, so each step lands on the next server
  // day.
  void NextDay(int days = 1) { server().clock().advance(86400 * days); }
  // Flattens the flags of one player into a list of reasons; a player without flags gives an empty
  // list.
  std::vector<std::string> Reasons(int64_t uid) {
    std::vector<std::string> out;
    for (const auto& f : Flagged())
      if (f.uid == uid)
        for (const auto& r : f.flags) out.push_back(r.reason);
    return out;
  }
};

TEST_P(LoginRewardTest, TheStreakFollowsClaimsAcrossServerDays) {
  Player p = Login("streak-device");
  EXPECT_EQ(State(p)["day"], 0);
  EXPECT_EQ(State(p)["streak"], 0);
  EXPECT_EQ(State(p)["claimed_today"], false);

  Claim(p, 1, {{kCoin, 500}});
  EXPECT_EQ(State(p)["day"], 1);
  EXPECT_EQ(State(p)["streak"], 1);
  EXPECT_EQ(State(p)["claimed_today"], true);

  NextDay();
  EXPECT_EQ(State(p)["claimed_today"], false);
  EXPECT_EQ(State(p)["streak"], 1) << "yesterday's claim keeps the streak alive";
  Claim(p, 2, {{kCoin, 1000}});
  EXPECT_EQ(State(p)["streak"], 2);

  // The last claim was two days ago now, so the streak falls to 0 and the next claim starts it at
  // 1, while the cycle goes on with day 3.
  NextDay(2);  // a day without a claim
  EXPECT_EQ(State(p)["streak"], 0);
  EXPECT_EQ(State(p)["day"], 2) << "skipping days does not skip cycle days";
  Claim(p, 3, {{kGem, 5}});
  EXPECT_EQ(State(p)["streak"], 1);
  EXPECT_EQ(State(p)["day"], 3);
  EXPECT_TRUE(Reasons(p.uid).empty());
}

TEST_P(LoginRewardTest, AfterTheLastDayTheCycleStartsAgain) {
  Player p = Login("cycle-device");
  const std::vector<std::vector<std::pair<int, int>>> cycle = {
      {{kCoin, 500}}, {{kCoin, 1000}}, {{kGem, 5}}, {{kCoin, 1500}}, {{kCoin, 2000}}, {{kGem, 10}},
      {{kCoin, 3000}, {kGem, 20}}};
  for (int d = 1; d <= 7; ++d) {
    Claim(p, d, cycle[static_cast<size_t>(d - 1)]);
    NextDay();
  }
  // Seven claims on seven days lie behind, and the clock stands on the eighth. The cycle day wraps
  // to 1 but the streak does not, so it reads 8.
  Claim(p, 1, cycle[0]);
  EXPECT_EQ(State(p)["day"], 1);
  EXPECT_EQ(State(p)["streak"], 8);
  EXPECT_TRUE(Reasons(p.uid).empty());
}

TEST_P(LoginRewardTest, ClaimsTheCycleDoesNotAllowAreFlagged) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, std::pair<int, int>>> claims;  // (day, (type, amount)), all on one server day
    const char* reason;
  };
  // The amount case claims 900 where day 1 pays 500; the order case starts with day 3 although
  // nothing was claimed before.
  const Case cases[] = {
      {"twice on one server day", {{1, {kCoin, 500}}, {2, {kCoin, 1000}}}, "login_reward_twice"},
      {"the same day claimed again", {{1, {kCoin, 500}}, {1, {kCoin, 500}}}, "login_reward_twice"},
      {"more than the day pays", {{1, {kCoin, 900}}}, "login_reward_amount"},
      {"a day out of order", {{3, {kGem, 5}}}, "login_reward_order"},
      {"a day the cycle does not have", {{9, {kCoin, 500}}}, "login_reward_note"},
  };
  int i = 0;
  for (const Case& c : cases) {
    Player p = Login("flag-claim-" + std::to_string(i++));
    // The clock stands still between these claims, which is what puts both on one server day. Each
    // case logs in its own player, so flags cannot carry over.
    for (const auto& [day, reward] : c.claims) Claim(p, day, {reward});
    const auto reasons = Reasons(p.uid);
    EXPECT_NE(std::find(reasons.begin(), reasons.end(), c.reason), reasons.end()) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Stores, LoginRewardTest, ::testing::Values("sqlite", "postgresql"),
                         [](const ::testing::TestParamInfo<std::string>& i) { return i.param; });

}  // namespace
}  // namespace vq::server::testing
