/*
 * Builds the boot scene and registers it with the engine, together with the demo, gallery, play,
 * preview and home scenes. BuildBoot works in a fixed order: sprites, the catalogue if there is
 * none yet, the long-lived controllers, the online services, and last the start screen. The start
 * screen is given the name of the home scene and the status text, which is why the layout function
 * returns that one text and keeps the rest to itself.
 */
#include "content/ads/AdScreen.h"
#include "content/hud/HudPreviewScene.h"
#include "content/online/OnlinePreviewScenes.h"
#include "content/online/OnlineServices.h"
#include "content/scenes/Scenes.h"
#include "content/ui/LongLivedControllers.h"
#include "content/ui/UiFactory.h"
#include "content/ui/UiSprites.h"
#include "game/config/RacingGameConfig.h"
#include "game/frontend/StartScreen.h"
#include "game/ui/TextVerticalGradient3.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/services/Application.h"
#include "platform/services/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Shadow.h"

namespace vq::content {
namespace {

/// Says once that the boot scene is up, so a headless run shows the loop is alive.
class BootBanner : public Component {
 public:
  void Start() override {
    Log::info("Boot: Velquora {} running, data in {}", Application::version(), Application::persistentDataPath());
  }
};

/// The title, a line that says what is happening, and the version in a corner.
Text* BuildStartScreenLayout() {
  Canvas* canvas = CreateCanvas("StartCanvas");
  Transform* root = canvas->transform();
  Image* bg = MakeImage(root, "Background", Color::Hex(0x0B1220));
  bg->rectTransform()->StretchToParent();
  bg->raycastTarget = false;
  Image* glow = MakeImage(root, "Glow", Color::Hex(0x1E3A8A, 0.35f), SPRITE_CIRCLE);
  Place(glow->gameObject(), {0.5f, 0.5f}, {0, 40}, {900, 900});
  // The background and the glow are decoration, so neither takes part in hit tests for touches.
  glow->raycastTarget = false;

  Text* title = MakeText(root, "Title", "VELQUORA", 120, Color::white());
  title->setFontStyle(FontStyle::Bold);
  // Overflow keeps the title on one line: at this size a wrapped title would not fit the 150 high
  // box.
  title->setHorizontalOverflow(HorizontalWrapMode::Overflow);
  Place(title->gameObject(), {0.5f, 0.5f}, {0, 70}, {1000, 150});
  auto* grad = title->gameObject()->AddComponent<TextVerticalGradient3>();
  grad->colorTop = Color::Hex(0xFDE68A);
  grad->colorCenter = Color::Hex(0xF59E0B);
  grad->colorBottom = Color::Hex(0xB45309);
  auto* shadow = title->gameObject()->AddComponent<Shadow>();
  shadow->effectDistance = {4, -4};
  shadow->effectColor = Color(0, 0, 0, 0.8f);
  Text* sub = MakeText(root, "Subtitle", "MOTO TRAFFIC RACER", 34, palette::muted);
  Place(sub->gameObject(), {0.5f, 0.5f}, {0, -20}, {800, 50});

  Text* status = MakeText(root, "Status", StartScreen::LOADING_TEXT, 30, palette::text);
  Place(status->gameObject(), {0.5f, 0}, {0, 110}, {1100, 50});
  Text* version = MakeText(root, "Version", "v" + Application::version(), 22, palette::muted, TextAnchor::MiddleRight);
  // Anchor and pivot are both the bottom right corner, so the offset is a margin: the text ends 24
  // from the right edge and starts 20 above the bottom.
  Place(version->gameObject(), {1, 0}, {-24, 20}, {300, 36}, {1, 0});
  return status;
}

void BuildBoot(Scene&) {
  // Sprites come first because the layout below asks for SPRITE_CIRCLE.
  RegisterUiSprites();
  GameObject* root = GameObject::Create("Boot");
  root->AddComponent<BootBanner>();
  // The catalogue loads as it wakes; the profile client then opens the database, loads the stores and
  // logs in, and the other backend clients start their timers.
  if (!RacingGameConfig::instance) GameObject::Create("RacingGameConfig")->AddComponent<RacingGameConfig>();
  EnsureLongLivedControllers();
  CreateOnlineServices();
  auto* start = root->AddComponent<StartScreen>();
  start->levelName = HOME_SCENE;
  start->statusText = BuildStartScreenLayout();
}

}  // namespace

// The options matter to the single play scene alone; the other registrations take just the engine.
void RegisterScenes(Engine& engine, SceneOptions options) {
  engine.RegisterScene(BOOT_SCENE, BuildBoot);
  RegisterRenderDemo(engine);
  RegisterUiGallery(engine);
  RegisterSinglePlayScene(engine, options);
  RegisterHudPreviewScenes(engine);
  RegisterHomeScenes(engine);
  RegisterOnlinePreviewScenes(engine);
}

}  // namespace vq::content
