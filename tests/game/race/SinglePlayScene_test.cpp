// The race scene end to end: built from the stored choices, dressed for the weather, streaming road and
// traffic around the stand-in rider, and writing its attempt and reward into the real stores.
#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include "content/race/RainCurtain.h"
#include "content/race/StandInRider.h"
#include "content/scenes/Scenes.h"
#include "game/config/RacingGameConfig.h"
#include "game/data/DBController.h"
#include "game/data/DataPlayer.h"
#include "game/race/GameManager.h"
#include "game/race/RaceContext.h"
#include "game/race/world/HR_TrafficCar.h"
#include "game/race/world/RoadManager.h"
#include "game/race/world/RoadSpawner.h"
#include "game/race/world/VehicleSpawner.h"
#include "platform/core/Engine.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/services/Prefs.h"
#include "support/TestSupport.h"

namespace vq::test {
namespace {

// Runs the real race scene against the real stores, so each test must begin and end with the
// database controller shut down.
class SinglePlaySceneTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    DBController::Shutdown();
  }
  void TearDown() override {
    // The engine goes first, so the scene's parts are destroyed while the stores are still open.
    engine.reset();
    DBController::Shutdown();
    EngineTest::TearDown();
  }
  // Stores the choices before loading, because the scene reads them while it is built; they
  // default to the endless mode in two-way traffic.
  void Start(int scenery, int weather, int way = 2, int mode = 9901) {
    Prefs::SetInt("single_play_mode", mode);
    Prefs::SetInt("single_way_mode", way);
    Prefs::SetInt("single_play_scene", scenery);
    Prefs::SetInt("last_select_weather", weather);
    content::RegisterScenes(*engine, {.standInRider = true});  // a steady speed, whatever bikes there are
    engine->LoadScene(content::SINGLE_PLAY_SCENE);
    Frames(1);
  }
};

TEST_F(SinglePlaySceneTest, RoadAndTrafficAreBuiltAtSetUpAndOnlyMovedAfterwards) {
  // Sceneries whose segments chain into templates of their own (cuttings, bridges), in the mode with
  // the largest car cap; the stand-in rider rides the first kilometres at 200 km/h.
  struct Case {
    int scenery, mode;
    size_t roadTemplates;
  };
  for (Case c : {Case{4, 9903, 5}, Case{5, 9905, 4}}) {
    SCOPED_TRACE(c.scenery);
    Start(c.scenery, 1, 2, c.mode);
    Frames(2);
    auto* roads = FindObjectOfType<RoadSpawner>(true);
    RaceContext* race = RaceContext::OfActiveScene();
    ASSERT_NE(race, nullptr);
    VehicleSpawner* traffic = race->vehicleSpawner.get();
    ASSERT_TRUE(roads && traffic);
    // The pools are keyed by template number, so their count is the number of different templates
    // warmed, including those reached through a chain.
    EXPECT_EQ(roads->roadsPool.size(), c.roadTemplates) << "the follow-on templates are warmed too";
    // Each car kind has as many copies as there may be cars on the road, so even a run of one kind
    // needs no new car.
    EXPECT_EQ(traffic->createdCount, static_cast<int>(traffic->vehiclePrefabs.size()) * traffic->maxNum);
    const int roadsMade = roads->createdCount, carsMade = traffic->createdCount;
    FindObjectOfType<content::StandInRider>()->speedKmh = 200;
    // 3600 steps of 1/60 s are 60 s; at 200 km/h, or 55.6 m/s, that is about 3330 m, which leaves
    // some slack over the 3000 below.
    Frames(60 * 60, 1.0f / 60);
    EXPECT_GT(race->gameManager->bikeCtlr->DistanceTravelled(), 3000);
    // idSeq goes on rising as cars are put on the road again, unlike createdCount, so it shows
    // that traffic was really flowing.
    EXPECT_GT(traffic->idSeq, 50) << "cars came and went";
    EXPECT_EQ(roads->createdCount, roadsMade) << "no segment built after set-up";
    EXPECT_EQ(traffic->createdCount, carsMade) << "no car built after set-up";
    engine.reset();
    DBController::Shutdown();
    engine = std::make_unique<Engine>();
  }
}

TEST_F(SinglePlaySceneTest, WeatherIsDressedAsChosen) {
  struct Case {
    int weather;
    bool fog;
    bool particles;
    bool streetLights;
  };
  // No row switches on more than one effect, so dressing that belongs to another weather makes its
  // row fail.
  for (Case c : {Case{1, false, false, false}, Case{3, false, false, true}, Case{4, true, false, false},
                 Case{5, false, true, false}, Case{6, false, true, false}}) {
    SCOPED_TRACE(c.weather);
    Start(1, c.weather);
    EXPECT_EQ(RenderSettings::current().fog, c.fog);
    // Snow falls as particles, rain as streaks.
    auto* ps = FindObjectOfType<ParticleSystem>();
    // A particle system counts only while it is emitting; for the rain curtain being there is
    // enough.
    EXPECT_EQ((ps != nullptr && ps->isEmitting()) || FindObjectOfType<content::RainCurtain>() != nullptr, c.particles);
    bool lamp = false;
    for (Light* l : FindObjectsOfType<Light>())
      if (l->gameObject()->name() == "StreetLight") lamp = true;
    EXPECT_EQ(lamp, c.streetLights);
    engine.reset();
    engine = std::make_unique<Engine>();
    DBController::Shutdown();
  }
}

TEST_F(SinglePlaySceneTest, ARaceStreamsRoadAndTrafficAndRecordsItsEnd) {
  // Mountain, weather 2, two-way, endless: the same four values are expected in the stored row at
  // the end.
  Start(4, 2, 2, 9901);
  RaceContext* race = RaceContext::OfActiveScene();
  ASSERT_NE(race, nullptr);
  GameManager* gm = race->gameManager.get();
  ASSERT_NE(gm, nullptr);
  EXPECT_EQ(gm->sceneType, PlaySceneType::Mountain);
  // A positive id shows that the attempt was recorded at the start, before there is any result.
  EXPECT_GT(gm->attempt()._tryId, 0);
  auto* rider = FindObjectOfType<content::StandInRider>();
  ASSERT_NE(rider, nullptr);
  rider->speedKmh = 200;
  Frames(60 * 40, 1.0f / 60);  // 40 s at 200 km/h: about 2.2 km
  EXPECT_GT(gm->bikeCtlr->DistanceTravelled(), 2000);
  EXPECT_GT(gm->totalScore, 0);
  auto* road = FindObjectOfType<RoadManager>();
  ASSERT_NE(road, nullptr);
  EXPECT_GE(road->roadObjs.size(), 4u);
  VehicleSpawner* traffic = race->vehicleSpawner.get();
  ASSERT_NE(traffic, nullptr);
  // Even at the widest gap, 2000 m / 60 m gives 33 cars, so 30 is a cautious floor.
  EXPECT_GT(traffic->idSeq, 30) << "a car every 40 to 60 m";
  EXPECT_LE(static_cast<int>(traffic->vehicles.size()), traffic->maxNum);
  bool oncoming = false, sameWay = false;
  for (auto& car : traffic->vehicles) {
    // The rider travels towards positive z, so a car with negative z velocity is coming the other
    // way.
    const float vz = car->GetComponent<HR_TrafficCar>()->velocityUnit.z;
    (vz < 0 ? oncoming : sameWay) = true;
  }
  EXPECT_TRUE(oncoming && sameWay) << "two-way traffic";

  // Read before GameEnd, which pays the reward; the last check needs the balance from before.
  const int64_t coinsBefore = DataPlayer::getInstance()->getNumCoin();
  gm->GameEnd(GameManager::END_QUIT_EARLY);
  // The endless handler paid for the distance ridden: 0.02 coins a metre.
  EXPECT_EQ(gm->coinRewardDistance, static_cast<int>(gm->bikeCtlr->DistanceTravelled() * 0.02f));
  EXPECT_EQ(gm->state, GameManager::RacingGameState::END);
  // A second, read-only connection to the same file, so the row is checked as it was written and
  // not as the game remembers it.
  SQLite::Database db(DBController::getInstance()->path(), SQLite::OPEN_READONLY);
  SQLite::Statement q(db,
                      "SELECT level, way_dire, scene, weather, pass, score, coin, meters, duration FROM t_level_try WHERE id = ?");
  // Bound parameters count from 1, while the columns read below count from 0.
  q.bind(1, static_cast<int64_t>(gm->attempt()._tryId));
  // Stops the test if there is no row, since the columns can be read only after a successful step.
  ASSERT_TRUE(q.executeStep());
  EXPECT_EQ(q.getColumn(0).getInt(), 9901);
  EXPECT_EQ(q.getColumn(1).getInt(), 2);
  EXPECT_EQ(q.getColumn(2).getInt(), 4);
  EXPECT_EQ(q.getColumn(3).getInt(), 2);
  // An early quit is not a pass.
  EXPECT_EQ(q.getColumn(4).getInt(), 0);
  // The score is stored as a whole number with its fraction cut off, so the expected value is cut
  // the same way.
  EXPECT_EQ(q.getColumn(5).getInt(), static_cast<int>(gm->totalScore));
  EXPECT_EQ(q.getColumn(6).getInt(), gm->coinReward);
  EXPECT_EQ(q.getColumn(7).getInt(), static_cast<int>(gm->bikeCtlr->DistanceTravelled()));
  // The duration is stored in milliseconds while deltaTime is in seconds: 40 s is stored as about
  // 40000, and the tolerance of 1 covers the rounding.
  EXPECT_NEAR(q.getColumn(8).getInt(), gm->deltaTime * 1000, 1);
  EXPECT_EQ(DataPlayer::getInstance()->getNumCoin(), coinsBefore + gm->coinReward)
      << "the quit still pays what the mode computed";
}

}  // namespace
}  // namespace vq::test
