/*
 * Runs the five mode handlers against FakeModeSession, frame by frame at a fixed 60 frames a
 * second. MakeRace builds a race object with all five, lets the session's mode pick one and plays
 * the first frame. The tests then change the session's figures or the handler's clock, run frames,
 * and read what was recorded. One session serves a whole test, so loops over several modes reset
 * it by assignment and destroy the old race before the next.
 */
#include <gtest/gtest.h>

#include <memory>

#include "FakeModeSession.h"
#include "game/race/modes/GameSingleDistance.h"
#include "game/race/modes/GameSingleEndless.h"
#include "game/race/modes/GameSingleFree.h"
#include "game/race/modes/GameSingleMarathon.h"
#include "game/race/modes/GameSingleTime.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "support/TestSupport.h"

namespace vq {
namespace {

using test::FakeModeSession;
constexpr float DT = 1.0f / 60.0f;

class ModeHandlersTest : public test::EngineTest {
 protected:
  /// The race object with all five handlers, as the race scene holds them; returns the one that stayed.
  GameSingleMode* MakeRace(int mode) {
    s.mode = mode;
    GameObject* go = GameObject::Create("GameManager");
    // All five are added before any is asked, so the choice rests on InitController's answer and
    // not on which components exist.
    GameSingleMode* all[] = {go->AddComponent<GameSingleEndless>(), go->AddComponent<GameSingleTime>(),
                             go->AddComponent<GameSingleDistance>(), go->AddComponent<GameSingleMarathon>(),
                             go->AddComponent<GameSingleFree>()};
    GameSingleMode* kept = nullptr;
    for (auto* h : all)
      if (h->InitController(s)) kept = h;
    // The session's mode must be one of the five; with any other, kept is still null here.
    kept->InitBike();
    // Lets the handlers that were turned down go away and gives the kept one its first update, so
    // clocks are already one frame on when a test starts.
    Frames(1, DT);
    return kept;
  }
  FakeModeSession s;
};

TEST_F(ModeHandlersTest, OnlyTheChosenModeStays) {
  const int modes[] = {ModeCode::ENDLESS, ModeCode::TIME, ModeCode::DISTANCE, ModeCode::MARATHON, ModeCode::FREE};
  for (int m : modes) {
    // Assigning in place keeps the session's address, which the handlers were given, while
    // clearing the records of the last pass.
    s = FakeModeSession{};
    GameSingleMode* kept = MakeRace(m);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->HandledMode(), m);
    EXPECT_EQ(kept->gameObject()->GetComponents<GameSingleMode>().size(), 1u) << m;
    EXPECT_EQ(s.revive.size(), 1u) << m;
    EXPECT_EQ(s.gameOver.size(), 1u) << m;
    const bool timed = m == ModeCode::TIME || m == ModeCode::DISTANCE || m == ModeCode::MARATHON;
    EXPECT_EQ(s.timerVisible, timed) << m;
    EXPECT_EQ(s.trafficActive, m != ModeCode::FREE) << m;
    Destroy(kept->gameObject());
    // The handler takes back its reactions when it is really destroyed, which needs this frame to
    // pass.
    Frames(1, DT);
    EXPECT_TRUE(s.revive.empty()) << "the revive reaction goes with the handler, mode " << m;
    EXPECT_TRUE(s.gameOver.empty()) << m;
  }
}

TEST_F(ModeHandlersTest, CrashThenReviveGoesThroughTheManager) {
  MakeRace(ModeCode::ENDLESS);
  // The crash only reaches the handler's reaction; the state changes because that reaction calls
  // the session's GameOver, and likewise DoReviveBike on the revive.
  s.RaiseGameOver();
  EXPECT_EQ(s.state, FakeModeSession::State::OVER);
  s.RaiseDoRevive();
  EXPECT_EQ(s.state, FakeModeSession::State::PLAY);
}

TEST_F(ModeHandlersTest, TimeModeLimitsFollowTheBike) {
  for (auto [top, limit] : {std::pair{120.0f, 110.0f}, std::pair{200.0f, 170.0f}}) {
    s = FakeModeSession{};
    s.topSpeed = top;
    auto* t = static_cast<GameSingleTime*>(MakeRace(ModeCode::TIME));
    EXPECT_FLOAT_EQ(t->speedLimit, limit);
    // The bike stands still, so the first frame already cost 1/60 s: 59.983 rounds to 60.0.
    EXPECT_EQ(s.timerText, "60.0");
    Destroy(t->gameObject());
    Frames(1, DT);
  }
}

TEST_F(ModeHandlersTest, TimeCountdownRunsOnlyBelowTheLimit) {
  s.topSpeed = 200;
  auto* t = static_cast<GameSingleTime*>(MakeRace(ModeCode::TIME));
  const float before = t->countdownTime;
  s.speed = 170;  // at the limit: the clock stands
  Frames(60, DT);
  EXPECT_FLOAT_EQ(t->countdownTime, before);
  EXPECT_EQ(s.timerColor, Color::green());
  EXPECT_FALSE(s.lowSpeed);
  // Just under the limit of 170, which shows the comparison is strict: 170 itself holds the clock,
  // 169.9 lets it run for 60 frames, one second.
  s.speed = 169.9f;
  Frames(60, DT);
  EXPECT_NEAR(t->countdownTime, before - 1.0f, 1e-3);
  EXPECT_EQ(s.timerColor, Color::red());
  EXPECT_TRUE(s.lowSpeed);
  EXPECT_EQ(s.timerText, "59.0");  // 60 − 1 frame at start − 60 frames = 58.98, one decimal
}

TEST_F(ModeHandlersTest, TimeCountdownEndsTheRaceAndReviveGivesTwentySeconds) {
  s.speed = 0;
  s.score = 4321.7f;
  auto* t = static_cast<GameSingleTime*>(MakeRace(ModeCode::TIME));
  // No frame runs between setting the clock and reading it, so the exact comparison sees only what
  // the revive did: the larger of the time left and 20.
  t->countdownTime = 5;
  s.RaiseGameOver();
  s.RaiseDoRevive();
  EXPECT_FLOAT_EQ(t->countdownTime, 20) << "a revive gives back at least 20 s";
  t->countdownTime = 33;
  s.RaiseGameOver();
  s.RaiseDoRevive();
  EXPECT_FLOAT_EQ(t->countdownTime, 33) << "more than 20 s left stays as it is";
  t->countdownTime = 0.05f;
  // The 0.05 s left last about three frames; the others show that the clock is held at zero and
  // the race ends only once.
  Frames(10, DT);
  EXPECT_FLOAT_EQ(t->countdownTime, 0);
  ASSERT_EQ(s.gameEnds.size(), 1u);
  EXPECT_EQ(s.gameEnds[0], std::make_pair(EndKind::END_FINISH, -1));
  // The score is cut, not rounded: 4321.7 is posted as 4321, under both types.
  EXPECT_EQ(s.achieves, (std::vector<std::pair<int, int64_t>>{{111, 4321}, {112, 4321}}));
}

TEST_F(ModeHandlersTest, DistanceTimerRunsDuringPauseMarathonTimerDoesNot) {
  for (int m : {ModeCode::DISTANCE, ModeCode::MARATHON}) {
    s = FakeModeSession{};
    auto* g = static_cast<GameSingleGoal*>(MakeRace(m));
    const float start = g->timeElapsed;
    // With game time stopped, 120 frames are still 2 s of real time. The distance clock counts
    // them and the marathon clock, which follows game time, does not.
    Time::setTimeScale(0);
    Frames(120, DT);
    const float paused = g->timeElapsed - start;
    // The scale is global, so it is put back before the next pass starts its race.
    Time::setTimeScale(1);
    if (m == ModeCode::DISTANCE)
      EXPECT_NEAR(paused, 2.0f, 1e-3);
    else
      EXPECT_FLOAT_EQ(paused, 0);
    Destroy(g->gameObject());
    Frames(1, DT);
  }
}

TEST_F(ModeHandlersTest, FinishLinesStandAtTheGoal) {
  s.spawnZ = 10;
  MakeRace(ModeCode::DISTANCE);
  EXPECT_FLOAT_EQ(s.finishLineZ, 10 + 24000.0f);
  FakeModeSession m;
  s = m;
  s.spawnZ = 0;
  MakeRace(ModeCode::MARATHON);
  // Compared exactly: floats of this size are 0.0078125 apart, and EXPECT_FLOAT_EQ would let
  // through a value four such steps off.
  EXPECT_EQ(s.finishLineZ, 101256.0078125f);
}

TEST_F(ModeHandlersTest, DistanceFinishPostsRoundedSecondsAndEndsOneSecondLater) {
  auto* d = static_cast<GameSingleDistance*>(MakeRace(ModeCode::DISTANCE));
  d->timeElapsed = 125.0015f;
  s.riderDistance = 10000;
  // The goal is noticed in this frame from the ridden distance, not from the finish line's
  // position. The time is cut to whole milliseconds and leaves out the frame itself: with its 16.7
  // ms it would be 125018.
  Frames(1, DT);
  EXPECT_TRUE(d->finished);
  EXPECT_EQ(d->finishTimeMs, 125001);
  EXPECT_EQ(s.state, FakeModeSession::State::FINISH);
  EXPECT_FALSE(s.trafficActive);
  s.RaiseGameOver();
  EXPECT_EQ(s.state, FakeModeSession::State::FINISH) << "a crash past the goal is ignored";
  Frames(30, DT);
  EXPECT_TRUE(s.gameEnds.empty()) << "the end waits 1 s of real time";
  // 30 and 35 frames make 65, about 1.08 s, just past the wait.
  Frames(35, DT);
  ASSERT_EQ(s.gameEnds.size(), 1u);
  EXPECT_EQ(s.gameEnds[0], std::make_pair(EndKind::END_FINISH, 125001));
  EXPECT_FLOAT_EQ(s.score, 125001);
  // 125001 ms count as 126 started seconds, while the score keeps the milliseconds.
  EXPECT_EQ(s.achieves, (std::vector<std::pair<int, int64_t>>{{121, 126}, {122, 1}}));
  EXPECT_EQ(s.calls.back(), "GameEnd 2");
}

TEST_F(ModeHandlersTest, MarathonFinishPostsRoundedMinutes) {
  for (auto [ms, minutes] : {std::pair{3600001, 61}, std::pair{3600000, 60}}) {
    s = FakeModeSession{};
    auto* g = static_cast<GameSingleMarathon*>(MakeRace(ModeCode::MARATHON));
    // The finish is set by hand and the end called directly, so neither the ride nor the
    // one-second wait is needed. 3600001 ms become 3601 s and then 61 minutes.
    g->finished = true;
    g->finishTimeMs = ms;
    s.GameEnd(EndKind::END_FINISH);
    ASSERT_EQ(s.gameEnds.size(), 1u);
    EXPECT_EQ(s.gameEnds[0].second, -1) << "the manager stores its race clock";
    EXPECT_FLOAT_EQ(s.score, static_cast<float>(ms));
    EXPECT_EQ(s.achieves, (std::vector<std::pair<int, int64_t>>{{131, minutes}, {132, 1}}));
    Destroy(g->gameObject());
    Frames(1, DT);
  }
}

TEST_F(ModeHandlersTest, GoalRacesLeftEarlyScoreMinusOneAndPostNothing) {
  for (int m : {ModeCode::DISTANCE, ModeCode::MARATHON}) {
    for (int star : {EndKind::END_QUIT_EARLY, EndKind::END_CRASH}) {
      s = FakeModeSession{};
      // A score other than zero, so that the -1 is seen to replace what was there.
      s.score = 999;
      GameSingleMode* h = MakeRace(m);
      s.GameEnd(star);
      EXPECT_FLOAT_EQ(s.score, -1) << m << " " << star;
      EXPECT_TRUE(s.achieves.empty());
      EXPECT_TRUE(s.rewardSet) << "leaving early still pays what was ridden";
      Destroy(h->gameObject());
      Frames(1, DT);
    }
  }
}

TEST_F(ModeHandlersTest, LeavingInTheFinishSecondPaysOnce) {
  MakeRace(ModeCode::DISTANCE);
  s.riderDistance = 10001;
  Frames(1, DT);
  s.GameEnd(EndKind::END_QUIT_EARLY);  // the pause menu's exit while the finish waits
  // 1.5 s, longer than the finish waits, so a second end would have shown up by now. The first one
  // stands, with its own star.
  Frames(90, DT);
  EXPECT_EQ(s.gameEnds.size(), 1u);
  EXPECT_EQ(s.gameEnds[0].first, EndKind::END_QUIT_EARLY);
}

TEST_F(ModeHandlersTest, EndlessPaysAndPostsTheScore) {
  s.tally = {5000, 300, 40, 0};
  s.score = 8765.9f;
  MakeRace(ModeCode::ENDLESS);
  s.GameEnd(EndKind::END_CRASH);
  // 5000 m pay 100, 300 near-miss points 3 and 40 fast seconds 20, which makes 123.
  EXPECT_EQ(s.reward.coinReward, 123);
  EXPECT_EQ(s.reward.expAdd, 63);
  EXPECT_EQ(s.gameEnds[0], std::make_pair(EndKind::END_CRASH, -1));
  EXPECT_EQ(s.achieves, (std::vector<std::pair<int, int64_t>>{{101, 8765}, {102, 8765}}));
}

TEST_F(ModeHandlersTest, FreeRaceHasNoTrafficAndPaysTheFloors) {
  MakeRace(ModeCode::FREE);
  EXPECT_FALSE(s.trafficActive);
  EXPECT_EQ(s.calls, std::vector<std::string>{"UseFreeModeHud"});
  s.GameEnd(EndKind::END_QUIT_EARLY);
  // Nothing was ridden, so this is the floor of 100 for distance plus 100 for high speed.
  EXPECT_EQ(s.reward.coinReward, 200);
  EXPECT_EQ(s.reward.expAdd, 104);
  EXPECT_TRUE(s.achieves.empty());
}

TEST_F(ModeHandlersTest, WrongWaySecondsCountOnlyInTwoWayTrafficWhilePlaying) {
  for (int way : {1, 2, 3}) {
    s = FakeModeSession{};
    s.way = way;
    GameSingleMode* h = MakeRace(ModeCode::ENDLESS);
    s.wrongWay = true;
    // 120 frames are 2 s on the wrong side; the 60 frames after the crash must add nothing, or the
    // total would be 3.
    Frames(120, DT);
    s.state = FakeModeSession::State::OVER;  // crashed: the clock of the wrong side stops too
    Frames(60, DT);
    if (way == 2)
      EXPECT_NEAR(s.tally.wrongWayTotal, 2.0f, 1e-3);
    else
      EXPECT_FLOAT_EQ(s.tally.wrongWayTotal, 0) << way;
    Destroy(h->gameObject());
    Frames(1, DT);
  }
}

}  // namespace
}  // namespace vq
