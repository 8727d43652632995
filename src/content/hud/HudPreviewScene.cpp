/*
 * Builds demo scenes that show the race HUD with fixed figures. Build puts up the render demo and
 * the HUD, then hands the HUD, the stored mode and the wanted panel to a driver component. The
 * driver relies on Start running after those fields are set: it writes the figures and picks the
 * nodes for the mode, then starts a coroutine that shows two score labels and opens the panel.
 */
#include "content/hud/HudPreviewScene.h"

#include "content/hud/RaceHudLayout.h"
#include "content/scenes/Scenes.h"
#include "game/race/hud/DynamicScoreDisplayer.h"
#include "game/race/hud/GameUI.h"
#include "game/race/hud/HudFormat.h"
#include "game/race/modes/ModeRules.h"
#include "game/race/panels/GameOverPanel.h"
#include "game/race/panels/PauseMenu.h"
#include "game/race/panels/RevivePanelSingle.h"
#include "game/ui/ButtonSlideAnimation.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/math/Quaternion.h"
#include "platform/services/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace vq::content {
namespace {

enum class PreviewPanel { None, Revive, Pause, Result };

/// Feeds the HUD the figures of a race in full flight.
class HudPreviewDriver : public Component {
 public:
  RaceHud hud;
  int mode = ModeCode::ENDLESS;
  PreviewPanel panel = PreviewPanel::None;

  void Start() override {
    GameUI* ui = hud.gameUI;
    // With GameUI disabled, no per-frame work of its own can replace the figures written below.
    ui->setEnabled(false);
    const bool goal = mode == ModeCode::DISTANCE || mode == ModeCode::MARATHON;
    const float total = mode == ModeCode::MARATHON ? 42190.0f : 10000.0f;
    // Plain distance and goal progress share the top right corner, so exactly one of them is
    // active.
    ui->distanceNode->SetActive(!goal);
    ui->distanceProgressNode->SetActive(goal);
    ui->distanceText->setText(FormatDistanceKm(12345));
    ui->targetDistanceCur->setText(FormatDistanceKm(3512));
    // total is in metres: 10000 becomes 10 km, and the marathon's 42190 becomes 42.19.
    ui->targetDistance->setText("/ " + FormatN(total * 0.001, 2) + " km");
    // Uses the same 3512 as the label, so the bar fills to 0.3512 of a 10000 goal and to about
    // 0.083 of the marathon.
    ui->distanceProgressImg->setFillAmount(3512 / total);
    ui->totalScoreText->setText("23456");
    ui->speedText->setText("187");
    const GearDisplay g = GearFor(true, false, 5, 187);
    ui->GearText->setText(g.text);
    ui->GearText->setColor(g.color);
    // Negated because a positive z rotation turns anticlockwise, while the needle rises clockwise.
    ui->tachometerNeedle->setLocalRotation(Quaternion::Euler(0, 0, -TachometerAngle(6400)));
    // The bar's pivot is at its left end, so this shows a charge of 72%.
    ui->barShiftGUI->setLocalScale({0.72f, 1, 1});
    ui->comboNum->setText("X4");
    ui->wrongWayTime->setText("3.4");
    const bool timed = mode == ModeCode::TIME || goal;
    hud.timeNode->SetActive(timed);
    if (Text* t = hud.timeText->GetComponent<Text>()) {
      t->setText(mode == ModeCode::TIME ? FormatCountdown(42.3f) : FormatRaceTimer(125.23f));
      t->setColor(mode == ModeCode::TIME ? Color::red() : Color::green());
    }
    hud.lowSpeedNode->SetActive(mode == ModeCode::TIME);
    if (mode == ModeCode::FREE) {
      hud.scoreNode->SetActive(false);
      Rect(ui->distanceNode.get())->setAnchoredPosition({-112, -20});
    }
    // The layout leaves alternative controls overlapping in the corners. Hiding these four keeps
    // the steering arrows and the brake and throttle pair.
    hud.steeringWheel->SetActive(false);
    hud.leftBrake->SetActive(false);
    hud.rightThrottle->SetActive(false);
    hud.rightBrake->SetActive(false);
    ui->comboCdProgress->setFillAmount(0.6f);
    StartCoroutine(OpenPanel());
  }

 private:
  // The cast is unchecked, so pass only objects of the UI, whose transform is a RectTransform.
  static RectTransform* Rect(GameObject* go) { return static_cast<RectTransform*>(go->transform()); }

  Routine OpenPanel() {
    // Waits in real seconds, so the opening plays whatever the time scale is.
    co_await WaitForSecondsRealtime(0.2f);
    hud.scores->DisplayScore(150, -128);
    co_await WaitForSecondsRealtime(0.15f);
    hud.scores->DisplayScore(100, 128);
    if (GameUI* ui = hud.gameUI) {
      ui->comboNode->gameObject()->SetActive(true);
      ui->wrongWayNode->gameObject()->SetActive(mode == ModeCode::ENDLESS);
    }
    switch (panel) {
      case PreviewPanel::Revive:
        hud.revivePanel->SetActive(true);
        hud.revive->SetMoney(25);
        break;
      case PreviewPanel::Pause:
        hud.pause->Pause();
        break;
      case PreviewPanel::Result: {
        // The hooks outlive this block, so they capture the reward by value. They are set before
        // Show, which can then use them.
        const RaceReward r = ComputeReward({5231, 3150, 40.5f, 12.3f}, mode == ModeCode::FREE);
        hud.result->hooks.coinReward = [r] { return r.coinReward; };
        hud.result->hooks.lines = [r] { return BuildResultLines(23456, 5231.8f, 3150, 21, 40.5f, 12.3f, r); };
        hud.finishMenu->SetActive(true);
        hud.result->Show();
        break;
      }
      case PreviewPanel::None:
        break;
    }
  }
};

void Build(Scene& scene, PreviewPanel panel) {
  BuildRenderDemo(scene);
  auto* driver = GameObject::Create("HudPreview")->AddComponent<HudPreviewDriver>();
  driver->hud = BuildRaceHud();
  driver->mode = Prefs::GetInt("single_play_mode", ModeCode::ENDLESS);
  driver->panel = panel;
}

}  // namespace

void RegisterHudPreviewScenes(Engine& engine) {
  engine.RegisterScene(HUD_PREVIEW_SCENE, [](Scene& s) { Build(s, PreviewPanel::None); });
  engine.RegisterScene(HUD_PREVIEW_REVIVE_SCENE, [](Scene& s) { Build(s, PreviewPanel::Revive); });
  engine.RegisterScene(HUD_PREVIEW_PAUSE_SCENE, [](Scene& s) { Build(s, PreviewPanel::Pause); });
  engine.RegisterScene(HUD_PREVIEW_RESULT_SCENE, [](Scene& s) { Build(s, PreviewPanel::Result); });
}

}  // namespace vq::content
