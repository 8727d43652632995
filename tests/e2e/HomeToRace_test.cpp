// The whole way through the real screens with nothing but taps: the boot screen, the home screen, the
// mode and scenery choices, the race with those choices, out through the pause menu and home again,
// where the same choices are still chosen.
#include <gtest/gtest.h>

#include "content/scenes/Scenes.h"
#include "game/data/DataLevelsTry.h"
#include "game/data/DataPlayer.h"
#include "game/frontend/ChoiceItem.h"
#include "game/race/GameManager.h"
#include "game/race/RaceContext.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "support/PointerTaps.h"
#include "support/GameScenesTest.h"

namespace vq {
namespace {

using test::Named;
using test::Tap;

class HomeToRaceTest : public test::GameScenesTest {
 protected:
  template <class Item>
  bool Selected(const std::string& name) {
    GameObject* go = Named(name);
    Item* item = go ? go->GetComponentInParent<Item>() : nullptr;
    return item && item->selected;
  }
};

TEST_F(HomeToRaceTest, TapsChooseDistanceTwoWayDesertAtNightRaceWithThemAndComeHomeToThem) {
  engine->LoadScene(content::BOOT_SCENE);
  Frames(2);
  // A player who has reached level 5, where distance races in two-way traffic open.
  DataPlayer::getInstance()->AddExp(100 * 4 * 4, "test");
  ASSERT_GE(DataPlayer::getInstance()->getLevel(), 5);
  ASSERT_TRUE(RunUntilScene("Garage", 2));

  ASSERT_TRUE(Tap("PlayButton"));
  Frames(2);
  ASSERT_TRUE(Tap("Mode_DISTANCE"));
  Frames(40);  // the row scrolls the card into view
  ASSERT_TRUE(Tap("Way_TWO"));
  Frames(2);
  ASSERT_TRUE(Tap("NextButton"));
  Frames(2);
  ASSERT_TRUE(Tap("Scene_Desert"));
  Frames(40);
  ASSERT_TRUE(Tap("Weather_NIGHT"));
  Frames(2);
  EXPECT_TRUE(Selected<WeatherItem>("Weather_NIGHT"));
  ASSERT_TRUE(Tap("StartButton"));
  Frames(1);
  EXPECT_TRUE(Named("Loading")) << "the loading bar shows while the race loads";
  ASSERT_TRUE(RunUntilScene("SinglePlay", 2));

  Frames(60 * 3);
  RaceContext* race = RaceContext::OfActiveScene();
  GameManager* gm = race ? race->gameManager.get() : nullptr;
  ASSERT_NE(gm, nullptr);
  ASSERT_TRUE(gm->IsPlaying());
  EXPECT_EQ(gm->Mode(), SinglePlayMode::DISTANCE);
  EXPECT_EQ(gm->wayDireMode, WayDireMode::TWO);
  EXPECT_EQ(gm->sceneType, PlaySceneType::Desert);
  EXPECT_EQ(gm->weatherMode, WeatherMode::NIGHT);
  ASSERT_TRUE(Tap("PauseButton"));
  Frames(2);
  ASSERT_TRUE(Tap("Exit"));
  Frames(60);
  auto row = DataLevelsTry::getInstance()->QueryOneForUpload();
  ASSERT_TRUE(row.has_value()) << "the race's attempt row";
  EXPECT_EQ(row->level, 9903);
  EXPECT_EQ(row->wayDire, WayDireMode::TWO);
  EXPECT_EQ(row->sceneType, PlaySceneType::Desert);
  EXPECT_EQ(row->weather, WeatherMode::NIGHT);
  ASSERT_TRUE(Tap("Garage"));
  ASSERT_TRUE(RunUntilScene("Garage", 2));

  ASSERT_TRUE(Tap("PlayButton"));
  Frames(2);
  EXPECT_TRUE(Selected<SelectSingleModeItem>("Mode_DISTANCE"));
  EXPECT_TRUE(Selected<WayItem>("WayItem_TWO"));
  ASSERT_TRUE(Tap("NextButton"));
  Frames(2);
  EXPECT_TRUE(Selected<SingleSceneSelectItem>("Scene_Desert"));
  EXPECT_TRUE(Selected<WeatherItem>("Weather_NIGHT"));
}

}  // namespace
}  // namespace vq
