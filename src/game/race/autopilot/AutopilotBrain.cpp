#include "game/race/autopilot/AutopilotBrain.h"

#include <algorithm>
#include <cmath>

namespace vq {

namespace {
constexpr float BIKE_HALF_LENGTH = 1.1f;
constexpr float NEAR_MISS_REACH = 3.0f;   // seconds: a car this close is worth shaving past
constexpr float NEAR_MISS_BONUS = 1.2f;   // seconds of clearance a risky rider trades for a near miss
constexpr float ONCOMING_PENALTY = 6.0f;  // careful riders keep out of the oncoming lanes
constexpr float ONCOMING_BONUS = 0.3f;    // risky riders like the wrong side a little
constexpr float DISTANCE_PENALTY = 0.04f; // seconds per unit of sideways move, so the bike does not wander
}  // namespace

AutopilotBrain::AutopilotBrain(AutoplayStyle style, uint64_t seed, AutopilotTuning tuning)
    : style_(style), tuning_(tuning), random_(seed) {
  candidates_.reserve(128);  // lanes and a line each side of every car near: no growth mid-race
}

AutopilotBrain::LineCheck AutopilotBrain::Check(const AutopilotView& v, float lineX, float margin) const {
  const float d = lineX - v.x;
  const float reach = std::fabs(d) / tuning_.lateralSpeed;
  auto xAt = [&](float t) { return t >= reach ? lineX : v.x + std::copysign(t * tuning_.lateralSpeed, d); };
  LineCheck best{tuning_.horizon, tuning_.lookAhead, 0};
  for (const TrafficCar& c : v.cars) {
    const float rear = c.z - c.halfLength - v.z - BIKE_HALF_LENGTH;
    const float front = c.z + c.halfLength - v.z + BIKE_HALF_LENGTH;
    if (rear > tuning_.lookAhead) continue;
    const float closing = v.vz - c.speedZ;
    float t0, t1;
    if (front < 0) {  // behind: only a faster car in the line is a threat
      if (closing >= -0.1f || -front > 40) continue;
      t0 = -front / -closing;
      t1 = (-front + 2 * (c.halfLength + BIKE_HALF_LENGTH)) / -closing;
    } else if (rear <= 0) {  // alongside now
      t0 = 0;
      t1 = closing > 0.1f ? front / closing : tuning_.horizon;
    } else {
      if (closing <= 0.1f) continue;
      t0 = rear / closing;
      t1 = front / closing;
    }
    if (t0 >= best.time) continue;
    t1 = std::min(t1, tuning_.horizon);
    const float xa = xAt(t0), xb = xAt(t1);
    const float lo = std::min(xa, xb), hi = std::max(xa, xb);
    const float gap = c.x < lo ? lo - c.x : (c.x > hi ? c.x - hi : 0.0f);
    // Faster closing leaves less room for the bike's lag: widen the margin with it.
    const float widen = style_ == AutoplayStyle::Careful ? 0.004f : 0.001f;
    const float need = c.halfWidth + tuning_.bikeHalfWidth + margin + widen * std::max(0.0f, closing);
    if (gap < need) best = {t0, std::max(0.0f, rear), closing};
  }
  return best;
}

void AutopilotBrain::Candidates(const AutopilotView& v) {
  std::vector<float>& out = candidates_;
  out.assign(v.laneX.begin(), v.laneX.end());
  if (style_ == AutoplayStyle::Risky) {
    out.push_back(v.x);
    for (const TrafficCar& c : v.cars) {
      const float ahead = c.z - v.z;
      if (ahead < 0 || ahead > 100) continue;
      const float off = c.halfWidth + tuning_.bikeHalfWidth + tuning_.nearMissMargin + 0.15f;
      out.push_back(c.x - off);
      out.push_back(c.x + off);
    }
  }
  if (!v.laneX.empty()) {
    const auto [mn, mx] = std::minmax_element(v.laneX.begin(), v.laneX.end());
    for (float& x : out) x = std::clamp(x, *mn, *mx);
  }
}

float AutopilotBrain::LinePreference(const AutopilotView& v, float lineX) const {
  float p = -DISTANCE_PENALTY * std::fabs(lineX - v.x);
  if (v.twoWay && lineX < 0) p += style_ == AutoplayStyle::Careful ? -ONCOMING_PENALTY : ONCOMING_BONUS;
  if (style_ == AutoplayStyle::Risky) {
    for (const TrafficCar& c : v.cars) {
      const float closing = v.vz - c.speedZ;
      const float ahead = c.z - v.z;
      if (ahead <= 0 || closing <= 0.1f || ahead / closing > NEAR_MISS_REACH) continue;
      const float side = std::fabs(lineX - c.x) - c.halfWidth - tuning_.bikeHalfWidth;
      if (side > 0 && side < tuning_.nearMissMargin + 0.4f) {
        p += NEAR_MISS_BONUS;
        break;
      }
    }
  }
  return p;
}

AutopilotCommand AutopilotBrain::Think(const AutopilotView& v, float dt) {
  const bool careful = style_ == AutoplayStyle::Careful;
  const float margin = careful ? tuning_.safeMargin : tuning_.nearMissMargin;

  float bestX = v.x, bestScore = -1e9f;
  LineCheck best{0, 0, 0};
  Candidates(v);
  for (float x : candidates_) {
    const LineCheck c = Check(v, x, margin);
    const float score = c.time + LinePreference(v, x);
    if (score > bestScore) {
      bestScore = score;
      bestX = x;
      best = c;
    }
  }
  if (hasTarget_) {
    const LineCheck keep = Check(v, targetX_, margin);
    if (keep.time > 1.0f && keep.time + LinePreference(v, targetX_) >= bestScore - tuning_.switchGain) {
      bestX = targetX_;
      best = keep;
    }
  }
  targetX_ = bestX;
  hasTarget_ = true;

  // A risky rider's aim wanders a little, so some of its shaves end in the car.
  jitterTimer_ -= dt;
  if (jitterTimer_ <= 0) {
    jitterTimer_ = 1.0f;
    jitter_ = careful ? 0.0f : (random_.Value() - 0.5f) * 0.4f;
  }

  // Braking also heeds whatever is in front of the bike where it is now, on its way to the line.
  const LineCheck here = Check(v, v.x, 0.1f);
  if (here.time < best.time && here.closing > 0) best = here;

  AutopilotCommand cmd;
  cmd.targetX = targetX_;
  cmd.clearance = best.time;
  const float aim = targetX_ + jitter_;
  const float maxVx = tuning_.lateralSpeed * 1.4f;
  const float wantVx = std::clamp((aim - v.x) * tuning_.positionGain, -maxVx, maxVx);
  cmd.steer = std::clamp((wantVx - v.vx) * tuning_.steerGain, -1.0f, 1.0f);

  // Speed: the deceleration it would take to stop closing on the car that blocks the chosen line.
  const float room = best.gap - (careful ? 8.0f : 3.0f);
  const float needDecel = best.closing > 0 ? best.closing * best.closing / (2 * std::max(0.5f, room)) : 0;
  const float brakeAt = tuning_.brakeDecel * (careful ? 0.5f : 0.9f);
  const bool tooClose = room < 0 && best.closing > 0;
  cmd.brake = best.time < tuning_.horizon && (needDecel > brakeAt || tooClose) && v.speed > 20;
  const bool coast = (room < 4 && best.closing > -1) ||
                     (careful && (needDecel > brakeAt * 0.4f || v.speed > v.topSpeed * tuning_.carefulSpeedShare));
  cmd.throttle = !cmd.brake && !coast;
  const float nitroAbove = careful ? 4.5f : 1.5f;
  cmd.nitro = cmd.throttle && v.powerShift > 36 && v.speed > 60 && best.time > nitroAbove &&
              (!careful || v.speed < v.topSpeed * tuning_.carefulSpeedShare);
  return cmd;
}

}  // namespace vq
