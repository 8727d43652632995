// Records the race of its scene as it is ridden: made by the race scene's builder, which hands it the
// choices, the seed and the clock as the scene was made; then it keeps each frame's real step, the
// bike's input at every reading, the session commands between frames and what the outside systems
// answered, and, when the result is written, the outcome and a digest of the end. It also samples the
// bike's path for a ghost (distance and marathon races).
#pragma once
#include <cstdint>

#include "game/race/RaceServices.h"
#include "game/race/bike/BikeControlsTap.h"
#include "game/race/replay/AnsweredServices.h"
#include "game/race/replay/GhostTrack.h"
#include "game/race/replay/RaceReplay.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"

namespace vq {

class RaceContext;

class RaceRecorder : public Component,
                     public EngineModule,
                     public BikeControlsTap,
                     public RaceReplayMaker,
                     public RaceAnswers {
 public:
  ~RaceRecorder() override;
  /// Starts recording race (the scene builder calls it before the scene wakes): the choices, the seed
  /// the race's random source was given and the clock when the scene was made. It puts itself in the
  /// race's input, replay and session slots and fixes the graphics quality for the race.
  void Begin(RaceContext& race, const RaceChoices& choices, uint64_t seed, const Clock& atLoad);
  const RaceReplay& replay() const { return replay_; }
  bool finished() const { return finished_; }

  void Awake() override;
  void OnDestroy() override;
  void BeginFrame() override;
  void Read(BikeState& input, bool& gearUp, bool& gearDown) override;
  Made Finish(const RaceOutcome& outcome) override;
  int32_t Answer(int32_t live) override;
  bool replaying() const override { return false; }

 private:
  void SampleGhost();
  int64_t NextFrame() const;

  Ref<RaceContext> race_;
  RaceReplay replay_;
  int64_t frameBase_ = 0;
  uint64_t reads_ = 0;
  bool haveControls_ = false;
  RaceReplay::Controls last_;
  bool finished_ = false;
  bool registered_ = false;
  bool keepGhost_ = false;
  GhostTrack ghost_;
  float nextSample_ = 0;
  float furthest_ = 0;
};

/// The steering as a recording stores it: the nearest of 2 × STEER_STEPS + 1 steps from -1 to 1.
float QuantizedSteer(float steer);

}  // namespace vq
