// Checks that say whether a reported ledger row or race could have happened in the game. A row that
// fails is still stored and acknowledged (so the client stops resending it); the reasons flag it.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vq::server {

struct LedgerFacts {
  int event = 0;
  int type = 0;
  int64_t delta = 0;
  int64_t result = 0;
  std::string sum;
};

struct StartBalance {
  int64_t coin = 1000;
  int64_t gem = 0;
};

/// Reasons a ledger row is implausible: "check_value" (sum is not the row's check value), "currency"
/// (neither gems nor coins), "negative_balance", "balance_chain" (result is not the previous result of
/// that currency plus delta; the first row starts from the starting balance). Empty when it is sound.
std::vector<std::string> CheckLedgerRow(const LedgerFacts& row, std::optional<int64_t> previousResult,
                                        const StartBalance& start);

/// What a bike can do: the fastest bike's top speed with every upgrade and nitro, and the head room.
struct RaceLimits {
  double topSpeedKmh = 300;
  double tolerance = 1.2;
};

/// The fastest bike of the catalogue JSON ("BikesData": [{"speed": [base, per level]}, ...]) at the
/// highest upgrade level, boosted by nitro at that level. Throws std::runtime_error if unreadable.
double TopSpeedFromCatalogue(const std::string& bikesJsonPath, int maxUpgradeLevel = 10);

struct RaceFacts {
  int level = 0;
  int pass = 0;
  int64_t score = 0;
  int64_t duration = 0;  // ms of race clock
  int64_t meters = 0;
  std::optional<int64_t> wallSeconds;  // device clock from start to end, when both were set
};

inline constexpr int kModeDistance = 9903;
inline constexpr int kModeMarathon = 9905;
inline constexpr int kPassFinished = 2;

/// Distance and marathon boards rank finish times, shortest first; every other board ranks scores.
bool LowerIsBetter(int level);
/// A race that may appear on its board: a finished distance or marathon race with a time, or a score above 0.
bool CountsForBoard(const RaceFacts& race);

/// Reasons a race is implausible: "negative_value", "distance_over_time" (farther than the fastest bike
/// rides in that time), "score_over_race" (more points than speed and near misses can give over that
/// distance and time), "finish_too_fast" (a goal reached faster than the fastest bike), "duration_over_clock"
/// (a race clock longer than the device clock ran). Empty when it is sound.
std::vector<std::string> CheckRace(const RaceFacts& race, const RaceLimits& limits);

}  // namespace vq::server
