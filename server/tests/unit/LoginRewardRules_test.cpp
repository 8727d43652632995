/*
 * Checks how a daily login reward claim is judged: the note names a day of the cycle, and the
 * verdict depends on today's claim, the last earlier claim and the configured rewards. Reasons are
 * compared as whole lists, so an extra reason fails a test just as a missing one does.
 */
#include <gtest/gtest.h>

#include "domain/LoginRewardRules.h"

namespace vq::server {
namespace {

using Reasons = std::vector<std::string>;

TEST(LoginRewardRules, NotesNameACycleDay) {
  EXPECT_EQ(ParseRewardNote("d:1"), 1);
  EXPECT_EQ(ParseRewardNote("d:12"), 12);
  for (const char* bad : {"", "d:", "d:0", "d:-1", "d:1x", "D:1", "1", "d: 1"})
    EXPECT_FALSE(ParseRewardNote(bad).has_value()) << bad;
}

TEST(LoginRewardRules, JudgeClaimsAgainstTheCycleAndTheDay) {
  const auto cycle = ServerConfig::DefaultLoginRewards();
  const int64_t day = 19783;
  // The members begin with the day number, the cycle day and the streak. Yesterday's record is
  // thus cycle day 6 with a streak of 4, which makes d:7 the next claim and 5 the next streak.
  const ClaimRecord yesterday{day - 1, 6, 4, 1};
  const ClaimRecord earlier{day - 3, 2, 2, 1};

  ClaimVerdict v = JudgeClaim("d:1", 2, 500, day, std::nullopt, std::nullopt, cycle);
  EXPECT_EQ(v.reasons, Reasons{});
  EXPECT_EQ(v.dayIdx, 1);
  EXPECT_EQ(v.streak, 1);

  v = JudgeClaim("d:7", 1, 20, day, std::nullopt, yesterday, cycle);
  EXPECT_EQ(v.reasons, Reasons{});
  EXPECT_EQ(v.streak, 5) << "a claim the day after the last one goes on with the streak";
  // The second reward of day 7 on the same day belongs to the same claim.
  EXPECT_EQ(JudgeClaim("d:7", 2, 3000, day, ClaimRecord{day, 7, 5, 1}, yesterday, cycle).reasons, Reasons{});
  // This differs from the accepted claim above in the record's last member alone, 2 instead of 1,
  // and that turns the same reward into a repeat.
  EXPECT_EQ(JudgeClaim("d:7", 2, 3000, day, ClaimRecord{day, 7, 5, 2}, yesterday, cycle).reasons,
            Reasons{"login_reward_twice"});

  v = JudgeClaim("d:3", 1, 5, day, std::nullopt, earlier, cycle);
  EXPECT_EQ(v.reasons, Reasons{});
  EXPECT_EQ(v.streak, 1) << "a gap breaks the streak, not the cycle";
  EXPECT_EQ(JudgeClaim("d:1", 2, 500, day, std::nullopt, ClaimRecord{day - 1, 7, 7, 2}, cycle).reasons, Reasons{})
      << "after day 7 the cycle starts again";
  // The last claim was cycle day 2, so day 3 is due and d:4 skips it.
  EXPECT_EQ(JudgeClaim("d:4", 2, 1500, day, std::nullopt, earlier, cycle).reasons, Reasons{"login_reward_order"});
  EXPECT_EQ(JudgeClaim("d:2", 2, 1000, day, ClaimRecord{day, 1, 1, 1}, std::nullopt, cycle).reasons,
            Reasons{"login_reward_twice"});
  EXPECT_EQ(JudgeClaim("d:1", 2, 5000, day, std::nullopt, std::nullopt, cycle).reasons, Reasons{"login_reward_amount"});
  // The amount is right but the type is not; both kinds of error give the same reason.
  EXPECT_EQ(JudgeClaim("d:1", 1, 500, day, std::nullopt, std::nullopt, cycle).reasons, Reasons{"login_reward_amount"});
  // The note parser takes any positive day, even d:12, so a day beyond the seven of the cycle is
  // caught here, and the verdict then carries no day.
  v = JudgeClaim("d:8", 2, 500, day, std::nullopt, std::nullopt, cycle);
  EXPECT_EQ(v.reasons, Reasons{"login_reward_note"});
  EXPECT_FALSE(v.dayIdx.has_value());
}

TEST(LoginRewardRules, StandingOnADay) {
  EXPECT_EQ(StateOn(std::nullopt, 100).day, 0);
  const ClaimRecord last{100, 3, 3, 1};
  EXPECT_TRUE(StateOn(last, 100).claimedToday);
  EXPECT_EQ(StateOn(last, 100).streak, 3);
  EXPECT_FALSE(StateOn(last, 101).claimedToday);
  EXPECT_EQ(StateOn(last, 101).streak, 3);
  // Day 101 passed without a claim, so the streak drops to 0 while the cycle stays at day 3.
  EXPECT_EQ(StateOn(last, 102).streak, 0);
  EXPECT_EQ(StateOn(last, 102).day, 3);
}

}  // namespace
}  // namespace vq::server
