// The boot scene as the game runs it: the catalogue loads as it wakes, then the profile client creates
// the tables and loads the stores, achievements before bikes.
#include "DataTestSupport.h"
#include "content/scenes/Scenes.h"
#include "game/config/RacingGameConfig.h"
#include "game/data/DBController.h"
#include "game/data/DataAchieve.h"
#include "game/data/DataBikeDress.h"
#include "game/data/DataBikes.h"
#include "game/data/DataPlayer.h"
#include "game/online/ProfileController.h"
#include "platform/core/GameObject.h"

namespace vq::test {
namespace {

class StartUpTest : public EngineTest {
 protected:
  void TearDown() override {
    DBController::Shutdown();
    EngineTest::TearDown();
  }
};

TEST_F(StartUpTest, BootingCreatesTheDatabaseAndLoadsEveryStore) {
  content::RegisterScenes(*engine);
  engine->LoadScene(content::BOOT_SCENE);
  Frames(3);
  ASSERT_TRUE(RacingGameConfig::instance);
  EXPECT_TRUE(RacingGameConfig::instance->IsConfigLoaded());
  ASSERT_TRUE(ProfileController::instance);
  EXPECT_TRUE(std::filesystem::exists(dir->file("velquora")));
  EXPECT_TRUE(DBController::instance->isSaving());
  EXPECT_EQ(DataPlayer::getInstance()->getNumCoin(), 1000);
  // The bike store posted its first bike to an achievement store that was already loaded.
  EXPECT_EQ(DataAchieve::getInstance()->getItem(AchieveType::BUY_BIKE)->progress, 1);
  EXPECT_TRUE(DataBikeDress::getInstance()->HasDress(1, BikeDressType::COLOR, 1));

  // A second profile client arriving with another scene removes itself; the first keeps running.
  ProfileController* first = ProfileController::instance;
  GameObject::Create("ProfileController")->AddComponent<ProfileController>();
  Frames(2);
  EXPECT_EQ(ProfileController::instance, first);
  EXPECT_EQ(FindObjectsOfType<ProfileController>().size(), 1u);
}

TEST_F(StartUpTest, TheCatalogueAndTheProfileOutliveTheBootScene) {
  content::RegisterScenes(*engine);
  engine->RegisterScene("Next", [](Scene&) { GameObject::Create("Empty"); });
  engine->LoadScene(content::BOOT_SCENE);
  Frames(2);
  engine->LoadScene("Next");
  Frames(3);
  ASSERT_TRUE(RacingGameConfig::instance);
  EXPECT_TRUE(RacingGameConfig::instance->GetBikeConfig(1));
  EXPECT_TRUE(ProfileController::instance);
}

}  // namespace
}  // namespace vq::test
