#include "domain/Plausibility.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "domain/CheckValue.h"

namespace vq::server {

namespace {

bool SameHex(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return std::toupper(x) == std::toupper(y); });
}

// Points of one near miss or pass-by gate at a speed: 100 from 70 km/h, 50 more per 50 km/h above 100.
double NearMissPoints(double kmh) { return 100 + std::floor(std::max(0.0, kmh - 100) / 50) * 50; }

// Goal distance of the modes that race to a finish line, in metres.
std::optional<double> GoalMetres(int level) {
  if (level == kModeDistance) return 10000;
  if (level == kModeMarathon) return 42190;
  return std::nullopt;
}

}  // namespace

std::vector<std::string> CheckLedgerRow(const LedgerFacts& row, std::optional<int64_t> previousResult,
                                        const StartBalance& start) {
  std::vector<std::string> reasons;
  if (!SameHex(row.sum, CheckValue(row.event, row.type, row.delta, row.result))) reasons.push_back("check_value");
  if (row.type != kMoneyGem && row.type != kMoneyCoin) {
    reasons.push_back("currency");
    return reasons;
  }
  if (row.result < 0) reasons.push_back("negative_balance");
  const int64_t before = previousResult ? *previousResult : (row.type == kMoneyCoin ? start.coin : start.gem);
  // Overflow-safe: a delta that cannot follow from the balance before is a break in the chain too.
  int64_t expected = 0;
  if (__builtin_add_overflow(before, row.delta, &expected) || expected != row.result) reasons.push_back("balance_chain");
  return reasons;
}

double TopSpeedFromCatalogue(const std::string& path, int maxUpgradeLevel) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read the bike catalogue " + path);
  const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (!j.is_object() || !j.contains("BikesData") || !j["BikesData"].is_array())
    throw std::runtime_error(path + " has no \"BikesData\" array");
  double best = 0;
  for (const auto& bike : j["BikesData"]) {
    if (!bike.is_object() || !bike.contains("speed") || !bike["speed"].is_array() || bike["speed"].size() < 2 ||
        !bike["speed"][0].is_number() || !bike["speed"][1].is_number())
      throw std::runtime_error(path + ": a bike without \"speed\": [base, per level]");
    const double top = bike["speed"][0].get<double>() + bike["speed"][1].get<double>() * maxUpgradeLevel;
    best = std::max(best, top);
  }
  if (best <= 0) throw std::runtime_error(path + " lists no bike");
  // Nitro raises the top speed by 5 % plus 0.5 % per nitro level.
  return best * (1.05 + 0.005 * maxUpgradeLevel);
}

bool LowerIsBetter(int level) { return level == kModeDistance || level == kModeMarathon; }

bool CountsForBoard(const RaceFacts& race) {
  if (LowerIsBetter(race.level)) return race.pass == kPassFinished && race.score > 0;
  return race.score > 0;
}

std::vector<std::string> CheckRace(const RaceFacts& race, const RaceLimits& limits) {
  std::vector<std::string> reasons;
  // Distance and marathon races left early store the score -1.
  if (race.duration < 0 || race.meters < 0 || race.score < -1) {
    reasons.push_back("negative_value");
    return reasons;
  }
  const double vmax = limits.topSpeedKmh;
  const double metresPerSecond = vmax / 3.6;
  const double seconds = static_cast<double>(race.duration) / 1000.0;
  const double meters = static_cast<double>(race.meters);
  // The bike rolls off the start line already moving, so allow a short run-up.
  if (meters > metresPerSecond * seconds * limits.tolerance + 100) reasons.push_back("distance_over_time");

  if (const auto goal = GoalMetres(race.level)) {
    if (race.pass == kPassFinished && race.score > 0 &&
        static_cast<double>(race.score) < *goal / metresPerSecond * 1000.0 / limits.tolerance)
      reasons.push_back("finish_too_fast");
  } else {
    // Speed points accrue at 0.05 per km/h each second; near misses come at most once per side of a car
    // (one car every 40 m at the densest, a few on the road at the start) and once per score gate (one
    // per 100 m road segment), each worth what the top speed gives.
    const double ridden = std::min(meters, metresPerSecond * seconds * limits.tolerance + 100);
    const double events = 2 * (ridden / 40 + 8) + ridden / 100 + 2;
    const double bound = limits.tolerance * (0.05 * vmax * seconds + NearMissPoints(vmax) * events);
    if (static_cast<double>(race.score) > bound) reasons.push_back("score_over_race");
  }
  if (race.wallSeconds && race.duration > (*race.wallSeconds + 60) * 1000) reasons.push_back("duration_over_clock");
  return reasons;
}

}  // namespace vq::server
