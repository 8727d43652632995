/*
 * Builds the home scene's canvas: a main view with its buttons, balances and garage nodes, and an
 * empty layer above it for panels. BuildHomeScreen passes one HomeScreen through the section
 * builders, which store in it the parts that other code has to reach. Components such as GemNode
 * and NickName are attached to the parts they update. No press handlers are bound here. Creation
 * order matters, since later siblings are drawn over earlier ones.
 */
#include "content/home/HomeScreenLayout.h"

#include "content/home/HomeWidgets.h"
#include "content/ui/HomeSprites.h"
#include "content/ui/UiSprites.h"
#include "game/data/DataPlayer.h"
#include "game/frontend/ProfileDisplays.h"
#include "game/race/hud/CurrencyNodes.h"
#include "game/ui/NavigationScope.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiAnimation.h"

namespace vq::content {
namespace {

using namespace home;

/// Avatar, nickname, level badge and experience bar in one button that opens the profile.
Button* ProfileChip(Transform* root) {
  // The pictures and bars inside the chip are no raycast targets, so a press on them still lands
  // on this button.
  Button* chip = MakeButton(root, "ProfileButton", "", Color::Hex(0x0F172A, 0.85f), {360, 92});
  Place(chip->gameObject(), {0, 1}, {20, -14}, {360, 92}, {0, 1});
  Transform* c = chip->transform();
  Image* ring = MakeImage(c, "AvatarRing", palette::accent, SPRITE_CIRCLE);
  ring->raycastTarget = false;
  Place(ring->gameObject(), {0, 0.5f}, {10, 2}, {78, 78}, {0, 0.5f});
  Image* avatar = MakeImage(ring->transform(), "Avatar", Color::white(), "UI/Avatar/1");
  avatar->raycastTarget = false;
  // A 70 unit avatar centred in the 78 unit ring leaves a rim of 4 units all round.
  Place(avatar->gameObject(), {0.5f, 0.5f}, {0, 0}, {70, 70});
  Text* name = MakeText(c, "NickName", "", 26, palette::text, TextAnchor::MiddleLeft);
  name->gameObject()->AddComponent<NickName>()->text = name;
  avatar->gameObject()->AddComponent<Avatar>()->image = avatar;
  name->setFontStyle(FontStyle::Bold);
  // A long nickname is drawn smaller rather than cut after its first line.
  name->setBestFit(true, 14);
  Place(name->gameObject(), {0, 1}, {102, -14}, {240, 34}, {0, 1});

  Image* badge = MakeImage(c, "LevelBadge", palette::accent, SPRITE_ROUND);
  badge->setType(Image::Type::Sliced);
  badge->raycastTarget = false;
  Place(badge->gameObject(), {0, 0}, {102, 14}, {86, 34}, {0, 0});
  Text* lv = MakeText(badge->transform(), "Prefix", "Lv.", 20, Color::Hex(0x1F2937), TextAnchor::MiddleLeft);
  lv->setFontStyle(FontStyle::Bold);
  Place(lv->gameObject(), {0, 0.5f}, {10, 1}, {40, 30}, {0, 0.5f});
  // The number is a text of its own beside the fixed prefix, so PlayerLevelNode is given a label
  // that holds the level alone.
  Text* level = MakeText(badge->transform(), "Level", "1", 22, Color::Hex(0x1F2937), TextAnchor::MiddleLeft);
  level->setFontStyle(FontStyle::Bold);
  Place(level->gameObject(), {0, 0.5f}, {42, 1}, {44, 30}, {0, 0.5f});
  auto* levelNode = badge->gameObject()->AddComponent<PlayerLevelNode>();
  levelNode->label = level;

  Image* back = MakeImage(c, "ExpBar", Color::Hex(0x334155), SPRITE_ROUND);
  back->setType(Image::Type::Sliced);
  back->raycastTarget = false;
  // The badge ends at 102 + 86 = 188, so the bar starts 10 units after it and ends at 344, inside
  // the 360 wide chip.
  Place(back->gameObject(), {0, 0}, {198, 24}, {146, 14}, {0, 0});
  Image* fill = MakeImage(back->transform(), "Fill", Color::Hex(0x38BDF8));
  fill->raycastTarget = false;
  fill->rectTransform()->StretchToParent();
  fill->setType(Image::Type::Filled);
  fill->setFillMethod(Image::FillMethod::Horizontal);
  auto* bar = back->gameObject()->AddComponent<ExpBar>();
  bar->fillImage = fill;
  // The bar is also given the badge object, which is why the badge has to be built before it.
  bar->levelNode = badge->gameObject();
  return chip;
}

// The band is made first so that the chip, balances and buttons are drawn over it. Its anchors
// span the top edge, so a width delta of 0 means the full width.
void TopBar(Transform* root, HomeScreen& s) {
  Image* band = MakeImage(root, "TopBand", Color::Hex(0x05070C, 0.55f));
  band->raycastTarget = false;
  RectTransform* rt = band->rectTransform();
  rt->setAnchors({0, 1}, {1, 1});
  rt->setPivot({0.5f, 1});
  rt->setSizeDelta({0, 120});
  rt->setAnchoredPosition({0, 0});
  s.profile = ProfileChip(root);
  s.settings = IconButton(root, "SettingsButton", "UI/Home/settings", "", {1, 1}, {-58, -58}, 76);
  Counter gems = CounterPill(root, "Gems", "UI/icon_gem", {1, 1}, {-118, -28}, 240);
  gems.root->AddComponent<GemNode>()->label = gems.value;
  s.gemPlus = gems.plus;
  // The gem pill reaches from -118 to -358, measured from the right edge, so placing the coins at
  // -378 keeps 20 units between them. Widening the gem pill means moving this one.
  Counter coins = CounterPill(root, "Coins", "UI/icon_coin", {1, 1}, {-378, -28}, 270);
  coins.root->AddComponent<CoinNode>()->label = coins.value;
  s.coinPlus = coins.plus;
  s.update = WideButton(root, "UpdateButton", "UI/Home/update", "UPDATE", Color::Hex(0x2563EB), {1, 1}, {-20, -112},
                        {196, 60}, 26);
}

// The buttons are 104 units high and step down by 124, from 110 to -14 to -138, which leaves 20
// units between them.
void SideButtons(Transform* root, HomeScreen& s) {
  s.loginReward = IconButton(root, "LoginRewardButton", "UI/Home/gift", "DAILY", {0, 0.5f}, {84, 110}, 104);
  s.rank = IconButton(root, "RankButton", "UI/Home/leaderboard", "RANKING", {0, 0.5f}, {84, -14}, 104);
  s.achieve = IconButton(root, "AchieveButton", "UI/Home/achievements", "AWARDS", {0, 0.5f}, {84, -138}, 104);
}

void BottomButtons(Transform* root, HomeScreen& s) {
  s.garage = WideButton(root, "GarageButton", "UI/Home/garage", "GARAGE", Color::Hex(0x334155), {0, 0}, {28, 28}, {270, 100}, 36);
  // Takes exactly the same rectangle as the garage button, so showing one calls for hiding the
  // other.
  s.endEdit = WideButton(root, "EndEditButton", "UI/Home/back", "DONE", Color::Hex(0x334155), {0, 0}, {28, 28}, {270, 100}, 36);
  s.play = WideButton(root, "PlayButton", "UI/Home/play", "PLAY", palette::accent, {1, 0}, {-28, 28}, {360, 124}, 58);
  auto* pulse = s.play->gameObject()->AddComponent<UiAnimation>();
  pulse->AddClip(MakePulseClip("Pulse", 1.05f, 1.6f, true));
  // Has to match the name given to the clip in the line above, because the animation is looked up
  // by it when the button is enabled.
  pulse->playOnEnable = "Pulse";
  // The play button ends at 28 + 124 = 152, so this one sits 16 units above it.
  s.buyDress = WideButton(root, "BuyDressButton", "UI/icon_gem", "30", kGood, {1, 0}, {-28, 168}, {200, 80}, 36);

  s.bikeName = MakeText(root, "BikeName", "", 40, palette::text);
  s.bikeName->setFontStyle(FontStyle::Bold);
  Place(s.bikeName->gameObject(), {0.5f, 0}, {0, 48}, {520, 56});
  s.fpsText = MakeText(root, "Fps", "", 18, palette::muted);
  // Under the top band, clear of the balances in it.
  Place(s.fpsText->gameObject(), {0.5f, 1}, {0, -124}, {120, 24}, {0.5f, 1});
}

/// The bike list and the upgrade rows of the garage's editing view.
void EditingNodes(Transform* root, HomeScreen& s) {
  // Starts at 310 because the garage button ends at 298. Both nodes get just a title here and are
  // handed out through s for their contents.
  Image* cars = MakePanel(root, "CarsNode", kPanel);
  Place(cars->gameObject(), {0, 0}, {310, 146}, {540, 150}, {0, 0});
  Heading(cars->transform(), "Title", "BIKES", 26, {0, 1}, {20, -22}, {300, 34});
  s.carsNode = cars->gameObject();
  Image* ups = MakePanel(root, "UpgradesNode", kPanel);
  Place(ups->gameObject(), {1, 0.5f}, {-24, 40}, {380, 330}, {1, 0.5f});
  Heading(ups->transform(), "Title", "UPGRADES", 26, {0, 1}, {20, -22}, {300, 34});
  s.upgradesNode = ups->gameObject();
}

}  // namespace

// Returns plain pointers into the canvas it creates; they are valid as long as that canvas lives.
HomeScreen BuildHomeScreen() {
  HomeScreen s;
  s.canvas = CreateCanvas("HomeCanvas");
  GameObject* view = CreateUIObject("MainView", s.canvas->transform());
  EnsureRectTransform(view)->StretchToParent();
  s.mainView = view;
  Transform* root = view->transform();
  TopBar(root, s);
  SideButtons(root, s);
  // Made before the bottom buttons, so that those are drawn on top where they meet the editing
  // panels.
  EditingNodes(root, s);
  BottomButtons(root, s);
  auto* nav = view->AddComponent<NavigationScope>();
  // The home view is the base of the scene, so a back action must not close it. The play button
  // exists by now, so the first selection is not null.
  nav->closable = false;
  nav->firstSelected = s.play;
  // Added after the main view, so panels parented here cover the home screen.
  GameObject* layer = CreateUIObject("Panels", s.canvas->transform());
  EnsureRectTransform(layer)->StretchToParent();
  s.panelLayer = layer->transform();
  return s;
}

}  // namespace vq::content
