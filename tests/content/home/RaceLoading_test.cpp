// The loading bar between the scenery screen's start button and the race: it follows the race load's
// real steps, filling in several moves while the home screen still shows, and the race then runs.
#include <gtest/gtest.h>

#include "game/frontend/ChoiceSelectors.h"
#include "platform/core/Engine.h"
#include "platform/ui/Slider.h"
#include "support/GameScenesTest.h"
#include "support/PointerTaps.h"

namespace vq::test {
namespace {

class RaceLoadingTest : public GameScenesTest {};

TEST_F(RaceLoadingTest, TheLoadingBarFillsStepByStepUntilTheRaceRuns) {
  engine->LoadScene("GarageSceneSelect");
  Frames(4);
  ASSERT_TRUE(Tap("StartButton"));
  SingleSceneSelect* select = FindObjectOfType<SingleSceneSelect>();
  ASSERT_NE(select, nullptr);
  ASSERT_TRUE(select->loading->activeSelf());
  std::vector<float> shown;
  for (int frame = 0; frame < 60 && SceneName() != "SinglePlay"; ++frame) {
    Frames(1);
    if (SceneName() == "SinglePlay") break;
    ASSERT_TRUE(select->loading->activeSelf()) << "the overlay stays up until the race is there";
    shown.push_back(select->LoadingBar->value());
  }
  ASSERT_EQ(SceneName(), "SinglePlay");
  std::vector<float> moves;
  for (float v : shown)
    if (v > 0 && v < 100 && (moves.empty() || v != moves.back())) moves.push_back(v);
  EXPECT_GE(moves.size(), 4u) << "the bar moves with each step, not 0 to 90 to done";
  for (size_t i = 1; i < shown.size(); ++i) EXPECT_GE(shown[i], shown[i - 1]) << "never backwards";
}

}  // namespace
}  // namespace vq::test
