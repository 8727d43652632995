// The chase camera's views and shake, the follower, and the bike's sounds.
#include "BikeRig.h"
#include "game/common/NotificationCenter.h"
#include "game/race/bike/BikeCamera.h"
#include "game/race/bike/BikeSounds.h"
#include "game/race/bike/PlayerController.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/InputScript.h"
#include "platform/render/Camera.h"
#include "platform/services/Prefs.h"

namespace vq::test {
namespace {

// Puts a chase camera behind a full bike with a rider and checks where the camera ends up, which
// view it shows and how the bike's sounds react to pausing and volume changes. Tests call the
// shared setup once, after storing any preference the camera should start from. From then on the
// bike moves by itself as frames run, so positions are compared with the bike's current one.
class Chase : public BikeRig {
 protected:
  // The rider is attached to the body and entered in the scene references by hand, because the
  // rig's spawn does not do it. The closing steps let the camera pick up its target.
  void Make() {
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->setTag("MainCamera");
    {
      Engine::BuildScope scope;
      cam = camGo->AddComponent<Camera>();
      shake = camGo->AddComponent<CameraShake>();
      chase = camGo->AddComponent<BikeCamera>();
    }
    SpawnBike(true);
    rider = Instantiate(content::RacerPrefab(), bike->sceneRefs.body->transform());
    bike->sceneRefs.racer = rider;
    Steps(3);
  }
  Camera* cam = nullptr;
  CameraShake* shake = nullptr;
  BikeCamera* chase = nullptr;
  GameObject* rider = nullptr;
};

TEST_F(Chase, ViewsCycleWithCAndTheChoiceIsKept) {
  Make();
  ASSERT_EQ(chase->target, bike->transform());
  EXPECT_EQ(chase->Switch, 0);
  EXPECT_EQ(chase->ViewCount(), 4);  // two chase views and the bike's eye and tank viewpoints
  // View 0 rides 11 units behind and a little above, looking down the road.
  Vector3 d = cam->transform()->position() - bike->transform()->position();
  // The offset is 1 up and 5 back, pitched by 6 degrees and scaled by 2.2: about 10.94 behind and
  // 3.35 above the bike.
  EXPECT_NEAR(d.z, -2.2f * 5 * std::cos(6 * Mathf::Deg2Rad), 0.3f);
  EXPECT_NEAR(d.y, 2.2f * (1 + 5 * std::sin(6 * Mathf::Deg2Rad)), 0.1f);
  EXPECT_FLOAT_EQ(cam->fieldOfView, 40);

  // Six presses over four views, so the sequence must wrap from 3 to 0.
  const int expected[] = {1, 2, 3, 0, 1, 2};
  for (int want : expected) {
    // Press and release get a frame each, so every pass counts as one new press.
    InputScript::KeyDown(KeyCode::C);
    Steps(1);
    InputScript::KeyUp(KeyCode::C);
    Steps(1);
    EXPECT_EQ(chase->Switch, want);
    EXPECT_EQ(Prefs::GetInt("camera_idx", -1), want);
    // Only the eye view hides the rider, shows the separate hands and widens the field of view to
    // 50.
    const bool eye = want == 2;
    EXPECT_EQ(rider->activeSelf(), !eye);
    EXPECT_EQ(bike->sceneRefs.hands->activeSelf(), eye);
    EXPECT_FLOAT_EQ(cam->fieldOfView, eye ? 50.0f : 40.0f);
  }
  // The eye view sits on the bike.
  EXPECT_LT(Vector3::Distance(cam->transform()->position(), bike->sceneRefs.bikeSetting.cameraSwitchView[0]->position()), 0.5f);
}

TEST_F(Chase, ANewRaceStartsInTheStoredView) {
  // Has to come before the setup, where the camera reads the stored view.
  Prefs::SetInt("camera_idx", 3);
  Make();
  EXPECT_EQ(chase->Switch, 3);
  Prefs::SetInt("camera_idx", 9);  // a view this bike does not have
  chase->InitBike(bike);
  EXPECT_EQ(chase->Switch, 0);
}

TEST_F(Chase, ShakesOnlyWhileScrapingAndMoreWhenFaster) {
  Make();
  auto* player = bike->GetComponent<PlayerController>();
  // With the controller disabled, the speeds written below are not replaced by its own.
  bike->setEnabled(false);
  // Returns the largest distance over 40 frames between the camera and its unshaken place.
  auto spread = [&](float kmh, bool contact) {
    bike->speed = kmh;
    float maxOff = 0;
    for (int i = 0; i < 40; ++i) {
      // Contact is set again before each camera update and before each frame, so it holds
      // throughout the measurement.
      player->contactLeft = contact;
      chase->LateUpdate();
      Vector3 base = bike->transform()->position() +
                     (Vector3{0, 1, 0} + Quaternion::Euler(6, 0, 0) * Vector3{0, 0, -5}) * 2.2f;
      player->contactLeft = contact;
      maxOff = std::fmax(maxOff, Vector3::Distance(cam->transform()->position(), base));
      Steps(1);
    }
    return maxOff;
  };
  EXPECT_LT(spread(150, false), 1e-3f);
  const float slow = spread(150, true);
  const float fast = spread(300, true);
  EXPECT_GT(slow, 0.01f);
  // The bound doubles with the speed: 0.05 at 150 km/h and 0.1 at 300.
  EXPECT_LE(slow, 0.05f + 1e-3f);
  EXPECT_GT(fast, slow);
  EXPECT_LE(fast, 0.1f + 1e-3f);
  shake->isActive = false;  // paused with "Vibrate" off
  Steps(1);
  EXPECT_LT(spread(300, true), 1e-3f);
}

TEST_F(Chase, PausingSilencesTheLoopsButLetsAGearChangeFinish) {
  Make();
  BikeSounds* s = bike->sceneRefs.bikeSounds;
  s->nitro->Play();
  s->contact->Play();
  s->switchGear->Play();
  Steps(1);
  ASSERT_TRUE(s->IdleEngine->isPlaying());
  s->Pause();
  Steps(1);
  // The gear change is left out of this list because it is a single sound that may play to its
  // end.
  for (AudioSource* a : {s->IdleEngine, s->LowEngine, s->HighEngine, s->nitro, s->contact}) EXPECT_FALSE(a->isPlaying());
  EXPECT_TRUE(s->switchGear->isPlaying());
  s->UnPause();
  Steps(1);
  EXPECT_TRUE(s->IdleEngine->isPlaying());
  EXPECT_TRUE(s->nitro->isPlaying());

  // Written before the notice goes out, so that the sounds find 0.25 when they respond.
  Prefs::SetFloat("sound_vol", 0.25f);
  NotificationCenter::getInstance()->Notify(NotificationCenter::SOUND_VOL);
  EXPECT_FLOAT_EQ(s->crash->volume, 0.25f);
  EXPECT_FLOAT_EQ(s->soundVolume, 0.25f);
}

TEST_F(Chase, FollowerKeepsFourteenUnitsBehind) {
  Make();
  GameObject* f = GameObject::Create("Follower");
  // Placed off the bike's line on purpose: x and y must stay as they are while z follows.
  f->transform()->setPosition({3, 7, 0});
  auto* follow = f->AddComponent<CameraFollow>();
  Steps(5);
  ASSERT_TRUE(follow->started);
  Vector3 p = f->transform()->position();
  EXPECT_FLOAT_EQ(p.x, 3);
  EXPECT_FLOAT_EQ(p.y, 7);
  // At 40 km/h the bike covers about 0.53 units a step, so the tolerance leaves room for one step
  // of lag.
  EXPECT_NEAR(p.z, bike->transform()->position().z - 14, 0.7f);
}

}  // namespace
}  // namespace vq::test
