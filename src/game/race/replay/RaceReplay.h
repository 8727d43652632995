// Everything a race is played again from: the build that recorded it, the race's choices, the bike's
// values, the random seed and the clock when the race scene was made, then each frame's real time
// step, the bike's input wherever the simulation read it, the session commands between frames, and
// what the systems outside the race answered (an ad ready or not, gems paid or not), in order. It also
// carries how the race ended and digests of its state, so a replay that plays out differently says so.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/race/RaceChoices.h"
#include "game/race/RaceServices.h"
#include "game/race/bike/BikeConfigLink.h"
#include "game/race/replay/RaceCommands.h"
#include "platform/core/Time.h"

namespace vq {

struct RaceReplay {
  std::string buildId;
  RaceChoices choices;
  int quality = 3;
  /// What the catalogue answered for each bike id asked (the raced bike, a fallback).
  std::vector<std::pair<int, BikeConfigLink::Values>> bikes;
  uint64_t seed = 0;
  Clock clock;

  /// How the race ended, after how many recorded steps, and a digest of its state at that moment.
  RaceOutcome outcome;
  int64_t stepsAtEnd = 0;
  uint32_t endDigest = 0;

  /// Each frame's real time step in seconds, from the first frame after the scene was made.
  std::vector<float> steps;

  /// The bike's input as the simulation reads it.
  struct Controls {
    float steer = 0;  // a multiple of 1/STEER_STEPS
    bool throttle = false, brake = false, nitro = false, gearUp = false, gearDown = false;
    bool operator==(const Controls&) const = default;
  };
  static constexpr int STEER_STEPS = 1024;
  /// The input from reading number read on (reads count from 0: each physics step, each update).
  struct ControlChange {
    uint64_t read = 0;
    Controls controls;
  };
  std::vector<ControlChange> controls;

  /// A command carried out before frame (1 is the first frame after the scene was made).
  struct Command {
    int64_t frame = 0;
    RaceCommand code = RaceCommand::ReviveAd;
  };
  std::vector<Command> commands;

  /// The answers of the systems outside the race, in the order they were asked.
  std::vector<int32_t> answers;

  /// A digest of the race's state when frame begins, every CHECKPOINT_FRAMES frames.
  struct Checkpoint {
    int64_t frame = 0;
    uint32_t digest = 0;
  };
  static constexpr int CHECKPOINT_FRAMES = 300;
  std::vector<Checkpoint> checkpoints;

  /// Real seconds the recorded frames took.
  double Seconds() const {
    double s = 0;
    for (float dt : steps) s += dt;
    return s;
  }
};

/// How a replay played out against its recording.
struct ReplayCheck {
  bool ended = false;  // the race's result was written, or the replay gave up waiting for it
  bool same = false;   // the result, its frame and the state digests are the recorded ones
  RaceOutcome outcome;
  int64_t steps = 0;
  /// What differed first; empty when nothing did.
  std::string difference;
};

}  // namespace vq
