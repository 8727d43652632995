// A crash in the race scene with the game's own bike and rider: the race freezes and offers the revive
// exactly as before (0.5 s after the impact), while the rider tumbles off, the bike slides on its side
// and the camera pulls back; a revive puts the rider back in the saddle and the camera behind the bike.
#include <gtest/gtest.h>

#include "content/audio/GameClips.h"
#include "content/bike/BikeTemplates.h"
#include "content/scenes/Scenes.h"
#include "game/data/DBController.h"
#include "game/race/GameManager.h"
#include "game/race/RaceContext.h"
#include "game/race/bike/BikeAnimation.h"
#include "game/race/bike/BikeCamera.h"
#include "game/race/bike/BikeControl.h"
#include "game/race/bike/CrashSequence.h"
#include "game/race/bike/PlayerController.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/services/Prefs.h"
#include "support/TestSupport.h"

namespace vq::test {
namespace {

// Thirty of these frames make up the half second between impact and revive panel.
constexpr float kDt = 1.0f / 60;

// Runs the real race scene, so the database is shut down at both ends of a test and one race's
// connection does not carry over to the next.
class CrashSequenceTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    DBController::Shutdown();
  }
  void TearDown() override {
    // The engine goes first, so that scene objects are destroyed before the database closes under
    // them.
    engine.reset();
    DBController::Shutdown();
    EngineTest::TearDown();
  }
  void StartRace() {
    // The mode and way are read from Prefs while the scene is set up, so they have to be stored
    // before LoadScene, as the clips, templates and scenes have to be registered before it.
    Prefs::SetInt("single_play_mode", 9901);
    Prefs::SetInt("single_way_mode", 1);
    content::RegisterGameClips();
    content::RegisterBikeTemplates();
    content::RegisterScenes(*engine);
    engine->LoadScene(content::SINGLE_PLAY_SCENE);
    race = RaceContext::OfActiveScene();
    ASSERT_NE(race, nullptr);
    // A second and a half of riding, so that the race is in play and the bike under way before the
    // crash.
    Frames(90, kDt);
    bike = race->bike.get();
    rider = race->rider.get();
    gm = race->gameManager.get();
    ASSERT_TRUE(bike && rider && gm);
    ASSERT_TRUE(gm->IsPlaying());
  }
  // A panel whose object is gone counts as not shown.
  bool PanelShown() const {
    GameObject* panel = gm->sceneRefs.revivePanel.get();
    return panel && panel->activeSelf();
  }

  RaceContext* race = nullptr;
  BikeControl* bike = nullptr;
  PlayerController* rider = nullptr;
  GameManager* gm = nullptr;
};

TEST_F(CrashSequenceTest, TheRevivePanelComesHalfASecondAfterTheImpactWhileTheCrashPlays) {
  StartRace();
  auto* crash = bike->GetComponent<CrashSequence>();
  ASSERT_NE(crash, nullptr) << "the bike template carries its crash";
  GameObject* racer = bike->sceneRefs.racer.get();
  ASSERT_NE(racer, nullptr);
  // Dead() takes the rider off its parent, so the saddle and the seat's local pose are noted now,
  // to be compared after the revive.
  Transform* saddle = racer->transform()->parent();
  const Vector3 seatLocal = racer->transform()->localPosition();
  const Quaternion seatRot = racer->transform()->localRotation();
  const Vector3 atImpact = bike->transform()->position();
  const float seatHeight = racer->transform()->position().y;
  auto* cam = FindObjectOfType<BikeCamera>();
  ASSERT_NE(cam, nullptr);
  const float chaseHeight = cam->transform()->position().y;

  rider->Dead();
  // Fails only if the race is still playing and the bike still enabled; either one stopping is
  // enough.
  EXPECT_FALSE(gm->IsPlaying() && bike->enabled()) << "the bike stops driving at once";
  EXPECT_TRUE(bike->rigidbody()->isKinematic()) << "and is frozen for the physics, as before";
  EXPECT_TRUE(crash->active());
  EXPECT_EQ(racer->transform()->parent(), nullptr) << "the rider comes off";

  // The panel's timing is the race's own: respawnTime (0.5 s) after the crash, not a frame sooner.
  float riderPeak = 0;
  // Sparks may show on a few frames only, so one sighting is remembered.
  bool sparked = false;
  // 29 frames are 0.483 s, still short of 0.5 s. The two frames after the loop make 0.517 s, which
  // leaves room for rounding in the summed frame times.
  for (int i = 0; i < 29; ++i) {
    Frames(1, kDt);
    riderPeak = std::max(riderPeak, racer->transform()->position().y);
    sparked = sparked || crash->tumble().sparking();
    ASSERT_FALSE(PanelShown()) << "frame " << i + 1;
  }
  Frames(2, kDt);
  EXPECT_TRUE(PanelShown());
  EXPECT_EQ(gm->state, GameManager::RacingGameState::OVER);
  // The peak is compared, not the current height, because by now the rider may be on the way down.
  EXPECT_GT(riderPeak, seatHeight) << "thrown up out of the saddle";
  EXPECT_GT(racer->transform()->position().z, atImpact.z + 5) << "and on along the road";
  EXPECT_GT(bike->transform()->position().z, atImpact.z) << "the bike slides on";
  EXPECT_NEAR(bike->transform()->position().x, atImpact.x, 1e-3f);
  // The height of the bike's own up vector is 1 when upright and 0 when flat; under 0.4 means
  // tipped by more than about 66 degrees.
  EXPECT_LT((bike->transform()->rotation() * Vector3::up()).y, 0.4f) << "lying on its side";
  EXPECT_TRUE(sparked);
  // The race is already over, yet the camera has to go on moving during this second.
  Frames(60, kDt);
  EXPECT_GT(cam->transform()->position().y, chaseHeight + 2) << "the camera pulled back and up";

  // A revive puts everything back.
  gm->_doRevive();
  EXPECT_TRUE(gm->IsPlaying());
  EXPECT_FALSE(crash->active());
  EXPECT_EQ(racer->transform()->parent(), saddle) << "back in the saddle";
  // Compared exactly: the seat pose must come back as it was, without drift from the tumble.
  EXPECT_EQ(racer->transform()->localPosition(), seatLocal);
  EXPECT_EQ(racer->transform()->localRotation(), seatRot);
  EXPECT_TRUE(racer->GetComponent<BikeAnimation>()->enabled());
  EXPECT_GT((bike->transform()->rotation() * Vector3::up()).y, 0.99f) << "upright";
  // The revive sets the bike on the line x = 0, whatever its place across the road at the impact.
  EXPECT_NEAR(bike->transform()->position().x, 0, 1e-4f);
  EXPECT_FALSE(bike->rigidbody()->isKinematic());
  // Either blast may be missing from the bike, in which case there is nothing to check.
  for (auto* blast : {bike->sceneRefs.bikeParticles.blastL.get(), bike->sceneRefs.bikeParticles.blastR.get()})
    if (blast) {
      EXPECT_FALSE(blast->gameObject()->activeSelf()) << "no sparks once riding again";
    }
  // A few frames for the camera to leave the crash view and take up the chase again.
  Frames(5, kDt);
  EXPECT_LT(cam->transform()->position().z, bike->transform()->position().z) << "the camera behind the bike again";
  // Heights are taken relative to the bike: chaseHeight minus atImpact.y is how far the camera
  // rode above it before the crash.
  EXPECT_NEAR(cam->transform()->position().y - bike->transform()->position().y, chaseHeight - atImpact.y, 1.5f);
}

}  // namespace
}  // namespace vq::test
