/*
 * Tests how road segments are laid, retired and reused, using small templates of known length and
 * number. RoadSpawner supplies a segment, from a pool or newly built; RoadManager holds the live
 * ones and, as segments are added, moves those the bike has passed into the spawner's pools, which
 * are keyed by template number. The tests of single rules first call Ready to clear what set-up
 * laid, then drive AddNewRoad and AddRoad by hand. The two long rides step the engine and let the
 * manager lay the road itself. The weather lookup at the end needs no engine.
 */
#include <gtest/gtest.h>

#include <set>

#include "game/race/GameManager.h"
#include "game/race/bike/BikeControl.h"
#include "game/race/world/RoadManager.h"
#include "game/race/world/RoadSegment.h"
#include "game/race/world/RoadSpawner.h"
#include "game/race/world/SceneEnvConfig.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/services/Log.h"
#include "support/TestSupport.h"
#include "game/race/RaceFakes.h"

namespace vq::test {
namespace {

// Shared by all templates here, so a segment placed at i * kLen starts exactly where the one
// before it ends.
constexpr float kLen = 100;

/// A plain segment template: a ground box of kLen reaching forward from the origin.
Prefab Template(const std::string& name, int contentIdx = 0, std::function<std::vector<Prefab>()> next = {}) {
  // The captures are copies, because the builder runs at instantiation, long after Template has
  // returned.
  return Prefab{name, [=](GameObject& root) {
                  auto* seg = root.AddComponent<RoadSegment>();
                  seg->prefabIdx = contentIdx;
                  // The follow-on list is made when a segment is built, not when its template is
                  // declared.
                  if (next) seg->nextSegments = next();
                  auto* box = root.AddComponent<BoxCollider>();
                  box->setSize({30, 1, kLen});
                  // With depth kLen and its centre at kLen / 2 the box spans z 0 to 100, and its
                  // top face lies at y 0.
                  box->setCenter({0, -0.5f, kLen / 2});
                  seg->groundCollider = box;
                }};
}

class RoadStreamingTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    BuildScene();
  }
  // Also called again by the warm-up test on a fresh engine; an empty forest list stands for the
  // two default templates.
  void BuildScene(bool warm = false, std::vector<Prefab> forest = {}) {
    // Stays open to the end of the function, so the fields below are filled in while the scene is
    // still being built.
    Engine::BuildScope scope;
    MakeRaceContext()->records.Use(records);
    GameObject* go = GameObject::Create("RoadSpawner");
    spawner = go->AddComponent<RoadSpawner>();
    spawner->forestRoads = forest.empty() ? std::vector<Prefab>{Template("Forest_1"), Template("Forest_2")} : forest;
    spawner->deserstRoads = {Template("Desert_5")};
    spawner->mountainRoads = {Template("Mountain_6")};
    spawner->seashoreRoads = {Template("Seashore_7")};
    spawner->warmPool = warm;
    manager = GameObject::Create("RoadManager")->AddComponent<RoadManager>();
    manager->roadSpawner = spawner;
    gm = GameObject::Create("GameManager")->AddComponent<GameManager>();
    GameObject* b = GameObject::Create("Bike");
    b->setTag("Player");
    bike = b->AddComponent<BikeControl>();
  }
  void TearDown() override {
    EngineTest::TearDown();
  }
  void Ready() {
    // The manager found the spawner and laid a first segment at set-up; start these tests bare.
    for (auto& r : manager->roadObjs)
      if (r) DestroyImmediate(r.get());
    // Destroyed segments leave empty handles behind, which would still count in the list's size.
    manager->roadObjs.clear();
    // The last laid segment steers the next pick through its follow-on list, so it is forgotten as
    // well.
    spawner->newRoad.reset();
    spawner->roadsPool.clear();
    gm->bikeCtlr = bike;
  }
  void BikeAt(float z) { bike->transform()->setPosition({0, 0, z}); }
  int PoolSize() const {
    int n = 0;
    for (auto& [k, l] : spawner->roadsPool) n += static_cast<int>(l.size());
    return n;
  }

  FakeRecords records;
  RoadSpawner* spawner = nullptr;
  RoadManager* manager = nullptr;
  GameManager* gm = nullptr;
  BikeControl* bike = nullptr;
};

TEST_F(RoadStreamingTest, EachSceneryPicksItsOwnTemplatesAndCityAndUnknownUseForest) {
  Ready();
  struct Case {
    int scenery;
    std::set<std::string> names;
  };
  for (Case c : {Case{1, {"Forest_1", "Forest_2"}}, Case{3, {"Forest_1", "Forest_2"}}, Case{42, {"Forest_1", "Forest_2"}},
                 Case{2, {"Desert_5"}}, Case{4, {"Mountain_6"}}, Case{5, {"Seashore_7"}}}) {
    SCOPED_TRACE(c.scenery);
    spawner->InitSceneType(static_cast<PlaySceneType>(c.scenery));
    // Without this the previous case's segment would still be the one the next pick follows on
    // from.
    spawner->newRoad.reset();
    GameObject* road = spawner->AddNewRoad({0, 0, 0});
    EXPECT_TRUE(c.names.count(road->name())) << road->name();
    EXPECT_EQ(spawner->newRoad.get(), road);
  }
}

TEST_F(RoadStreamingTest, FollowOnTemplatesOverrideTheSceneryAndAnEmptyListDoesNot) {
  Ready();
  // Gate_2 leads to Inside_9 alone, while the two Plain templates have empty lists and so leave
  // the choice to the scenery.
  spawner->forestRoads = {Template("Plain_1"), Template("Gate_2", 0, [] { return std::vector<Prefab>{Template("Inside_9")}; }),
                          Template("Plain_3")};
  spawner->InitSceneType(PlaySceneType::Forest);
  std::map<std::string, int> afterGate, afterPlain;
  std::string prev;
  // With even picks about half of the 600 segments are Plain ones, a quarter Gate_2 and a quarter
  // Inside_9. The roughly 300 picks after a Plain give each of three names about 100, well above
  // the 60 asked for below.
  for (int i = 0; i < 600; ++i) {
    GameObject* road = spawner->AddNewRoad({0, 0, static_cast<float>(i) * kLen});
    // rfind with position 0 matches at the start only, which makes it a prefix test; the empty
    // prev of the first turn matches neither.
    if (prev.rfind("Gate", 0) == 0) ++afterGate[road->name()];
    if (prev.rfind("Plain", 0) == 0) ++afterPlain[road->name()];
    prev = road->name();
    if (road->name() == "Inside_9") {
      // The template made from a follow-on list has no list of its own: back to the scenery.
      spawner->newRoad.reset();
      // The pick after the reset follows no segment, so it must not be counted in either map.
      prev.clear();
    }
  }
  // The size is read before the indexing below, since operator[] adds a missing key.
  EXPECT_EQ(afterGate.size(), 1u);
  EXPECT_GT(afterGate["Inside_9"], 0);
  EXPECT_EQ(afterPlain.count("Inside_9"), 0u);
  for (const char* n : {"Plain_1", "Gate_2", "Plain_3"}) EXPECT_GT(afterPlain[n], 60) << n;
}

TEST_F(RoadStreamingTest, TemplateNumberComesFromTheNameAndABadNameKeepsTheContentNumber) {
  struct Case {
    const char* name;
    int contentIdx;
    int expected;
  };
  // The number is what follows the last underscore, and it must be digits throughout: Forest_12
  // gives 12 over a content number of 0, while Mixed_7b keeps its 6 rather than becoming 7.
  for (Case c : {Case{"Forest_12", 0, 12}, Case{"Long_name_with_parts_3", 0, 3}, Case{"NoNumber", 4, 4},
                 Case{"Trailing_", 5, 5}, Case{"Mixed_7b", 6, 6}}) {
    SCOPED_TRACE(c.name);
    Ready();
    spawner->forestRoads = {Template(c.name, c.contentIdx)};
    GameObject* road = spawner->AddNewRoad({0, 0, 0});
    EXPECT_EQ(road->GetComponent<RoadSegment>()->prefabIdx, c.expected);
  }
}

TEST_F(RoadStreamingTest, SegmentLengthIsTheGroundBoxDepth) {
  Ready();
  // Away from the origin the box ends at z 140, so a length taken from the far edge instead of the
  // depth would be wrong here.
  GameObject* road = spawner->AddNewRoad({5, 1, 40});
  EXPECT_NEAR(road->GetComponent<RoadSegment>()->GetLen(), kLen, 0.01f);
  EXPECT_EQ(road->transform()->position(), (Vector3{5, 1, 40}));
}

TEST_F(RoadStreamingTest, RetiresOnlyWithThreeLiveSegmentsAndOnlyPastTheWholeLength) {
  Ready();
  // Far beyond both segments, so the count of live segments is all that can keep them from being
  // retired.
  BikeAt(100000);
  for (int i = 0; i < 2; ++i) manager->AddRoad(spawner->AddNewRoad({0, 0, static_cast<float>(i) * kLen}));
  EXPECT_EQ(manager->roadObjs.size(), 2u) << "one or two live segments are never retired";
  EXPECT_EQ(PoolSize(), 0);

  Ready();
  struct Case {
    float bikeZ;
    bool retired;
  };
  // The first segment covers z 0 to 100. A bike at exactly 100 does not retire it, at 100.01 it
  // does, and a bike behind the start leaves it alone.
  for (Case c : {Case{kLen, false}, Case{kLen + 0.01f, true}, Case{-50, false}}) {
    SCOPED_TRACE(c.bikeZ);
    Ready();
    BikeAt(c.bikeZ);
    GameObject* first = spawner->AddNewRoad({0, 0, 0});
    manager->AddRoad(first);
    // The third AddRoad brings the list to three, the least at which a segment may be retired.
    for (int i = 1; i < 3; ++i) manager->AddRoad(spawner->AddNewRoad({0, 0, static_cast<float>(i) * kLen}));
    EXPECT_EQ(manager->roadObjs.size(), c.retired ? 2u : 3u);
    // Retiring switches the object off and keeps it, so the pointer can still be read.
    EXPECT_EQ(first->activeSelf(), !c.retired);
    EXPECT_EQ(PoolSize(), c.retired ? 1 : 0);
  }
}

TEST_F(RoadStreamingTest, TwoPassedSegmentsAreRetiredOverTwoCalls) {
  Ready();
  for (int i = 0; i < 3; ++i) manager->AddRoad(spawner->AddNewRoad({0, 0, static_cast<float>(i) * kLen}));
  BikeAt(2 * kLen + 10);  // both older segments are behind the bike now
  manager->AddRoad(spawner->AddNewRoad({0, 0, 3 * kLen}));
  // The fourth segment makes four live ones and a single one is retired, although the bike at 210
  // has passed the ends at both 100 and 200. The next call retires the other, leaving the segment
  // at 200 in front.
  EXPECT_EQ(manager->roadObjs.size(), 3u);
  EXPECT_EQ(PoolSize(), 1);
  manager->AddRoad(spawner->AddNewRoad({0, 0, 4 * kLen}));
  EXPECT_EQ(manager->roadObjs.size(), 3u);
  EXPECT_EQ(manager->roadObjs.front()->transform()->position().z, 2 * kLen);
}

TEST_F(RoadStreamingTest, RetiredSegmentIsReusedByTemplateNumberWithItsRotationAndComesBackActive) {
  Ready();
  // A single template means that whatever is retired lands in pool 1 and the next pick must look
  // there.
  spawner->forestRoads = {Template("Forest_1")};
  for (int i = 0; i < 3; ++i) manager->AddRoad(spawner->AddNewRoad({0, 0, static_cast<float>(i) * kLen}));
  BikeAt(kLen + 1);
  GameObject* oldest = manager->roadObjs.front().get();
  manager->AddRoad(spawner->AddNewRoad({0, 0, 3 * kLen}));
  ASSERT_FALSE(oldest->activeSelf());
  // Turned while it waits in the pool, as a mark: reuse sets a new position but must keep this
  // rotation.
  oldest->transform()->setRotation(Quaternion::Euler(0, 20, 0));
  ASSERT_EQ(spawner->roadsPool[1].size(), 1u);
  // An unchanged count after the next call shows that nothing was built.
  const int created = spawner->createdCount;
  GameObject* reused = spawner->AddNewRoad({0, 0, 4 * kLen});
  EXPECT_EQ(reused, oldest);
  EXPECT_EQ(spawner->createdCount, created);
  EXPECT_TRUE(reused->activeSelf());
  EXPECT_EQ(reused->transform()->position(), (Vector3{0, 0, 4 * kLen}));
  EXPECT_NEAR(reused->transform()->eulerAngles().y, 20, 0.01f);

  // A new segment takes the spawner's rotation; a template of another number is never served from
  // this pool.
  spawner->transform()->setRotation(Quaternion::Euler(0, 3, 0));
  spawner->forestRoads = {Template("Forest_2")};
  manager->AddRoad(spawner->AddNewRoad({0, 0, 5 * kLen}));
  BikeAt(100000);
  // The bike is now past everything, so this call retires a Forest_1 segment. Pool 1 then has one
  // waiting when Forest_2 is asked for, and it must still be there afterwards.
  manager->AddRoad(spawner->AddNewRoad({0, 0, 6 * kLen}));
  GameObject* fresh = spawner->AddNewRoad({0, 0, 7 * kLen});
  EXPECT_EQ(fresh->GetComponent<RoadSegment>()->prefabIdx, 2);
  EXPECT_NEAR(fresh->transform()->eulerAngles().y, 3, 0.01f);
  EXPECT_EQ(spawner->roadsPool[1].size(), 1u);
}

TEST_F(RoadStreamingTest, RaceKeepsTheRoadAheadBoundedAndStopsCreatingOnceThePoolFills) {
  // Let the manager lay the road itself: newest starts less than 1000 ahead -> one more per frame.
  gm->bikeCtlr.reset();
  Frames(1);
  int maxLive = 0, createdHalfway = -1;
  for (int f = 0; f < 4000; ++f) {
    // Four units a frame over 4000 frames make 16000, or 160 segment lengths.
    bike->transform()->setPosition(bike->transform()->position() + Vector3{0, 0, 4});
    engine->Step(1.0f / 60);
    maxLive = std::max(maxLive, static_cast<int>(manager->roadObjs.size()));
    const float ahead = gm->newRoadSegment()->transform()->position().z - bike->transform()->position().z;
    // A segment is added while the newest starts less than 1000 ahead, so the new one starts less
    // than 1100 ahead; the extra 4 allows for one frame of riding.
    ASSERT_LT(ahead, 1000 + kLen + 4) << "frame " << f;
    if (f == 2000) createdHalfway = spawner->createdCount;
  }
  EXPECT_GE(gm->newRoadSegment()->transform()->position().z - bike->transform()->position().z, 1000 - kLen);
  // About eleven segments start ahead of the bike; the rest of the 14 leaves room for the one
  // under it and those waiting to be retired.
  EXPECT_LE(maxLive, 14);
  // 160 segments were laid; only the first handful were made, the rest came from the pool.
  EXPECT_LE(spawner->createdCount, 2 * maxLive);
  // The second half of the ride may build two more at most, so building has all but stopped by
  // then.
  EXPECT_LE(spawner->createdCount - createdHalfway, 2);
}

TEST_F(RoadStreamingTest, AWarmedPoolLaysTheWholeRideWithoutBuildingAndPicksAsBefore) {
  // Forest_1 may be followed by Forest_4, a template outside the scenery's array: the warm-up finds
  // it through the follow-on list and fills its pool too.
  auto ride = [&](bool warm, int& createdAfterSetUp, int& maxLive) {
    // The old engine is destroyed before its successor is made, so the two never exist side by
    // side.
    engine.reset();
    engine = std::make_unique<Engine>();
    // Seeded before the scene is built, because set-up already picks a first segment.
    engine->random().Seed(42);
    BuildScene(warm, {Template("Forest_1", 0, [] { return std::vector<Prefab>{Template("Forest_4"), Template("Forest_2")}; }),
                      Template("Forest_2")});
    gm->bikeCtlr.reset();
    Frames(1);
    // Taken after the first frame, so copies built by the warm-up do not count as built during the
    // ride.
    const int setUp = spawner->createdCount;
    std::vector<int> laid;
    GameObject* last = nullptr;
    maxLive = 0;
    for (int f = 0; f < 6000; ++f) {
      bike->transform()->setPosition(bike->transform()->position() + Vector3{0, 0, 4});
      engine->Step(1.0f / 60);
      maxLive = std::max(maxLive, static_cast<int>(manager->roadObjs.size()));
      // The newest segment is live and so cannot be the one taken from a pool; a changed pointer
      // therefore means a new laying, even when the object itself is an old one.
      if (GameObject* now = gm->newRoadSegment(); now != last) {
        last = now;
        laid.push_back(now->GetComponent<RoadSegment>()->prefabIdx);
      }
    }
    createdAfterSetUp = spawner->createdCount - setUp;
    return laid;
  };
  int coldMade = 0, warmMade = 0, coldLive = 0, warmLive = 0;
  const std::vector<int> cold = ride(false, coldMade, coldLive);
  const int cap = RoadSpawner::LiveCap(1000, kLen, kLen);
  const std::vector<int> warm = ride(true, warmMade, warmLive);
  // 6000 frames of 4 units are 24000, about 240 segments.
  ASSERT_GT(cold.size(), 200u);
  EXPECT_GT(coldMade, 0) << "without the warm-up the ride builds segments";
  EXPECT_EQ(warmMade, 0) << "nothing built after set-up";
  // Equal sequences also show that warming the pools does not shift the random picks.
  EXPECT_EQ(warm, cold) << "the same seed lays the same templates";
  EXPECT_EQ(std::set<int>(warm.begin(), warm.end()), (std::set<int>{1, 2, 4}));
  EXPECT_LE(warmLive, cap);
  EXPECT_EQ(warmLive, coldLive);
  int pooled = 0, inactive = 0;
  for (auto& [key, list] : spawner->roadsPool)
    for (auto& r : list) {
      ++pooled;
      // An empty handle is counted as pooled but not as inactive, so it would break the equality
      // below.
      inactive += r && !r->activeSelf() ? 1 : 0;
    }
  EXPECT_EQ(pooled, inactive) << "pooled segments wait inactive";
  // Segments move between the pools and the live list without being lost, so the sum stays at what
  // the warm-up built.
  EXPECT_EQ(pooled + static_cast<int>(manager->roadObjs.size()), 3 * cap) << "three templates, cap copies each";
}

TEST(SceneEnvConfigTest, StormyWeatherLooksUpSunsetAndFallsBackToTheFirstEntry) {
  SceneEnvConfig full{PlaySceneType::Forest,
                      {{WeatherMode::NOON, nullptr, Color(1, 0, 0)},
                       {WeatherMode::SUNSET, nullptr, Color(0, 1, 0)},
                       {WeatherMode::NIGHT, nullptr, Color(0, 0, 1)}}};
  // Has neither the asked weather nor sunset for most cases, so the first entry is the answer
  // throughout.
  SceneEnvConfig noonOnly{PlaySceneType::Forest, {{WeatherMode::NOON, nullptr, Color(1, 1, 1)}}};
  struct Case {
    WeatherMode weather;
    WeatherMode expected;
  };
  // In the full table a plain fallback would give NOON, so SUNSET for fog, rain and snow proves
  // the mapping.
  for (Case c : {Case{WeatherMode::NOON, WeatherMode::NOON}, Case{WeatherMode::NIGHT, WeatherMode::NIGHT},
                 Case{WeatherMode::FOGGY, WeatherMode::SUNSET}, Case{WeatherMode::RAINY, WeatherMode::SUNSET},
                 Case{WeatherMode::SNOWY, WeatherMode::SUNSET}}) {
    EXPECT_EQ(full.getWeatherConfig(c.weather).weather, c.expected);
    EXPECT_EQ(noonOnly.getWeatherConfig(c.weather).weather, WeatherMode::NOON);
  }
}

}  // namespace
}  // namespace vq::test
