#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/services/Application.h"
#include "platform/services/Log.h"
#include "content/scenes/Scenes.h"
#include "content/hud/HudPreviewScene.h"
#include "content/ads/AdScreen.h"
#include "game/config/RacingGameConfig.h"
#include "game/online/ProfileController.h"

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
  // The catalogue loads as it wakes; the profile client then opens the database and loads the stores.
  GameObject::Create("RacingGameConfig")->AddComponent<RacingGameConfig>();
  GameObject::Create("ProfileController")->AddComponent<ProfileController>();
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
}

}  // namespace vq::content
