/*
 * Plays short races against fake records, analytics, dialogs and ads and checks what the race
 * manager scores, charges, pays and stores. A test puts its choices in Prefs, calls Build, which
 * wires a fresh context, manager and bike, and then steps frames; the first frame starts the
 * attempt. From there it calls the manager as the panels would, with a game over, a revive or an
 * end, and reads the outcome from the manager's state and from what the fakes noted down. The
 * fakes outlive a Build, so tests that run several races reset them where their counts matter.
 */
#include <gtest/gtest.h>

#include "game/race/GameManager.h"
#include "game/race/bike/BikeControl.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/services/Log.h"
#include "platform/services/Prefs.h"
#include "support/TestSupport.h"
#include "game/race/RaceFakes.h"

namespace vq::test {
namespace {

// Build overwrites the object pointers below, so they refer to the latest race only. The fakes are
// members and keep their contents until a test assigns new ones.
class GameManagerTest : public EngineTest {
 protected:
  /// A race scene without road: its context served by the fakes (the ad service only with useAds),
  /// manager, mode handler, bike, revive and gem panels. A race built before goes first.
  GameManager* Build(bool withHandler = true) {
    if (RaceContext* old = race.get()) DestroyImmediate(old->gameObject());
    // The scope stays open until Build returns, so the fakes, panels and weather settings are
    // wired inside it. Once it has closed, the manager has already read its choices from Prefs,
    // without a frame being stepped.
    Engine::BuildScope scope;
    race = MakeRaceContext();
    race->records.Use(records);
    race->analytics.Use(analytics);
    race->dialogs.Use(dialogs);
    // Without useAds the context has no ad service at all, which the manager has to cope with.
    if (useAds) race->ads.Use(ads);
    GameObject* root = GameObject::Create("GameManager");
    gm = root->AddComponent<GameManager>();
    // Only three weathers get a light of their own; codes 4 to 6 have to borrow one.
    gm->sceneRefs.weatherEnvConfigs = {{WeatherMode::NOON, 1.0f}, {WeatherMode::SUNSET, 0.6f}, {WeatherMode::NIGHT, 0.2f}};
    if (withHandler) handler = root->AddComponent<FakeModeHandler>();
    GameObject* bikeObj = GameObject::Create("Bike");
    bikeObj->setTag("Player");
    bike = bikeObj->AddComponent<BikeControl>();
    revive = GameObject::Create("RevivePanel");
    // Both panels start hidden, so an active one later was opened by the manager.
    revive->SetActive(false);
    gm->sceneRefs.revivePanel = revive;
    gems = GameObject::Create("GemPanel");
    gems->SetActive(false);
    gm->sceneRefs.gemPanel = gems;
    return gm;
  }

  FakeRecords records;
  FakeAnalytics analytics;
  FakeDialogs dialogs;
  FakeAds ads;
  // Read by Build, so it has to be set before the call.
  bool useAds = false;
  Ref<RaceContext> race;
  GameManager* gm = nullptr;
  // Set only by a Build with a handler; after Build(false) it may still point at an earlier race's
  // handler.
  FakeModeHandler* handler = nullptr;
  BikeControl* bike = nullptr;
  GameObject* revive = nullptr;
  GameObject* gems = nullptr;
};

TEST_F(GameManagerTest, ScoresFromSeventyKmhOnlyAndOnlyWhilePlaying) {
  struct Case {
    float speed;
    bool scores;
  };
  // 70 and 69.9 sit on either side of the threshold, which itself still scores.
  for (Case c : {Case{70.0f, true}, Case{69.9f, false}, Case{150.0f, true}, Case{0.0f, false}}) {
    SCOPED_TRACE(c.speed);
    Build();
    // One frame before the speed is set, so that the attempt has started before scoring is
    // measured.
    Frames(1, 0.1f);
    bike->speed = c.speed;
    const float before = gm->totalScore;
    // At 70 the ten frames add 70 * 0.1 * 0.05 * 10 = 3.5 points, at 150 they add 7.5, and below
    // the threshold nothing.
    Frames(10, 0.1f);
    if (c.scores)
      EXPECT_NEAR(gm->totalScore - before, c.speed * 0.1f * 0.05f * 10, 1e-3);
    else
      EXPECT_FLOAT_EQ(gm->totalScore, before);
    // Despite its name this is the race's running time: one frame and then ten, of 0.1 s each.
    EXPECT_NEAR(gm->deltaTime, 1.1f, 1e-4);
    gm->GameOver();
    const float frozenScore = gm->totalScore, frozenClock = gm->deltaTime;
    Frames(5, 0.1f);
    EXPECT_FLOAT_EQ(gm->totalScore, frozenScore);
    EXPECT_FLOAT_EQ(gm->deltaTime, frozenClock);
    // Removed by hand so that the next case does not run beside this manager and bike.
    DestroyImmediate(gm->gameObject());
    DestroyImmediate(bike->gameObject());
  }
}

TEST_F(GameManagerTest, ReadsStoredChoicesAndFreeRacesRunOneWay) {
  struct Case {
    int mode, way;
    WayDireMode expectedWay;
    int expectedLevel;
  };
  // 9908 is forced to one way whatever was stored, while 9901 and 9903 keep the stored way. The
  // unknown mode 99 gives level 0 but still keeps its way.
  for (Case c : {Case{9908, 2, WayDireMode::ONE, 9908}, Case{9908, 3, WayDireMode::ONE, 9908},
                 Case{9901, 2, WayDireMode::TWO, 9901}, Case{9903, 3, WayDireMode::REVERSE, 9903},
                 Case{99, 2, WayDireMode::TWO, 0}}) {
    SCOPED_TRACE(c.mode);
    Prefs::SetInt("single_play_mode", c.mode);
    Prefs::SetInt("single_way_mode", c.way);
    Prefs::SetInt("single_play_scene", 4);
    Prefs::SetInt("last_select_weather", 3);
    Build();
    EXPECT_EQ(gm->wayDireMode, c.expectedWay);
    EXPECT_EQ(gm->levelCode, c.expectedLevel);
    EXPECT_EQ(gm->sceneType, PlaySceneType::Mountain);
    EXPECT_EQ(gm->weatherMode, WeatherMode::NIGHT);
    EXPECT_EQ(gm->state, GameManager::RacingGameState::PLAY);
    EXPECT_EQ(race->gameManager.get(), gm);
    DestroyImmediate(gm->gameObject());
    EXPECT_FALSE(race->gameManager) << "the context's handle reads empty once the manager is gone";
  }
}

TEST_F(GameManagerTest, StormyWeathersTakeTheSunsetLightAndOnlyFogIsFoggy) {
  struct Case {
    int weather;
    float multiplier;
  };
  // Weathers 4, 5 and 6 have no entry in the list from Build and must end up with the 0.6 of
  // sunset, not with a null setting.
  for (Case c : {Case{1, 1.0f}, Case{2, 0.6f}, Case{3, 0.2f}, Case{4, 0.6f}, Case{5, 0.6f}, Case{6, 0.6f}}) {
    SCOPED_TRACE(c.weather);
    Prefs::SetInt("last_select_weather", c.weather);
    Build();
    ASSERT_NE(gm->dressing().weatherEnvConfig, nullptr);
    EXPECT_FLOAT_EQ(gm->dressing().weatherEnvConfig->lightMultiplier, c.multiplier);
    DestroyImmediate(gm->gameObject());
  }
}

TEST_F(GameManagerTest, StartRecordsTheAttemptAndReportsTheLevel) {
  Prefs::SetInt("single_play_mode", 9902);
  Prefs::SetInt("single_way_mode", 2);
  Prefs::SetInt("single_play_scene", 5);
  Prefs::SetInt("last_select_weather", 4);
  Prefs::SetInt("SelectedBikeId", 6);
  Build();
  Frames(1);
  ASSERT_EQ(records.inserts.size(), 1u);
  // The row holds level, way, scene, weather and bike, in that order; five different numbers show
  // up a swap.
  EXPECT_EQ(records.inserts[0], (std::vector<int>{9902, 2, 5, 4, 6}));
  // 7 is the row id the fake records hand out by default.
  EXPECT_EQ(gm->attempt()._tryId, 7);
  EXPECT_EQ(bike->CfgId(), 6);
  EXPECT_EQ(analytics.events.at(0), "level_start 9902");
}

TEST_F(GameManagerTest, GemRevivePriceRisesByFiveToFiftyAndAdsNeverPushItBelowTwenty) {
  Build();
  Frames(1);
  // The nine revives cost 345 in all, so gems never run out here.
  records.gems = 10000;
  std::vector<int> paid;
  for (int i = 0; i < 9; ++i) {
    gm->GameOver();
    EXPECT_TRUE(revive->activeSelf());
    // Read before paying, because the revive itself raises the price for the next one.
    paid.push_back(gm->getRevivePrice());
    gm->PressReviveButtonGem();
    EXPECT_EQ(gm->state, GameManager::RacingGameState::PLAY);
    EXPECT_FALSE(revive->activeSelf());
  }
  EXPECT_EQ(paid, (std::vector<int>{20, 25, 30, 35, 40, 45, 50, 50, 50}));
  // The note joins the level code and the number of the revive, counted from 1.
  EXPECT_EQ(records.gemNotes.front(), "9901_1");
  EXPECT_EQ(records.gemNotes.back(), "9901_9");
  EXPECT_EQ(gm->revive().reviveGem, 20 + 25 + 30 + 35 + 40 + 45 + 50 + 50 + 50);
  EXPECT_EQ(gm->revive().reviveNum, 9);
}

TEST_F(GameManagerTest, AdRevivesKeepThePriceAndUnrewardedClosesCannotLowerIt) {
  useAds = true;
  Build();
  Frames(1);
  records.gems = 1000;
  gm->GameOver();
  gm->PressReviveButtonGem();  // 20
  EXPECT_EQ(gm->getRevivePrice(), 25);
  gm->GameOver();
  gm->PressReviveButton();
  ads.ad.Watch(true);
  // One frame is 0.05 s, short of the 0.1 s wait; the two after it bring the total to 0.15 s.
  Frames(1, 0.05f);
  EXPECT_EQ(gm->state, GameManager::RacingGameState::OVER) << "the revive waits 0.1 s of real time";
  Frames(2, 0.05f);
  EXPECT_EQ(gm->state, GameManager::RacingGameState::PLAY);
  EXPECT_EQ(gm->revive().reviveNum, 2);
  EXPECT_EQ(gm->getRevivePrice(), 25) << "a revive paid by an ad does not raise the price";
  // Ten ads closed before the reward: no revive, and the price stays at its floor or above.
  gm->GameOver();
  for (int i = 0; i < 10; ++i) {
    gm->PressReviveButton();
    ads.ad.Watch(false);
    Frames(3, 0.05f);
  }
  EXPECT_EQ(gm->state, GameManager::RacingGameState::OVER);
  // Counts the ads shown, not the revives: the one watched to the end and the ten closed early.
  EXPECT_EQ(gm->revive().reviveAd, 11);
  EXPECT_EQ(gm->getRevivePrice(), 25);
  // Eleven presses must leave one handler on the ad, since a second would answer the same reward
  // twice.
  EXPECT_EQ(ads.ad.earned.size(), 1u) << "the same ad object is subscribed once";
  EXPECT_TRUE(Log::CapturedContains("GameManager.HandleRewardedAdWatchComplete event received"));
  EXPECT_TRUE(Log::CapturedContains("GameManager.HandleRewardedAdClosed event received"));
  EXPECT_GE(ads.requests, 1);
}

TEST_F(GameManagerTest, NoAdReadyOrNoGemsLeavesTheRaceOver) {
  useAds = true;
  ads.hasAd = false;
  Build();
  Frames(1);
  gm->GameOver();
  gm->PressReviveButton();
  gm->PressReviveButton();
  // Grows by one with each press while no ad is ready, and goes back to 0 below once one is.
  EXPECT_EQ(gm->revive().reviveCant, 2);
  ASSERT_EQ(dialogs.shown.size(), 2u);
  EXPECT_EQ(dialogs.shown[0].first, "Ad is loading");
  EXPECT_FLOAT_EQ(dialogs.shown[0].second, 3);
  // One gem short of the first price of 20: nothing may be taken, and the gem panel opens instead.
  records.gems = 19;
  gm->PressReviveButtonGem();
  EXPECT_EQ(records.gems, 19);
  EXPECT_TRUE(gems->activeSelf());
  EXPECT_EQ(gm->state, GameManager::RacingGameState::OVER);
  ads.hasAd = true;
  gm->PressReviveButton();
  EXPECT_EQ(gm->revive().reviveCant, 0);
  EXPECT_NE(std::find(analytics.events.begin(), analytics.events.end(), "reward_ad_cant_watch ENDLESS"),
            analytics.events.end());
}

TEST_F(GameManagerTest, EndPathsPayAndStoreWhatEachShould) {
  enum Path { GiveUp, PauseExit, Restart, NoAttemptRow };
  struct Case {
    Path path;
    int pass;
    int coins;
    bool written;
  };
  // A give-up passes and pays, a pause exit pays without passing, and a restart pays nothing but
  // is still stored. Without an attempt row the race still pays, but nothing is stored or
  // reported.
  for (Case c : {Case{GiveUp, 1, 123, true}, Case{PauseExit, 0, 123, true}, Case{Restart, 0, 0, true},
                 Case{NoAttemptRow, 1, 123, false}}) {
    SCOPED_TRACE(c.path);
    records = FakeRecords{};
    // Makes the insert return 0, which the manager takes as having no row to write the result to.
    if (c.path == NoAttemptRow) records.nextId = 0;
    analytics.events.clear();
    Build();
    Frames(1, 0.25f);
    // The fractions here and in the score show that both are cut, not rounded: 1234.9 is stored as
    // 1234 and 456.7 as 456.
    bike->distanceTravelled = 1234.9f;
    gm->totalScore = 456.7f;
    // With the frame above this makes four of 0.25 s, stored as a duration of 1000 ms.
    Frames(3, 0.25f);
    switch (c.path) {
      case GiveUp:
      case NoAttemptRow:
        gm->GameOver();
        gm->PressGiveupButton();
        break;
      case PauseExit: gm->GameEnd(GameManager::END_QUIT_EARLY); break;
      case Restart: gm->RestartEarly(); break;
    }
    // A restart leaves the race without passing through END; the other paths must reach it.
    EXPECT_EQ(gm->state == GameManager::RacingGameState::END, c.path != Restart);
    // The 123 does not follow from the distance: AnEndedRaceIgnoresEveryLaterEndCrashAndRevive
    // expects the same sum without setting one.
    EXPECT_EQ(records.coins, c.coins);
    EXPECT_EQ(records.exp, c.coins ? 63 : 0);
    ASSERT_EQ(records.results.size(), c.written ? 1u : 0u);
    const bool reported = std::find(analytics.events.begin(), analytics.events.end(), "level_end 9901") !=
                          analytics.events.end();
    EXPECT_EQ(reported, c.written);
    if (c.written) {
      const auto& r = records.results[0];
      EXPECT_EQ(r.id, 7);
      EXPECT_EQ(r.pass, c.pass);
      EXPECT_EQ(r.score, 456);
      EXPECT_EQ(r.duration, 1000);
      EXPECT_EQ(r.gem, 0);
      EXPECT_EQ(r.coin, c.path == Restart ? 0 : 123);
      EXPECT_EQ(r.stat.at("meters"), "1234");
      EXPECT_EQ(r.stat.at("revive_num"), "0");
      EXPECT_EQ(r.stat.at("inter_ad"), "8") << "no ad controller";
      EXPECT_EQ(r.stat.count("boosters"), 1u);
    }
    engine->Step(0.02f);  // let a restart's reload happen
    // Clears whichever manager is left, the old one or one from the reload, before the next case
    // builds its own.
    if (auto* left = FindObjectOfType<GameManager>()) DestroyImmediate(left->gameObject());
  }
}

TEST_F(GameManagerTest, InterstitialWaitsForTenSecondsOfSession) {
  useAds = true;
  ads.interstitialCode = 3;
  Build();
  // This frame and the eight after it make a session of 9 s, one short of the limit.
  Frames(1, 1.0f);
  Frames(8, 1.0f);
  gm->GameOver();
  gm->PressGiveupButton();
  ASSERT_EQ(records.results.size(), 1u);
  // Code 4 stands for a session that is too short; the ad service is not even asked, as the empty
  // call list shows.
  EXPECT_EQ(records.results[0].stat.at("inter_ad"), "4");
  EXPECT_TRUE(ads.interstitialCalls.empty());
  EXPECT_TRUE(Log::CapturedContains("session length"));

  // Brings the session to 11 s: it goes on counting after the race has ended.
  Frames(2, 1.0f);
  EXPECT_EQ(gm->CheckInterstitial(10), 3);
  EXPECT_EQ(gm->TryShowInterstitial(10), 3);
  // The check reaches the ad service with true and the real attempt with false, so checking alone
  // does not show an ad.
  EXPECT_EQ(ads.interstitialCalls, (std::vector<bool>{true, false}));
  EXPECT_EQ(analytics.events.back(), "ad_inter_level_end 9901 3");
}

TEST_F(GameManagerTest, WithoutAModeHandlerTheRaceStillEndsAndIsRecorded) {
  Build(false);
  Frames(2, 0.5f);
  gm->GameEnd(GameManager::END_CRASH);
  EXPECT_EQ(gm->state, GameManager::RacingGameState::END);
  ASSERT_EQ(records.results.size(), 1u);
  EXPECT_EQ(records.results[0].pass, 1);
}

TEST_F(GameManagerTest, OnlyTheFirstEndCounts) {
  // A give-up and a pause-menu exit in the same moment, with and without a mode handler: the race
  // pays, records and shows its result once, with what the first end said.
  for (bool withHandler : {true, false}) {
    SCOPED_TRACE(withHandler);
    records = FakeRecords{};
    Build(withHandler);
    Frames(2, 0.5f);
    EXPECT_FALSE(gm->Ended());
    gm->GameOver();
    gm->PressGiveupButton();
    EXPECT_TRUE(gm->Ended());
    // Noted here instead of compared with a fixed sum, since the reward may differ without a mode
    // handler; what matters is that later ends add nothing.
    const int64_t coins = records.coins, exp = records.exp;
    gm->GameEnd(GameManager::END_QUIT_EARLY);
    gm->GameEnd(GameManager::END_FINISH);
    EXPECT_EQ(gm->state, GameManager::RacingGameState::END);
    if (withHandler) {
      EXPECT_EQ(handler->ends, 1);
    }
    EXPECT_EQ(records.coins, coins);
    EXPECT_EQ(records.exp, exp);
    ASSERT_EQ(records.results.size(), 1u);
    EXPECT_EQ(records.results[0].pass, 1) << "the give-up's result stands";
    DestroyImmediate(gm->gameObject());
    // Found by the tag given in Build, so that the next pass has a single bike.
    if (GameObject* b = GameObject::FindWithTag("Player")) DestroyImmediate(b);
  }
}

TEST_F(GameManagerTest, AnEndedRaceIgnoresEveryLaterEndCrashAndRevive) {
  // Each way a race ends, followed by each thing that could still happen to it: the crash that came
  // in the same instant (its game over arrives half a second later), a revive by gems or by ad, a
  // give-up, a pause-menu exit, a finish or a time-out. The first end's result stands alone.
  enum Event { TimeOut, Finish, GiveUp, PauseExit, Crash, GemRevive, AdRevive };
  // Indexed by Event, so the order has to match the enum.
  const char* names[] = {"time-out", "finish", "give-up", "pause exit", "crash", "gem revive", "ad revive"};
  useAds = true;
  // Plays one event in full, with the game over that comes before a give-up or a revive. After an
  // end that game over must be ignored as well, or the steps behind it would find a race to act
  // on.
  auto happen = [&](Event e) {
    switch (e) {
      case TimeOut: gm->GameEnd(GameManager::END_FINISH); break;
      case Finish:
        gm->Finish();
        gm->GameEnd(GameManager::END_FINISH);
        break;
      case GiveUp:
        gm->GameOver();
        gm->PressGiveupButton();
        break;
      case PauseExit: gm->GameEnd(GameManager::END_QUIT_EARLY); break;
      case Crash: gm->GameOver(); break;
      case GemRevive:
        gm->GameOver();
        gm->PressReviveButtonGem();
        break;
      case AdRevive:
        gm->GameOver();
        gm->PressReviveButton();
        ads.ad.Watch(true);
        // 0.15 s, enough for the 0.1 s wait before an ad revive to run out.
        Frames(3, 0.05f);
        break;
    }
  };
  // Also indexed by Event, but only for the first four, the ones that end a race; the outer loop
  // below must stay within them.
  const int passOf[] = {GameManager::END_FINISH, GameManager::END_FINISH, GameManager::END_CRASH,
                        GameManager::END_QUIT_EARLY};
  for (Event first : {TimeOut, Finish, GiveUp, PauseExit}) {
    // Includes the same event again, so a repeated end is covered too: 4 first events times 7
    // later ones make 28 races.
    for (Event later : {TimeOut, Finish, GiveUp, PauseExit, Crash, GemRevive, AdRevive}) {
      SCOPED_TRACE(std::string(names[first]) + " then " + names[later]);
      records = FakeRecords{};
      // Plenty for a revive, so that an unchanged balance proves the revive was refused and not
      // merely too dear.
      records.gems = 1000;
      ads = FakeAds{};
      Build();
      Frames(2, 0.5f);
      happen(first);
      happen(later);
      // Gives a delayed revive time to go through, so that its absence means something.
      Frames(3, 0.05f);
      EXPECT_EQ(gm->state, GameManager::RacingGameState::END);
      EXPECT_FALSE(revive->activeSelf()) << "no revive panel over the result";
      EXPECT_EQ(records.gems, 1000) << "no gems charged after the end";
      EXPECT_EQ(records.coins, 123) << "the reward is paid once";
      EXPECT_EQ(handler->ends, 1);
      EXPECT_EQ(gm->revive().reviveNum, 0);
      ASSERT_EQ(records.results.size(), 1u);
      // The stored result has to be that of the first end, whatever the later event would have
      // written.
      EXPECT_EQ(records.results[0].pass, passOf[first]);
      EXPECT_EQ(records.results[0].stat.at("revive_num"), "0");
    }
  }
  // An ad revive still running when the race is left through the pause menu revives nothing.
  records = FakeRecords{};
  ads = FakeAds{};
  Build();
  Frames(2, 0.5f);
  gm->GameOver();
  gm->PressReviveButton();
  // The race ends between the press and the reward, so the reward arrives for a race that is
  // already over.
  gm->GameEnd(GameManager::END_QUIT_EARLY);
  ads.ad.Watch(true);
  // Waits past the 0.1 s delay, or a revive still pending would go unnoticed.
  Frames(3, 0.05f);
  EXPECT_EQ(gm->state, GameManager::RacingGameState::END);
  EXPECT_EQ(gm->revive().reviveNum, 0);
  ASSERT_EQ(records.results.size(), 1u);
  EXPECT_EQ(records.results[0].pass, GameManager::END_QUIT_EARLY);
}

}  // namespace
}  // namespace vq::test
