/*
 * Checks the rules that flag implausible reports: ledger rows against their check value and the
 * previous balance, and races against what the fastest bike could do. A check returns a list of
 * reasons, empty for a plausible row, and the tests compare the whole list, order included. The
 * last test derives the top speed from the bike catalogue, the same 286 km/h that the race cases
 * use as their limit.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "domain/CheckValue.h"
#include "domain/Plausibility.h"
#include "support/TempDir.h"

namespace vq::server {
namespace {

// An empty sum is replaced by the correct check value, so a case that leaves it out can fail on
// the other rules alone. Leaving out the previous balance makes the row the first of its currency.
std::vector<std::string> Ledger(int event, int type, int64_t delta, int64_t result, std::optional<int64_t> previous,
                                std::string sum = {}) {
  if (sum.empty()) sum = CheckValue(event, type, delta, result);
  return CheckLedgerRow({event, type, delta, result, sum}, previous, StartBalance{});
}

using Reasons = std::vector<std::string>;

TEST(LedgerChecks, FollowTheCheckValueAndTheBalanceChain) {
  EXPECT_EQ(Ledger(51, 2, 100, 1100, std::nullopt), Reasons{}) << "the first coin row starts from 1000";
  EXPECT_EQ(Ledger(121, 1, 5, 5, std::nullopt), Reasons{}) << "the first gem row starts from 0";
  EXPECT_EQ(Ledger(111, 2, -600, 900, 1500), Reasons{});
  EXPECT_EQ(Ledger(111, 2, -600, 900, 1400), Reasons{"balance_chain"});
  EXPECT_EQ(Ledger(51, 2, 100, 1100, std::nullopt, "036B9DB5A3DE35A11CA1879CE1585E3E9381A4F7"), Reasons{"check_value"});
  EXPECT_EQ(Ledger(51, 2, 100, 1100, std::nullopt, "sum"), Reasons{"check_value"});
  // The check value's hex digits may come in either case.
  std::string lower = CheckValue(51, 2, 100, 1100);
  for (char& c : lower) c = static_cast<char>(std::tolower(c));
  EXPECT_EQ(Ledger(51, 2, 100, 1100, std::nullopt, lower), Reasons{});
  // The chain itself holds, as 1000 - 2000 is -1000, so the negative result is the single reason.
  EXPECT_EQ(Ledger(111, 2, -2000, -1000, std::nullopt), Reasons{"negative_balance"});
  EXPECT_EQ(Ledger(41, 9, 1, 1, std::nullopt), Reasons{"currency"});
  // Adding INT64_MAX to the previous 10 does not fit in 64 bits, so the sum has to be checked
  // without a plain signed addition, whose overflow is undefined.
  EXPECT_EQ(Ledger(51, 2, INT64_MAX, 5, 10), Reasons{"balance_chain"}) << "an overflowing delta breaks the chain";
}

TEST(RaceChecks, MatchWhatTheFastestBikeCanDo) {
  // 286 km/h is about 79.4 m/s, or 95.3 m/s with the factor 1.2. Riding 10 km in 90 s needs 111
  // m/s and breaks both speed rules. The marathon covers 42190 m in its 600 s duration, a
  // plausible 70 m/s, but its finish time of 420 s would need 100 m/s, so just the finish is
  // flagged.
  const RaceLimits limits{286, 1.2};
  struct Case {
    const char* name;
    RaceFacts race;
    Reasons reasons;
  };
  const Case cases[] = {
      {"an autopilot endless race", {9901, 1, 1255, 120000, 2013, 125}, {}},
      {"a careful 10 km race", {9903, 2, 296938, 296938, 10000, 300}, {}},
      {"a distance race left early", {9903, 0, -1, 50000, 1500, 60}, {}},
      {"nothing ridden", {9901, 0, 0, 0, 0, std::nullopt}, {}},
      {"400 km/h", {9901, 1, 100, 90000, 10000, 95}, {"distance_over_time"}},
      {"a million points in a minute", {9902, 1, 1000000, 60000, 1500, 65}, {"score_over_race"}},
      {"10 km in 90 seconds", {9903, 2, 90000, 90000, 10000, 95}, {"distance_over_time", "finish_too_fast"}},
      {"a marathon in 7 minutes", {9905, 2, 420000, 600000, 42190, 605}, {"finish_too_fast"}},
      {"a ten-minute clock in one minute", {9901, 1, 500, 600000, 5000, 60}, {"duration_over_clock"}},
      {"a negative distance", {9901, 1, 10, 1000, -5, std::nullopt}, {"negative_value"}},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckRace(c.race, limits), c.reasons) << c.name;
}

TEST(RaceChecks, BoardsAndTheirOrder) {
  EXPECT_TRUE(LowerIsBetter(9903));
  EXPECT_TRUE(LowerIsBetter(9905));
  EXPECT_FALSE(LowerIsBetter(9901));
  EXPECT_TRUE(CountsForBoard({9903, 2, 250000, 250000, 10000, {}}));
  // In a mode where lower is better, the -1 of an unfinished race would otherwise rank ahead of
  // real times.
  EXPECT_FALSE(CountsForBoard({9903, 1, -1, 250000, 8000, {}}));
  EXPECT_TRUE(CountsForBoard({9901, 1, 1, 1000, 100, {}}));
  EXPECT_FALSE(CountsForBoard({9901, 1, 0, 1000, 100, {}}));
}

TEST(RaceChecks, TheTopSpeedComesFromTheFastestBikeFullyUpgradedWithNitro) {
  // Tempest: 212 km/h and 4.8 a level, ten levels, nitro level 10 adds 10 %.
  EXPECT_NEAR(TopSpeedFromCatalogue(VELQUORA_TEST_BIKES), 286.0, 1e-9);
  testing::TempDir dir;
  const std::string bad = dir.file("bikes.json");
  std::ofstream(bad) << R"({"BikesData": [{"id": 1, "speed": "fast"}]})";
  // A member of the wrong type and a missing file both throw, rather than giving a speed of zero
  // that would flag honest races.
  EXPECT_THROW(TopSpeedFromCatalogue(bad), std::runtime_error);
  EXPECT_THROW(TopSpeedFromCatalogue(dir.file("none.json")), std::runtime_error);
}

}  // namespace
}  // namespace vq::server
