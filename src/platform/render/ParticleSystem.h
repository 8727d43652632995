// Camera-facing billboard particles: emitted at a rate from a cone, they fly, fall with gravity, grow
// or shrink and fade over their lifetime. Used for exhaust, nitro flames, dust and sparks.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Color.h"
#include "platform/math/Vector.h"

namespace vq {

enum class ParticleSystemSimulationSpace { Local, World };

class ParticleSystem : public Component {
 public:
  struct MainModule {
    /// Seconds a particle lives.
    float startLifetime = 1.0f;
    /// Units per second along the emission direction.
    float startSpeed = 3.0f;
    /// Width of a particle in world units.
    float startSize = 0.2f;
    Color startColor = Color::white();
    /// Multiplies world gravity (9.81 down); negative rises like smoke.
    float gravityModifier = 0.0f;
    /// World: particles stay where they were emitted when the emitter moves. Local: they move with it.
    ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::World;
    bool playOnAwake = true;
    int maxParticles = 300;
    /// Size at the end of life as a multiple of the start size.
    float endSizeMultiplier = 1.5f;
    /// Alpha at the end of life as a multiple of the start alpha.
    float endAlpha = 0.0f;
  };
  struct EmissionModule {
    bool enabled = true;
    /// Particles per second while playing.
    float rateOverTime = 10.0f;
  };
  struct ShapeModule {
    /// Half-angle of the emission cone around the object's forward (+z) axis, degrees.
    float angle = 15.0f;
    /// Particles start anywhere within this radius of the object's position.
    float radius = 0.05f;
  };
  struct Particle {
    Vector3 position;
    Vector3 velocity;
    float age = 0;
    float lifetime = 1;
    float size = 0.2f;
    Color color;
  };

  MainModule main;
  EmissionModule emission;
  ShapeModule shape;
  /// Blending: additive glows (flames, sparks), otherwise alpha blended (smoke, dust). Each particle
  /// is drawn as a soft round dot in its colour.
  bool additive = false;

  void Play();
  /// Stops emitting; live particles finish their lives unless clear is set.
  void Stop(bool clear = false);
  void Pause();
  void Clear();
  /// Emits count particles at once.
  void Emit(int count);
  /// Advances the simulation by dt seconds (Update does this with the frame's game time).
  void Simulate(float dt);

  bool isPlaying() const { return playing_; }
  bool isPaused() const { return paused_; }
  bool isEmitting() const { return playing_ && emission.enabled && emission.rateOverTime > 0; }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  /// Live particles, in world space for World simulation, else in the object's local space.
  const std::vector<Particle>& particles() const { return particles_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void Spawn();
  float Random01();
  std::vector<Particle> particles_;
  bool playing_ = false;
  bool paused_ = false;
  float emitDebt_ = 0;
  uint32_t rng_ = 0x9e3779b9u;
};

}  // namespace vq
