#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/services/Application.h"
#include "platform/services/Log.h"
#include "content/scenes/Scenes.h"
#include "content/hud/HudPreviewScene.h"
#include "content/ads/AdScreen.h"
#include "game/config/RacingGameConfig.h"
#include "content/online/OnlinePreviewScenes.h"
#include "content/online/OnlineServices.h"

namespace vq::content {
namespace {

/// Says once that the boot scene is up, so a headless run shows the loop is alive.
class BootBanner : public Component {
 public:
  void Start() override {
    Log::info("Boot: Velquora {} running, data in {}", Application::version(), Application::persistentDataPath());
    // The catalogue and the profile outlive this scene; the player goes on to the home screen.
    Engine* engine = Engine::current();
    if (engine && engine->HasScene(HOME_SCENE)) SceneManager::LoadScene(HOME_SCENE);
  }
};

void BuildBoot(Scene&) {
  GameObject* root = GameObject::Create("Boot");
  root->AddComponent<BootBanner>();
  // The catalogue loads as it wakes; the profile client then opens the database, loads the stores and
  // logs in, and the other backend clients start their timers.
  GameObject::Create("RacingGameConfig")->AddComponent<RacingGameConfig>();
  CreateOnlineServices();
  CreateAdController();
}

}  // namespace

void RegisterScenes(Engine& engine, SceneOptions options) {
  engine.RegisterScene(BOOT_SCENE, BuildBoot);
  RegisterRenderDemo(engine);
  RegisterUiGallery(engine);
  RegisterSinglePlayScene(engine, options);
  RegisterHudPreviewScenes(engine);
  RegisterGaragePlaceholder(engine);
  RegisterOnlinePreviewScenes(engine);
}

}  // namespace vq::content
