// The start screen: it keeps the display awake, looks at the catalogue every half second and only then
// loads the home scene; a catalogue that failed keeps it waiting, saying so once on screen and in the log.
#include <gtest/gtest.h>

#include <filesystem>

#include "game/config/LocksConfig.h"
#include "game/config/RacingGameConfig.h"
#include "game/frontend/StartScreen.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/services/Application.h"
#include "platform/services/Log.h"
#include "platform/services/Resources.h"
#include "platform/ui/Text.h"
#include "support/TestSupport.h"

namespace vq {
namespace {

// Steps the start screen frame by frame and checks when it polls, what it shows and which scene is
// active. SetUp registers an empty Garage scene so that the load has a target. Each test creates
// the catalogue itself, either after polling has begun or over an empty resource root, and that
// decides whether loading succeeds. Frames count as sixtieths of a second.
class StartScreenTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine->RegisterScene("Garage", [](Scene&) {});
  }
  void TearDown() override {
    // The root goes back before the reload, because the LocksConfig instance is shared and lives
    // on after this test.
    Resources::SetRoot(realRoot);
    LocksConfig::getInstance().Reload();
    EngineTest::TearDown();
  }
  StartScreen* MakeStart() {
    // Holds back waking until statusText is set.
    Engine::BuildScope scope;
    GameObject* go = GameObject::Create("Boot");
    start = go->AddComponent<StartScreen>();
    start->statusText = GameObject::Create("Status", go->transform())->AddComponent<Text>();
    return start;
  }
  std::string SceneName() const { return SceneManager::GetActiveScene()->name; }
  int CountLog(const std::string& text) const {
    int n = 0;
    for (const std::string& l : Log::Captured())
      if (l.find(text) != std::string::npos) ++n;
    return n;
  }

  // Read when the fixture is constructed, so it is taken before a test body can change the root.
  std::string realRoot = Resources::root();
  StartScreen* start = nullptr;
};

TEST_F(StartScreenTest, TheHomeSceneLoadsAtTheFirstLookAfterTheCatalogueHasLoaded) {
  MakeStart();
  Frames(1);
  EXPECT_TRUE(Application::sleepTimeoutNever());
  EXPECT_EQ(start->statusText->text(), "Loading...");
  Frames(44);  // 0.75 s, no catalogue yet: one look so far
  EXPECT_EQ(start->polls(), 1);
  EXPECT_EQ(start->loading(), nullptr);
  GameObject::Create("RacingGameConfig")->AddComponent<RacingGameConfig>();
  ASSERT_TRUE(RacingGameConfig::instance->IsConfigLoaded());
  // 45 frames have run, and these make 55, about 0.92 s, still short of the second look at 1.0 s.
  Frames(10);
  EXPECT_EQ(start->loading(), nullptr) << "no look between the half seconds";
  float loadedAt = 0;
  // The cap of 30 frames ends the loop if the scene never loads. The upper bound of 1.06 s leaves
  // about three frames after the look.
  for (int i = 0; i < 30 && SceneName() != "Garage"; ++i) {
    Frames(1);
    loadedAt = Time::time();
  }
  EXPECT_EQ(SceneName(), "Garage");
  EXPECT_GE(loadedAt, 1.0f) << "at the second look, loaded in the background over a frame or two";
  EXPECT_LE(loadedAt, 1.06f);
  EXPECT_EQ(CountLog("StartScreen: catalogue loaded, loading Garage"), 1);
}

TEST_F(StartScreenTest, AFailedCatalogueKeepsTheStartScreenUpAndSaysSoOnce) {
  test::TempDir empty;
  std::filesystem::create_directories(empty.path() + "/Config");
  // Must come before the component is created, so that it looks for the catalogue in the empty
  // folder.
  Resources::SetRoot(empty.path());
  GameObject::Create("RacingGameConfig")->AddComponent<RacingGameConfig>();
  ASSERT_FALSE(RacingGameConfig::instance->IsConfigLoaded());
  MakeStart();
  // 602 frames are just over 10 s, which holds 20 half-second looks. The 2 spare frames keep the
  // last look from being lost to rounding.
  Frames(60 * 10 + 2);
  EXPECT_EQ(start->polls(), 20) << "it keeps looking, every half second";
  EXPECT_EQ(start->loading(), nullptr);
  EXPECT_NE(SceneName(), "Garage");
  EXPECT_EQ(start->statusText->text(), StartScreen::FAILED_TEXT);
  EXPECT_EQ(CountLog("StartScreen: the catalogue failed to load, waiting"), 1);
}

}  // namespace
}  // namespace vq
