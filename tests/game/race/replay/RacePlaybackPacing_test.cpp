// How a watched replay spends the real time between shown frames: its recorded steps at half, normal,
// double and four times the speed, none while paused, a bounded catch-up after a stall, and one step a
// frame headless whatever the speed (as fast as the machine goes).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/race/RaceContext.h"
#include "game/race/RaceFakes.h"
#include "game/race/replay/RacePlayback.h"
#include "platform/core/GameObject.h"
#include "support/TestSupport.h"

namespace vq {
namespace {

constexpr float kStep = 1.0f / 64;  // exact in binary, so the counts below are exact

class RacePlaybackPacingTest : public test::EngineTest {
 protected:
  RacePlayback* Watch(bool headless) {
    RaceContext* race = test::MakeRaceContext();
    auto replay = std::make_shared<RaceReplay>();
    replay->steps.assign(6000, kStep);
    auto* playback = race->gameObject()->AddComponent<RacePlayback>();
    playback->Begin(*race, replay, headless);
    return playback;
  }
  /// Steps asked for over `frames` shown frames `elapsed` seconds apart.
  static size_t Steps(RacePlayback& p, int frames, double elapsed) {
    size_t n = 0;
    std::vector<float> out;
    for (int i = 0; i < frames; ++i) {
      out.clear();
      p.Steps(elapsed, out);
      for (float s : out) EXPECT_EQ(s, kStep) << "only the recorded steps";
      n += out.size();
    }
    return n;
  }
};

TEST_F(RacePlaybackPacingTest, EachSpeedPlaysItsShareOfTheRecordingInASecond) {
  RacePlayback* p = Watch(false);
  const struct {
    float speed;
    size_t steps;
  } cases[] = {{0.5f, 32}, {1, 64}, {2, 128}, {4, 256}};
  for (const auto& c : cases) {
    p->SetSpeed(c.speed);
    EXPECT_EQ(Steps(*p, 64, kStep), c.steps) << c.speed << "x";
  }
}

TEST_F(RacePlaybackPacingTest, PausedItShowsTheSameFrameAndGoesOnWhereItStood) {
  RacePlayback* p = Watch(false);
  p->TogglePause();
  EXPECT_TRUE(p->paused());
  EXPECT_EQ(Steps(*p, 120, kStep), 0u);
  p->TogglePause();
  EXPECT_EQ(Steps(*p, 64, kStep), 64u) << "no time saved up while paused";
}

TEST_F(RacePlaybackPacingTest, AStallIsNotCaughtUpAllAtOnce) {
  RacePlayback* p = Watch(false);
  p->SetSpeed(4);
  EXPECT_LE(Steps(*p, 1, 5.0), 8u);
  EXPECT_EQ(Steps(*p, 1, kStep), 4u) << "and nothing of the stall is owed afterwards";
}

TEST_F(RacePlaybackPacingTest, HeadlessItStepsOnceAFrameAtAnySpeed) {
  RacePlayback* p = Watch(true);
  p->SetSpeed(0.5f);
  EXPECT_EQ(Steps(*p, 100, 0.0), 100u);
  p->SetSpeed(4);
  EXPECT_EQ(Steps(*p, 100, 1.0), 100u);
}

}  // namespace
}  // namespace vq
