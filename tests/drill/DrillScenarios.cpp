#include "DrillScenarios.h"

namespace vq::drill {
namespace {

std::string Pick(std::mt19937& rng, const std::vector<std::string>& from) {
  return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(rng)];
}

std::vector<std::string> RaceCommon(std::mt19937& rng) {
  return {"--scene", "SinglePlay", "--autoplay", "--fixed-dt", "0.0166667", "--seed", std::to_string(rng() % 100000),
          "--scenery", Pick(rng, {"forest", "desert", "city", "mountain", "seashore"}),
          "--weather", Pick(rng, {"noon", "sunset", "night", "foggy", "rainy", "snowy"})};
}

// Endless races with crashes and gem revives: attempt rows, revive debits, the race's coins at its end.
std::vector<std::string> RevivingRace(std::mt19937& rng) {
  std::vector<std::string> a = RaceCommon(rng);
  const std::vector<std::string> more = {"--mode", "endless", "--way", Pick(rng, {"one", "two", "two", "reverse"}),
                                         "--autoplay-style", "risky", "--revive", "gems", "--race-seconds",
                                         std::to_string(std::uniform_int_distribution<int>(15, 150)(rng))};
  a.insert(a.end(), more.begin(), more.end());
  return a;
}

// Every mode, ending by its own goal, by a crash or by the pause menu.
std::vector<std::string> AnyRace(std::mt19937& rng) {
  std::vector<std::string> a = RaceCommon(rng);
  const std::vector<std::string> more = {"--mode", Pick(rng, {"endless", "time", "distance", "marathon", "free"}),
                                         "--way", Pick(rng, {"one", "two", "reverse"}),
                                         "--autoplay-style", Pick(rng, {"risky", "careful"}),
                                         "--revive", Pick(rng, {"gems", "never"}), "--race-seconds",
                                         std::to_string(std::uniform_int_distribution<int>(10, 90)(rng))};
  a.insert(a.end(), more.begin(), more.end());
  return a;
}

const std::vector<std::string> kRaceLines = {
    "DataLevelsTry.Insert newId",             // the attempt row is in
    "PlayerController.OnCollisionEnter",      // an impact; a crash opens the revive panel
    "AdController.RequestRewardedAd exists",  // the revive panel is up: a gem revive follows
    "leaving through the pause menu",         // the race ends now
    "GameManager._GameEnd",                   // the race's coins and experience are booked next
    "session length",                         // the attempt row is completed next
};

}  // namespace

const std::vector<Scenario>& Scenarios() {
  static const std::vector<Scenario> all = {
      {"reviving race", 3, RevivingRace, kRaceLines, 900, true, false},
      {"any race", 1, AnyRace, kRaceLines, 700, true, false},
  };
  return all;
}

std::vector<std::string> RestartArgs(std::mt19937& rng) {
  return {"--scene", "SinglePlay", "--frames", "3", "--fixed-dt", "0.02", "--seed", std::to_string(rng() % 100000)};
}

}  // namespace vq::drill
