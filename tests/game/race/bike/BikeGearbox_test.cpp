// Gear changes, catalogue values and revive on the bike controller.
#include "BikeRig.h"
#include "game/race/bike/BikeSounds.h"
#include "game/race/bike/PlayerController.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderer.h"

namespace vq::test {
namespace {

class BikeGearbox : public BikeRig {
 protected:
  /// A bike controller on its own, no body or wheels: only the gearbox runs.
  BikeControl* Gearbox(bool automatic) {
    GameObject* go = GameObject::Create("Gearbox");
    BikeControl* b = nullptr;
    {
      Engine::BuildScope scope;
      b = go->AddComponent<BikeControl>();
      b->sceneRefs.bikeSetting.automaticGear = automatic;
      sounds = go->AddComponent<BikeSounds>();
      sounds->switchGear = go->AddComponent<AudioSource>();
      sounds->switchGear->playOnAwake = false;
      sounds->switchGear->clip = AudioClip::Create("click", 8000, 1, std::vector<float>(8000, 0.1f));
      b->sceneRefs.bikeSounds = sounds;
    }
    Steps(1);
    return b;
  }
  /// Whether the gear sound started since the last call.
  bool Clicked() {
    bool p = sounds->switchGear->isPlaying();
    sounds->switchGear->Stop();
    return p;
  }
  BikeSounds* sounds = nullptr;
};

TEST_F(BikeGearbox, AutomaticGearboxChangesOneGearPerSecondAndStopsAtTheTop) {
  BikeControl* b = Gearbox(true);
  EXPECT_FALSE(b->NeutralGear);
  b->currentGear = 1;
  b->ShiftUp();
  EXPECT_TRUE(Clicked());
  b->ShiftUp();  // within the second: ignored, no sound
  EXPECT_FALSE(Clicked());
  EXPECT_EQ(b->currentGear, 2);
  EXPECT_EQ(b->shiftTime, 1);
  Seconds(1.02f);
  b->ShiftUp();
  EXPECT_EQ(b->currentGear, 3);
  b->currentGear = 5;
  Seconds(1.02f);
  b->ShiftUp();
  EXPECT_EQ(b->currentGear, 5);
  EXPECT_FALSE(Clicked());
  b->ShiftDown();
  EXPECT_EQ(b->currentGear, 4);
  EXPECT_EQ(b->shiftTime, 2);
  EXPECT_TRUE(Clicked());
  Seconds(0.12f);
  b->ShiftDown();
  EXPECT_EQ(b->currentGear, 3);
}

TEST_F(BikeGearbox, ManualGearboxWalksThroughNeutralAndReverse) {
  BikeControl* b = Gearbox(false);
  b->currentGear = 1;
  b->NeutralGear = false;
  struct Step {
    bool up;
    int gear;
    bool neutral;
    float wait;
  };
  // From gear 1 in drive: down engages neutral in gear 0, down releases it (reverse), up sets neutral
  // again, up once more is gear 1 in drive.
  const Step steps[] = {{false, 0, true, 0.12f}, {false, 0, false, 0.12f}, {true, 0, true, 1.02f}, {true, 1, false, 1.02f}};
  for (const Step& s : steps) {
    s.up ? b->ShiftUp() : b->ShiftDown();
    EXPECT_EQ(b->currentGear, s.gear);
    EXPECT_EQ(b->NeutralGear, s.neutral);
    EXPECT_TRUE(Clicked());
    Seconds(s.wait);
  }
  // Gear 1 with neutral set: a downshift changes nothing but sounds and starts the short delay.
  b->NeutralGear = true;
  const float before = Time::timeSinceLevelLoad();
  b->ShiftDown();
  EXPECT_EQ(b->currentGear, 1);
  EXPECT_TRUE(b->NeutralGear);
  EXPECT_TRUE(Clicked());
  EXPECT_NEAR(b->shiftDelay, before + 0.1f, 1e-4f);
}

TEST_F(BikeGearbox, ManualBikeStartsInFirstWithNeutralEngaged) {
  BikeDesign design;
  design.setting.automaticGear = false;
  SpawnBike(false, design);
  Steps(2);
  EXPECT_EQ(bike->currentGear, 1);
  EXPECT_TRUE(bike->NeutralGear);
  // Page up engages drive; the cruise rule still keeps the bike going in neutral.
  EXPECT_GT(bike->speed, 25);
}

TEST_F(BikeGearbox, UpgradeLevelsBecomeTopSpeedAndBrakeTorque) {
  struct Case {
    int level;
    float limit, brake;
  };
  for (Case c : {Case{1, 148, 3150}, Case{2, 151, 3300}, Case{10, 175, 4500}}) {
    values = SparrowValues(c.level);
    SpawnBike();
    EXPECT_FLOAT_EQ(bike->MaxSpeed(), c.limit);
    EXPECT_FLOAT_EQ(bike->sceneRefs.bikeSetting.brakePower, c.brake);
    Destroy(bike->gameObject());
    Steps(1);
  }
  // Raising only the brake level leaves the top speed and the push alone.
  values = SparrowValues(1);
  values.levels[4] = 5;
  SpawnBike();
  EXPECT_FLOAT_EQ(bike->MaxSpeed(), 148);
  EXPECT_FLOAT_EQ(bike->AttrValue(1, bike->accelLvl), 18.8f);
  EXPECT_FLOAT_EQ(bike->sceneRefs.bikeSetting.brakePower, 3750);
}

TEST_F(BikeGearbox, ReviveComesBackOnTheCentreLineWithFiveSecondsOfImmunity) {
  SpawnBike(true);
  auto* rider = bike->GetComponent<PlayerController>();
  bike->steerAmount = 1;
  Seconds(3);
  bike->steerAmount = 0;
  rider->Dead();
  Steps(1);
  EXPECT_FALSE(bike->enabled());
  EXPECT_TRUE(bike->rigidbody()->isKinematic());
  const Vector3 p = bike->transform()->position();
  ASSERT_GT(std::fabs(p.x), 0.5f);
  bike->Revive();
  Steps(1);
  Vector3 q = bike->transform()->position();
  EXPECT_NEAR(q.x, 0, 0.05f);
  EXPECT_NEAR(q.z, p.z + 10 + 26.67f * 0.02f, 0.3f);
  EXPECT_EQ(bike->currentGear, 1);
  EXPECT_TRUE(bike->enabled());
  EXPECT_FALSE(bike->rigidbody()->isKinematic());
  EXPECT_NEAR(bike->speed, 40, 2);
  EXPECT_NEAR(bike->ImmuneCd(), 5 - 0.02f, 0.01f);
  // It blinks every quarter second and ends visible.
  auto* renderer = bike->sceneRefs.body->GetComponentInChildren<Renderer>();
  ASSERT_NE(renderer, nullptr);
  bool sawHidden = false;
  for (int i = 0; i < 260; ++i) {
    Steps(1);
    sawHidden = sawHidden || !renderer->enabled();
  }
  EXPECT_TRUE(sawHidden);
  EXPECT_LT(bike->ImmuneCd(), 0);
  EXPECT_TRUE(renderer->enabled());
}

}  // namespace
}  // namespace vq::test
