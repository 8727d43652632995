#include "game/race/bike/CrashTumble.h"

#include <algorithm>
#include <cmath>

namespace vq {
namespace {

constexpr float kBikeSlideDecel = 9.0f * 2.4f;  // a bike on its side scraping over asphalt
constexpr float kRiderBounce = 0.35f;           // share of the fall speed kept by a bounce
constexpr float kRiderGroundFriction = 0.55f;   // share of the sliding speed lost at each touch
constexpr float kFallSeconds = 0.45f;           // the bike goes from upright to its side

Quaternion Spun(Quaternion q, Vector3 spin, float dt) {
  const float deg = spin.magnitude() * dt;
  if (deg <= 1e-4f) return q;
  return Quaternion::AngleAxis(deg, spin.normalized()) * q;
}

}  // namespace

void CrashTumble::Begin(Vector3 bikePosition, Quaternion bikeRotation, Vector3 velocity, Vector3 riderPosition,
                        Quaternion riderRotation, float side) {
  side_ = side < 0 ? -1.0f : 1.0f;
  elapsed_ = 0;
  started_ = true;
  const Vector3 along{velocity.x, 0, velocity.z};
  bike_ = {bikePosition, bikeRotation, along * 0.75f, Vector3::zero(), false};
  bikeStart_ = bikeRotation;
  // The rider goes on over the bars: most of the speed, a hop up and a push to the falling side,
  // heels over head and rolling.
  const float speed = along.magnitude();
  rider_.position = riderPosition;
  rider_.rotation = riderRotation;
  rider_.velocity = along * 0.85f + Vector3{side_ * (2.0f + speed * 0.04f), 4.0f + std::min(speed * 0.08f, 5.0f), 0};
  rider_.spin = Vector3{std::min(220 + speed * 6, 720.0f), 0, -side_ * 160};
  rider_.resting = false;
}

void CrashTumble::Step(float dt) {
  if (!started_ || !(dt > 0)) return;
  elapsed_ += dt;
  StepRider(dt);
  StepBike(dt);
}

void CrashTumble::StepRider(float dt) {
  Body& r = rider_;
  if (r.resting) return;
  r.velocity.y -= kGravity * dt;
  r.position = r.position + r.velocity * dt;
  if (std::fabs(r.position.x) > lateralLimit) {
    r.position.x = std::copysign(lateralLimit, r.position.x);
    r.velocity.x = 0;
  }
  r.rotation = Spun(r.rotation, r.spin, dt);
  const float floor = groundY + riderRestHeight;
  if (r.position.y > floor) return;
  // A touch of the road: bounce a little, lose speed to friction and spin.
  r.position.y = floor;
  const float fall = -r.velocity.y;
  r.velocity.y = fall > 2.5f ? fall * kRiderBounce : 0;
  r.velocity.x *= 1 - kRiderGroundFriction;
  r.velocity.z *= 1 - kRiderGroundFriction;
  r.spin = r.spin * 0.5f;
  if (r.velocity.y == 0 && Vector3{r.velocity.x, 0, r.velocity.z}.magnitude() < 1.5f) {
    r.velocity = Vector3::zero();
    r.spin = Vector3::zero();
    // Lies still on his back or front, whichever he rolled nearer to.
    const Vector3 up = r.rotation * Vector3::up();
    const Vector3 fwd = r.rotation * Vector3::forward();
    const Vector3 flatFwd = Vector3{fwd.x, 0, fwd.z}.sqrMagnitude() > 1e-4f ? Vector3{fwd.x, 0, fwd.z} : Vector3{up.x, 0, up.z};
    const float face = (r.rotation * Vector3::up()).y >= 0 ? 1.0f : -1.0f;
    r.rotation = Quaternion::LookRotation(Vector3{0, face, 0}, flatFwd.sqrMagnitude() > 1e-4f ? flatFwd : Vector3::forward());
    r.resting = true;
  }
}

void CrashTumble::StepBike(float dt) {
  Body& b = bike_;
  // Falls onto its side over the first moments, then lies there.
  const float fall = std::clamp(elapsed_ / kFallSeconds, 0.0f, 1.0f);
  const float eased = fall * fall * (3 - 2 * fall);
  b.rotation = Quaternion::AngleAxis(-side_ * 78 * eased, bikeStart_ * Vector3::forward()) * bikeStart_;
  if (b.resting) return;
  const float speed = b.velocity.magnitude();
  const float slowed = std::max(0.0f, speed - kBikeSlideDecel * dt);
  b.velocity = speed > 1e-4f ? b.velocity * (slowed / speed) : Vector3::zero();
  b.position = b.position + b.velocity * dt;
  if (slowed <= 0 && fall >= 1) b.resting = true;
}

}  // namespace vq
