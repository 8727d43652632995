// What the kill drill runs in the child game, each run killed at a random moment or right after one of
// its log lines. A scenario is a command line drawn at random and the lines worth killing after.
//
// Scenarios to come plug in here (kScenarios in DrillScenarios.cpp) as the game grows:
//  - purchases and upgrades in the garage, claims of achievements and login rewards: a scripted home
//    scene (an autopilot for the garage, as the race has) with kill lines at each purchase's log line;
//    the debit rules in LedgerAudit.cpp then say where each thing bought must be found;
//  - uploads: set `server` and the drill starts the backend on 127.0.0.1, passes --backend, and after
//    each kill also checks that every ledger row and race reaches the server exactly once.
#pragma once
#include <random>
#include <string>
#include <vector>

namespace vq::drill {

struct Scenario {
  std::string name;
  int weight = 1;
  /// Arguments of one run after "--headless --data-dir DIR".
  std::vector<std::string> (*args)(std::mt19937& rng) = nullptr;
  /// Kill right after the first line holding one of these, picked at random per run.
  std::vector<std::string> killLines;
  /// How long a run lives, about, in milliseconds: kills at random moments fall within it.
  int typicalMs = 1000;
  /// The game writes gems it spends, so the drill keeps the balance topped up (by hand, outside the
  /// ledger, added to the baseline).
  bool needsGems = false;
  bool server = false;
};

const std::vector<Scenario>& Scenarios();
/// The short run that shows the game starts again on the data a kill left.
std::vector<std::string> RestartArgs(std::mt19937& rng);

}  // namespace vq::drill
