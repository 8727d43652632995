/*
 * Checks the rules the mode handlers share as plain functions, with no engine and no session: the
 * reward from a tally, the speed limit from a top speed, the rounding of posted times and the two
 * timer texts. Most inputs sit where rounding or a change of branch decides the result.
 */
#include <gtest/gtest.h>

#include "game/race/modes/ModeRules.h"

namespace vq {
namespace {

// Tally figures run distance, near-miss points, fast seconds, wrong-way seconds; the expected
// reward has the four parts in that order, then their sum and the experience.
struct RewardCase {
  const char* what;
  RaceTally tally;
  bool free;
  RaceReward expected;
};

TEST(ModeRules, RewardTable) {
  // Each expAdd equals 0.52 of the coins, cut: 123 gives 63.96, so 63. Free races pay distance at
  // a hundredth instead of a fiftieth, so 25000 m give 250, and nothing for near misses or the
  // wrong side.
  const RewardCase cases[] = {
      {"endless 5000 m, 300 near-miss points, 40 s fast", {5000, 300, 40, 0}, false, {100, 3, 20, 0, 123, 63}},
      {"free race with almost no riding", {12, 0, 0.5f, 0}, true, {100, 0, 100, 0, 200, 104}},
      {"free race pays its parts above the floors", {25000, 999, 1500, 70}, true, {250, 0, 150, 0, 400, 208}},
      {"wrong-way seconds pay a hundredth each", {0, 0, 0, 250}, false, {0, 0, 0, 2, 2, 1}},
      {"parts truncate toward zero", {149.9f, 99.9f, 1.9f, 99.9f}, false, {2, 0, 0, 0, 2, 1}},
      {"nothing ridden pays nothing", {}, false, {0, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    const RaceReward r = ComputeReward(c.tally, c.free);
    EXPECT_EQ(r.coinRewardDistance, c.expected.coinRewardDistance) << c.what;
    EXPECT_EQ(r.coinRewardNearMiss, c.expected.coinRewardNearMiss) << c.what;
    EXPECT_EQ(r.coinRewardHighSpeed, c.expected.coinRewardHighSpeed) << c.what;
    EXPECT_EQ(r.coinRewardWrongWay, c.expected.coinRewardWrongWay) << c.what;
    EXPECT_EQ(r.coinReward, c.expected.coinReward) << c.what;
    EXPECT_EQ(r.expAdd, c.expected.expAdd) << c.what;
  }
}

TEST(ModeRules, HighSpeedLimit) {
  EXPECT_FLOAT_EQ(HighSpeedFor(120), 110);
  EXPECT_FLOAT_EQ(HighSpeedFor(200), 170);
  EXPECT_FLOAT_EQ(HighSpeedFor(149), 139);
  EXPECT_FLOAT_EQ(HighSpeedFor(150), 140);  // both branches meet at 150
}

TEST(ModeRules, PostedTimesRoundUp) {
  EXPECT_EQ(CeilSeconds(125001), 126);
  EXPECT_EQ(CeilSeconds(125000), 125);
  EXPECT_EQ(CeilSeconds(0), 0);
  EXPECT_EQ(CeilMinutes(3600001), 61);
  EXPECT_EQ(CeilMinutes(3600000), 60);
  EXPECT_EQ(CeilMinutes(3599001), 60);  // 3600 s after rounding the seconds up
  EXPECT_EQ(CeilMinutes(60001), 2);
}

TEST(ModeRules, TimerTexts) {
  EXPECT_EQ(FormatRaceTimer(65.234f), "1:05.23");
  EXPECT_EQ(FormatRaceTimer(0), "0:00.00");
  EXPECT_EQ(FormatRaceTimer(59.999f), "0:59.99");  // never "0:60.00"
  EXPECT_EQ(FormatRaceTimer(3725.5f), "62:05.50");
  // As a float 1.13 lies slightly below 1.13, so a plain cut of the exact value would print 01.12.
  EXPECT_EQ(FormatRaceTimer(1.13f), "0:01.13");
  // The countdown rounds to the nearest tenth, unlike the race timer, which cuts.
  EXPECT_EQ(FormatCountdown(60), "60.0");
  EXPECT_EQ(FormatCountdown(59.34f), "59.3");
}

}  // namespace
}  // namespace vq
