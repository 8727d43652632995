// The race scene's own sound heard through OpenAL's wave-file output: it starts without a click and the
// whole mix, a crash included, stays below full scale.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

#include "content/audio/GameClips.h"
#include "content/bike/BikeTemplates.h"
#include "content/scenes/Scenes.h"
#include "game/data/DBController.h"
#include "game/race/bike/BikeSounds.h"
#include "game/race/bike/PlayerController.h"
#include "platform/audio/AudioService.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/services/Prefs.h"
#include "support/TestSupport.h"
#include "support/WaveCapture.h"

namespace vq::content {
namespace {

const std::string kWave = test::RouteOpenALToWaveFile();

class RaceSoundHeardTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    DBController::Shutdown();
    AudioService::SetDefaultChoice(AudioService::Choice::OpenAL);
  }
  void TearDown() override {
    AudioService::SetDefaultChoice(AudioService::Choice::Auto);
    engine.reset();
    DBController::Shutdown();
    EngineTest::TearDown();
    std::remove(kWave.c_str());
  }
  /// Frames at the pace of the sound device, so the file holds what a player would have heard.
  void Ride(float seconds) {
    for (float t = 0; t < seconds; t += 1.0f / 60) {
      std::this_thread::sleep_for(std::chrono::microseconds(16667));
      Frames(1);
    }
  }
};

TEST_F(RaceSoundHeardTest, TheRaceStartsWithoutAClickAndItsMixStaysBelowFullScale) {
  if (engine->service<AudioService>().silent()) GTEST_SKIP() << "OpenAL could not open its wave-file output here";
  Prefs::SetInt("single_play_mode", 9901);
  Prefs::SetInt("single_way_mode", 1);
  RegisterGameClips();
  RegisterBikeTemplates();
  RegisterScenes(*engine);
  engine->LoadScene(SINGLE_PLAY_SCENE);
  Ride(1.5f);
  GameObject* player = GameObject::FindWithTag("Player");
  ASSERT_NE(player, nullptr);
  ASSERT_NE(player->GetComponent<BikeSounds>(), nullptr) << "the race rides a bike with its engine sounds";
  // A crash on top of the engine, the music and the wind.
  auto* rider = player->GetComponent<PlayerController>();
  ASSERT_NE(rider, nullptr);
  rider->Dead();
  Ride(1.0f);
  engine.reset();  // closes the device, which completes the file

  const test::WaveCapture cap = test::ReadWave(kWave);
  ASSERT_GT(cap.rate, 0);
  const auto& x = cap.firstChannel;
  size_t first = 0;
  while (first < x.size() && std::fabs(x[first]) < 1e-4f) ++first;
  ASSERT_LT(first + static_cast<size_t>(cap.rate), x.size()) << "the race was heard";
  // Starting sounds rise from silence: the first 5 ms stay quiet and no sample jumps like a click.
  float start = 0, jump = 0;
  for (size_t i = first; i < first + static_cast<size_t>(cap.rate / 200); ++i) start = std::max(start, std::fabs(x[i]));
  for (size_t i = first + 1; i < first + static_cast<size_t>(cap.rate / 2); ++i) jump = std::max(jump, std::fabs(x[i] - x[i - 1]));
  EXPECT_LT(start, 0.05f);
  EXPECT_LT(jump, 0.1f);
  float peak = 0;
  int fullScale = 0;
  for (float v : x) {
    peak = std::max(peak, std::fabs(v));
    fullScale += std::fabs(v) >= 0.99f ? 1 : 0;
  }
  EXPECT_EQ(fullScale, 0);
  EXPECT_LT(peak, 0.9f);
  EXPECT_GT(peak, 0.2f) << "and yet loud enough to hear";
}

}  // namespace
}  // namespace vq::content
