// Rides a race like a player: each frame the brain's decision goes to the input system's on-screen
// controls; after a crash it answers the revive panel as the --revive option says; after --race-seconds
// of race time it leaves through the pause menu's exit; at the end it logs a one-line summary.
#pragma once
#include <memory>
#include <string>

#include "game/race/autopilot/AutopilotBrain.h"
#include "game/race/autopilot/AutopilotRace.h"
#include "game/race/autopilot/AutoplaySettings.h"
#include "platform/core/Component.h"

namespace vq {

class RaceAutopilot : public Component {
 public:
  /// Seconds of real time the autopilot "looks at" the revive panel before pressing.
  static constexpr float REVIVE_THINK = 0.6f;
  /// Seconds of real time a revive gets to happen (an ad plays) before the autopilot gives up.
  static constexpr float REVIVE_WAIT = 3.0f;
  /// Seconds of real time the result panel stays before a headless run leaves.
  static constexpr float RESULT_LINGER = 2.0f;

  void Setup(std::unique_ptr<AutopilotRace> race, const AutoplaySettings& settings, uint64_t seed);

  const AutopilotCommand& lastCommand() const { return last_; }
  int crashes() const { return crashes_; }
  bool summaryWritten() const { return summaryWritten_; }
  /// The summary line as logged.
  static std::string SummaryLine(const AutopilotSummary& s);

  void Update() override;

 private:
  void Drive();
  void AnswerRevivePanel();

  std::unique_ptr<AutopilotRace> race_;
  std::unique_ptr<AutopilotBrain> brain_;
  AutoplaySettings settings_;
  AutopilotCommand last_;
  AutopilotView view_;  // filled each frame
  bool steering_ = false, throttle_ = false, brake_ = false, nitro_ = false;
  AutopilotRace::Phase lastPhase_ = AutopilotRace::Phase::Riding;
  float crashedFor_ = 0, endedFor_ = 0, reportTimer_ = 0;
  int crashes_ = 0;
  int revivesTried_ = 0;
  bool exitTaken_ = false, summaryWritten_ = false, left_ = false;
};

}  // namespace vq
