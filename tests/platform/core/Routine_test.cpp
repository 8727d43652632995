/*
 * Checks when coroutines on a component start, wait, resume and stop, by advancing the engine a
 * set number of frames and reading what was logged. A small component supplies the routines and
 * records their progress in order. The fixture puts it on a new object before each test, so no log
 * carries over. Frame counts are chosen to fall just short of a wait and then just past it, which
 * pins down both ends.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "support/TestSupport.h"

namespace vq {
namespace {

struct Runner : Component {
  std::vector<std::string> log;
  // Stays -1 until something is logged, so it can't be mistaken for a real frame number.
  int frameOfLast = -1;
  void note(const std::string& s) {
    log.push_back(s);
    frameOfLast = static_cast<int>(Time::frameCount());
  }
  Routine Scaled(float s) {
    note("begin");
    co_await WaitForSeconds(s);
    note("scaled");
  }
  Routine Real(float s) {
    co_await WaitForSecondsRealtime(s);
    note("real");
  }
  Routine Frames() {
    note("f0");
    co_await NextFrame{};
    note("f1");
    co_await WaitForEndOfFrame{};
    note("eof");
  }
  Routine Child() {
    co_await WaitForSeconds(0.1f);
    note("child");
  }
  Routine Parent() {
    // The child runs as part of this routine, so "parent" can't be logged until the child's 0.1 s
    // wait is over.
    co_await Child();
    note("parent");
  }
  Routine Forever() {
    // Logs only after a wait, so starting it adds nothing and the log grows by one entry per
    // frame.
    for (;;) {
      co_await NextFrame{};
      note("tick");
    }
  }
};

class RoutineTest : public test::EngineTest {
 protected:
  Runner* r = nullptr;
  void SetUp() override {
    EngineTest::SetUp();
    r = GameObject::Create("R")->AddComponent<Runner>();
  }
};

TEST_F(RoutineTest, RunsUntilItsFirstWaitAtOnceThenWaitsScaledTime) {
  r->StartCoroutine(r->Scaled(0.5f));
  EXPECT_EQ(r->log, std::vector<std::string>{"begin"});
  // 29 frames of 1/60 s make about 0.483 s, short of 0.5 s; two more reach about 0.517 s.
  Frames(29, 1.0f / 60);
  EXPECT_EQ(r->log.size(), 1u);
  Frames(2, 1.0f / 60);
  EXPECT_EQ(r->log.back(), "scaled");
}

TEST_F(RoutineTest, ScaledWaitsPauseAtTimeScaleZeroRealtimeWaitsDoNot) {
  r->StartCoroutine(r->Scaled(0.2f));
  r->StartCoroutine(r->Real(0.2f));
  Time::setTimeScale(0);
  // 0.6 s of real time pass here but no scaled time, so the 0.2 s scaled wait still has its full
  // length to run.
  Frames(30, 0.02f);
  EXPECT_EQ(r->log, (std::vector<std::string>{"begin", "real"}));
  Time::setTimeScale(1);
  Frames(11, 0.02f);
  EXPECT_EQ(r->log.back(), "scaled");
}

TEST_F(RoutineTest, NextFrameAndEndOfFrame) {
  r->StartCoroutine(r->Frames());
  Frames(1);
  // "f0" is logged by the start itself; the single frame then carries the routine through both
  // remaining waits.
  EXPECT_EQ(r->log, (std::vector<std::string>{"f0", "f1", "eof"}));
  EXPECT_EQ(r->frameOfLast, 1);
}

TEST_F(RoutineTest, AwaitingARoutineWaitsForItToFinish) {
  r->StartCoroutine(r->Parent());
  Frames(5, 0.02f);
  EXPECT_TRUE(r->log.empty());
  Frames(2, 0.02f);
  EXPECT_EQ(r->log, (std::vector<std::string>{"child", "parent"}));
}

TEST_F(RoutineTest, WaitUntilAndAwaitingAStartedRoutine) {
  bool flag = false;
  struct Waiter : Component {
    // Points at the test's local variable, so the condition must not be polled after the test body
    // returns.
    bool* flag;
    Coroutine other;
    int stage = 0;
    Routine Go() {
      co_await WaitUntil([this] { return *flag; });
      stage = 1;
      co_await other;
      stage = 2;
    }
  };
  auto* w = r->gameObject()->AddComponent<Waiter>();
  w->flag = &flag;
  w->other = r->StartCoroutine(r->Scaled(0.5f));
  w->StartCoroutine(w->Go());
  Frames(3);
  EXPECT_EQ(w->stage, 0);
  flag = true;
  Frames(1);
  // The flag is up but the other routine is still waiting, so Go passes its first wait and holds
  // at the second.
  EXPECT_EQ(w->stage, 1);
  Frames(40);
  EXPECT_EQ(w->stage, 2);
}

TEST_F(RoutineTest, RoutinesStopWhenStoppedOrTheirObjectIsDeactivatedOrDestroyed) {
  Coroutine c = r->StartCoroutine(r->Forever());
  Frames(3);
  EXPECT_EQ(r->log.size(), 3u);
  r->StopCoroutine(c);
  Frames(3);
  EXPECT_EQ(r->log.size(), 3u);

  r->StartCoroutine(r->Forever());
  // Switching the object off ends the routine for good: switching it on again does not resume it,
  // so the log stays at 3.
  r->gameObject()->SetActive(false);
  r->gameObject()->SetActive(true);
  Frames(3);
  EXPECT_EQ(r->log.size(), 3u);

  r->StartCoroutine(r->Forever());
  Frames(1);
  EXPECT_EQ(engine->routines().count(), 1u);
  Destroy(r->gameObject());
  Frames(2);
  EXPECT_EQ(engine->routines().count(), 0u);
}

TEST_F(RoutineTest, InvokeCallsLater) {
  int calls = 0;
  r->Invoke([&] { ++calls; }, 0.5f);
  // 24 frames of 0.02 s make 0.48 s, before the 0.5 s delay; 26 make 0.52 s.
  Frames(24, 0.02f);
  EXPECT_EQ(calls, 0);
  Frames(2, 0.02f);
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace vq
