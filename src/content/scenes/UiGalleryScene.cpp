/*
 * Builds one canvas that shows the UI toolkit side by side: number formats, controls with their
 * dialogs, a long scrolling list and panels that slide in. The build function first sets up the
 * sprites and the sound and UI controllers, then lays out the columns and hands the director
 * component the objects it has to drive. When the scene starts, the director sets off the slides
 * and number counts and opens a timed message; after that it refreshes the clock and the radial
 * timer each frame. Button and slider callbacks test the shared controllers before they use them.
 */
#include "content/scenes/Scenes.h"
#include "content/ui/UiDialogs.h"
#include "content/ui/UiFactory.h"
#include "content/ui/UiSounds.h"
#include "platform/audio/AudioSource.h"
#include "content/ui/UiSprites.h"
#include "game/ui/ButtonSlideAnimation.h"
#include "game/ui/ConfirmPanel.h"
#include "game/ui/CountAnimation.h"
#include "game/ui/MessageDialog.h"
#include "game/ui/SoundController.h"
#include "game/ui/TextVerticalGradient3.h"
#include "game/ui/UIController.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/services/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Shadow.h"
#include "platform/ui/NumberFormat.h"
#include "platform/ui/Tween.h"
#include "platform/ui/UiAnimation.h"

namespace vq::content {
namespace {

/// Starts the gallery's moving parts once everything is awake: the slide-in panels, the countdown
/// dialog, and a ticking clock label.
class UiGalleryDirector : public Component {
 public:
  // Has to be set before Start runs, which uses it without a test. The clock and the radial are
  // tested in Update and may be empty.
  Ref<Transform> slideRoot;
  Ref<Text> clock;
  Ref<Image> radial;
  Ref<Text> status;

  void Start() override {
    // The search covers only what hangs below slideRoot, so a slide or count added elsewhere on
    // the canvas would not be started here.
    for (auto* slide : slideRoot->gameObject()->GetComponentsInChildren<ButtonSlideAnimation>()) slide->Animate();
    for (auto* count : slideRoot->gameObject()->GetComponentsInChildren<CountAnimation>()) count->GetNumber();
    if (UIController::instance) UIController::instance->ShowMsgDialog("Ad is loading", 3);
    Log::info("UiGallery: ready");
  }
  void Update() override {
    double t = Time::timeAsDouble();
    // Whole seconds drive the label. At t = 3725.9, s is 3725, which gives 1 hour, 62 % 60 = 2
    // minutes and 5 seconds, shown as 01:02:05.
    int s = static_cast<int>(t);
    if (clock) clock->setText(NumberFormat::Compose("{0:00}:{1:00}:{2:00}",
                                                    {static_cast<double>(s / 3600), static_cast<double>(s / 60 % 60),
                                                     static_cast<double>(s % 60)}));
    // Keeps the fraction of a four-second lap, so the ring fills from 0 towards 1 and starts over:
    // t = 9 gives 2.25 - 2 = 0.25.
    if (radial) radial->setFillAmount(static_cast<float>(t / 4.0 - static_cast<int>(t / 4.0)));
  }
};

// The text is passed on twice, as object name and as content, so a label that starts empty has to
// be named afterwards, as the status line is. The default pivot is the left middle; right-aligned
// labels pass their own.
Text* Label(Transform* parent, const std::string& text, Vector2 anchor, Vector2 pos, Vector2 size, int fontSize = 26,
            TextAnchor align = TextAnchor::MiddleLeft, Vector2 pivot = {0, 0.5f}) {
  Text* t = MakeText(parent, text, text, fontSize, palette::text, align);
  Place(t->gameObject(), anchor, pos, size, pivot);
  return t;
}

void FormatColumn(Transform* root) {
  Image* panel = MakePanel(root, "Formats", Color::Hex(0x111827, 0.92f));
  Place(panel->gameObject(), {0, 0.5f}, {24, 40}, {380, 470}, {0, 0.5f});
  Transform* p = panel->transform();
  struct Row {
    const char* fmt;
    double value;
  };
  const Row rows[] = {{"N0", 1234567}, {"n1", 12345.678}, {"n2", 12345.678}, {"F0", 1234.5}, {"F1", 3.14159}, {"00.00", 7.5}};
  // Offsets count down from the panel's top edge, 50 a row. Six formats and the time row end at a
  // centre of -374 in a panel 470 high, which leaves room for one more row.
  float y = -24;
  Label(p, "Number formats", {0, 1}, {20, y}, {340, 40}, 28)->setColor(palette::accent);
  for (const Row& r : rows) {
    y -= 50;
    Label(p, r.fmt, {0, 1}, {20, y}, {110, 40}, 24)->setColor(palette::muted);
    Label(p, NumberFormat::ToString(r.value, r.fmt), {0, 1}, {130, y}, {230, 40}, 28);
  }
  y -= 50;
  Label(p, "time", {0, 1}, {20, y}, {110, 40}, 24)->setColor(palette::muted);
  Label(p, NumberFormat::Compose("{0:00}:{1:00}:{2:00}", {1, 2, 3}), {0, 1}, {130, y}, {230, 40}, 28);
}

void ControlColumn(Transform* root, UiGalleryDirector* director) {
  Button* play = MakeButton(root, "PlayButton", "PLAY");
  Place(play->gameObject(), {0.5f, 1}, {-150, -150}, {240, 80});
  auto* anim = play->gameObject()->AddComponent<UiAnimation>();
  // The trigger refers to the clip by name, so the clip is added first, then the trigger, and only
  // then is it fired.
  anim->AddClip(MakePulseClip("Pulse", 1.08f, 1.2f, true));
  anim->AddTrigger("play", "Pulse");
  anim->SetTrigger("play");

  Button* off = MakeButton(root, "DisabledButton", "LOCKED", palette::cancel);
  Place(off->gameObject(), {0.5f, 1}, {110, -150}, {240, 80});
  off->setInteractable(false);

  Slider* slider = MakeSlider(root, "VolumeSlider");
  Place(slider->gameObject(), {0.5f, 1}, {-40, -245}, {340, 28});
  Text* value = Label(root, "0.50", {0.5f, 1}, {150, -245}, {120, 40}, 28);
  Image* bar = MakeImage(root, "FillBar", palette::confirm);
  Place(bar->gameObject(), {0.5f, 1}, {-40, -290}, {340, 14});
  bar->setType(Image::Type::Filled);
  // Set by hand to agree with the "0.50" label; the listener below takes over both once the
  // slider's value changes.
  bar->setFillAmount(0.5f);
  // The listener holds Ref handles instead of raw pointers, so it can test whether the label and
  // the bar still exist when it runs.
  Ref<Text> valueRef(value);
  Ref<Image> barRef(bar);
  slider->onValueChanged.AddListener([valueRef, barRef](float v) {
    if (valueRef) valueRef->setText(NumberFormat::ToString(v, "F2"));
    if (barRef) barRef->setFillAmount(v);
    if (SoundController::instance) SoundController::instance->setSoundVolume(v);
  });

  Toggle* toggle = MakeToggle(root, "VibrateToggle", "Vibrate", true);
  Place(toggle->gameObject(), {0.5f, 1}, {-120, -350}, {300, 56});
  Image* radial = MakeImage(root, "RadialTimer", palette::accent, SPRITE_CIRCLE);
  Place(radial->gameObject(), {0.5f, 1}, {150, -350}, {64, 64});
  // The fill amount that the director writes each frame only shows on an image of the filled type.
  radial->setType(Image::Type::Filled);
  radial->setFillMethod(Image::FillMethod::Radial360);
  radial->setFillOrigin(2);
  director->radial = radial;

  InputField* field = MakeInputField(root, "NameField", "Your nickname");
  Place(field->gameObject(), {0.5f, 1}, {-20, -430}, {420, 64});
  field->characterLimit = 16;

  Button* ask = MakeButton(root, "BuyButton", "Buy bike", palette::confirm);
  Place(ask->gameObject(), {0.5f, 1}, {-20, -520}, {260, 72});
  Ref<Text> statusRef;
  Text* status = Label(root, "", {0.5f, 1}, {-20, -585}, {420, 40}, 24, TextAnchor::MiddleCenter, {0.5f, 0.5f});
  status->setColor(palette::muted);
  status->gameObject()->setName("Status");
  statusRef = status;
  director->status = status;
  // Without a UI controller the click makes its sound and stops there. The inner callback runs
  // later, on confirming, so it carries its own copy of the handle. It changes the status text and
  // nothing else: no coins are spent.
  ask->onClick.AddListener([statusRef] {
    if (SoundController::instance) SoundController::instance->playButton();
    if (!UIController::instance) return;
    UIController::instance->ShowConfirmDialog(nullptr, "Buy bike", "Spend 2,500 coins on this bike?", [statusRef] {
      if (statusRef) statusRef->setText("Confirmed");
    });
  });
  play->onClick.AddListener([] {
    if (SoundController::instance) SoundController::instance->playButton();
    if (UIController::instance) UIController::instance->ShowMsgDialog("Ad is loading", 3);
  });
}

void ScrollColumn(Transform* root) {
  ScrollRect* list = MakeScrollList(root, "ScrollList", {340, 500});
  Place(list->gameObject(), {1, 0.5f}, {-24, 40}, {340, 500}, {1, 0.5f});
  RectTransform* content = list->content.get();
  auto* layout = content->gameObject()->AddComponent<LayoutGroup>();
  layout->spacing = 6;
  layout->padding = {4, 4, 3, 3};
  // Lets the content grow with its rows. Fifty rows of 58 and 49 gaps of 6 come to 3194 before
  // padding, against a list height of 500, so there is plenty to scroll.
  layout->fitContent = true;
  for (int i = 1; i <= 50; ++i) {
    Image* row = MakePanel(content, "Row" + std::to_string(i), i % 2 ? Color::Hex(0x1E293B) : Color::Hex(0x273449));
    row->pixelsPerUnitMultiplier = 3;
    row->rectTransform()->setSizeDelta({0, 58});
    Text* rank = Label(row->transform(), NumberFormat::ToString(i, "00"), {0, 0.5f}, {16, 0}, {60, 40}, 26);
    rank->setColor(palette::accent);
    Label(row->transform(), "Rider " + std::to_string(i), {0, 0.5f}, {74, 0}, {140, 40}, 24);
    Image* coin = MakeImage(row->transform(), "Coin", Color::white(), "UI/icon_coin");
    Place(coin->gameObject(), {1, 0.5f}, {-118, 0}, {30, 30});
    // Lets a press on the icon pass through to what lies beneath, so it doesn't get in the way of
    // dragging the list.
    coin->raycastTarget = false;
    Label(row->transform(), NumberFormat::ToString(i * 1234.5, "N0"), {1, 0.5f}, {-12, 0}, {100, 40}, 22,
          TextAnchor::MiddleRight, {1, 0.5f});
  }
}

void SlidePanels(Transform* slideRoot) {
  struct P {
    const char* name;
    const char* icon;
    const char* number;
    ButtonSlideAnimation::SlideFrom from;
    float x;
  };
  const P panels[] = {{"CoinsPanel", "UI/icon_coin", "1000", ButtonSlideAnimation::SlideFrom::Left, -300},
                      {"GemsPanel", "UI/icon_gem", "25", ButtonSlideAnimation::SlideFrom::Bottom, 0},
                      {"ScorePanel", "UI/Rank/rank_1", "12,345", ButtonSlideAnimation::SlideFrom::Right, 300}};
  Ref<ButtonSlideAnimation> previous;
  for (const P& p : panels) {
    Image* panel = MakePanel(slideRoot, p.name, Color::Hex(0x111827, 0.92f));
    Place(panel->gameObject(), {0.5f, 0}, {p.x, 90}, {270, 96});
    Image* icon = MakeImage(panel->transform(), "Icon", Color::white(), p.icon);
    Place(icon->gameObject(), {0, 0.5f}, {20, 0}, {64, 64}, {0, 0.5f});
    Text* n = Label(panel->transform(), p.number, {1, 0.5f}, {-20, 0}, {160, 60}, 40, TextAnchor::MiddleRight, {1, 0.5f});
    n->setFontStyle(FontStyle::Bold);
    n->gameObject()->AddComponent<CountAnimation>();
    auto* slide = panel->gameObject()->AddComponent<ButtonSlideAnimation>();
    slide->slideFrom = p.from;
    // Links each panel to the one made before it: gems holds coins, score holds gems, and coins,
    // being first, holds an empty handle. The order of the array therefore sets the chain.
    slide->playWhenThisEnds = previous;
    previous = slide;
  }
}

void BuildUiGallery(Scene&) {
  // Comes before any image is made, because the icons below are asked for by sprite name.
  RegisterUiSprites();
  EnsureSoundController();
  EnsureUIController();
  Canvas* canvas = CreateCanvas("GalleryCanvas");
  Transform* root = canvas->transform();
  Image* bg = MakeImage(root, "Background", Color::Hex(0x0B1220));
  bg->rectTransform()->StretchToParent();
  // The backdrop covers the whole canvas, so it must not catch presses meant for the controls.
  bg->raycastTarget = false;

  // Added before the columns are built, since ControlColumn stores the radial timer and the status
  // label in it.
  auto* director = canvas->gameObject()->AddComponent<UiGalleryDirector>();
  Text* title = Label(root, "VELQUORA UI", {0.5f, 1}, {0, -16}, {700, 80}, 60, TextAnchor::MiddleCenter, {0.5f, 1});
  title->setFontStyle(FontStyle::Bold);
  title->setColor(Color::white());
  auto* grad = title->gameObject()->AddComponent<TextVerticalGradient3>();
  grad->colorTop = Color::Hex(0xFDE68A);
  grad->colorCenter = Color::Hex(0xF59E0B);
  grad->colorBottom = Color::Hex(0xB45309);
  auto* shadow = title->gameObject()->AddComponent<Shadow>();
  shadow->effectDistance = {3, -3};
  shadow->effectColor = Color(0, 0, 0, 0.8f);

  Image* gem = MakeImage(root, "GemIcon", Color::white(), "UI/icon_gem");
  Place(gem->gameObject(), {0, 1}, {24, -24}, {48, 48}, {0, 1});
  Label(root, NumberFormat::ToString(1250, "N0"), {0, 1}, {80, -48}, {200, 48}, 32);
  Image* coin = MakeImage(root, "CoinIcon", Color::white(), "UI/icon_coin");
  Place(coin->gameObject(), {1, 1}, {-220, -24}, {48, 48}, {1, 1});
  Label(root, NumberFormat::ToString(1234567, "N0"), {1, 1}, {-24, -48}, {180, 48}, 32, TextAnchor::MiddleRight, {1, 0.5f});
  director->clock = Label(root, "00:00:00", {1, 0}, {-24, 24}, {180, 40}, 26, TextAnchor::MiddleRight, {1, 0});

  FormatColumn(root);
  ControlColumn(root, director);
  ScrollColumn(root);

  // The slide effects play this while a panel moves in.
  GameObject* countingAudio = GameObject::Create("CountingAudio");
  auto* tick = countingAudio->AddComponent<AudioSource>();
  // Stays silent when the scene loads; the loop sounds only once something plays it.
  tick->playOnAwake = false;
  tick->loop = true;
  tick->clip = SynthCountingTick();

  // Made after the columns so that the panels draw over them, and stretched so that their
  // bottom-centre anchors measure from the whole canvas.
  GameObject* slides = CreateUIObject("SlidePanels", root);
  EnsureRectTransform(slides)->StretchToParent();
  SlidePanels(slides->transform());
  // Completes the handles the director needs for its Start.
  director->slideRoot = slides->transform();
}

}  // namespace

void RegisterUiGallery(Engine& engine) { engine.RegisterScene(UI_GALLERY_SCENE, BuildUiGallery); }

}  // namespace vq::content
