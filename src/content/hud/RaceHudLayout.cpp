/*
 * Builds the race canvas in code and returns a RaceHud that points into it. BuildRaceHud creates
 * the canvas and its GameUI, then lets the builders for controls, top bar, dashboard and panels
 * fill in the fields of both. The wiring follows, because it reads the pointers those builders
 * set: buttons call the pause menu and the result panel, and the panels' hooks write back to the
 * widgets. Both directions go through Ref handles tested at each call, so neither side needs the
 * other to stay alive.
 */
#include "content/hud/RaceHudLayout.h"

#include "content/hud/DashboardPlacement.h"
#include "content/hud/HudPictograms.h"
#include "content/hud/RaceHudPanels.h"
#include "content/hud/SteeringWheelControl.h"
#include "content/hud/Tachometer.h"
#include "content/hud/UiKit.h"
#include "content/hud/VectorShape.h"
#include "content/ui/UiSprites.h"
#include "game/data/DataPlayer.h"
#include "game/race/hud/CurrencyNodes.h"
#include "game/race/hud/DynamicScoreDisplayer.h"
#include "game/race/hud/GameUI.h"
#include "game/race/panels/GameOverPanel.h"
#include "game/race/panels/PauseMenu.h"
#include "game/race/panels/RevivePanelSingle.h"
#include "game/ui/ButtonSlideAnimation.h"
#include "game/ui/CountAnimation.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Shadow.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiAnimation.h"

namespace vq::content {

using namespace ui_kit;

namespace {

// The dashboard sits in two halves either side of the bike, which the chase views keep in the middle of
// the screen: the dial left of it, the speed right of it, each clear of the thumbs' controls.
constexpr float kDashOffset = 185;
// With an offset of 185 and a width of 180, each half's inner edge lies 95 units from the middle,
// which leaves a gap of 190 for the bike.
constexpr float kDashSize = 180;

/// Labels over the road keep a thin dark edge, so they read on a bright sky and on wet asphalt alike.
Text* Legible(Text* t) {
  // The label is returned unchanged apart from the added component, so a call can be wrapped
  // around Label where it is assigned.
  auto* o = t->gameObject()->AddComponent<Shadow>();
  o->effectColor = Color(0, 0, 0, 0.45f);
  o->effectDistance = {1.5f, -1.5f};
  return t;
}

// Creates the widgets along the top edge and stores them in hud or ui. The texts given here are
// only starting values.
void BuildTopBar(RaceHud& hud, GameUI* ui, Transform* root) {
  // Score, top left.
  Image* score = Panel(root, "ScoreNode", TOP_LEFT, {24, -20}, {240, 84}, PANEL);
  hud.scoreNode = score->gameObject();
  Label(score->transform(), "ScoreCaption", "SCORE", 18, TOP_LEFT, {18, -10}, {200, 22}, DIM, TextAnchor::UpperLeft);
  ui->totalScoreText = Label(score->transform(), "TotalScore", "0", 40, BOTTOM_LEFT, {18, 6}, {210, 50}, TEXT,
                             TextAnchor::LowerLeft, true);

  // Plain distance, top right beside the pause button.
  Image* dist = Panel(root, "DistanceNode", TOP_RIGHT, {-112, -20}, {230, 84}, PANEL);
  ui->distanceNode = dist->gameObject();
  Label(dist->transform(), "DistanceCaption", "DISTANCE  km", 18, TOP_RIGHT, {-18, -10}, {200, 22}, DIM,
        TextAnchor::UpperRight);
  ui->distanceText = Label(dist->transform(), "DistanceText", "0.00", 40, BOTTOM_RIGHT, {-18, 6}, {200, 50}, TEXT,
                           TextAnchor::LowerRight, true);

  // Goal progress for distance and marathon races.
  Image* goal = Panel(root, "DistanceProgressNode", TOP_RIGHT, {-112, -20}, {330, 84}, PANEL);
  ui->distanceProgressNode = goal->gameObject();
  ui->targetDistanceCur = Label(goal->transform(), "TargetDistanceCur", "0.00", 34, TOP_LEFT, {18, -8}, {160, 42},
                                TEXT, TextAnchor::UpperLeft, true);
  ui->targetDistance = Label(goal->transform(), "TargetDistance", "10.00", 22, TOP_RIGHT, {-18, -14}, {150, 32}, DIM,
                             TextAnchor::UpperRight);
  ui->distanceProgressImg = FillBar(goal->transform(), "DistanceProgress", BOTTOM, {0, 14}, {296, 14},
                                    Color::Hex(0x2a3342), ACCENT);
  // This panel lies in the same corner as DistanceNode, so it starts hidden; whoever sets up the
  // mode swaps the two.
  goal->gameObject()->SetActive(false);

  // The button reaches 20 + 80 = 100 units in from the right edge, and the distance panels begin
  // at 112, which leaves a gap of 12. Change these numbers together.
  hud.pauseButton = MakeButton(root, "PauseButton", "", TOP_RIGHT, {-20, -20}, {80, 80}, CONTROL, 34);
  AddPictogram(hud.pauseButton->transform(), "PauseIcon", Pictogram::Pause, CENTER, {0, 2}, 34, TEXT);

  // The timer of the modes that use it, top centre, and the time mode's warning with the speed it asks for.
  Image* timer = Panel(root, "TimeNode", TOP, {0, -20}, {200, 70}, PANEL);
  hud.timeNode = timer->gameObject();
  Text* tt = Label(timer->transform(), "TimeText", "60.0", 44, CENTER, {0, 0}, {190, 62}, GOOD,
                   TextAnchor::MiddleCenter, true);
  // Kept as a GameObject, so code that writes the time has to fetch the Text component from it.
  hud.timeText = tt->gameObject();
  Image* low = Panel(root, "LowSpeedNode", TOP, {0, -98}, {330, 46}, Color::Hex(0xb71c1c, 0.9f));
  Label(low->transform(), "SpeedUp", "SPEED UP!", 24, LEFT, {16, 0}, {170, 40}, TEXT, TextAnchor::MiddleLeft, true);
  Image* target = Panel(low->transform(), "TargetBox", RIGHT, {-6, 0}, {130, 34}, Color::Hex(0x000000, 0.35f));
  hud.lowSpeedTarget = Label(target->transform(), "LowSpeedTarget", "", 22, CENTER, {0, 0}, {126, 32}, TEXT,
                             TextAnchor::MiddleCenter, true);
  hud.lowSpeedNode = low->gameObject();
  hud.lowSpeedNode->SetActive(false);

  // Wrong way: under the distance, at the side, clear of the rider in the middle.
  Image* wrong = Panel(root, "WrongWayNode", TOP_RIGHT, {-20, -124}, {322, 62}, Color::Hex(0xb71c1c, 0.92f));
  // The icon ends at 14 + 38 = 52, ten units before the caption starts at 62.
  AddPictogram(wrong->transform(), "WarningIcon", Pictogram::Warning, LEFT, {14, 2}, 38, Color::Hex(0xffd54f));
  Label(wrong->transform(), "WrongWayCaption", "WRONG WAY", 26, LEFT, {62, 0}, {170, 56}, TEXT, TextAnchor::MiddleLeft,
        true);
  ui->wrongWayTime = Label(wrong->transform(), "WrongWayTime", "0.0", 26, RIGHT, {-18, 0}, {80, 56}, TEXT,
                           TextAnchor::MiddleRight, true);
  // The field holds the slide animation and not the node, so callers reach the node through
  // gameObject().
  ui->wrongWayNode = Slides(wrong->gameObject(), ButtonSlideAnimation::SlideFrom::Right, true);

  // Combo: under the score, sliding in from the left.
  Image* combo = Panel(root, "ComboNode", TOP_LEFT, {24, -124}, {220, 88}, PANEL);
  Label(combo->transform(), "ComboCaption", "COMBO", 18, TOP_LEFT, {18, -8}, {120, 22}, DIM, TextAnchor::UpperLeft);
  ui->comboNum = Label(combo->transform(), "ComboNum", "X2", 40, LEFT, {18, 2}, {190, 46}, ACCENT,
                       TextAnchor::MiddleLeft, true);
  ui->comboNum->gameObject()->AddComponent<UiAnimation>()->AddClip(MakePulseClip("pulse", 1.06f, 0.2f, false));
  // This bar is driven by its fill amount, unlike the nitro charge, which is scaled.
  ui->comboCdProgress = FillBar(combo->transform(), "ComboCd", BOTTOM, {0, 10}, {184, 8}, Color::Hex(0x2a3342), ACCENT);
  ui->comboNode = Slides(combo->gameObject(), ButtonSlideAnimation::SlideFrom::Left, true);
}

// Creates both halves of the dashboard and the nitro button, and adds the component that moves the
// halves with the camera view.
void BuildDashboard(RaceHud& hud, GameUI* ui, Transform* root) {
  // Left of the bike: the tachometer.
  GameObject* left = Node(root, "DashboardLeft", BOTTOM, {-kDashOffset, 14}, {kDashSize, kDashSize});
  const Tachometer tacho = BuildTachometer(left->transform(), kDashSize);
  ui->tachometerNeedle = tacho.needle;

  // Right of it: speed, gear and the nitro charge.
  Image* dash = Panel(root, "Dashboard", BOTTOM, {kDashOffset, 14}, {kDashSize, 132}, PANEL);
  Transform* d = dash->transform();
  ui->speedText = Legible(Label(d, "SpeedText", "0", 58, TOP_RIGHT, {-14, -6}, {120, 64}, TEXT, TextAnchor::MiddleRight, true));
  Label(d, "SpeedUnit", "km/h", 18, TOP_RIGHT, {-14, -66}, {90, 22}, DIM, TextAnchor::MiddleRight);
  Image* gearBox = Panel(d, "GearBox", TOP_LEFT, {12, -12}, {46, 52}, Color::Hex(0x0b0f15, 0.9f));
  Label(d, "GearCaption", "GEAR", 14, TOP_LEFT, {12, -66}, {46, 20}, DIM);
  ui->GearText = Label(gearBox->transform(), "GearText", "N", 34, CENTER, {0, 0}, {46, 50}, TEXT,
                       TextAnchor::MiddleCenter, true);
  // Nitro charge along the bottom; scaled from its left end.
  Image* energy = Panel(d, "NitroEnergyBar", BOTTOM, {0, 12}, {156, 18}, Color::Hex(0x2a3342));
  ui->nitroEnergyBar = energy->gameObject();
  // Created before BarShift, so it is drawn behind the charge when it is switched on.
  Image* glow = Panel(energy->transform(), "Particle", STRETCH, {0, 0}, {8, 8}, Color::Hex(0x19c3ff, 0.35f));
  glow->gameObject()->SetActive(false);
  GameObject* charge = Node(energy->transform(), "BarShift", LEFT, {0, 0}, {156, 18});
  // Scaling works around the pivot, so the left end stays put: at an x scale of 0.72 the bar
  // covers about 112 of its 156 units, counted from the left.
  Rect(charge)->setPivot({0, 0.5f});
  auto* cimg = charge->AddComponent<Image>();
  cimg->setColor(NITRO);
  cimg->setSprite(UiSprite(SPRITE_ROUND));
  cimg->setType(Image::Type::Sliced);
  // A multiplier above 1, here about 3.56, shrinks the sprite's rounded corners to suit the thin
  // bar. The 18 repeats the bar's height and has to follow it.
  cimg->pixelsPerUnitMultiplier = 64.0f / 18.0f;
  cimg->raycastTarget = false;
  ui->barShiftGUI = Rect(charge);
  auto* barAnim = charge->AddComponent<UiAnimation>();
  barAnim->AddClip(MakePulseClip("nitro_bar_full", 1.04f, 0.6f, true));

  // Sits above the throttle, which ends at 30 + 170 = 200, with 30 units between them. Its parent
  // is the canvas root, so hiding controlsParent leaves it on screen.
  Button* nitro = MakeButton(root, "NitroButton", "", BOTTOM_RIGHT, {-40, 230}, {150, 150}, NITRO, 26);
  AddPictogram(nitro->transform(), "NitroIcon", Pictogram::Bolt, CENTER, {0, 16}, 70, TEXT);
  Label(nitro->transform(), "NitroCaption", "NITRO", 24, BOTTOM, {0, 14}, {140, 30}, TEXT, TextAnchor::MiddleCenter, true);
  Image* spark = Panel(nitro->transform(), "Particle", STRETCH, {0, 0}, {16, 16}, Color::Hex(0xffffff, 0.25f));
  spark->gameObject()->SetActive(false);
  nitro->gameObject()->AddComponent<UiAnimation>()->AddClip(MakePulseClip("nitro_full", 1.08f, 0.5f, true));
  ui->nitroButton = nitro;
  // Both structures keep the button: ConnectControls takes it from hud to attach press and
  // release.
  hud.nitroButton = nitro;
  // The component goes on the root because it moves two separate nodes, which share one bottom
  // height though they are 180 and 132 units tall.
  auto* placement = root->gameObject()->AddComponent<DashboardPlacement>();
  placement->left = Rect(left);
  placement->right = Rect(dash->gameObject());
}

/// A thumb control: the kit's button in a face that stays visible on a dark road, with a pale rim.
Button* ControlButton(Transform* parent, const std::string& name, Anchor a, Vector2 pos, Vector2 size, Color face) {
  Button* b = MakeButton(parent, name, "", a, pos, size, face);
  auto* rim = b->gameObject()->AddComponent<Outline>();
  rim->effectColor = CONTROL_RIM;
  rim->effectDistance = {2, -2};
  return b;
}

// Builds one thumb pedal with its picture and caption. The name becomes the node's name, and
// ConnectControls finds the pair inside RightBoth by the names Brake and Throttle.
Button* Pedal(Transform* parent, const std::string& name, Anchor a, Vector2 pos, Vector2 size, bool gas) {
  Button* b = ControlButton(parent, name, a, pos, size, gas ? Color::Hex(0x2e9e4f) : Color::Hex(0xd93a32));
  // The picture takes half the button's height and sits 14 above the centre to clear the caption:
  // on a 150 high button it spans about 51 to 127, and the caption 10 to 36.
  AddPictogram(b->transform(), name + "Icon", gas ? Pictogram::GasPedal : Pictogram::BrakePedal, CENTER, {0, 14},
               size.y * 0.5f, Color::Hex(0xf4f6f8));
  Label(b->transform(), name + "Caption", gas ? "GAS" : "BRAKE", 20, BOTTOM, {0, 10}, {size.x, 26}, TEXT,
        TextAnchor::MiddleCenter, true);
  return b;
}

// Creates every control scheme at once. Wheel, steering arrows and left brake overlap at the
// bottom left, as do throttle, right brake and the pedal pair at the bottom right. Nothing is
// hidden here, so the user of the HUD must choose, as the preview's driver does or as an input
// system given the nodes can.
void BuildControls(RaceHud& hud, Transform* root) {
  hud.controlsParent = Node(root, "Controls", STRETCH, {0, 0}, {0, 0});
  Transform* c = hud.controlsParent->transform();
  hud.steerButtons = Node(c, "SteerButtons", BOTTOM_LEFT, {30, 30}, {330, 150});
  // ConnectControls looks up SteerLeft and SteerRight by name, so renaming either one disconnects
  // it without an error.
  Button* l = ControlButton(hud.steerButtons->transform(), "SteerLeft", LEFT, {0, 0}, {150, 150}, CONTROL);
  AddPictogram(l->transform(), "Arrow", Pictogram::ArrowLeft, CENTER, {0, 2}, 80, TEXT);
  Button* r = ControlButton(hud.steerButtons->transform(), "SteerRight", RIGHT, {0, 0}, {150, 150}, CONTROL);
  AddPictogram(r->transform(), "Arrow", Pictogram::ArrowRight, CENTER, {0, 2}, 80, TEXT);
  hud.steeringWheel = Node(c, "SteeringWheel", BOTTOM_LEFT, {40, 30}, {220, 220});
  auto* wheel = hud.steeringWheel->AddComponent<VectorShape>();
  wheel->AddArc({0.5f, 0.5f}, 0.44f, 0.1f, 0, 360, CONTROL_RIM);
  wheel->AddDisc({0.5f, 0.5f}, 0.4f, CONTROL);
  hud.steeringWheel->AddComponent<SteeringWheelControl>();
  // Spoke and top mark are children of the wheel node, so any rotation of the node carries them
  // along and makes its angle visible.
  Panel(hud.steeringWheel->transform(), "Spoke", CENTER, {0, 0}, {190, 18}, DIM);
  Panel(hud.steeringWheel->transform(), "Top", TOP, {0, -6}, {18, 40}, ACCENT);
  hud.leftBrake = Pedal(c, "LeftBrake", BOTTOM_LEFT, {30, 30}, {170, 150}, false)->gameObject();
  hud.rightThrottle = Pedal(c, "RightThrottle", BOTTOM_RIGHT, {-30, 30}, {170, 170}, true)->gameObject();
  hud.rightBrake = Pedal(c, "RightBrake", BOTTOM_RIGHT, {-30, 30}, {170, 150}, false)->gameObject();
  // The two pedals hang on opposite sides of the node: 150 + 160 out of 330 leaves 20 units
  // between them.
  hud.rightBoth = Node(c, "RightBoth", BOTTOM_RIGHT, {-30, 30}, {330, 160});
  Pedal(hud.rightBoth->transform(), "Brake", LEFT, {0, 0}, {150, 150}, false);
  Pedal(hud.rightBoth->transform(), "Throttle", RIGHT, {0, 0}, {160, 160}, true);
}

/// Puts the result panel's experience bar where the player stands when the race begins, so the
/// panel shows the race's gain (and any level-up) rather than starting at the total after the payout.
class ExpBarStartPoint : public Component {
 public:
  Ref<ExpBar> bar;
  // Reads experience and level once, at the start. The animate hook set in WireResultLabels later
  // calls AddExp on the same bar, which then has this point to move from.
  void Start() override {
    DataPlayer* p = DataPlayer::getInstance();
    if (ExpBar* b = bar.get()) b->Begin(p->getExp(), p->getLevel());
  }
};

}  // namespace

// Creates the whole HUD; call it once for each race scene. Later siblings are drawn over earlier
// ones, so the controls come first and the panels last, where they cover the rest.
RaceHud BuildRaceHud() {
  RaceHud hud;
  hud.canvas = CreateCanvas("RaceCanvas", 10);
  Transform* root = hud.canvas->transform();
  // Added before the builders run, since they store their widgets in it.
  hud.gameUI = hud.canvas->gameObject()->AddComponent<GameUI>();
  BuildControls(hud, root);
  BuildTopBar(hud, hud.gameUI, root);
  BuildDashboard(hud, hud.gameUI, root);
  // A 96 wide label centred 128 units from the middle spans 80 to 176, which stays inside this
  // node's 200 on either side.
  GameObject* labels = Node(root, "DynamicScore", CENTER, {0, 60}, {400, 60});
  // Small enough that the labels, 128 units either side of the middle, stay clear of the rider.
  Legible(Label(labels->transform(), "ScoreText", "+100", 30, CENTER, {0, 0}, {96, 38}, ACCENT, TextAnchor::MiddleCenter, true));
  hud.scores = labels->AddComponent<DynamicScoreDisplayer>();
  BuildRevivePanel(hud, root);
  BuildPauseMenu(hud, root);
  BuildResultPanel(hud, root);
  // Placed on the canvas and not on the bar, because Start doesn't run on an inactive object: on a
  // panel still closed it would wait until the result opens, too late for the starting figures.
  hud.canvas->gameObject()->AddComponent<ExpBarStartPoint>()->bar = hud.expBar;
  // Captures its own Ref to the menu and not hud, which is a local here and is gone once the
  // function returns. The listeners below do the same.
  hud.pauseButton->onClick.AddListener([p = Ref<PauseMenu>(hud.pause)] {
    if (PauseMenu* m = p.get()) m->Pause();
  });
  hud.resumeButton->onClick.AddListener([p = Ref<PauseMenu>(hud.pause)] {
    if (PauseMenu* m = p.get()) m->Resume();
  });
  hud.exitButton->onClick.AddListener([p = Ref<PauseMenu>(hud.pause)] {
    if (PauseMenu* m = p.get()) m->Exit();
  });
  hud.steerSlider->onValueChanged.AddListener([p = Ref<PauseMenu>(hud.pause)](float v) {
    if (PauseMenu* m = p.get()) m->SetSteerSpeed(v);
  });
  hud.keyboardToggle->onValueChanged.AddListener([p = Ref<PauseMenu>(hud.pause)](bool on) {
    if (PauseMenu* m = p.get()) m->SetUseKeyboard(on);
  });
  Ref<Slider> slider(hud.steerSlider);
  Ref<Text> value(hud.steerValueText);
  Ref<Toggle> toggle(hud.keyboardToggle);
  // The menu sets the slider without notifying. A normal set would raise onValueChanged, which
  // calls SetSteerSpeed and so leads back into the menu.
  hud.pause->hooks.setSteerSlider = [slider](float v) {
    if (Slider* s = slider.get()) s->SetValueWithoutNotify(v);
  };
  hud.pause->hooks.setSteerValueText = [value](const std::string& s) {
    if (Text* t = value.get()) t->setText(s);
  };
  // Silent for the same reason as the slider: the change comes from the menu and must not be
  // reported to it as a player's choice.
  hud.pause->hooks.setKeyboardToggle = [toggle](bool on) {
    if (Toggle* t = toggle.get()) t->SetIsOnWithoutNotify(on);
  };
  hud.pause->hooks.showKeyboardToggle = [toggle](bool on) {
    if (Toggle* t = toggle.get()) t->gameObject()->SetActive(on);
  };
  hud.garageButton->onClick.AddListener([r = Ref<GameOverPanel>(hud.result)] {
    if (GameOverPanel* p = r.get()) p->MainMenu();
  });
  hud.againButton->onClick.AddListener([r = Ref<GameOverPanel>(hud.result)] {
    if (GameOverPanel* p = r.get()) p->PlayAgain();
  });
  hud.doubleButton->onClick.AddListener([r = Ref<GameOverPanel>(hud.result)] {
    if (GameOverPanel* p = r.get()) p->WatchAdDoubleReward();
  });
  // Needs hud.result, the labels and the experience bar, so it has to follow BuildResultPanel.
  WireResultLabels(hud);
  return hud;
}

// Sets the result panel's writeLabels and animate hooks. The pointers in hud are copied into Ref
// handles, so hud itself may go away afterwards. Calling it again replaces both hooks and adds
// nothing twice.
void WireResultLabels(RaceHud& hud) {
  struct Labels {
    Ref<Text> totalScore, totalDistance, totalNearMiss, totalOverspeed, totalOppositeDirection, totalDistanceMoney,
        totalNearMissMoney, totalOverspeedMoney, totalOppositeDirectionMoney, totalMoney, expAdd, nearMissCount;
  };
  // Filled by position, so this order must match the declaration above. Every member is a
  // Ref<Text>, so two swapped entries would still compile and show their figures in each other's
  // place.
  Labels l{hud.totalScore, hud.totalDistance, hud.totalNearMiss, hud.totalOverspeed, hud.totalOppositeDirection,
           hud.totalDistanceMoney, hud.totalNearMissMoney, hud.totalOverspeedMoney,
           hud.totalOppositeDirectionMoney, hud.totalMoney, hud.expAdd, hud.nearMissCount};
  hud.result->hooks.writeLabels = [l](const ResultLines& r) {
    // A label that no longer exists is skipped, and the others are still written.
    auto set = [](const Ref<Text>& t, const std::string& s) {
      if (Text* x = t.get()) x->setText(s);
    };
    set(l.totalScore, r.totalScore);
    set(l.totalDistance, r.totalDistance);
    set(l.totalNearMiss, r.totalNearMiss);
    set(l.totalOverspeed, r.totalOverspeed);
    set(l.totalOppositeDirection, r.totalOppositeDirection);
    set(l.totalDistanceMoney, r.totalDistanceMoney);
    set(l.totalNearMissMoney, r.totalNearMissMoney);
    set(l.totalOverspeedMoney, r.totalOverspeedMoney);
    set(l.totalOppositeDirectionMoney, r.totalOppositeDirectionMoney);
    set(l.totalMoney, r.totalMoney);
    set(l.expAdd, r.expAdd);
    set(l.nearMissCount, r.nearMissCount);
  };
  Ref<GameObject> content(hud.result->content);
  Ref<ExpBar> bar(hud.expBar);
  // Starts the panel's motion: the slides first, then the counters, then the experience bar. If
  // the content node is gone, nothing runs, not even the bar.
  hud.result->hooks.animate = [content, bar] {
    GameObject* c = content.get();
    if (!c) return;
    for (auto* s : c->GetComponentsInChildren<ButtonSlideAnimation>()) {
      // The offset and both flags are set before Animate, so each slide begins from its starting
      // state even if it has already played.
      s->SetOffset();
      s->endedAnimation = false;
      s->showing = true;
      s->Animate();
    }
    for (auto* n : c->GetComponentsInChildren<CountAnimation>()) n->GetNumber();
    // Continues from the experience and level that ExpBarStartPoint gave to Begin.
    if (ExpBar* b = bar.get()) b->AddExp();
  };
}

}  // namespace vq::content
