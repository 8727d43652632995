// The race context: each part finds the context of its own scene, never another scene's, and two race
// scenes loaded one after the other share nothing: not the session, not the notifications, not the
// traffic's rules.
#include <gtest/gtest.h>

#include "content/scenes/Scenes.h"
#include "game/ads/AdController.h"
#include "game/data/DBController.h"
#include "game/race/GameManager.h"
#include "game/race/RaceContext.h"
#include "game/race/RaceFakes.h"
#include "game/race/bike/BikeControl.h"
#include "game/race/hud/GameUI.h"
#include "game/race/world/HR_TrafficCar.h"
#include "game/race/world/VehicleSpawner.h"
#include "platform/core/Engine.h"
#include "platform/services/Prefs.h"
#include "support/TestSupport.h"

namespace vq::test {
namespace {

class RaceContextTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    DBController::Shutdown();
  }
  void TearDown() override {
    engine.reset();
    DBController::Shutdown();
    EngineTest::TearDown();
  }
  static RaceContext* Race() { return RaceContext::OfActiveScene(); }
};

TEST_F(RaceContextTest, APartFindsTheContextOfItsOwnSceneOnly) {
  // A context kept across scene loads lives in the process's own scene: the active scene's parts,
  // and those under it, do not see it; a part under the kept root does.
  RaceContext* kept = MakeRaceContext();
  DontDestroyOnLoad(kept->gameObject());
  GameObject* keptChild = GameObject::Create("KeptChild", kept->transform());
  GameObject* bikeObj = GameObject::Create("Bike");
  auto* bike = bikeObj->AddComponent<BikeControl>();
  EXPECT_EQ(RaceContext::Of(bikeObj), nullptr);
  EXPECT_EQ(bike->race(), nullptr);
  EXPECT_FALSE(kept->bike) << "a bike of another scene is not the kept race's";
  EXPECT_EQ(RaceContext::Of(keptChild), kept);

  RaceContext* own = MakeRaceContext();
  GameObject* child = GameObject::Create("Wheel", bikeObj->transform());
  EXPECT_EQ(RaceContext::Of(child), own) << "children belong to their root's scene";
  EXPECT_EQ(RaceContext::OfActiveScene(), own);

  // Without a session manager the race answers as an endless one-way race in play.
  EXPECT_TRUE(own->IsPlaying());
  EXPECT_EQ(own->Mode(), 9901);
  EXPECT_EQ(own->WayDireMode(), 1);
  auto* gm = GameObject::Create("GameManager")->AddComponent<GameManager>();
  EXPECT_EQ(own->gameManager.get(), gm) << "the manager claims the empty slot when it wakes";
  gm->state = GameManager::RacingGameState::OVER;
  EXPECT_FALSE(own->IsPlaying());
  auto* second = GameObject::Create("Second")->AddComponent<GameManager>();
  EXPECT_EQ(own->gameManager.get(), gm) << "a second manager does not take the race over";
  DestroyImmediate(gm->gameObject());
  EXPECT_FALSE(own->gameManager) << "the handle reads empty once its part is gone";
  (void)second;
}

TEST_F(RaceContextTest, TheGameServicesAnswerOnlyWhileTheirControllerRuns) {
  RaceContext* race = MakeRaceContext();
  UseGameServices(*race);
  EXPECT_EQ(race->ads.get(), nullptr) << "no ad controller yet";
  EXPECT_EQ(race->sounds.get(), nullptr);
  EXPECT_EQ(race->dialogs.get(), nullptr);
  EXPECT_NE(race->records.get(), nullptr) << "the stores are always there";
  EXPECT_EQ(race->analytics.get(), nullptr);
  auto* controller = GameObject::Create("AdController")->AddComponent<AdController>();
  ASSERT_NE(race->ads.get(), nullptr) << "the controller came after the race was built";
  EXPECT_EQ(race->ads->isRewardedAdLoaded(), controller->isRewardedAdLoaded());
  DestroyImmediate(controller->gameObject());
  EXPECT_EQ(race->ads.get(), nullptr) << "and the race goes on without it once it is gone";
  FakeAds fake;
  race->ads.Use(fake);
  EXPECT_EQ(race->ads.get(), &fake) << "a test's fake serves whatever runs";
}

TEST_F(RaceContextTest, TwoRacesInSuccessionShareNothing) {
  // The first race: endless in two-way traffic, with a crash; the second: a free ride (one way, no
  // traffic) loaded by the restart button while the first unloads.
  Prefs::SetInt("single_play_mode", 9901);
  Prefs::SetInt("single_way_mode", 2);
  content::RegisterScenes(*engine, {.standInRider = true});
  engine->LoadScene(content::SINGLE_PLAY_SCENE);
  Frames(60 * 20, 1.0f / 60);
  Ref<RaceContext> first = Race();
  ASSERT_TRUE(first);
  Ref<GameManager> firstGm = first->gameManager;
  ASSERT_TRUE(firstGm && first->bike && first->vehicleSpawner && first->hud);
  EXPECT_EQ(first->WayDireMode(), 2);
  const size_t listeners = first->OnNearMiss.size();
  EXPECT_GE(listeners, 2u) << "the race screen and the near-miss labels listen";
  first->OnNearMiss.Invoke(150, 0);
  firstGm->GameOver();
  EXPECT_EQ(firstGm->state, GameManager::RacingGameState::OVER);
  const float firstScore = firstGm->totalScore;
  EXPECT_GT(firstScore, 150);

  Prefs::SetInt("single_play_mode", 9908);
  firstGm->RestartEarly();
  Frames(3, 1.0f / 60);
  EXPECT_FALSE(first) << "the first race's context went with its scene";
  EXPECT_FALSE(firstGm);
  RaceContext* second = Race();
  ASSERT_NE(second, nullptr);
  GameManager* gm = second->gameManager.get();
  ASSERT_NE(gm, nullptr);
  EXPECT_TRUE(gm->IsPlaying()) << "the new race is not over because the old one was";
  EXPECT_LT(gm->totalScore, firstScore);
  EXPECT_EQ(gm->revive().reviveNum, 0);
  EXPECT_EQ(second->WayDireMode(), 1) << "a free ride runs one way";
  EXPECT_EQ(second->OnNearMiss.size(), listeners) << "no listener of the old race is left behind";
  EXPECT_EQ(second->bike->race(), second);
  EXPECT_EQ(second->hud->race(), second);

  // The new race's traffic and rider follow the new race: a free ride has no traffic, and the rider's
  // game over reaches the new session manager.
  Frames(60 * 10, 1.0f / 60);
  ASSERT_TRUE(second->vehicleSpawner);
  EXPECT_FALSE(second->vehicleSpawner->isActive);
  EXPECT_TRUE(second->vehicleSpawner->vehicles.empty());
  second->OnGameOver.Invoke();
  EXPECT_EQ(gm->state, GameManager::RacingGameState::OVER);
}

}  // namespace
}  // namespace vq::test
