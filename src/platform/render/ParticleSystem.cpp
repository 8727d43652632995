/*
 * Simulates particles on the CPU: Update ages and moves the live ones, removes the expired, then
 * spawns new ones by rate while playing. Emit adds a burst whether or not the system plays. Stop
 * ends only the emission, so live particles fly on unless cleared, while Pause freezes everything
 * in Simulate until Play or Stop.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/detail/RenderWorld.h"

namespace vq {

void ParticleSystem::Awake() {
  // Cosmetic randomness of its own, so effects never shift the game's random sequence.
  rng_ ^= static_cast<uint32_t>(GetInstanceID()) * 2654435761u;
  // The xorshift in Random01 maps zero to zero, so a zero state would repeat forever.
  if (rng_ == 0) rng_ = 1;
  if (main.playOnAwake) Play();
}

void ParticleSystem::OnEnable() {
  // Room for as many as it may ever hold, so a burst in the race allocates nothing.
  particles_.reserve(static_cast<size_t>(std::max(0, main.maxParticles)));
  if (auto* w = RenderWorld::current()) RenderWorld::Add(w->particleSystems, this);
}
void ParticleSystem::OnDisable() {
  if (auto* w = RenderWorld::current()) RenderWorld::Remove(w->particleSystems, this);
}

void ParticleSystem::Play() {
  playing_ = true;
  paused_ = false;
}
void ParticleSystem::Stop(bool clear) {
  playing_ = false;
  paused_ = false;
  emitDebt_ = 0;
  if (clear) Clear();
}
void ParticleSystem::Pause() { paused_ = true; }
void ParticleSystem::Clear() { particles_.clear(); }

float ParticleSystem::Random01() {
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  // The top 24 bits over 2^24 fit a float exactly, so the result can be 0 but stays below 1.
  return static_cast<float>(rng_ >> 8) / 16777216.0f;
}

void ParticleSystem::Spawn() {
  if (static_cast<int>(particles_.size()) >= main.maxParticles) return;
  Particle p;
  // Direction inside the cone around +z, start point inside the radius.
  const float cone = Mathf::Deg2Rad * std::clamp(shape.angle, 0.0f, 90.0f);
  const float phi = Random01() * 2.0f * Mathf::PI;
  // Drawing the cosine evenly between 1 and cos(cone) spreads directions evenly over the cone's
  // cap; an evenly drawn angle would crowd the axis.
  const float tilt = std::acos(1.0f - Random01() * (1.0f - std::cos(cone)));
  Vector3 dir{std::sin(tilt) * std::cos(phi), std::sin(tilt) * std::sin(phi), std::cos(tilt)};
  // The square root spreads start points evenly over the disc: a draw of 0.25 lands at half the
  // radius.
  const float rr = shape.radius * std::sqrt(Random01()), ra = Random01() * 2.0f * Mathf::PI;
  Vector3 local{rr * std::cos(ra), rr * std::sin(ra), 0};
  if (main.simulationSpace == ParticleSystemSimulationSpace::World && gameObject()) {
    p.position = transform()->TransformPoint(local);
    p.velocity = transform()->TransformDirection(dir) * main.startSpeed;
  } else {
    p.position = local;
    p.velocity = dir * main.startSpeed;
  }
  p.lifetime = std::max(0.01f, main.startLifetime * (0.8f + 0.4f * Random01()));
  p.size = main.startSize;
  p.color = main.startColor;
  particles_.push_back(p);
}

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count; ++i) Spawn();
}

void ParticleSystem::Simulate(float dt) {
  if (paused_ || dt <= 0) return;
  Vector3 gravity{0, -9.81f * main.gravityModifier, 0};
  if (main.simulationSpace == ParticleSystemSimulationSpace::Local && gameObject())
    gravity = transform()->InverseTransformDirection(gravity);
  for (auto& p : particles_) {
    p.age += dt;
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  if (playing_ && emission.enabled && emission.rateOverTime > 0) {
    // Carries the fraction of a particle over between steps: at 30 a second, budget 1 and steps of
    // 0.02 s, 0.6 is owed, so the first step emits none and the second emits one and keeps 0.2.
    emitDebt_ += emission.rateOverTime * QualitySettings::particleBudget() * dt;
    const int n = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(n);
    Emit(n);
  }
}

void ParticleSystem::Update() { Simulate(Time::deltaTime()); }

}  // namespace vq
