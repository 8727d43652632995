/*
 * Lays the replay controls over the race screen and adds a watch button to the result panel of a
 * recorded race. The buttons act on the scene's RacePlayback, and a bar component on a new canvas
 * reads its state back into the labels, progress bar and button colours. Each handler holds a Ref
 * and tests it before use, so a click after the playback, bar or recorder is gone does nothing.
 * The watch button hands a copy of the recording to the current ReplayStage.
 */
#include "content/hud/ReplayViewer.h"

#include <cstdio>

#include "content/hud/RaceHudLayout.h"
#include "content/hud/UiKit.h"
#include "content/scenes/Scenes.h"
#include "game/race/RaceContext.h"
#include "game/race/panels/GameOverPanel.h"
#include "game/race/replay/RacePlayback.h"
#include "game/race/replay/RaceRecorder.h"
#include "game/race/replay/ReplayStage.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace vq::content {

using namespace ui_kit;

namespace {

// Seconds are padded to four characters with one decimal: 65.5 gives whole = 65, so 1 minute with
// 5.5 left over, shown as "1:05.5".
std::string Clock(double seconds) {
  char buf[32];
  const int whole = static_cast<int>(seconds);
  std::snprintf(buf, sizeof buf, "%d:%04.1f", whole / 60, seconds - whole / 60 * 60);
  return buf;
}

/// Keeps the viewer's labels and buttons showing the replay's state.
class ReplayViewerBar : public Component {
 public:
  Ref<RacePlayback> playback;
  Ref<Text> title, time, pauseCaption;
  Ref<Image> progress;
  Ref<GameObject> titleBar, controls;
  std::vector<std::pair<float, Ref<Image>>> speedFaces;

  // Does nothing without a replay; otherwise rewrites the whole display from the playback, so a
  // button handler can call it for an instant answer instead of waiting for LateUpdate.
  void Show() {
    const RacePlayback* p = playback.get();
    if (!p || !p->replay()) return;
    const auto& steps = p->replay()->steps;
    double at = 0;
    // Each step carries its own length, so the time played is a sum and not a frame count times a
    // constant. The size test ends the walk if played() runs past the recording.
    for (int64_t i = 0; i < p->played() && static_cast<size_t>(i) < steps.size(); ++i) at += steps[static_cast<size_t>(i)];
    if (Text* t = time.get()) t->setText(Clock(at) + " / " + Clock(p->replay()->Seconds()));
    if (Image* bar = progress.get())
      bar->setFillAmount(p->frames() > 0 ? static_cast<float>(p->played()) / static_cast<float>(p->frames()) : 0);
    if (Text* c = pauseCaption.get()) c->setText(p->paused() ? ">" : "II");
    if (Text* t = title.get()) t->setText(p->paused() ? "REPLAY  -  PAUSED" : "REPLAY");
    // Once the race is over its result panel takes the screen, and leaving is its garage button.
    for (GameObject* go : {titleBar.get(), controls.get()})
      if (go && go->activeSelf() == p->over()) go->SetActive(!p->over());
    // The exact float comparison works as long as speed() gives back unchanged the value a button
    // passed to SetSpeed.
    for (auto& [speed, face] : speedFaces)
      if (Image* f = face.get()) f->setColor(speed == p->speed() ? ACCENT : PANEL_SOLID);
  }
  void LateUpdate() override { Show(); }
};

Button* ViewerButton(Transform* bar, const char* name, const char* caption, float x, float width) {
  return MakeButton(bar, name, caption, LEFT, {x, 0}, {width, 56}, PANEL_SOLID, 24);
}

}  // namespace

void AddReplayViewer(RaceContext& race, RaceHud& hud) {
  auto* playback = race.gameObject()->GetComponent<RacePlayback>();
  if (!playback) return;
  if (hud.againButton) hud.againButton->gameObject()->SetActive(false);
  if (hud.doubleButton) hud.doubleButton->gameObject()->SetActive(false);
  // Nothing of a replay is paid out: the result panel must not offer its coins again.
  if (hud.result) hud.result->doubleButton = {};
  Ref<RacePlayback> p(playback);
  if (hud.garageButton) hud.garageButton->onClick.AddListener([p] { if (p) p->Leave(); });

  Canvas* canvas = CreateCanvas("ReplayCanvas", 30);
  Transform* root = canvas->transform();
  // The bar sits on the canvas object, not on the two panels it hides: LateUpdate keeps running
  // while they are inactive and can show them again once over() turns false.
  auto* bar = canvas->gameObject()->AddComponent<ReplayViewerBar>();
  bar->playback = playback;

  Image* top = Panel(root, "ReplayTitleBar", TOP, {0, -112}, {520, 76}, PANEL);
  bar->title = Label(top->transform(), "ReplayTitle", "REPLAY", 28, TOP, {0, -6}, {500, 34}, ACCENT,
                     TextAnchor::MiddleCenter, true);
  bar->time = Label(top->transform(), "ReplayTime", "0:00.0 / 0:00.0", 22, BOTTOM, {0, 14}, {500, 28}, TEXT);
  bar->progress = FillBar(top->transform(), "ReplayProgress", BOTTOM, {0, 4}, {480, 6}, Color::Hex(0x2a3342), ACCENT);
  bar->titleBar = top->gameObject();

  Image* controls = Panel(root, "ReplayControls", BOTTOM_LEFT, {20, 200}, {560, 72}, PANEL);
  Transform* c = controls->transform();
  bar->controls = controls->gameObject();
  Button* pause = ViewerButton(c, "ReplayPause", "II", 8, 64);
  bar->pauseCaption = pause->GetComponentInChildren<Text>();
  pause->onClick.AddListener([p, b = Ref<ReplayViewerBar>(bar)] {
    if (p) p->TogglePause();
    if (b) b->Show();
  });
  // Captions pair by index with RacePlayback::SPEEDS, so both must change together. The buttons
  // start at 80, 154, 228 and 302, each 66 wide, and end at 368, clear of VIEW at 382.
  const char* names[] = {"0.5x", "1x", "2x", "4x"};
  for (int i = 0; i < 4; ++i) {
    const float speed = RacePlayback::SPEEDS[i];
    Button* s = ViewerButton(c, names[i], names[i], 80 + 74.0f * static_cast<float>(i), 66);
    bar->speedFaces.emplace_back(speed, s->GetComponent<Image>());
    s->onClick.AddListener([p, speed, b = Ref<ReplayViewerBar>(bar)] {
      if (p) p->SetSpeed(speed);
      if (b) b->Show();
    });
  }
  Button* cam = ViewerButton(c, "ReplayCamera", "VIEW", 382, 80);
  cam->onClick.AddListener([p] { if (p) p->NextCamera(); });
  Button* back = ViewerButton(c, "ReplayBack", "BACK", 470, 82);
  back->onClick.AddListener([p] { if (p) p->Leave(); });
  playback->onViewerChanged = [b = Ref<ReplayViewerBar>(bar)] { if (b) b->Show(); };
}

void AddWatchReplayButton(RaceContext& race, RaceHud& hud) {
  auto* recorder = race.gameObject()->GetComponent<RaceRecorder>();
  if (!recorder || !hud.finishMenu) return;
  Transform* panel = hud.garageButton ? hud.garageButton->transform()->parent() : hud.finishMenu->transform();
  Button* watch = MakeButton(panel, "WatchReplay", "WATCH REPLAY", BOTTOM, {0, 116}, {300, 60}, PANEL_SOLID, 24);
  watch->onClick.AddListener([r = Ref<RaceRecorder>(recorder)] {
    RaceRecorder* rec = r.get();
    ReplayStage* stage = ReplayStage::current();
    if (!rec || !rec->finished() || !stage) return;
    stage->returnScene = HOME_SCENE;
    // The stage gets its own RaceReplay, so playback does not depend on the recorder, which
    // belongs to this race's object.
    stage->Watch(std::make_shared<RaceReplay>(rec->replay()), REPLAY_SCENE, true);
  });
}

}  // namespace vq::content
