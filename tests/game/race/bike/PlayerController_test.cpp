// The rider controller: near misses from the side rays, contact sparks and scraping, impacts and
// crashes, and the race statistics.
#include <vector>

#include "BikeRig.h"
#include "game/race/bike/BikeSounds.h"
#include "game/race/bike/PlayerController.h"
#include "game/race/world/HR_TrafficCar.h"
#include "game/race/world/VehicleSpawner.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Layers.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/services/Log.h"

namespace vq::test {
namespace {

// Gives the rider controller a bike, a crash overlay and a traffic spawner, and records near
// misses as pairs of score and side. Side 0 is left and 1 is right. Tests usually park the bike,
// set its speed and place blocks beside it, so what the side rays meet is known exactly.
class Rider : public BikeRig {
 protected:
  void SetUp() override {
    BikeRig::SetUp();
    damage = GameObject::Create("HealthImage");
    damage->SetActive(false);
    session->sceneRefs.healthImage = damage;
    // The race's traffic spawner, idle: the rider turns it off on a crash.
    spawner = GameObject::Create("VehicleSpawner")->AddComponent<VehicleSpawner>();
    spawner->setEnabled(false);
    race->OnNearMiss.Add(this, [this](int score, int side) { events.push_back({score, side}); });
  }
  /// Parks the bike (no driving step) so the rider's checks run at a speed the test sets.
  void Park(float kmh) {
    bike->setEnabled(false);
    // A kinematic body is not moved by gravity or contacts, so the distance to a placed block
    // stays as set.
    bike->rigidbody()->setIsKinematic(true);
    bike->speed = kmh;
  }
  GameObject* Block(const char* layer, float x, int id = 0, const char* tag = "Traffic Car") {
    GameObject* go = GameObject::Create(layer);
    go->setLayer(LayerMask::NameToLayer(layer));
    go->setTag(tag);
    // x is the gap to the block's near face, not to its centre. The box is 1 wide, so the centre
    // is pushed out by 0.5: x = -2 puts the centre at -2.5 and the near face at -2.
    go->transform()->setPosition(rider()->bike->sceneRefs.racerPos->position() + Vector3{x + (x < 0 ? -0.5f : 0.5f), 0, 0});
    go->AddComponent<BoxCollider>()->setSize({1, 3, 3});
    // Without an id the block has no traffic car component, which is how a guard rail is made.
    if (id) go->AddComponent<HR_TrafficCar>()->carId = id;
    return go;
  }
  PlayerController* rider() { return bike->GetComponent<PlayerController>(); }

  std::vector<std::pair<int, int>> events;
  GameObject* damage = nullptr;
  VehicleSpawner* spawner = nullptr;
};

TEST(NearMissScore, SteppedByFiftyFromOneHundred) {
  struct Case {
    float speed;
    int score;
  };
  // Scores are rounded down to a multiple of 50 but do not drop below 100. So 70 and 149.9 both
  // give 100, 199 gives 150 and 260 gives 250.
  for (Case c : {Case{70, 100}, Case{99, 100}, Case{149.9f, 100}, Case{150, 150}, Case{180, 150},
                 Case{199, 150}, Case{200, 200}, Case{260, 250}}) {
    EXPECT_EQ(PlayerController::NearMissScore(c.speed), c.score) << c.speed;
  }
}

TEST(HighSpeedMark, FromTheBikesTopSpeed) {
  // The mark lies 10 below the top speed at 148 and 150, but 54 below it at 260, so the gap is not
  // constant.
  EXPECT_FLOAT_EQ(PlayerController::HighSpeedOf(148), 138);
  EXPECT_FLOAT_EQ(PlayerController::HighSpeedOf(150), 140);
  EXPECT_FLOAT_EQ(PlayerController::HighSpeedOf(260), 206);
}

TEST_F(Rider, NearMissesScoreByTheSpeedAndOncePerCarAndSide) {
  SpawnBike(true);
  Steps(2);
  struct Case {
    float speed;
    int score;  // 0: none
  };
  int id = 1;
  for (Case c : {Case{69, 0}, Case{99, 100}, Case{180, 150}}) {
    SCOPED_TRACE(c.speed);
    Park(c.speed);
    events.clear();
    // Each case uses a new car id; a repeated id on the same side would be taken for the car
    // already scored.
    GameObject* car = Block("TrafficCar", -2.0f, id++);
    Steps(3);
    if (c.score) {
      ASSERT_EQ(events.size(), 1u);  // once, however many steps the car stays beside
      EXPECT_EQ(events[0], std::make_pair(c.score, 0));
    } else {
      EXPECT_TRUE(events.empty());
    }
    car->SetActive(false);
    Steps(1);
  }
  // The slow pass adds nothing, so the sum is 100 + 150 and the combo counts two.
  EXPECT_EQ(rider()->nearMisses, 250);
  EXPECT_FLOAT_EQ(session->totalScore, 250) << "each near miss scored in the session";
  EXPECT_EQ(rider()->combo, 2);
  // Four steps of 0.02 s have run since the last car appeared, three beside it and one after it
  // was hidden. The countdown therefore stands at 3.6 - 0.08 = 3.52.
  EXPECT_FLOAT_EQ(rider()->ComboCd(), 3.6f - 0.02f * 4);
  Seconds(3.7f);
  EXPECT_EQ(rider()->combo, 0);
  // -1 means that no countdown is running, which is different from one that has just reached 0.
  EXPECT_EQ(rider()->ComboCd(), -1);
}

TEST_F(Rider, TheSameCarScoresAgainOnTheOtherSideAndLeftComesFirst) {
  SpawnBike(true);
  Steps(2);
  Park(120);
  GameObject* left = Block("TrafficCar", -2.0f, 7);
  GameObject* right = Block("TrafficCar", 2.0f, 8);
  // Both cars are met in the same step, so the order of the two events shows which side is checked
  // first.
  Steps(1);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0], std::make_pair(100, 0));
  EXPECT_EQ(events[1], std::make_pair(100, 1));
  left->SetActive(false);
  right->SetActive(false);
  Steps(1);
  events.clear();
  // Car 7 passes again on the right: the right side last scored car 8, so it counts.
  GameObject* again = Block("TrafficCar", 2.0f, 7);
  Steps(2);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].second, 1);
  (void)again;
}

TEST_F(Rider, ContactLightsSparksAndScrapesWithoutScoringGuardRails) {
  SpawnBike(true);
  Steps(2);
  // At this speed a traffic car would score, so the empty event list below is due to the guard
  // rail and not to a slow bike.
  Park(150);
  Block("Guard", -1.2f, 0, "Guard");
  Steps(1);
  EXPECT_TRUE(rider()->ContactLeft());
  EXPECT_FALSE(rider()->ContactRight());
  EXPECT_TRUE(bike->sceneRefs.bikeParticles.blastL->gameObject()->activeSelf());
  EXPECT_FALSE(bike->sceneRefs.bikeParticles.blastR->gameObject()->activeSelf());
  EXPECT_TRUE(bike->sceneRefs.bikeSounds->contact->isPlaying());
  EXPECT_TRUE(events.empty());

  // A slow pass inside contact distance touches but does not score.
  Park(69);
  Block("TrafficCar", 1.4f, 3);
  Steps(1);
  EXPECT_TRUE(rider()->ContactRight());
  EXPECT_TRUE(events.empty());
}

TEST_F(Rider, SoftRoadImpactsOnlySoundAndHardOnesCrash) {
  SpawnBike(true);
  Steps(2);
  PlayerController* r = rider();
  int gameOvers = 0;
  race->OnGameOver.Add(this, [&] { ++gameOvers; });
  Collision soft;
  soft.gameObject = road;
  // The two impacts, 49 and 51, lie just either side of the crash limit.
  soft.relativeVelocity = {0, -49, 0};
  r->OnCollisionEnter(soft);
  EXPECT_TRUE(Log::CapturedContains("road impact"));
  EXPECT_EQ(r->collisionSource->oneShotCount(), 1);
  EXPECT_TRUE(bike->enabled());

  Collision hard = soft;
  hard.relativeVelocity = {0, -51, 0};
  r->OnCollisionEnter(hard);
  // The repeated contact must not start a second crash; the single game over counted at the end
  // proves it.
  r->OnCollisionEnter(hard);  // a second contact of the same crash
  EXPECT_FALSE(bike->enabled());
  EXPECT_TRUE(bike->rigidbody()->isKinematic());
  EXPECT_EQ(r->maxDead, 0);
  EXPECT_TRUE(damage->activeSelf()) << "the crash overlay shows";
  EXPECT_FALSE(spawner->isActive);
  // Game over is delayed: it has not come after 0.4 s but has by 0.6 s, and it is raised once.
  Seconds(0.4f);
  EXPECT_EQ(gameOvers, 0);
  Seconds(0.2f);
  EXPECT_EQ(gameOvers, 1);
}

TEST_F(Rider, TrafficIsIgnoredWhileImmuneAfterARevive) {
  SpawnBike(true);
  Steps(2);
  GameObject* car = GameObject::Create("car");
  car->setTag("Traffic Car");
  car->AddComponent<Rigidbody>();
  car->AddComponent<BoxCollider>();
  // The car stands far to the side, so it takes no part by itself and the impacts are the ones
  // passed in by hand.
  car->transform()->setPosition({50, 1, 0});
  Steps(1);
  Collision hit;
  hit.gameObject = car;
  hit.relativeVelocity = {0, 0, 80};
  bike->Revive();
  Steps(1);
  // Clearing the log makes the later check for a missing message speak for this hit alone.
  Log::ClearCaptured();
  rider()->OnCollisionEnter(hit);
  EXPECT_TRUE(bike->enabled());
  EXPECT_FALSE(Log::CapturedContains("traffic impact"));
  // 5.1 s outlasts the immunity, and the same collision then crashes the bike.
  Seconds(5.1f);
  rider()->OnCollisionEnter(hit);
  EXPECT_FALSE(bike->enabled());
  EXPECT_TRUE(Log::CapturedContains("traffic impact"));
  EXPECT_TRUE(car->GetComponent<Rigidbody>()->isKinematic());  // traffic frozen
}

TEST_F(Rider, WrongWayCountsOnlyInTwoWayTraffic) {
  SpawnBike(true);
  Steps(2);
  Park(100);
  bike->transform()->setPosition({-3, 2, 0});
  // Two-way traffic comes last, so the time read after the loop is the one second ridden in that
  // setting. Had the other two counted, it would be near 3.
  for (int way : {1, 3, 2}) {
    SetWayDire(way);
    Seconds(1);
    EXPECT_EQ(rider()->IsWrongWay(), way == 2) << way;
  }
  EXPECT_NEAR(rider()->wrongWayTime, 1, 0.05f);
  // Crossing to the other side clears the running time within a single step.
  bike->transform()->setPosition({3, 2, 0});
  Steps(1);
  EXPECT_EQ(rider()->wrongWayTime, 0);
}

}  // namespace
}  // namespace vq::test
