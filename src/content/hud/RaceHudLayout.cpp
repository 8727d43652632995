#include "content/hud/RaceHudLayout.h"

#include "content/hud/SteeringWheelControl.h"
#include "content/hud/UiKit.h"
#include "game/data/DataPlayer.h"
#include "game/race/hud/CurrencyNodes.h"
#include "game/race/hud/DynamicScoreDisplayer.h"
#include "game/race/hud/GameUI.h"
#include "game/race/panels/GameOverPanel.h"
#include "game/race/panels/PauseMenu.h"
#include "game/race/panels/RevivePanelSingle.h"
#include "game/ui/ButtonSlideAnimation.h"
#include "game/ui/CountAnimation.h"
#include "game/ui/NavigationScope.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiAnimation.h"

namespace vq::content {

using namespace ui_kit;

namespace {

ButtonSlideAnimation* Slides(GameObject* go, ButtonSlideAnimation::SlideFrom from, bool whenEnabled) {
  auto* s = go->AddComponent<ButtonSlideAnimation>();
  s->slideFrom = from;
  s->actWhenEnabled = whenEnabled;
  s->playSound = false;
  return s;
}

void BuildTopBar(RaceHud& hud, GameUI* ui, Transform* root) {
  // Score, top left.
  Image* score = Panel(root, "ScoreNode", TOP_LEFT, {24, -20}, {260, 92}, PANEL);
  hud.scoreNode = score->gameObject();
  Label(score->transform(), "ScoreCaption", "SCORE", 20, TOP_LEFT, {16, -8}, {200, 26}, DIM, TextAnchor::UpperLeft);
  ui->totalScoreText = Label(score->transform(), "TotalScore", "0", 44, BOTTOM_LEFT, {16, 6}, {230, 54}, TEXT,
                             TextAnchor::LowerLeft, true);

  // Plain distance, top right beside the pause button.
  Image* dist = Panel(root, "DistanceNode", TOP_RIGHT, {-112, -20}, {240, 92}, PANEL);
  ui->distanceNode = dist->gameObject();
  Label(dist->transform(), "DistanceCaption", "DISTANCE  km", 20, TOP_RIGHT, {-16, -8}, {210, 26}, DIM,
        TextAnchor::UpperRight);
  ui->distanceText = Label(dist->transform(), "DistanceText", "0.00", 44, BOTTOM_RIGHT, {-16, 6}, {210, 54}, TEXT,
                           TextAnchor::LowerRight, true);

  // Goal progress for distance and marathon races.
  Image* goal = Panel(root, "DistanceProgressNode", TOP_RIGHT, {-112, -20}, {340, 92}, PANEL);
  ui->distanceProgressNode = goal->gameObject();
  ui->targetDistanceCur = Label(goal->transform(), "TargetDistanceCur", "0.00", 36, TOP_LEFT, {16, -8}, {160, 44},
                                TEXT, TextAnchor::UpperLeft, true);
  ui->targetDistance = Label(goal->transform(), "TargetDistance", "10.00", 24, TOP_RIGHT, {-16, -14}, {150, 36}, DIM,
                             TextAnchor::UpperRight);
  ui->distanceProgressImg = FillBar(goal->transform(), "DistanceProgress", BOTTOM, {0, 14}, {308, 16},
                                    Color::Hex(0x2a3342), ACCENT);
  goal->gameObject()->SetActive(false);

  hud.pauseButton = MakeButton(root, "PauseButton", "II", TOP_RIGHT, {-20, -20}, {80, 80}, PANEL, 34);

  // The timer of the modes that use it, top centre.
  Image* timer = Panel(root, "TimeNode", TOP, {0, -20}, {220, 72}, PANEL);
  hud.timeNode = timer->gameObject();
  Text* tt = Label(timer->transform(), "TimeText", "60.0", 46, CENTER, {0, 0}, {210, 64}, GOOD,
                   TextAnchor::MiddleCenter, true);
  hud.timeText = tt->gameObject();
  Text* low = Label(root, "LowSpeedNode", "SPEED UP!", 30, TOP, {0, -100}, {300, 40}, DANGER,
                    TextAnchor::MiddleCenter, true);
  hud.lowSpeedNode = low->gameObject();
  hud.lowSpeedNode->SetActive(false);

  // Wrong way: slides down under the timer.
  Image* wrong = Panel(root, "WrongWayNode", TOP, {0, -150}, {360, 70}, Color::Hex(0xb71c1c, 0.9f));
  Label(wrong->transform(), "WrongWayCaption", "WRONG WAY", 30, LEFT, {20, 0}, {220, 60}, TEXT, TextAnchor::MiddleLeft,
        true);
  ui->wrongWayTime = Label(wrong->transform(), "WrongWayTime", "0.0", 30, RIGHT, {-20, 0}, {110, 60}, TEXT,
                           TextAnchor::MiddleRight, true);
  ui->wrongWayNode = Slides(wrong->gameObject(), ButtonSlideAnimation::SlideFrom::Top, true);

  // Combo: slides in from the left.
  Image* combo = Panel(root, "ComboNode", LEFT, {24, 110}, {230, 96}, PANEL);
  Label(combo->transform(), "ComboCaption", "COMBO", 20, TOP_LEFT, {16, -8}, {120, 26}, DIM, TextAnchor::UpperLeft);
  ui->comboNum = Label(combo->transform(), "ComboNum", "X2", 44, LEFT, {16, 2}, {200, 50}, ACCENT,
                       TextAnchor::MiddleLeft, true);
  ui->comboNum->gameObject()->AddComponent<UiAnimation>()->AddClip(MakePulseClip("pulse", 1.06f, 0.2f, false));
  ui->comboCdProgress = FillBar(combo->transform(), "ComboCd", BOTTOM, {0, 10}, {200, 8}, Color::Hex(0x2a3342), ACCENT);
  ui->comboNode = Slides(combo->gameObject(), ButtonSlideAnimation::SlideFrom::Left, true);
}

void BuildDashboard(RaceHud& hud, GameUI* ui, Transform* root) {
  Image* dash = Panel(root, "Dashboard", BOTTOM, {0, 16}, {360, 170}, PANEL);
  Transform* d = dash->transform();
  // Tachometer: a dial with a needle turning about its foot, left of the speed.
  Image* dial = Panel(d, "Dial", LEFT, {14, 10}, {112, 112}, Color::Hex(0x0b0f15, 0.9f));
  Label(dial->transform(), "RpmCaption", "rpm", 16, BOTTOM, {0, 4}, {80, 20}, DIM);
  GameObject* needle = Node(dial->transform(), "TachometerNeedle", CENTER, {0, 0}, {6, 48});
  auto* nimg = needle->AddComponent<Image>();
  nimg->setColor(DANGER);
  nimg->raycastTarget = false;
  Rect(needle)->setPivot({0.5f, 0});
  ui->tachometerNeedle = Rect(needle);
  Panel(dial->transform(), "Hub", CENTER, {0, 0}, {14, 14}, TEXT);
  ui->speedText = Label(d, "SpeedText", "0", 64, CENTER, {40, 14}, {150, 72}, TEXT, TextAnchor::MiddleRight, true);
  Label(d, "SpeedUnit", "km/h", 20, CENTER, {72, -30}, {90, 26}, DIM, TextAnchor::MiddleRight);
  Image* gearBox = Panel(d, "GearBox", CENTER, {138, 22}, {46, 50}, Color::Hex(0x0b0f15, 0.9f));
  ui->GearText = Label(gearBox->transform(), "GearText", "N", 36, CENTER, {0, 0}, {50, 50}, TEXT,
                       TextAnchor::MiddleCenter, true);
  // Nitro charge along the bottom of the dashboard; scaled from its left end.
  Image* energy = Panel(d, "NitroEnergyBar", BOTTOM, {0, 12}, {330, 16}, Color::Hex(0x2a3342));
  ui->nitroEnergyBar = energy->gameObject();
  Image* glow = Panel(energy->transform(), "Particle", STRETCH, {0, 0}, {8, 8}, Color::Hex(0x19c3ff, 0.35f));
  glow->gameObject()->SetActive(false);
  GameObject* charge = Node(energy->transform(), "BarShift", LEFT, {0, 0}, {330, 16});
  Rect(charge)->setPivot({0, 0.5f});
  auto* cimg = charge->AddComponent<Image>();
  cimg->setColor(NITRO);
  cimg->raycastTarget = false;
  ui->barShiftGUI = Rect(charge);
  auto* barAnim = charge->AddComponent<UiAnimation>();
  barAnim->AddClip(MakePulseClip("nitro_bar_full", 1.04f, 0.6f, true));

  Button* nitro = MakeButton(root, "NitroButton", "NITRO", BOTTOM_RIGHT, {-40, 230}, {150, 150}, NITRO, 30);
  Image* spark = Panel(nitro->transform(), "Particle", STRETCH, {0, 0}, {16, 16}, Color::Hex(0xffffff, 0.25f));
  spark->gameObject()->SetActive(false);
  nitro->gameObject()->AddComponent<UiAnimation>()->AddClip(MakePulseClip("nitro_full", 1.08f, 0.5f, true));
  ui->nitroButton = nitro;
  hud.nitroButton = nitro;
}

void BuildControls(RaceHud& hud, Transform* root) {
  hud.controlsParent = Node(root, "Controls", STRETCH, {0, 0}, {0, 0});
  Transform* c = hud.controlsParent->transform();
  hud.steerButtons = Node(c, "SteerButtons", BOTTOM_LEFT, {30, 30}, {330, 150});
  MakeButton(hud.steerButtons->transform(), "SteerLeft", "<", LEFT, {0, 0}, {150, 150}, PANEL, 64);
  MakeButton(hud.steerButtons->transform(), "SteerRight", ">", RIGHT, {0, 0}, {150, 150}, PANEL, 64);
  hud.steeringWheel = Node(c, "SteeringWheel", BOTTOM_LEFT, {40, 30}, {220, 220});
  auto* wheel = hud.steeringWheel->AddComponent<Image>();
  wheel->setColor(PANEL);
  hud.steeringWheel->AddComponent<SteeringWheelControl>();
  Panel(hud.steeringWheel->transform(), "Spoke", CENTER, {0, 0}, {200, 18}, DIM);
  Panel(hud.steeringWheel->transform(), "Top", TOP, {0, -6}, {18, 40}, ACCENT);
  hud.leftBrake = MakeButton(c, "LeftBrake", "BRAKE", BOTTOM_LEFT, {30, 30}, {170, 150}, DANGER, 28)->gameObject();
  hud.rightThrottle = MakeButton(c, "RightThrottle", "GAS", BOTTOM_RIGHT, {-30, 30}, {170, 170}, GOOD, 30)->gameObject();
  hud.rightBrake = MakeButton(c, "RightBrake", "BRAKE", BOTTOM_RIGHT, {-30, 30}, {170, 150}, DANGER, 28)->gameObject();
  hud.rightBoth = Node(c, "RightBoth", BOTTOM_RIGHT, {-30, 30}, {330, 160});
  MakeButton(hud.rightBoth->transform(), "Brake", "BRAKE", LEFT, {0, 0}, {150, 150}, DANGER, 28);
  MakeButton(hud.rightBoth->transform(), "Throttle", "GAS", RIGHT, {0, 0}, {160, 160}, GOOD, 30);
}

Text* ResultRow(Transform* parent, const std::string& caption, float y, const std::string& name, Text** money) {
  Label(parent, caption + "Caption", caption, 26, TOP_LEFT, {40, y}, {300, 40}, DIM, TextAnchor::MiddleLeft);
  Text* value = Label(parent, name, "0", 28, TOP_LEFT, {330, y}, {200, 40}, TEXT, TextAnchor::MiddleRight, true);
  value->gameObject()->AddComponent<CountAnimation>();
  if (money) {
    *money = Label(parent, name + "Money", "0", 28, TOP_RIGHT, {-40, y}, {160, 40}, ACCENT, TextAnchor::MiddleRight, true);
    (*money)->gameObject()->AddComponent<CountAnimation>();
  }
  return value;
}

/// Puts the result panel's experience bar where the player stands when the race begins, so the
/// panel shows the race's gain (and any level-up) rather than starting at the total after the payout.
class ExpBarStartPoint : public Component {
 public:
  Ref<ExpBar> bar;
  void Start() override {
    DataPlayer* p = DataPlayer::getInstance();
    if (ExpBar* b = bar.get()) b->Begin(p->getExp(), p->getLevel());
  }
};

void BuildRevivePanel(RaceHud& hud, Transform* root) {
  Image* shade = Panel(root, "RevivePanel", STRETCH, {0, 0}, {0, 0}, Color::Hex(0x000000, 0.55f));
  shade->raycastTarget = true;
  hud.revivePanel = shade->gameObject();
  Image* box = Panel(shade->transform(), "Box", CENTER, {0, 0}, {560, 400}, PANEL_SOLID);
  Transform* b = box->transform();
  Label(b, "Title", "CRASHED!", 48, TOP, {0, -24}, {500, 60}, DANGER, TextAnchor::MiddleCenter, true);
  Label(b, "Hint", "Revive and keep riding?", 26, TOP, {0, -90}, {500, 36}, DIM);
  hud.reviveAdButton = MakeButton(b, "ReviveAd", "REVIVE  (watch ad)", TOP, {0, -150}, {440, 70}, GOOD, 28);
  hud.reviveGemButton = MakeButton(b, "ReviveGem", "REVIVE", TOP, {0, -232}, {440, 70}, NITRO, 28);
  Text* price = Label(hud.reviveGemButton->transform(), "GemNum", "20", 28, RIGHT, {-24, 0}, {120, 60}, TEXT,
                      TextAnchor::MiddleRight, true);
  hud.giveUpButton = MakeButton(b, "GiveUp", "GIVE UP", BOTTOM, {0, 22}, {260, 60}, Color::Hex(0x37474f), 26);
  Text* tip = Label(b, "TipAdLoading", "Ad loading...", 20, TOP, {0, -124}, {440, 24}, ACCENT);
  // A stripe running under the line while the ad loads.
  Image* track = Panel(tip->transform(), "LoadingTrack", BOTTOM, {0, -6}, {300, 5}, Color::Hex(0x2a3342));
  track->gameObject()->AddComponent<RectMask2D>();
  GameObject* stripe = Node(track->transform(), "Stripe", CENTER, {0, 0}, {300, 5});
  Panel(stripe->transform(), "Glow", CENTER, {0, 0}, {90, 5}, ACCENT);
  track->gameObject()->AddComponent<RunningBar>()->bar = Rect(stripe);
  hud.revive = shade->gameObject()->AddComponent<RevivePanelSingle>();
  hud.revive->tipAdLoading = tip->gameObject();
  Ref<Text> priceRef(price);
  hud.revive->hooks.setPriceText = [priceRef](const std::string& s) {
    if (Text* t = priceRef.get()) t->setText(s + " gems");
  };
  hud.revive->SetMoney(20);
  auto* nav = shade->gameObject()->AddComponent<NavigationScope>();
  nav->closable = false;  // the player answers: revive or give up
  nav->firstSelected = hud.reviveAdButton;
  hud.revivePanel->SetActive(false);
}

void BuildPauseMenu(RaceHud& hud, Transform* root) {
  hud.pauseRoot = Node(root, "PauseMenuRoot", STRETCH, {0, 0}, {0, 0});
  hud.pause = hud.pauseRoot->AddComponent<PauseMenu>();
  Image* shade = Panel(hud.pauseRoot->transform(), "PauseMenu", STRETCH, {0, 0}, {0, 0}, Color::Hex(0x000000, 0.6f));
  shade->raycastTarget = true;
  hud.pause->pauseMenu = shade->gameObject();
  Image* box = Panel(shade->transform(), "Box", CENTER, {0, 0}, {560, 430}, PANEL_SOLID);
  Transform* b = box->transform();
  Label(b, "Title", "PAUSED", 52, TOP, {0, -24}, {500, 64}, TEXT, TextAnchor::MiddleCenter, true);
  Label(b, "SteerCaption", "Steering speed", 24, TOP_LEFT, {40, -110}, {300, 36}, DIM, TextAnchor::MiddleLeft);
  hud.steerValueText = Label(b, "SteerValue", "3.7", 26, TOP_RIGHT, {-40, -110}, {120, 36}, TEXT,
                             TextAnchor::MiddleRight, true);
  GameObject* sl = Node(b, "SteerSpeed", TOP, {0, -160}, {480, 28});
  sl->AddComponent<Image>()->setColor(Color::Hex(0x2a3342));
  GameObject* fill = Node(sl->transform(), "Fill", STRETCH, {0, 0}, {0, 0});
  fill->AddComponent<Image>()->setColor(ACCENT);
  hud.steerSlider = sl->AddComponent<Slider>();
  hud.steerSlider->fillRect = Rect(fill);
  hud.steerSlider->setMinValue(1);
  hud.steerSlider->setMaxValue(6);
  GameObject* kb = Node(b, "UseKeyboard", TOP, {0, -210}, {480, 36});
  Label(kb->transform(), "Caption", "Keyboard steering", 24, LEFT, {0, 0}, {300, 36}, DIM, TextAnchor::MiddleLeft);
  Image* check = Panel(kb->transform(), "Check", RIGHT, {0, 0}, {36, 36}, ACCENT);
  hud.keyboardToggle = kb->AddComponent<Toggle>();
  hud.keyboardToggle->graphic = check;
  hud.resumeButton = MakeButton(b, "Resume", "RESUME", BOTTOM, {-175, 30}, {160, 76}, GOOD, 28);
  hud.restartButton = MakeButton(b, "Restart", "RESTART", BOTTOM, {0, 30}, {160, 76}, Color::Hex(0x37474f), 28);
  hud.exitButton = MakeButton(b, "Exit", "EXIT", BOTTOM, {175, 30}, {160, 76}, DANGER, 28);
  auto* nav = shade->gameObject()->AddComponent<NavigationScope>();
  nav->backButton = hud.resumeButton;  // back resumes the race
  nav->firstSelected = hud.resumeButton;
  shade->gameObject()->SetActive(false);
}

void BuildResultPanel(RaceHud& hud, Transform* root) {
  Image* shade = Panel(root, "FinishMenu", STRETCH, {0, 0}, {0, 0}, Color::Hex(0x000000, 0.55f));
  shade->raycastTarget = true;
  hud.finishMenu = shade->gameObject();
  hud.result = shade->gameObject()->AddComponent<GameOverPanel>();
  Image* box = Panel(shade->transform(), "Content", CENTER, {0, 0}, {760, 620}, PANEL_SOLID);
  hud.result->content = box->gameObject();
  Transform* b = box->transform();
  Label(b, "Title", "RACE RESULT", 44, TOP, {0, -20}, {700, 56}, ACCENT, TextAnchor::MiddleCenter, true);
  Label(b, "CoinsCaption", "COINS", 22, TOP_RIGHT, {-40, -80}, {160, 30}, DIM, TextAnchor::MiddleRight);
  hud.totalScore = ResultRow(b, "Score", -120, "TotalScore", nullptr);
  hud.totalDistance = ResultRow(b, "Distance (m)", -165, "TotalDistance", &hud.totalDistanceMoney);
  hud.totalNearMiss = ResultRow(b, "Near misses", -210, "TotalNearMiss", &hud.totalNearMissMoney);
  hud.totalOverspeed = ResultRow(b, "High speed (s)", -255, "TotalOverspeed", &hud.totalOverspeedMoney);
  hud.totalOppositeDirection = ResultRow(b, "Wrong way (s)", -300, "TotalOppositeDirection",
                                         &hud.totalOppositeDirectionMoney);
  Panel(b, "Rule", TOP, {0, -335}, {680, 2}, Color::Hex(0x3a4456));
  Label(b, "TotalCaption", "TOTAL", 30, TOP_LEFT, {40, -365}, {300, 44}, TEXT, TextAnchor::MiddleLeft, true);
  hud.totalMoney = Label(b, "TotalMoney", "0", 40, TOP_RIGHT, {-40, -365}, {220, 48}, ACCENT, TextAnchor::MiddleRight, true);
  hud.totalMoney->gameObject()->AddComponent<CountAnimation>();
  Label(b, "ExpCaption", "EXPERIENCE", 24, TOP_LEFT, {40, -420}, {300, 36}, DIM, TextAnchor::MiddleLeft);
  hud.expAdd = Label(b, "ExpAdd", "+0", 30, TOP_RIGHT, {-40, -420}, {200, 40}, GOOD, TextAnchor::MiddleRight, true);
  Image* badge = Panel(b, "LevelNode", TOP_LEFT, {40, -451}, {96, 44}, ACCENT);
  Label(badge->transform(), "Prefix", "Lv.", 20, LEFT, {10, 0}, {40, 40}, Color::Hex(0x1f2937), TextAnchor::MiddleLeft, true);
  auto* level = badge->gameObject()->AddComponent<PlayerLevelNode>();
  level->label = Label(badge->transform(), "Level", "1", 24, LEFT, {46, 0}, {48, 40}, Color::Hex(0x1f2937),
                       TextAnchor::MiddleLeft, true);
  hud.expBar = Node(b, "ExpBar", TOP, {58, -462}, {564, 22})->AddComponent<ExpBar>();
  hud.expBar->levelNode = badge->gameObject();
  hud.expBar->gameObject()->AddComponent<Image>()->setColor(Color::Hex(0x2a3342));
  hud.expBar->fillImage = FillBar(hud.expBar->transform(), "ExpFill", STRETCH, {0, 0}, {0, 0}, Color::clear(), GOOD);
  hud.expBar->progText = Label(hud.expBar->transform(), "ExpText", "0/100", 18, CENTER, {0, 0}, {300, 22});
  hud.garageButton = MakeButton(b, "Garage", "GARAGE", BOTTOM, {-240, 30}, {210, 76}, Color::Hex(0x37474f), 28);
  hud.againButton = MakeButton(b, "PlayAgain", "RACE AGAIN", BOTTOM, {0, 30}, {230, 76}, GOOD, 28);
  hud.doubleButton = MakeButton(b, "Double", "x2 COINS (ad)", BOTTOM, {240, 30}, {210, 76}, ACCENT, 26);
  hud.result->doubleButton = hud.doubleButton->gameObject();
  Text* noReward = Label(b, "NoRewardHint", "No reward this time", 22, BOTTOM, {0, 116}, {500, 30}, DIM);
  hud.result->noRewardHint = noReward->gameObject();
  for (Text* t : {hud.totalScore, hud.totalDistance, hud.totalNearMiss, hud.totalOverspeed, hud.totalOppositeDirection,
                  hud.totalDistanceMoney, hud.totalNearMissMoney, hud.totalOverspeedMoney,
                  hud.totalOppositeDirectionMoney, hud.totalMoney, hud.expAdd})
    Slides(t->gameObject(), ButtonSlideAnimation::SlideFrom::Right, false);

  // Coin and gem balances at the panel's top corners.
  Image* coinBox = Panel(b, "CoinNode", TOP_LEFT, {20, -20}, {170, 44}, Color::Hex(0x0b0f15, 0.8f));
  hud.coins = coinBox->gameObject()->AddComponent<CoinNode>();
  hud.coins->label = Label(coinBox->transform(), "Coins", "0", 24, CENTER, {0, 0}, {160, 40}, ACCENT);
  Image* gemBox = Panel(b, "GemNode", TOP_RIGHT, {-20, -20}, {150, 44}, Color::Hex(0x0b0f15, 0.8f));
  hud.gems = gemBox->gameObject()->AddComponent<GemNode>();
  hud.gems->label = Label(gemBox->transform(), "Gems", "0", 24, CENTER, {0, 0}, {140, 40}, NITRO);
  auto* nav = shade->gameObject()->AddComponent<NavigationScope>();
  nav->closable = false;  // the race is over: home or another race
  nav->firstSelected = hud.againButton;
  hud.finishMenu->SetActive(false);
}

}  // namespace

RaceHud BuildRaceHud() {
  RaceHud hud;
  hud.canvas = CreateCanvas("RaceCanvas", 10);
  Transform* root = hud.canvas->transform();
  hud.gameUI = hud.canvas->gameObject()->AddComponent<GameUI>();
  BuildControls(hud, root);
  BuildTopBar(hud, hud.gameUI, root);
  BuildDashboard(hud, hud.gameUI, root);
  GameObject* labels = Node(root, "DynamicScore", CENTER, {0, 60}, {400, 60});
  Label(labels->transform(), "ScoreText", "+100", 40, CENTER, {0, 0}, {300, 50}, ACCENT, TextAnchor::MiddleCenter, true);
  hud.scores = labels->AddComponent<DynamicScoreDisplayer>();
  BuildRevivePanel(hud, root);
  BuildPauseMenu(hud, root);
  BuildResultPanel(hud, root);
  hud.canvas->gameObject()->AddComponent<ExpBarStartPoint>()->bar = hud.expBar;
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
  hud.pause->hooks.setSteerSlider = [slider](float v) {
    if (Slider* s = slider.get()) s->SetValueWithoutNotify(v);
  };
  hud.pause->hooks.setSteerValueText = [value](const std::string& s) {
    if (Text* t = value.get()) t->setText(s);
  };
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
  WireResultLabels(hud);
  return hud;
}

void WireResultLabels(RaceHud& hud) {
  struct Labels {
    Ref<Text> totalScore, totalDistance, totalNearMiss, totalOverspeed, totalOppositeDirection, totalDistanceMoney,
        totalNearMissMoney, totalOverspeedMoney, totalOppositeDirectionMoney, totalMoney, expAdd;
  };
  Labels l{hud.totalScore, hud.totalDistance, hud.totalNearMiss, hud.totalOverspeed, hud.totalOppositeDirection,
           hud.totalDistanceMoney, hud.totalNearMissMoney, hud.totalOverspeedMoney,
           hud.totalOppositeDirectionMoney, hud.totalMoney, hud.expAdd};
  hud.result->hooks.writeLabels = [l](const ResultLines& r) {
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
  };
  Ref<GameObject> content(hud.result->content);
  Ref<ExpBar> bar(hud.expBar);
  hud.result->hooks.animate = [content, bar] {
    GameObject* c = content.get();
    if (!c) return;
    for (auto* s : c->GetComponentsInChildren<ButtonSlideAnimation>()) {
      s->SetOffset();
      s->endedAnimation = false;
      s->showing = true;
      s->Animate();
    }
    for (auto* n : c->GetComponentsInChildren<CountAnimation>()) n->GetNumber();
    if (ExpBar* b = bar.get()) b->AddExp();
  };
}

}  // namespace vq::content
