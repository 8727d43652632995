// The autopilot's driving decisions. Each frame it looks at the road ahead (lanes and traffic cars),
// picks the lateral line with the most time before it would reach a car, and turns that into the four
// controls a player has: steering, throttle, brake and the nitro button. The risky style rides lines
// that shave past cars to collect near misses and keeps the nitro lit; the careful style keeps wide
// margins, stays out of oncoming lanes and brakes early.
#pragma once
#include <cstdint>
#include <vector>

#include "game/race/autopilot/AutoplaySettings.h"
#include "platform/core/Random.h"

namespace vq {

/// A traffic car as the autopilot sees it (world units; the road runs along +z).
struct TrafficCar {
  float x = 0, z = 0;
  float speedZ = 0;  // units a second along +z; negative for oncoming cars
  float halfWidth = 1.0f, halfLength = 2.3f;
};

struct AutopilotView {
  float x = 0, z = 0;    // the bike
  float vx = 0, vz = 0;  // units a second
  float speed = 0;       // km/h
  float topSpeed = 200;  // km/h, the bike's top speed without nitro
  float powerShift = 0;  // nitro charge, 0..100
  bool twoWay = false;   // oncoming traffic in the lanes at x < 0
  std::vector<float> laneX;
  std::vector<TrafficCar> cars;
};

struct AutopilotCommand {
  float steer = 0;  // −1 full left .. +1 full right
  bool throttle = true, brake = false, nitro = false;
  float targetX = 0;
  float clearance = 0;  // seconds before the chosen line meets a car (capped at the horizon)
};

struct AutopilotTuning {
  float bikeHalfWidth = 0.45f;
  float horizon = 6.0f;        // seconds looked ahead
  float lookAhead = 220.0f;    // units
  float lateralSpeed = 5.0f;   // units a second of sideways motion the plan counts on (below the bike's best)
  float steerGain = 0.6f;      // steer per unit a second of lateral speed error
  float positionGain = 2.5f;   // wanted lateral speed per unit of offset
  float safeMargin = 1.1f;     // careful: clearance kept beside a car
  float nearMissMargin = 0.3f; // risky: clearance when shaving past a car
  float switchGain = 0.4f;     // seconds a new line must win by before the bike changes line
  float brakeDecel = 30.0f;    // units a second² the plan expects from the brake
  float carefulSpeedShare = 0.85f;  // careful riders stay below this share of the top speed
};

class AutopilotBrain {
 public:
  AutopilotBrain(AutoplayStyle style, uint64_t seed, AutopilotTuning tuning = {});
  AutopilotCommand Think(const AutopilotView& v, float dt);

  AutoplayStyle style() const { return style_; }
  const AutopilotTuning& tuning() const { return tuning_; }

 private:
  struct LineCheck {
    float time;     // seconds until the bike, moving to the line, would overlap a car; horizon when never
    float gap;      // units to that car
    float closing;  // units a second the bike gains on it
  };
  LineCheck Check(const AutopilotView& v, float lineX, float margin) const;
  /// The lines worth checking, into candidates_.
  void Candidates(const AutopilotView& v);
  float LinePreference(const AutopilotView& v, float lineX) const;

  AutoplayStyle style_;
  AutopilotTuning tuning_;
  std::vector<float> candidates_;
  RandomSource random_;
  float targetX_ = 0;
  bool hasTarget_ = false;
  float jitter_ = 0, jitterTimer_ = 0;
};

}  // namespace vq
