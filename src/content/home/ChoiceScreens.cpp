/*
 * Builds the mode screen and the scenery screen from shared pieces: a screen frame, a clipped row,
 * picture cards and icon tiles. The helpers return raw pointers to the parts they made, and the
 * screen builders hand these to item components that show choice and lock state. Presses travel
 * from a card or tile through BindCard to its item's OnClick. Both builders write their buttons
 * into one ChoiceScreens and return their selector. The screens are hidden last, once everything
 * is wired.
 */
#include "content/home/ChoiceScreens.h"

#include "content/home/HomeWidgets.h"
#include "content/ui/HomeSprites.h"
#include "content/ui/UiSprites.h"
#include "game/config/RacingGameConfig.h"
#include "game/frontend/ChoiceItem.h"
#include "game/frontend/ChoiceSelectors.h"
#include "game/frontend/RowScroll.h"
#include "game/ui/NavigationScope.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Slider.h"

namespace vq::content {
namespace {

using namespace home;

// Taken from RowScroll so that the spacing of the cards and the width used for scrolling cannot
// drift apart.
constexpr float kSlot = RowScroll::ITEM_WIDTH;
constexpr float kRowHeight = 350;

// The two rectangles a selector needs: the fixed window that clips, and the wider strip that moves
// inside it.
struct Row {
  RectTransform* view = nullptr;
  RectTransform* content = nullptr;
};

/// A clipped row across the screen whose content is scrolled sideways by the selector.
Row ScrollRow(Transform* parent, float top, int count) {
  Row r;
  GameObject* view = CreateUIObject("ScrollView", parent);
  r.view = EnsureRectTransform(view);
  // Anchored along the parent's top edge, so the width follows the screen and the delta of -80
  // leaves 40 units at either side. A negative top moves the row down.
  r.view->setAnchors({0, 1}, {1, 1});
  r.view->setPivot({0.5f, 1});
  r.view->setSizeDelta({-80, kRowHeight});
  r.view->setAnchoredPosition({0, top});
  view->AddComponent<RectMask2D>();
  GameObject* content = CreateUIObject("Content", view->transform());
  r.content = EnsureRectTransform(content);
  // Anchor and pivot sit on the left edge, so position 0 shows the first card and a negative x
  // brings later cards into view.
  r.content->setAnchors({0, 0.5f}, {0, 0.5f});
  r.content->setPivot({0, 0.5f});
  // One slot of width per card; a count that is too small would leave the last cards outside the
  // strip.
  r.content->setSizeDelta({kSlot * static_cast<float>(count), kRowHeight});
  r.content->setAnchoredPosition({0, 0});
  return r;
}

/// The parts every card of a row has: the slot, the card button, the picture, the title and a footer.
struct Card {
  // The slot is a full scroll step wide and carries the item component; the button inside it is
  // narrower, which makes the gap between cards.
  GameObject* slot = nullptr;
  Button* button = nullptr;
  Image* footer = nullptr;
  GameObject* lock = nullptr;
  GameObject* shade = nullptr;
  Text* lockText = nullptr;
};

/// A dark veil over a whole card, under its lock badge.
GameObject* LockShade(Transform* card) {
  Image* shade = MakeImage(card, "LockShade", Color::Hex(0x05070C, 0.62f), SPRITE_ROUND);
  shade->setType(Image::Type::Sliced);
  // The veil covers the whole button, so it must let presses through; otherwise a locked card
  // would never reach its item's OnClick.
  shade->raycastTarget = false;
  shade->rectTransform()->StretchToParent();
  return shade->gameObject();
}

// Makes the card at position index, counted from 0. It sets the looks alone: the caller adds the
// item component and binds the button.
Card PictureCard(Transform* content, int index, const std::string& name, const std::string& picture, const std::string& title,
                 const std::string& line) {
  Card c;
  c.slot = CreateUIObject(name, content);
  // Half a slot is added because the position is the slot's middle: card 0 is centred at 0.5 slots
  // and card 2 at 2.5, so the slots fill the strip from its left edge without gaps.
  Place(c.slot, {0, 0.5f}, {kSlot * (static_cast<float>(index) + 0.5f), 0}, {kSlot, kRowHeight});
  c.button = MakeButton(c.slot->transform(), "Card", "", kCard, {410, 310});
  Place(c.button->gameObject(), {0.5f, 0.5f}, {0, 12}, {410, 300});
  Image* art = MakeImage(c.button->transform(), "Picture", Color::white(), picture);
  art->raycastTarget = false;
  Place(art->gameObject(), {0.5f, 1}, {0, -8}, {394, 222}, {0.5f, 1});
  Text* t = MakeText(c.button->transform(), "Title", title, 32, palette::text, TextAnchor::MiddleLeft);
  t->setFontStyle(FontStyle::Bold);
  Place(t->gameObject(), {0, 0}, {18, 40}, {370, 40}, {0, 0});
  Text* l = MakeText(c.button->transform(), "Line", line, 20, palette::muted, TextAnchor::MiddleLeft);
  Place(l->gameObject(), {0, 0}, {18, 12}, {370, 28}, {0, 0});
  // The footer belongs to the slot, not the button, so it lies below the card and the veil does
  // not darken it. The card is raised by 12 to make room.
  c.footer = MakeImage(c.slot->transform(), "Footer", palette::accent, SPRITE_ROUND);
  c.footer->setType(Image::Type::Sliced);
  c.footer->raycastTarget = false;
  Place(c.footer->gameObject(), {0.5f, 0}, {0, 8}, {300, 9}, {0.5f, 0});
  // Later siblings are drawn on top, so the veil comes after the picture and texts, and the badge
  // after the veil to stay bright.
  c.shade = LockShade(c.button->transform());
  c.lock = LockBadge(c.button->transform(), {1, 1}, {-70, -38}, 48, c.lockText);
  return c;
}

/// A small tile with an icon and a label, a check mark when chosen and a lock badge.
struct Tile {
  Button* button = nullptr;
  Image* icon = nullptr;
  GameObject* mark = nullptr;
  GameObject* lock = nullptr;
  GameObject* shade = nullptr;
  Text* lockText = nullptr;
};

// Here pos is the tile's top left corner measured from the parent's top left, so y is negative
// going down. The tile is returned without an item; the caller chooses which object carries it.
Tile IconTile(Transform* parent, const std::string& name, const std::string& icon, const std::string& label, Vector2 pos,
              Vector2 size) {
  Tile t;
  t.button = MakeButton(parent, name, "", kCard, size);
  Place(t.button->gameObject(), {0, 1}, pos, size, {0, 1});
  t.icon = MakeImage(t.button->transform(), "Icon", Color::white(), icon);
  t.icon->raycastTarget = false;
  t.icon->setPreserveAspect(true);
  // The icon's box is a square sized from the tile's height: a 140 high tile gives 86.8 units.
  // Preserving the aspect keeps pictures that are not square from being distorted in it.
  Place(t.icon->gameObject(), {0.5f, 1}, {0, -8}, {size.y * 0.62f, size.y * 0.62f}, {0.5f, 1});
  Text* l = MakeText(t.button->transform(), "Label", label, 20, palette::text);
  l->setFontStyle(FontStyle::Bold);
  l->setHorizontalOverflow(HorizontalWrapMode::Overflow);
  Place(l->gameObject(), {0.5f, 0}, {0, 14}, {size.x, 26}, {0.5f, 0});
  Image* mark = MakeImage(t.button->transform(), "SelectedMark", kGood, SPRITE_CIRCLE);
  mark->raycastTarget = false;
  Place(mark->gameObject(), {1, 1}, {-6, -6}, {34, 34}, {1, 1});
  Image* check = MakeImage(mark->transform(), "Check", Color::white(), SPRITE_CHECK);
  check->raycastTarget = false;
  check->rectTransform()->StretchToParent();
  t.mark = mark->gameObject();
  t.shade = LockShade(t.button->transform());
  t.lock = LockBadge(t.button->transform(), {0.5f, 0.5f}, {0, 6}, 40, t.lockText);
  return t;
}

// Makes the full-screen background with its title and hands the back button out through the
// reference. The same button goes to the NavigationScope, so both routes back share one handler.
// The first selected button is set later by the caller, since it does not exist yet.
GameObject* Screen(Transform* parent, const std::string& name, const std::string& title, Button*& back) {
  Image* bg = MakeImage(parent, name, Color::Hex(0x0B1220));
  bg->rectTransform()->StretchToParent();
  Transform* root = bg->transform();
  back = IconButton(root, "BackButton", "UI/Home/back", "", {0, 1}, {62, -56}, 76);
  Heading(root, "Title", title, 48, {0, 1}, {120, -56}, {700, 70});
  auto* nav = bg->gameObject()->AddComponent<NavigationScope>();
  nav->backButton = back;
  return bg->gameObject();
}

// Works with any item type that has OnClick. The item may sit on a different object from the
// button, as the direction items do, so it is looked up through a Ref at the press and a missing
// one is ignored.
template <class Item>
void BindCard(Button* b, Item* item) {
  b->onClick.AddListener([ref = Ref<Item>(item)] {
    if (Item* i = ref.get()) i->OnClick();
  });
}

// ENDLESS has no case of its own and takes the default line, as would any mode added without one.
const char* ModeLine(SinglePlayMode m) {
  switch (m) {
    case SinglePlayMode::TIME: return "Stay fast to keep the clock running";
    case SinglePlayMode::DISTANCE: return "First past 10 km";
    case SinglePlayMode::MARATHON: return "The long one: 42.19 km";
    case SinglePlayMode::FREE: return "Open road, no traffic";
    default: return "Ride as far as you can";
  }
}

const char* SceneLine(PlaySceneType s) {
  switch (s) {
    case PlaySceneType::Desert: return "Sand, cactus and a burning sun";
    case PlaySceneType::City: return "Towers and neon along the freeway";
    case PlaySceneType::Mountain: return "Snowy peaks and mountain passes";
    case PlaySceneType::Seashore: return "Palms and sea breeze by the coast";
    default: return "Pine woods and green hills";
  }
}

// Anything but TWO and REVERSE is labelled ONE-WAY, so a new direction needs its own case here.
const char* WayLabel(WayDireMode w) {
  switch (w) {
    case WayDireMode::TWO: return "TWO-WAY";
    case WayDireMode::REVERSE: return "ONCOMING";
    default: return "ONE-WAY";
  }
}

const char* WeatherLabel(WeatherMode w) {
  switch (w) {
    case WeatherMode::SUNSET: return "SUNSET";
    case WeatherMode::NIGHT: return "NIGHT";
    case WeatherMode::FOGGY: return "FOG";
    case WeatherMode::RAINY: return "RAIN";
    case WeatherMode::SNOWY: return "SNOW";
    default: return "NOON";
  }
}

// Fills modeBack and next in out and returns the selector. Each mode becomes a card in the
// scrolled row, in the order of the array, with the direction tiles below.
SingleModeSelect* ModeScreen(Transform* parent, ChoiceScreens& out) {
  GameObject* screen = Screen(parent, "ModeSelect", "SELECT MODE", out.modeBack);
  auto* select = screen->AddComponent<SingleModeSelect>();
  const SinglePlayMode modes[] = {SinglePlayMode::ENDLESS, SinglePlayMode::TIME, SinglePlayMode::DISTANCE,
                                  SinglePlayMode::MARATHON, SinglePlayMode::FREE};
  // The strip's width comes from the array's size, so adding a mode to the array also makes room
  // for its card.
  Row row = ScrollRow(screen->transform(), -110, static_cast<int>(std::size(modes)));
  select->scrollView = row.view;
  select->content = row.content;
  int i = 0;
  for (SinglePlayMode m : modes) {
    // The configuration's word picks the card's picture. A mode without a word falls back to the
    // endless picture instead of failing on an empty optional.
    const std::string word = RacingGameConfig::singleMode2Str(Code(m)).value_or("endless");
    Card c = PictureCard(row.content, i++, "Mode_" + EnumName(m), "UI/Level/card_" + word,
                         RacingGameConfig::singleLevelName(Code(m)), ModeLine(m));
    auto* item = c.slot->AddComponent<SelectSingleModeItem>();
    item->singleMode = m;
    item->footer = c.footer;
    item->lockNode = c.lock;
    item->lockShade = c.shade;
    item->lockLevelTxt = c.lockText;
    BindCard(c.button, item);
  }
  // The direction items listen from outside their row, so they still hear the mode change that shows
  // the row again after free ride hid it.
  GameObject* holders = CreateUIObject("WayItems", screen->transform());
  GameObject* traffic = CreateUIObject("TrafficRow", screen->transform());
  Place(traffic, {0, 0}, {40, 24}, {900, 190}, {0, 0});
  Heading(traffic->transform(), "Title", "TRAFFIC", 28, {0, 1}, {0, -18}, {300, 36});
  float x = 0;
  for (WayDireMode w : ALL_WAY_DIRE_MODES) {
    // Tiles are 220 wide and step by 240, which leaves 20 units between them: the first starts at
    // 0, the second at 240.
    Tile t = IconTile(traffic->transform(), "Way_" + EnumName(w), "UI/Way/" + EnumName(w), WayLabel(w), {x, -44}, {220, 140});
    x += 240;
    auto* item = CreateUIObject("WayItem_" + EnumName(w), holders->transform())->AddComponent<WayItem>();
    item->wayMode = w;
    // All direction items share the same row as their root, while they themselves live under the
    // holders object and stay active when the row is hidden.
    item->root = traffic;
    item->icon = t.icon;
    item->selectedMark = t.mark;
    item->lockNode = t.lock;
    item->lockShade = t.shade;
    item->lockLevelTxt = t.lockText;
    // The item is not on the tile, so it has to be told which transform is the visible body.
    item->body = t.button->transform();
    BindCard(t.button, item);
  }
  out.next = WideButton(screen->transform(), "NextButton", "UI/Home/play", "NEXT", palette::accent, {1, 0}, {-28, 28},
                        {280, 104}, 44);
  screen->GetComponent<NavigationScope>()->firstSelected = out.next;
  return select;
}

// Follows the pattern of ModeScreen, with one card per scene and a weather row below, then adds
// the loading overlay and gives it to the selector.
SingleSceneSelect* SceneScreen(Transform* parent, ChoiceScreens& out) {
  GameObject* screen = Screen(parent, "SceneSelect", "SELECT SCENE", out.sceneBack);
  auto* select = screen->AddComponent<SingleSceneSelect>();
  Row row = ScrollRow(screen->transform(), -110, static_cast<int>(ALL_PLAY_SCENES.size()));
  select->scrollView = row.view;
  select->content = row.content;
  int i = 0;
  for (PlaySceneType scene : ALL_PLAY_SCENES) {
    const std::string name = EnumName(scene);
    Card c = PictureCard(row.content, i++, "Scene_" + name, "UI/Scene/" + name, name, SceneLine(scene));
    auto* item = c.slot->AddComponent<SingleSceneSelectItem>();
    item->singleScene = scene;
    item->footer = c.footer;
    item->lockNode = c.lock;
    item->lockShade = c.shade;
    item->lockLevelTxt = c.lockText;
    BindCard(c.button, item);
  }
  GameObject* weathers = CreateUIObject("WeatherRow", screen->transform());
  Place(weathers, {0, 0}, {40, 24}, {1000, 190}, {0, 0});
  Heading(weathers->transform(), "Title", "WEATHER", 28, {0, 1}, {0, -18}, {300, 36});
  float x = 0;
  for (WeatherMode w : ALL_WEATHERS) {
    // A step of 146 with tiles 132 wide leaves 14 units between them. A sixth tile would run from
    // 730 to 862, still inside the 1000 wide row.
    Tile t = IconTile(weathers->transform(), "Weather_" + EnumName(w), "UI/Weather/" + EnumName(w), WeatherLabel(w),
                      {x, -44}, {132, 140});
    x += 146;
    // Unlike the direction items, a weather item sits on its own tile, so it needs no separate
    // root or body.
    auto* item = t.button->gameObject()->AddComponent<WeatherItem>();
    item->weatherMode = w;
    item->selectedMark = t.mark;
    item->lockNode = t.lock;
    item->lockShade = t.shade;
    item->lockLevelTxt = t.lockText;
    BindCard(t.button, item);
  }
  out.start = WideButton(screen->transform(), "StartButton", "UI/Home/play", "START", palette::accent, {1, 0}, {-28, 28},
                         {280, 104}, 44);
  screen->GetComponent<NavigationScope>()->firstSelected = out.start;

  // The loading overlay covers everything and takes no keys while the race loads.
  Image* loading = MakeImage(screen->transform(), "Loading", Color::Hex(0x05070C, 0.96f));
  loading->rectTransform()->StretchToParent();
  loading->gameObject()->AddComponent<NavigationScope>()->closable = false;
  Heading(loading->transform(), "Title", "LOADING", 56, {0.5f, 0.5f}, {0, 70}, {600, 80}, TextAnchor::MiddleCenter);
  Slider* bar = MakeSlider(loading->transform(), "LoadingBar", {760, 30});
  Place(bar->gameObject(), {0.5f, 0.5f}, {0, -10}, {760, 30});
  // The bar counts in percent: a value of 50 fills half of it, and a fraction from 0 to 1 must be
  // multiplied by 100 first.
  bar->setMinValue(0);
  bar->setMaxValue(100);
  // Sets the start value without calling change listeners. The slider is for display, so input is
  // turned off and the handle, if it has one, is hidden.
  bar->SetValueWithoutNotify(0);
  bar->setInteractable(false);
  if (RectTransform* h = bar->handleRect.get()) h->gameObject()->SetActive(false);
  loading->gameObject()->SetActive(false);
  select->loading = loading->gameObject();
  select->LoadingBar = bar;
  return select;
}

}  // namespace

// The parent must outlive the use of the returned pointers, which refer to objects in its tree.
// Nothing is visible until a caller activates a screen.
ChoiceScreens BuildChoiceScreens(Transform* parent) {
  ChoiceScreens s;
  // The builder writes the buttons into s through the reference, and its return value goes to a
  // different field, so neither overwrites the other.
  s.modeSelect = ModeScreen(parent, s);
  s.sceneSelect = SceneScreen(parent, s);
  s.modeSelect->gameObject()->SetActive(false);
  s.sceneSelect->gameObject()->SetActive(false);
  return s;
}

}  // namespace vq::content
