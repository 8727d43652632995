/*
 * Shuts the database down before the scenes are registered and again once the engine is gone, and
 * steps frames until a wanted scene is active.
 */
#include "support/GameScenesTest.h"

#include "content/scenes/Scenes.h"
#include "game/data/DBController.h"
#include "platform/core/Scene.h"
#include "platform/ui/UiSystem.h"

namespace vq::test {

void GameScenesTest::SetUp() {
  EngineTest::SetUp();
  DBController::Shutdown();
  RegisterGameScenes();
}

void GameScenesTest::RegisterGameScenes() {
  UiSystem::Get().SetScreenSize(1280, 720);
  content::RegisterScenes(*engine, {.standInRider = true});
}

void GameScenesTest::TearDown() {
  engine.reset();
  DBController::Shutdown();
  EngineTest::TearDown();
}

std::string GameScenesTest::SceneName() {
  Scene* s = SceneManager::GetActiveScene();
  return s ? s->name : "";
}

bool GameScenesTest::RunUntilScene(const std::string& name, float seconds) {
  // The limit is counted in frames: 2 seconds allows at most 120.
  for (int i = 0; i < static_cast<int>(seconds * 60) && SceneName() != name; ++i) Frames(1);
  Frames(2);
  return SceneName() == name;
}

}  // namespace vq::test
