/*
 * Builds the garage's editing screen inside the nodes that the caller hands in and wires it to the
 * game's controllers. BuildGarageViews empties the two nodes, then has the helpers above it add
 * the bike list, buy button, upgrade rows and restyling lists. BikeSelect and the restyling
 * controllers go on slots.host, not on the nodes, because the nodes are switched off with the
 * editing view. Pointers to these controllers are stored both in the home context and in the
 * returned GarageViews.
 */
#include "content/garage/GarageViews.h"

#include "content/garage/GarageWidgets.h"
#include "content/ui/UiSprites.h"
#include "game/garage/BikeDecalGroups.h"
#include "game/garage/BikeDecorItems.h"
#include "game/garage/BikeDecorTab.h"
#include "game/garage/BikeDecors.h"
#include "game/garage/BikeSelect.h"
#include "game/frontend/HomeContext.h"
#include "game/garage/MouseOrbit.h"
#include "game/garage/OrbitDragArea.h"
#include "game/garage/UpgradeProgressItem.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/LayoutGroup.h"

namespace vq::content {
namespace {

using namespace garage;

/// Empties a node the menu gave us and makes it a see-through layer over the whole screen.
void MakeLayer(GameObject* node) {
  // Iterates over a copy, since destroying a child changes the node's own child list.
  for (Transform* c : std::vector<Transform*>(node->transform()->children())) DestroyImmediate(c->gameObject());
  if (auto* img = node->GetComponent<Image>()) img->setEnabled(false);
  Fill(node);
}

Button* Arrow(Transform* parent, const std::string& name, const char* glyph, Vector2 anchor, Vector2 pos, Vector2 size) {
  Button* b = MakeButton(parent, name, glyph, kCardEdge, size);
  Place(b->gameObject(), anchor, pos, size, anchor);
  return b;
}

struct Strip {
  Button* prev = nullptr;
  Button* next = nullptr;
  RectTransform* view = nullptr;
  RectTransform* content = nullptr;
};

Strip BikeStrip(Transform* layer) {
  Image* strip = MakePanel(layer, "BikeStrip", kPanel);
  RectTransform* rt = EnsureRectTransform(strip->gameObject());
  rt->setAnchors({0, 0}, {1, 0});
  rt->setPivot({0.5f, 0});
  // Leaves 310 free on the left and 400 on the right for the menu's buttons. On a layer 1920 wide
  // the strip is 1210 wide with its middle at 915, so it runs from 310 to 1520.
  rt->setSizeDelta({-(310 + 400), 170});
  rt->setAnchoredPosition({(310 - 400) / 2.0f, 18});
  Strip s;
  s.prev = Arrow(strip->transform(), "PrevBike", "<", {0, 0.5f}, {8, 0}, {50, 120});
  s.next = Arrow(strip->transform(), "NextBike", ">", {1, 0.5f}, {-8, 0}, {50, 120});
  Image* view = MakeImage(strip->transform(), "BikeList", Color(0, 0, 0, 0));
  view->raycastTarget = false;
  // The side insets of 64 clear the arrows, which end 8 + 50 = 58 from the edge. The 10 above and
  // below leave 150 of the 170, the height of one bike entry.
  s.view = Fill(view->gameObject(), 64, 10, 64, 10);
  view->gameObject()->AddComponent<RectMask2D>();
  GameObject* content = CreateUIObject("Content", view->transform());
  s.content = EnsureRectTransform(content);
  s.content->setAnchors({0, 0.5f}, {0, 0.5f});
  s.content->setPivot({0, 0.5f});
  s.content->setSizeDelta({0, 150});
  s.content->setAnchoredPosition({0, 0});
  auto* row = content->AddComponent<LayoutGroup>();
  row->axis = LayoutGroup::Axis::Horizontal;
  row->fitContent = true;
  row->controlChildCrossSize = false;
  return s;
}

/// The buy button with the bike's price, over the list.
Button* BuyBikeButton(Transform* layer, Text*& price) {
  Button* b = MakeButton(layer, "BuyBike", "", kGood, {300, 66});
  Place(b->gameObject(), {0.5f, 0.5f}, {-330, -10}, {300, 66});
  // The button's own caption is hidden, because the word, coin and price below are laid out side
  // by side instead.
  b->transform()->Find("Text")->gameObject()->SetActive(false);
  Text* buy = MakeText(b->transform(), "Caption", "BUY", 30, palette::text, TextAnchor::MiddleLeft);
  buy->setFontStyle(FontStyle::Bold);
  Place(buy->gameObject(), {0, 0.5f}, {22, 2}, {90, 50}, {0, 0.5f});
  Image* coin = MakeImage(b->transform(), "Coin", Color::white(), "UI/icon_coin");
  coin->raycastTarget = false;
  Place(coin->gameObject(), {0, 0.5f}, {108, 1}, {34, 34}, {0, 0.5f});
  price = MakeText(b->transform(), "Price", "0", 30, palette::text, TextAnchor::MiddleLeft);
  price->setFontStyle(FontStyle::Bold);
  Place(price->gameObject(), {0, 0.5f}, {150, 2}, {140, 50}, {0, 0.5f});
  return b;
}

GameObject* Upgrades(GameObject* node) {
  Image* panel = MakePanel(node->transform(), "UpgradesPanel", kPanel);
  // The decor panel above starts at -112 and is 142 high, so it ends at -254; -262 leaves a gap of
  // 8.
  Place(panel->gameObject(), {1, 1}, {-24, -262}, {400, 292}, {1, 1});
  Text* title = MakeText(panel->transform(), "Title", "UPGRADES", 22, palette::accent, TextAnchor::MiddleLeft);
  title->setFontStyle(FontStyle::Bold);
  Place(title->gameObject(), {0, 1}, {18, -8}, {300, 30}, {0, 1});
  const std::pair<BikeUpgradeType, const char*> rows[] = {{BikeUpgradeType::ACCELERATOIN, "ACCELERATION"},
                                                          {BikeUpgradeType::MAX_SPEED, "TOP SPEED"},
                                                          {BikeUpgradeType::HANDLING, "HANDLING"},
                                                          {BikeUpgradeType::BRAKE, "BRAKE"},
                                                          {BikeUpgradeType::NITRO, "NITRO"}};
  float y = -42;
  for (auto [type, label] : rows) {
    UpgradeRow(panel->transform(), type, label, y);
    // Rows are 46 high at a step of 49. The five start at -42, -91, -140, -189 and -238, and the
    // last ends at -284, inside the panel's 292; a sixth would need a taller panel.
    y -= 49;
  }
  return panel->gameObject();
}

struct Decor {
  BikeDecors* decors = nullptr;
  BikeDecalGroups* groups = nullptr;
};

/// A row of swatches that grows with its entries, centred in its list.
Transform* SwatchRow(Transform* parent) {
  GameObject* row = CreateUIObject("Content", parent);
  RectTransform* rt = EnsureRectTransform(row);
  rt->setAnchors({0, 0.5f}, {0, 0.5f});
  rt->setPivot({0, 0.5f});
  rt->setSizeDelta({0, 40});
  // Ten below the middle makes room for the caption: in the 92-high node the 40-high row covers 36
  // to 76 from the top, and the caption ends at 27.
  rt->setAnchoredPosition({12, -10});
  auto* lg = row->AddComponent<LayoutGroup>();
  lg->axis = LayoutGroup::Axis::Horizontal;
  lg->spacing = 5;
  lg->fitContent = true;
  lg->controlChildCrossSize = false;
  return row->transform();
}

// Gives one list a root of its own over the full panel. The colour, wheel and decal roots cover
// the same area, so each controller is handed its own root.
GameObject* ListRoot(Transform* parent, const std::string& name, const std::string& caption) {
  GameObject* root = CreateUIObject(name, parent);
  Fill(root);
  Text* t = MakeText(root->transform(), "Caption", caption, 15, palette::muted, TextAnchor::MiddleLeft);
  Place(t->gameObject(), {0, 1}, {14, -5}, {300, 22}, {0, 1});
  return root;
}

Decor DecorPanel(Transform* layer, GameObject* host) {
  GameObject* panel = CreateUIObject("DecorPanel", layer);
  // The height of 142 is the 44 of the tabs, a gap of 6 and the 92 of the item panel.
  Place(panel, {1, 1}, {-24, -112}, {400, 142}, {1, 1});
  GameObject* tabs = CreateUIObject("DecorTabs", panel->transform());
  Place(tabs, {0, 1}, {0, 0}, {400, 44}, {0, 1});
  tabs->AddComponent<BikeDecorTabs>();
  DecorTab(tabs->transform(), BikeDressType::COLOR, "PAINT", 0);
  DecorTab(tabs->transform(), BikeDressType::WHEEL_COLOR, "WHEELS", 134);
  DecorTab(tabs->transform(), BikeDressType::DECAL, "DECALS", 268);

  Image* node = MakePanel(panel->transform(), "DecorsNode", kPanel);
  Place(node->gameObject(), {0, 1}, {0, -50}, {400, 92}, {0, 1});
  Decor d;
  d.decors = host->AddComponent<BikeDecors>();
  d.decors->decorsNode = node->gameObject();

  // Two BikeDecorItems land on the same host and differ by decorType, root and content, so a
  // lookup by component type alone cannot tell them apart.
  for (BikeDressType kind : {BikeDressType::COLOR, BikeDressType::WHEEL_COLOR}) {
    const bool body = kind == BikeDressType::COLOR;
    GameObject* root = ListRoot(node->transform(), body ? "ColorList" : "WheelList", body ? "BODY COLOUR" : "WHEEL COLOUR");
    auto* list = host->AddComponent<BikeDecorItems>();
    list->decorType = kind;
    list->root = root;
    list->content = SwatchRow(root->transform());
    list->itemPrefab = SwatchPrefab();
  }

  GameObject* decals = CreateUIObject("DecalGroups", node->transform());
  Fill(decals);
  Text* title = MakeText(decals->transform(), "Position", "", 15, palette::muted, TextAnchor::MiddleCenter);
  title->setFontStyle(FontStyle::Bold);
  Place(title->gameObject(), {0.5f, 1}, {0, -4}, {200, 24}, {0.5f, 1});
  d.groups = host->AddComponent<BikeDecalGroups>();
  d.groups->root = decals;
  d.groups->title = title;
  d.groups->groupPrefab = DecalPagePrefab();
  Button* prev = Arrow(decals->transform(), "PrevPage", "<", {0, 1}, {8, -3}, {40, 26});
  Button* next = Arrow(decals->transform(), "NextPage", ">", {1, 1}, {-8, -3}, {40, 26});
  OnPress(prev, d.groups, &BikeDecalGroups::PrevGroup);
  OnPress(next, d.groups, &BikeDecalGroups::NextGroup);
  return d;
}

}  // namespace

GarageViews BuildGarageViews(HomeContext& ctx, const GarageSlots& slots) {
  RegisterUiSprites();
  GarageViews v;
  // Without both nodes and a host nothing is built: the views come back all null and the context
  // keeps what it had.
  if (!slots.carsNode || !slots.upgradesNode || !slots.host) return v;
  MakeLayer(slots.carsNode);
  MakeLayer(slots.upgradesNode);
  Transform* layer = slots.carsNode->transform();

  auto* select = slots.host->AddComponent<BikeSelect>();
  ctx.bikeSelect = select;
  v.bikeSelect = select;
  // A reference into the component itself, so the refs assignments further down, such as lockNode
  // or priceText, reach the controller directly.
  BikeSelect::SceneRefs& refs = select->sceneRefs;
  refs.spawnPoint = slots.spawnPoint;
  refs.nameText = slots.bikeName;
  refs.bikeItemPrefab = BikeEntryPrefab();

  // The lock over a locked bike, drawn before the controls so they stay on top of it.
  GameObject* lock = Padlock(layer, "BikeLock", 96);
  // The lock is centred at 90 and spans 42 to 138, the buy button at -10 spans -43 to 23, so the
  // two stand one above the other without touching.
  Place(lock, {0.5f, 0.5f}, {-330, 90}, {96, 96});
  refs.lockNode = lock;

  Strip strip = BikeStrip(layer);
  refs.content = strip.content;
  refs.scrollView = strip.view;
  v.prev = strip.prev;
  v.next = strip.next;
  OnPress(strip.prev, select, &BikeSelect::PrevBike);
  OnPress(strip.next, select, &BikeSelect::NextBike);

  Text* price = nullptr;
  v.buyBike = BuyBikeButton(layer, price);
  refs.buyButton = v.buyBike->gameObject();
  refs.priceText = price;
  OnPress(v.buyBike, select, &BikeSelect::TouchUnlockBike);

  Upgrades(slots.upgradesNode);
  Decor decor = DecorPanel(layer, slots.host);
  v.decors = decor.decors;
  v.decalGroups = decor.groups;
  ctx.bikeDecors = decor.decors;
  ctx.decalGroups = decor.groups;

  if (slots.dragLayer) {
    // Fully transparent but still a raycast target, unlike the bike list's view, so it can receive
    // drags. Sibling index 0 puts it behind anything else in the layer.
    Image* area = MakeImage(slots.dragLayer, "OrbitDragArea", Color(0, 0, 0, 0));
    Fill(area->gameObject());
    area->transform()->SetSiblingIndex(0);
    area->gameObject()->AddComponent<OrbitDragArea>()->orbit = slots.orbit;
    v.dragArea = area->gameObject();
  }
  ctx.cameraController = slots.orbit;
  // The -45 is the strip's own shift, (310 - 400) / 2, and 196 is its top edge, 18 + 170, plus 8.
  if (slots.bikeName) Place(slots.bikeName->gameObject(), {0.5f, 0}, {-45, 196}, {520, 50}, {0.5f, 0});
  if (slots.buyDressButton) Place(slots.buyDressButton, {1, 1}, {-440, -176}, {180, 70}, {1, 1});
  return v;
}

}  // namespace vq::content
