/*
 * Steps particle systems through fixed-length frames and compares the live particle count and
 * positions with values worked out from rate and lifetime. Each test gets its emitters from one
 * fixture helper and then changes only the settings it is about.
 */
#include <gtest/gtest.h>

#include "platform/render/ParticleSystem.h"
#include "platform/render/QualitySettings.h"
#include "support/TestSupport.h"

namespace vq {
namespace {

class ParticleSystemTest : public test::EngineTest {
 protected:
  ParticleSystem* Make(ParticleSystemSimulationSpace space) {
    GameObject* go = GameObject::Create("Fx");
    ParticleSystem* ps = go->AddComponent<ParticleSystem>();
    ps->main.simulationSpace = space;
    // With no speed and no radius, particles start at the emitter and stay there unless gravity
    // acts, so positions are predictable.
    ps->main.startLifetime = 0.5f;
    ps->main.startSpeed = 0;
    ps->shape.radius = 0;
    ps->emission.rateOverTime = 50;
    return ps;
  }
};

TEST_F(ParticleSystemTest, EmitsAtItsRateAndStopsCleanly) {
  ParticleSystem* ps = Make(ParticleSystemSimulationSpace::World);
  EXPECT_TRUE(ps->isPlaying());  // plays on awake
  Frames(12, 1.0f / 60);         // 0.2 s at 50 a second
  EXPECT_NEAR(ps->particleCount(), 10, 1);
  ps->emission.rateOverTime = 0;  // what the bike does when the boost ends
  // One second outlasts the 0.5 s lifetime, so every particle already emitted has expired.
  Frames(60, 1.0f / 60);
  EXPECT_EQ(ps->particleCount(), 0);
  ps->emission.rateOverTime = 50;
  ps->Stop();
  Frames(30, 1.0f / 60);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isPlaying());
  ps->Play();
  ps->Emit(5);
  EXPECT_EQ(ps->particleCount(), 5);
  ps->Stop(true);
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleSystemTest, WorldParticlesStayBehindAMovingEmitterLocalOnesFollowIt) {
  ParticleSystem* world = Make(ParticleSystemSimulationSpace::World);
  ParticleSystem* local = Make(ParticleSystemSimulationSpace::Local);
  for (ParticleSystem* ps : {world, local}) {
    ps->Stop();
    ps->Emit(1);
    // The particle was emitted at the origin and no frame runs after the move, so any difference
    // comes from the simulation space alone.
    ps->transform()->setPosition({0, 0, 100});
  }
  EXPECT_NEAR(world->particles()[0].position.z, 0, 1e-4f);
  EXPECT_NEAR(local->transform()->TransformPoint(local->particles()[0].position).z, 100, 1e-4f);
}

TEST_F(ParticleSystemTest, LowQualityEmitsFewerAndGravityPulls) {
  QualitySettings::SetQualityLevel(0);
  ParticleSystem* ps = Make(ParticleSystemSimulationSpace::World);
  // Outlives the one-second run, so the count equals everything emitted: 50 times the budget.
  ps->main.startLifetime = 10;
  ps->main.gravityModifier = 1;
  Frames(60, 1.0f / 60);
  EXPECT_NEAR(ps->particleCount(), 50 * QualitySettings::particleBudget(), 1.5);
  EXPECT_LT(ps->particles().front().position.y, -1.0f);
  ps->Pause();
  const int n = ps->particleCount();
  Frames(30, 1.0f / 60);
  EXPECT_EQ(ps->particleCount(), n);
}

}  // namespace
}  // namespace vq
