// Until the home scene exists, "Garage" is a plain screen that picks the race mode and starts a race, so
// the result panel's way home leads somewhere and the next race can begin.
#include "content/hud/HudPreviewScene.h"
#include "content/hud/UiKit.h"
#include "content/scenes/Scenes.h"
#include "game/race/modes/ModeRules.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/services/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace vq::content {
namespace {

using namespace ui_kit;

void BuildGaragePlaceholder(Scene&) {
  // A race left through the pause menu ends with game time stopped; the home scene runs again.
  Time::setTimeScale(1);
  Canvas* canvas = CreateCanvas("GarageCanvas");
  Transform* root = canvas->transform();
  Panel(root, "Backdrop", STRETCH, {0, 0}, {0, 0}, Color::Hex(0x1b2431));
  Label(root, "Title", "GARAGE", 64, TOP, {0, -60}, {800, 80}, ACCENT, TextAnchor::MiddleCenter, true);
  Text* chosen = Label(root, "Mode", "", 30, TOP, {0, -150}, {800, 40}, DIM);
  auto show = [c = Ref<Text>(chosen)] {
    if (Text* t = c.get()) t->setText("Mode: " + ModeName(Prefs::GetInt("single_play_mode", ModeCode::ENDLESS)));
  };
  show();
  const std::pair<const char*, int> modes[] = {{"ENDLESS", ModeCode::ENDLESS}, {"TIME", ModeCode::TIME},
                                               {"DISTANCE", ModeCode::DISTANCE}, {"MARATHON", ModeCode::MARATHON},
                                               {"FREE", ModeCode::FREE}};
  float x = -440;
  for (auto [name, code] : modes) {
    Button* b = MakeButton(root, name, name, CENTER, {x, 40}, {200, 80}, PANEL, 26);
    b->onClick.AddListener([code, show] {
      Prefs::SetInt("single_play_mode", code);
      show();
    });
    x += 220;
  }
  Button* race = MakeButton(root, "Race", "RACE", CENTER, {0, -140}, {320, 100}, GOOD, 40);
  race->onClick.AddListener([] { SceneManager::LoadScene(SINGLE_PLAY_SCENE); });
}

}  // namespace

void RegisterGaragePlaceholder(Engine& engine) {
  if (!engine.HasScene("Garage")) engine.RegisterScene("Garage", BuildGaragePlaceholder);
}

}  // namespace vq::content
