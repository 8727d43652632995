// The bike's feedback: brake lights, turn signals, nitro blur by quality, engine-sound mixing, wheel
// dust by surface, and the race scene's bike end to end.
#include "BikeRig.h"
#include "content/scenes/Scenes.h"
#include "game/race/bike/BikeCamera.h"
#include "game/race/bike/BikeSounds.h"
#include "game/race/bike/SkidMarks.h"
#include "platform/physics/WheelCollider.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Light.h"
#include "platform/render/MotionBlur.h"
#include "platform/render/ParticleSystem.h"
#include "platform/services/Prefs.h"

namespace vq::test {
namespace {

// Drives a bike through the rig's fixed 0.02 s frames by writing its control fields directly, then
// reads the result from lights, blur, audio sources, particle emission and skid marks. Most tests
// spawn the full catalogue template, because the bare chassis carries no dust template. Each
// change of input is followed by a run of frames, since effects build up or fade over time. The
// last two tests skip the rig's spawn and load the race scene, so they look the bike up
// themselves.
class Effects : public BikeRig {
 protected:
  /// The graphics quality the race reports.
  struct FixedQuality : RaceQuality {
    int level = 3;
    int GetQualityLevel() override { return level; }
    void ApplySceneSettings() override {}
  };
  FixedQuality quality;
  // Needs a spawned bike. Twelve seconds of throttle, 600 steps, bring it up to speed before the
  // full charge is armed and the nitro held. No frame runs after that, so callers time the effect
  // from its first step.
  void Boost() {
    bike->isThrottle = true;
    Seconds(12);
    bike->powerShift = 100;
    bike->shifmotor = true;
    bike->shift = true;
  }
};

TEST_F(Effects, BrakeLightGlowsWhenBrakingAndSignalsFollowTheSteering) {
  SpawnBike(true);
  Light* brake = bike->sceneRefs.bikeLights.brakeLights.at(0);
  Seconds(2);
  EXPECT_LT(brake->intensity, 0.05f);
  bike->isBrake = true;
  Seconds(0.5f);
  EXPECT_GT(brake->intensity, 0.9f);
  bike->isBrake = false;
  Seconds(1);
  EXPECT_LT(brake->intensity, 0.05f);

  bike->steerAmount = 0.5f;
  Seconds(0.5f);
  for (Light* l : bike->sceneRefs.bikeLights.signalLights) {
    // The sign of the local x tells the sides apart: a steer of +0.5 must light the lamps at x
    // above 0 and leave the others at 0.9 or less.
    const bool right = l->transform()->localPosition().x > 0;
    EXPECT_EQ(l->intensity > 0.9f, right) << l->gameObject()->name();
  }
}

TEST_F(Effects, NitroBlurFollowsTheGraphicsQuality) {
  struct Case {
    int quality;
    float full;
  };
  // The cases sit on both sides of the change between levels 1 and 2.
  for (Case c : {Case{0, 0.3f}, Case{1, 0.3f}, Case{2, 0.8f}, Case{5, 0.8f}}) {
    SCOPED_TRACE(c.quality);
    quality.level = c.quality;
    race->quality.Use(quality);
    SpawnBike(true);
    GameObject* cam = GameObject::Create("Cam");
    auto* blur = cam->AddComponent<MotionBlur>();
    bike->sceneRefs.motionBlur = blur;
    Boost();
    Seconds(1);  // rising: half the target
    EXPECT_EQ(bike->shiftingStage, 1);
    EXPECT_TRUE(blur->enabled());
    // For a target of 0.8 the blur must lie between 0.24 and 0.401 after one second, so a jump
    // straight to the target fails here.
    EXPECT_LE(blur->blurAmount, 0.5f * c.full + 1e-3f);
    EXPECT_GT(blur->blurAmount, 0.3f * c.full);
    Seconds(4);
    EXPECT_NEAR(blur->blurAmount, c.full, 0.12f * c.full);
    bike->shift = false;
    Seconds(6);
    // Fading out has to end with the component switched off, not merely with a small amount.
    EXPECT_FALSE(blur->enabled());
    // The next case spawns its own bike and camera, so both are destroyed and a frame is run
    // first.
    Destroy(bike->gameObject());
    Destroy(cam);
    Steps(1);
  }
}

TEST_F(Effects, EngineLayersCrossFadeAndNitroSoundsWhileBoosting) {
  SpawnBike(true);
  BikeSounds* s = bike->sceneRefs.bikeSounds;
  Seconds(1);
  bike->isThrottle = true;
  Seconds(6);
  EXPECT_GT(bike->Pitch, 1);
  EXPECT_GT(s->HighEngine->volume, s->LowEngine->volume);  // pulling
  EXPECT_FLOAT_EQ(s->HighEngine->pitch, bike->Pitch);
  bike->powerShift = 100;
  bike->shifmotor = true;
  bike->shift = true;
  Seconds(1);
  EXPECT_TRUE(s->nitro->isPlaying());
  // The particle rate follows the boost as the sound does: above 40 while held, under 1 two
  // seconds after release.
  EXPECT_GT(bike->sceneRefs.bikeParticles.shiftParticle1->emission.rateOverTime, 40);
  bike->shift = false;
  Seconds(2);
  EXPECT_FALSE(s->nitro->isPlaying());
  EXPECT_LT(bike->sceneRefs.bikeParticles.shiftParticle1->emission.rateOverTime, 1);
}

TEST_F(Effects, WheelDustOnlyWhenBrakingOnTheRoadAndAlwaysOnLooseGround) {
  SpawnBike(true);
  bike->isThrottle = true;
  Seconds(6);
  ASSERT_NE(bike->feedback().Particle[1], nullptr);  // made on first contact, one per wheel
  EXPECT_EQ(bike->feedback().Particle[1]->gameObject()->name(), "WheelParticle");
  EXPECT_FALSE(bike->feedback().Particle[1]->emission.enabled);
  bike->isThrottle = false;
  bike->isBrake = true;
  // Three steps are only 0.06 s, so the bike is still rolling fast enough for the braking dust.
  Steps(3);
  EXPECT_TRUE(bike->feedback().Particle[1]->emission.enabled);  // back wheel, braking above 1 km/h
  // The volume grows with speed and is capped: 30 km/h gives 0.5, and 60 or more gives 1.
  EXPECT_NEAR(bike->feedback().particleSound[1]->volume, Mathf::Clamp01(bike->speed / 60), 0.05f);
  bike->isBrake = false;
  // The surface is told by tag, so retagging the tiles turns the same geometry into loose ground
  // under the moving bike.
  for (GameObject* tile : GameObject::FindGameObjectsWithTag("Road")) tile->setTag("Grass");
  Steps(3);
  EXPECT_TRUE(bike->feedback().Particle[0]->emission.enabled);
  EXPECT_FLOAT_EQ(bike->feedback().particleSound[0]->volume, 0.5f);
}

TEST_F(Effects, HardBrakingLaysSkidMarksThatStayOnTheRoad) {
  SpawnBike(true);
  bike->isThrottle = true;
  Seconds(10);
  auto* skid = bike->wheels()[1].collider->GetComponent<SkidMarks>();
  ASSERT_NE(skid, nullptr);
  // Checked first so that an empty list means no skidding, not a component that is switched off.
  EXPECT_TRUE(skid->enabled());
  EXPECT_TRUE(skid->marks().empty());  // a driven tyre leaves none
  bike->isThrottle = false;
  bike->isBrake = true;
  Seconds(1);
  ASSERT_FALSE(skid->marks().empty());
  // A copy, compared exactly after another second of braking: marks kept relative to the bike
  // would have moved along with it.
  const Vector3 laid = skid->marks().front().a0;
  Seconds(1);
  EXPECT_EQ(skid->marks().front().a0, laid);
  // The tiles are 2 high and centred at y -1, which puts the road surface at 0.
  EXPECT_LT(laid.y, 0.1f);
}

TEST_F(Effects, ATemplateWithoutDustStillWorksItsSuspension) {
  SpawnBike();  // the bare chassis has no dust template
  bike->isBrake = true;
  Seconds(2);
  // The slots stay null even with the wheels braking on the road, so the feedback has to cope
  // without particles.
  for (ParticleSystem* p : bike->feedback().Particle) EXPECT_EQ(p, nullptr);
  const WheelComponent& back = bike->wheels()[1];
  const float y = back.axle->localPosition().y;
  // The axle must have moved from its start position, but by no more than the suspension travel.
  EXPECT_NE(y, back.startPos.y);
  EXPECT_LE(std::fabs(y - back.startPos.y), bike->sceneRefs.bikeWheels.setting.Distance + 1e-4f);
}

TEST_F(Effects, TheRaceSceneSpawnsTheChosenBikeWithItsRider) {
  content::RegisterScenes(*engine);
  content::RegisterBikeTemplates();
  // Stored before the scene loads, because the scene takes its bike from this preference.
  Prefs::SetInt("SelectedBikeId", 3);
  engine->LoadScene("SinglePlay");
  // Four seconds of frames, each shorter than the rig's 0.02 s physics step.
  Frames(240, 1.0f / 60);
  auto* b = FindObjectOfType<BikeControl>();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->CfgId(), 3);
  EXPECT_EQ(b->gameObject()->name(), "Bike_Viper");
  ASSERT_NE(b->sceneRefs.racer, nullptr);
  EXPECT_EQ(b->sceneRefs.racer->transform()->parent(), b->sceneRefs.body->transform());
  auto* cam = FindObjectOfType<BikeCamera>();
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(cam->target, b->transform());
  EXPECT_GT(b->speed, 25);  // cruising under its own power
  EXPECT_LT(b->speed, 45);
  EXPECT_GT(b->DistanceTravelled(), 10);
  EXPECT_TRUE(b->grounded);
}

TEST_F(Effects, AStoredBikeTheCatalogueLacksRacesTheFirstBike) {
  content::RegisterScenes(*engine);
  content::RegisterBikeTemplates();
  // No bike has id 99, so the race must fall back to id 1 instead of spawning nothing.
  Prefs::SetInt("SelectedBikeId", 99);
  engine->LoadScene("SinglePlay");
  Frames(30, 1.0f / 60);
  auto* b = FindObjectOfType<BikeControl>();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->CfgId(), 1);
  EXPECT_EQ(b->gameObject()->name(), "Bike_Sparrow");
  EXPECT_FLOAT_EQ(b->MaxSpeed(), 145 + 3);  // the catalogue's first bike at level 1
}

}  // namespace
}  // namespace vq::test
