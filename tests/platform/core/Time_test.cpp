/*
 * Checks how the engine turns frame time into fixed steps, scaled time and real time. A component
 * counts its fixed and per-frame callbacks, and the tests compare the counts with the frames they
 * ran. Updates follow the number of frames, while fixed steps follow the scaled time accumulated.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "support/TestSupport.h"

namespace vq {
namespace {

struct StepCounter : Component {
  int fixed = 0, updates = 0;
  float lastFixedDelta = 0;
  void FixedUpdate() override {
    ++fixed;
    // Inside a fixed step the delta reads as the step length, 0.02 s, whatever the frame took.
    lastFixedDelta = Time::deltaTime();
  }
  void Update() override { ++updates; }
};

class TimeTest : public test::EngineTest {};

TEST_F(TimeTest, FixedStepsFollowTheAccumulatedFrameTime) {
  struct Case {
    float frameDt;
    int frames;
    int expectedSteps;
  };
  const Case cases[] = {
      {0.02f, 50, 50},       // one step a frame
      {0.01f, 100, 50},      // every other frame
      {1.0f / 60, 60, 50},   // 60 fps: 50 steps a second
      {0.05f, 20, 50},       // 2 or 3 steps a frame, none lost
      {1.0f, 1, 16},         // a slow frame counts as 1/3 s: at most 16 steps
  };
  for (const Case& c : cases) {
    // A new engine for each row, so no leftover time or object from the previous row adds steps.
    engine = std::make_unique<Engine>();
    auto* s = GameObject::Create("S")->AddComponent<StepCounter>();
    Frames(c.frames, c.frameDt);
    EXPECT_EQ(s->fixed, c.expectedSteps) << "dt " << c.frameDt;
    EXPECT_FLOAT_EQ(s->lastFixedDelta, 0.02f);
    EXPECT_EQ(s->updates, c.frames);
  }
}

TEST_F(TimeTest, TimeScaleZeroStopsFixedStepsAndScaledTimeButNotRealTime) {
  auto* s = GameObject::Create("S")->AddComponent<StepCounter>();
  Frames(10, 0.02f);
  const float t = Time::time();
  Time::setTimeScale(0);
  Frames(30, 0.02f);
  EXPECT_EQ(s->fixed, 10);
  EXPECT_EQ(s->updates, 40);
  EXPECT_FLOAT_EQ(Time::time(), t);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.0f);
  // Real time counts all 40 frames: 40 * 0.02 = 0.8 s.
  EXPECT_NEAR(Time::realtimeSinceStartup(), 0.8f, 1e-4);
  EXPECT_NEAR(Time::unscaledDeltaTime(), 0.02f, 1e-6);

  Time::setTimeScale(0.5f);
  Frames(10, 0.02f);
  // Ten frames at half speed add 0.1 s of game time, which is 5 more steps on top of the 10.
  EXPECT_EQ(s->fixed, 15);
  EXPECT_NEAR(Time::time(), t + 0.1f, 1e-5);
}

}  // namespace
}  // namespace vq
