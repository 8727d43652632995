/*
 * Builds three overlays of the race screen as node trees under a given root: the revive offer, the
 * pause menu and the race result. Each builder lays a full-screen shade with a box on it, adds the
 * game component that runs the panel, fills that component's fields and stores the widgets in the
 * shared RaceHud. No button click is connected here; that is left to code that receives the
 * RaceHud. Each builder ends by hiding its panel, whose NavigationScope names the button selected
 * first.
 */
#include "content/hud/RaceHudPanels.h"

#include <string>

#include "content/hud/HudPictograms.h"
#include "content/hud/UiKit.h"
#include "content/ui/UiSprites.h"
#include "game/race/hud/CurrencyNodes.h"
#include "game/race/panels/GameOverPanel.h"
#include "game/race/panels/PauseMenu.h"
#include "game/race/panels/RevivePanelSingle.h"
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

namespace vq::content {

using namespace ui_kit;

namespace {

const Color kBoxDark = Color::Hex(0x0b0f15, 0.8f);
const Color kCoinText = Color::Hex(0xf6c343);
const Color kGemText = Color::Hex(0x8fd6ff);

// Returns the same label it was given, so the call can wrap a Label call in one expression.
Text* Counting(Text* t) {
  t->gameObject()->AddComponent<CountAnimation>();
  return t;
}

/// A result line: caption, figure, and the coins it earned beside a coin.
Text* ResultRow(Transform* parent, const std::string& caption, float y, const std::string& name, Text** money) {
  // Node names come from two strings: the caption names the caption node, while name is the
  // figure's own name and the stem for the rest. "TotalDistance" gives TotalDistance,
  // TotalDistanceCoin and TotalDistanceMoney.
  Label(parent, caption + "Caption", caption, 24, TOP_LEFT, {44, y}, {300, 38}, DIM, TextAnchor::MiddleLeft);
  Text* value = Counting(Label(parent, name, "0", 26, TOP_LEFT, {310, y}, {140, 38}, TEXT, TextAnchor::MiddleRight, true));
  // A null money means the line earns no coins of its own: the score row passes null and gets
  // neither coin nor amount.
  if (money) {
    // The icon is 28 high in a row of 38, so it starts 5 lower, half the difference, and both
    // share a middle line.
    Icon(parent, name + "Coin", "UI/icon_coin", TOP_RIGHT, {-44, y - 5}, {28, 28});
    *money = Counting(Label(parent, name + "Money", "0", 26, TOP_RIGHT, {-80, y}, {120, 38}, kCoinText,
                            TextAnchor::MiddleRight, true));
  }
  return value;
}

/// A balance box at the panel's top: a caption over an icon and the amount.
Text* CurrencyBox(Transform* parent, const std::string& name, const std::string& caption, const std::string& icon,
                  Anchor a, Vector2 pos, Color text) {
  // Hands back the amount label, not the box. BuildResultPanel reaches the box through the label's
  // parent, so the label must stay a direct child of it.
  Image* box = Panel(parent, name, a, pos, {190, 70}, kBoxDark);
  Label(box->transform(), "Caption", caption, 16, TOP_LEFT, {14, -6}, {160, 20}, DIM, TextAnchor::UpperLeft, true);
  Icon(box->transform(), "Icon", icon, BOTTOM_LEFT, {12, 8}, {34, 34});
  return Label(box->transform(), "Amount", "0", 26, BOTTOM_RIGHT, {-14, 6}, {130, 36}, text, TextAnchor::MiddleRight, true);
}

}  // namespace

// With whenEnabled false the slide doesn't start by itself when the node becomes active, and some
// other code has to start it.
ButtonSlideAnimation* Slides(GameObject* go, ButtonSlideAnimation::SlideFrom from, bool whenEnabled) {
  auto* s = go->AddComponent<ButtonSlideAnimation>();
  s->slideFrom = from;
  s->actWhenEnabled = whenEnabled;
  s->playSound = false;
  return s;
}

void BuildRevivePanel(RaceHud& hud, Transform* root) {
  Image* shade = Plain(root, "RevivePanel", STRETCH, {0, 0}, {0, 0}, Color::Hex(0x000000, 0.45f));
  // The shade takes pointer hits across the whole screen, so a tap beside the box doesn't reach
  // the controls under it.
  shade->raycastTarget = true;
  hud.revivePanel = shade->gameObject();
  // Low on the screen, so the crash stays in view above it.
  Image* box = Panel(shade->transform(), "Box", CENTER, {0, -110}, {560, 404}, PANEL_SOLID);
  Transform* b = box->transform();
  Label(b, "Title", "CRASHED!", 46, TOP, {0, -18}, {500, 56}, DANGER, TextAnchor::MiddleCenter, true);
  Label(b, "Hint", "Revive and keep riding?", 24, TOP, {0, -74}, {500, 30}, DIM);
  // The button's own caption is empty because two labels, REVIVE and the smaller line under it,
  // are laid on it by hand.
  hud.reviveAdButton = MakeButton(b, "ReviveAd", "", TOP, {0, -134}, {440, 76}, GOOD, 28);
  Transform* ad = hud.reviveAdButton->transform();
  AddPictogram(ad, "PlayIcon", Pictogram::Play, LEFT, {26, 2}, 34, TEXT);
  Label(ad, "Caption", "REVIVE", 28, CENTER, {-10, 10}, {240, 36}, TEXT, TextAnchor::MiddleCenter, true);
  Label(ad, "Sub", "watch an ad", 18, CENTER, {-10, -16}, {240, 24}, Color::Hex(0xe8f5e9), TextAnchor::MiddleCenter);
  hud.reviveGemButton = MakeButton(b, "ReviveGem", "", TOP, {0, -222}, {440, 76}, NITRO, 28);
  Transform* gem = hud.reviveGemButton->transform();
  Label(gem, "Caption", "REVIVE", 28, LEFT, {30, 2}, {200, 40}, TEXT, TextAnchor::MiddleLeft, true);
  Image* priceBox = Panel(gem, "PriceBox", RIGHT, {-14, 2}, {150, 52}, Color::Hex(0x000000, 0.3f));
  Icon(priceBox->transform(), "GemIcon", "UI/icon_gem", LEFT, {8, 0}, {40, 40});
  Text* price = Label(priceBox->transform(), "GemNum", "20", 28, RIGHT, {-14, 0}, {90, 48}, TEXT,
                      TextAnchor::MiddleRight, true);
  hud.giveUpButton = MakeButton(b, "GiveUp", "GIVE UP", BOTTOM, {0, 20}, {260, 58}, Color::Hex(0x37474f), 24);
  // Fits the gap between the hint, which ends at -104 (-74 less 30), and the ad button at -134:
  // the line runs from -106 to -128.
  Text* tip = Label(b, "TipAdLoading", "Ad loading...", 17, TOP, {0, -106}, {440, 22}, ACCENT);
  // A stripe running under the line while the ad loads.
  Image* track = Plain(tip->transform(), "LoadingTrack", BOTTOM, {0, -4}, {300, 4}, Color::Hex(0x2a3342));
  // The mask clips the glow to the 300-wide track, so the glow vanishes at the ends instead of
  // running out over the box.
  track->gameObject()->AddComponent<RectMask2D>();
  GameObject* stripe = Node(track->transform(), "Stripe", CENTER, {0, 0}, {300, 4});
  Plain(stripe->transform(), "Glow", CENTER, {0, 0}, {90, 4}, ACCENT);
  // The bar moves the stripe node, not the glow: the glow is 90 wide in the middle of a stripe as
  // wide as the track and travels with its parent.
  track->gameObject()->AddComponent<RunningBar>()->bar = Rect(stripe);
  hud.revive = shade->gameObject()->AddComponent<RevivePanelSingle>();
  hud.revive->tipAdLoading = tip->gameObject();
  // The hook outlives this function and may outlive the label, so it holds a Ref and skips the
  // write once the label is gone.
  Ref<Text> priceRef(price);
  hud.revive->hooks.setPriceText = [priceRef](const std::string& s) {
    if (Text* t = priceRef.get()) t->setText(s);
  };
  // Comes after the hook is in place, since that is the panel's way to its price label. The amount
  // agrees with the "20" the label starts with.
  hud.revive->SetMoney(20);
  auto* nav = shade->gameObject()->AddComponent<NavigationScope>();
  nav->closable = false;  // the player answers: revive or give up
  nav->firstSelected = hud.reviveAdButton;
  hud.revivePanel->SetActive(false);
}

// The PauseMenu component sits on the root, which stays active, and the shade under it is what
// gets hidden. On the shade, the component would be switched off together with the menu it has to
// open.
void BuildPauseMenu(RaceHud& hud, Transform* root) {
  hud.pauseRoot = Node(root, "PauseMenuRoot", STRETCH, {0, 0}, {0, 0});
  hud.pause = hud.pauseRoot->AddComponent<PauseMenu>();
  Image* shade = Plain(hud.pauseRoot->transform(), "PauseMenu", STRETCH, {0, 0}, {0, 0}, Color::Hex(0x000000, 0.6f));
  shade->raycastTarget = true;
  hud.pause->pauseMenu = shade->gameObject();
  Image* box = Panel(shade->transform(), "Box", CENTER, {0, 0}, {560, 430}, PANEL_SOLID);
  Transform* b = box->transform();
  Label(b, "Title", "PAUSED", 52, TOP, {0, -24}, {500, 64}, TEXT, TextAnchor::MiddleCenter, true);
  Label(b, "SteerCaption", "Steering speed", 24, TOP_LEFT, {40, -110}, {300, 36}, DIM, TextAnchor::MiddleLeft);
  hud.steerValueText = Label(b, "SteerValue", "3.7", 26, TOP_RIGHT, {-40, -110}, {120, 36}, TEXT,
                             TextAnchor::MiddleRight, true);
  GameObject* sl = Node(b, "SteerSpeed", TOP, {0, -160}, {480, 28});
  Image* track = sl->AddComponent<Image>();
  track->setColor(Color::Hex(0x2a3342));
  track->setSprite(UiSprite(SPRITE_ROUND));
  track->setType(Image::Type::Sliced);
  // 28 is the track's height. A multiplier of 64/28, about 2.29, draws the sliced corners at 28/64
  // of their size, so a round shape 64 high comes down to exactly the height of the bar. The fill
  // uses the same value to keep its ends in line with the track's.
  track->pixelsPerUnitMultiplier = 64.0f / 28.0f;
  GameObject* fill = Node(sl->transform(), "Fill", STRETCH, {0, 0}, {0, 0});
  Image* fillImg = fill->AddComponent<Image>();
  fillImg->setColor(ACCENT);
  fillImg->setSprite(UiSprite(SPRITE_ROUND));
  fillImg->setType(Image::Type::Sliced);
  fillImg->pixelsPerUnitMultiplier = 64.0f / 28.0f;
  hud.steerSlider = sl->AddComponent<Slider>();
  // The slider resizes this rect to show its value, so the fill starts out stretched over the
  // whole track.
  hud.steerSlider->fillRect = Rect(fill);
  // Bounds of the steering speed a player can pick; the 3.7 shown at first lies inside them.
  hud.steerSlider->setMinValue(1);
  hud.steerSlider->setMaxValue(6);
  GameObject* kb = Node(b, "UseKeyboard", TOP, {0, -210}, {480, 36});
  Label(kb->transform(), "Caption", "Keyboard steering", 24, LEFT, {0, 0}, {300, 36}, DIM, TextAnchor::MiddleLeft);
  Image* check = Panel(kb->transform(), "Check", RIGHT, {0, 0}, {36, 36}, ACCENT);
  hud.keyboardToggle = kb->AddComponent<Toggle>();
  // The toggle shows and hides this box as its tick, so the box itself is the whole on/off sign.
  hud.keyboardToggle->graphic = check;
  // Three buttons 160 wide at -175, 0 and 175 leave gaps of 15 and reach from -255 to 255, inside
  // the box's 280 to either side.
  hud.resumeButton = MakeButton(b, "Resume", "RESUME", BOTTOM, {-175, 30}, {160, 76}, GOOD, 28);
  hud.restartButton = MakeButton(b, "Restart", "RESTART", BOTTOM, {0, 30}, {160, 76}, Color::Hex(0x37474f), 28);
  hud.exitButton = MakeButton(b, "Exit", "EXIT", BOTTOM, {175, 30}, {160, 76}, DANGER, 28);
  auto* nav = shade->gameObject()->AddComponent<NavigationScope>();
  nav->backButton = hud.resumeButton;  // back resumes the race
  nav->firstSelected = hud.resumeButton;
  shade->gameObject()->SetActive(false);
}

void BuildResultPanel(RaceHud& hud, Transform* root) {
  Image* shade = Plain(root, "FinishMenu", STRETCH, {0, 0}, {0, 0}, Color::Hex(0x000000, 0.55f));
  shade->raycastTarget = true;
  hud.finishMenu = shade->gameObject();
  hud.result = shade->gameObject()->AddComponent<GameOverPanel>();
  Image* box = Panel(shade->transform(), "Content", CENTER, {0, 0}, {780, 660}, PANEL_SOLID);
  // The component is on the shade, while content points at the box, so the panel can treat the box
  // apart from the darkened background.
  hud.result->content = box->gameObject();
  Transform* b = box->transform();
  Label(b, "Title", "RACE RESULT", 40, TOP, {0, -26}, {380, 52}, ACCENT, TextAnchor::MiddleCenter, true);

  // The player's balances, labelled, at the panel's top corners.
  Text* coins = CurrencyBox(b, "CoinNode", "COINS", "UI/icon_coin", TOP_LEFT, {20, -18}, kCoinText);
  // The label's parent is the box made by CurrencyBox, so the CoinNode lands on the box and not on
  // the text.
  hud.coins = coins->transform()->parent()->gameObject()->AddComponent<CoinNode>();
  hud.coins->label = coins;
  Text* gems = CurrencyBox(b, "GemNode", "GEMS", "UI/icon_gem", TOP_RIGHT, {-20, -18}, kGemText);
  hud.gems = gems->transform()->parent()->gameObject()->AddComponent<GemNode>();
  hud.gems->label = gems;

  Label(b, "RewardCaption", "REWARD", 18, TOP_RIGHT, {-44, -104}, {160, 24}, DIM, TextAnchor::MiddleRight, true);
  // Rows step down by 44: 38 for the row and 6 of space. A new row means moving the rule, the
  // total and the experience part below.
  hud.totalScore = ResultRow(b, "Score", -132, "TotalScore", nullptr);
  hud.totalDistance = ResultRow(b, "Distance (m)", -176, "TotalDistance", &hud.totalDistanceMoney);
  // Near misses: how many, and the points they made.
  hud.nearMissCount = ResultRow(b, "Near misses", -220, "NearMissCount", &hud.totalNearMissMoney);
  // Holds the points, not the count. It starts at 462, past the count's right edge at 450 (310 +
  // 140), and its y of -223 puts its 32 height on the same middle, -239, as the 38-high row at
  // -220.
  hud.totalNearMiss = Counting(Label(b, "TotalNearMiss", "0", 20, TOP_LEFT, {462, -223}, {84, 32}, DIM,
                                     TextAnchor::MiddleRight));
  hud.nearMissPoints = Label(b, "NearMissPts", "pts", 18, TOP_LEFT, {550, -225}, {40, 30}, DIM, TextAnchor::MiddleLeft);
  hud.totalOverspeed = ResultRow(b, "High speed (s)", -264, "TotalOverspeed", &hud.totalOverspeedMoney);
  hud.totalOppositeDirection = ResultRow(b, "Wrong way (s)", -308, "TotalOppositeDirection",
                                         &hud.totalOppositeDirectionMoney);
  Plain(b, "Rule", TOP, {0, -350}, {700, 2}, Color::Hex(0x3a4456));
  Label(b, "TotalCaption", "TOTAL", 30, TOP_LEFT, {44, -372}, {300, 46}, TEXT, TextAnchor::MiddleLeft, true);
  Icon(b, "TotalCoin", "UI/icon_coin", TOP_RIGHT, {-44, -376}, {40, 40});
  hud.totalMoney = Counting(Label(b, "TotalMoney", "0", 40, TOP_RIGHT, {-92, -370}, {220, 50}, kCoinText,
                                  TextAnchor::MiddleRight, true));
  Label(b, "ExpCaption", "EXPERIENCE", 22, TOP_LEFT, {44, -430}, {300, 34}, DIM, TextAnchor::MiddleLeft);
  // Unlike the figures above, this label gets no CountAnimation, though it does get a slide in the
  // loop below.
  hud.expAdd = Label(b, "ExpAdd", "+0", 28, TOP_RIGHT, {-44, -430}, {200, 38}, GOOD, TextAnchor::MiddleRight, true);
  Image* badge = Panel(b, "LevelNode", TOP_LEFT, {44, -463}, {96, 44}, ACCENT);
  Label(badge->transform(), "Prefix", "Lv.", 20, LEFT, {10, 0}, {40, 40}, Color::Hex(0x1f2937), TextAnchor::MiddleLeft, true);
  auto* level = badge->gameObject()->AddComponent<PlayerLevelNode>();
  level->label = Label(badge->transform(), "Level", "1", 24, LEFT, {46, 0}, {48, 40}, Color::Hex(0x1f2937),
                       TextAnchor::MiddleLeft, true);
  // The bar starts at 158 from the box's left (390 + 58 - 290), 18 past the badge that ends at
  // 140. Both have their middle at -485: -474 less 11, and -463 less 22.
  hud.expBar = Node(b, "ExpBar", TOP, {58, -474}, {580, 22})->AddComponent<ExpBar>();
  hud.expBar->levelNode = badge->gameObject();
  hud.expBar->fillImage = FillBar(hud.expBar->transform(), "ExpFill", STRETCH, {0, 0}, {0, 0}, Color::Hex(0x2a3342), GOOD);
  hud.expBar->progText = Label(hud.expBar->transform(), "ExpText", "0/100", 16, CENTER, {0, 0}, {300, 22});
  hud.garageButton = MakeButton(b, "Garage", "GARAGE", BOTTOM, {-246, 28}, {214, 76}, Color::Hex(0x37474f), 26);
  hud.againButton = MakeButton(b, "PlayAgain", "RACE AGAIN", BOTTOM, {0, 28}, {234, 76}, GOOD, 26);
  hud.doubleButton = MakeButton(b, "Double", "", BOTTOM, {246, 28}, {214, 76}, ACCENT, 24);
  AddPictogram(hud.doubleButton->transform(), "PlayIcon", Pictogram::Play, LEFT, {16, 2}, 28, TEXT);
  Label(hud.doubleButton->transform(), "Caption", "x2 COINS", 24, CENTER, {12, 2}, {170, 40}, TEXT,
        TextAnchor::MiddleCenter, true);
  hud.result->doubleButton = hud.doubleButton->gameObject();
  Text* noReward = Label(b, "NoRewardHint", "No reward this time", 20, BOTTOM, {0, 112}, {500, 28}, DIM);
  hud.result->noRewardHint = noReward->gameObject();
  // Gives the figures their slide but doesn't start it, so they don't move as soon as the panel is
  // shown. The "pts" label is left out and stays still.
  for (Text* t : {hud.totalScore, hud.totalDistance, hud.nearMissCount, hud.totalNearMiss, hud.totalOverspeed,
                  hud.totalOppositeDirection, hud.totalDistanceMoney, hud.totalNearMissMoney, hud.totalOverspeedMoney,
                  hud.totalOppositeDirectionMoney, hud.totalMoney, hud.expAdd})
    Slides(t->gameObject(), ButtonSlideAnimation::SlideFrom::Right, false);
  auto* nav = shade->gameObject()->AddComponent<NavigationScope>();
  nav->closable = false;  // the race is over: home or another race
  nav->firstSelected = hud.againButton;
  hud.finishMenu->SetActive(false);
}

}  // namespace vq::content
