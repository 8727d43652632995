// What the kill drill runs in the child game, each run killed at a random moment or right after one of
// its log lines. A scenario is a command line drawn at random and the lines worth killing after.
//
// Scenarios to come plug in here (kScenarios in DrillScenarios.cpp) as the game grows:
//  - claims of achievements and login rewards: a scripted home scene (as the garage's shopping is) with
//    kill lines at each claim's log line; the debit rules in LedgerAudit.cpp then say where each is found;
//  - uploads (`server`): the drill starts the backend on 127.0.0.1 and passes --backend; after each kill
//    it also checks what reached the server (UploadAudit.h), and after a drain that every ledger row and
//    race reached it exactly once.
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
  /// The game writes gems it spends, so the drill keeps the balance topped up (by hand, booked as a
  /// ledger credit).
  bool needsGems = false;
  bool server = false;
};

const std::vector<Scenario>& Scenarios();
/// The short run that shows the game starts again on the data a kill left.
std::vector<std::string> RestartArgs(std::mt19937& rng);
/// A run with the backend up that is left to end by itself, long enough to send a backlog.
std::vector<std::string> DrainArgs(std::mt19937& rng);

}  // namespace vq::drill
