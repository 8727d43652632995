// Plays a recorded race in its race scene: steps the frames with the recorded time steps (paused, at
// half, normal, double or four times the speed when watched; as fast as it goes headless), puts the
// recorded input back wherever the simulation reads it, carries out the recorded commands between
// frames and answers for the outside systems as they answered. It compares the race with the
// recording as it goes (state digests, the result when it is written) and, when the race ends, logs
// the same one-line summary as the autopilot, then a line saying whether the result is the recorded one.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/race/RaceServices.h"
#include "game/race/autopilot/AutopilotRace.h"
#include "game/race/bike/BikeControlsTap.h"
#include "game/race/replay/AnsweredServices.h"
#include "game/race/replay/RaceReplay.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/FramePacer.h"
#include "platform/core/Object.h"

namespace vq {

class RaceContext;

class RacePlayback : public Component,
                     public EngineModule,
                     public BikeControlsTap,
                     public RaceAnswers,
                     public RaceReplayMaker,
                     public FramePacer,
                     public RaceRecords {
 public:
  static constexpr float SPEEDS[] = {0.5f, 1, 2, 4};
  /// Frames a replay may run past its recording before it counts as not ending where it did.
  static constexpr int OVERRUN_FRAMES = 600;

  using Check = ReplayCheck;

  ~RacePlayback() override;
  /// Set by the scene builder before the scene wakes: what to play; headless plays as fast as it can
  /// and asks the engine to quit once the race's end is logged.
  void Begin(RaceContext& race, std::shared_ptr<const RaceReplay> replay, bool headless);
  const Check& check() const { return check_; }
  const RaceReplay* replay() const { return replay_.get(); }

  // What a viewer controls.
  bool paused() const { return paused_; }
  void SetPaused(bool p) { paused_ = p; }
  void TogglePause() { paused_ = !paused_; }
  float speed() const { return speed_; }
  void SetSpeed(float s);
  /// Recorded frames played so far, and of how many.
  int64_t played() const { return played_; }
  int64_t frames() const;
  /// The race is over and its line is logged; only the result panel is left to watch.
  bool over() const { return summaryWritten_; }
  /// The next camera view (the player's remembered view is left alone).
  void NextCamera();
  /// Leaves the replay: back to the scene it was watched from, or the game quits.
  void Leave();
  /// Told when the viewer's state changes (paused, speed, view) so its controls can show it.
  std::function<void()> onViewerChanged;
  /// The viewer's keys: space pauses, 1 to 4 pick the speed, c the view, escape leaves.
  void HandleKeys();

  /// The summary of the race as the autopilot logs it.
  AutopilotSummary Summary() const;
  static std::string CheckLine(const Check& c);

  void Awake() override;
  void OnDestroy() override;
  void Update() override;
  void BeforeFrame() override;
  void BeginFrame() override;
  void Read(BikeState& input, bool& gearUp, bool& gearDown) override;
  int32_t Answer(int32_t live) override;
  bool replaying() const override { return true; }
  Made Finish(const RaceOutcome& outcome) override;
  void Steps(double elapsed, std::vector<float>& out) override;

  // What the session writes, heard and dropped: a replay changes no record.
  int64_t Insert(int, int, int, int, int) override { return 1; }
  void UpdateResult(int64_t, int, int, int, int, int, const std::map<std::string, std::string>&, const std::string&,
                    const std::string&) override {}
  void AddCoin(int, int, const std::string&) override {}
  void AddExp(int, const std::string&) override {}
  bool SubGem(int, int, const std::string&) override { return false; }
  std::string BoostersText(const std::map<int, int>& boosters) override;

 private:
  void Differ(const std::string& what);
  void EndCheck();
  float NextStep();

  Ref<RaceContext> race_;
  std::shared_ptr<const RaceReplay> replay_;
  Service<RaceRecords> heard_;
  bool headless_ = false;
  bool registered_ = false;
  bool paused_ = false;
  float speed_ = 1;
  double watchedSeconds_ = 0;
  bool keysHeld_[7] = {};
  double budget_ = 0;
  int64_t played_ = 0;
  size_t nextCommand_ = 0, nextControl_ = 0, nextAnswer_ = 0, nextCheckpoint_ = 0;
  uint64_t reads_ = 0;
  RaceReplay::Controls controls_;
  Check check_;
  bool resultWritten_ = false;
  int lastState_ = 0;
  int crashes_ = 0, nearMissCount_ = 0;
  bool summaryWritten_ = false;
  bool lineWritten_ = false;
};

}  // namespace vq
