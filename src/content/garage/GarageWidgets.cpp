/*
 * Makes the garage's reusable pieces in code: layout helpers, the padlock, list entry prefabs,
 * upgrade rows and restyling tabs. A prefab here is a name with a function that fills a root
 * object with children, components and listeners. The interactive widgets follow one order: build
 * the visuals, add the component, hand it its parts, then connect the button to the component's
 * handler. Children made later draw on top, so the order of creation is part of the look.
 */
#include "content/garage/GarageWidgets.h"

#include "content/ui/UiSprites.h"
#include "game/garage/BikeDecalItems.h"
#include "game/garage/BikeDecorTab.h"
#include "game/garage/BikeListItem.h"
#include "game/garage/DecalItem.h"
#include "game/garage/PaintItem.h"
#include "game/garage/UpgradeProgressItem.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/LayoutGroup.h"

namespace vq::content::garage {
namespace {

// For decoration on top of a button: with raycastTarget off, a press passes through to the
// button's own face instead of stopping here.
Image* Plain(Transform* parent, const std::string& name, Color c, const std::string& sprite = "") {
  Image* img = MakeImage(parent, name, c, sprite);
  img->raycastTarget = false;
  return img;
}

}  // namespace

// Turns four edge insets, in the order left, bottom, right, top, into a size and an offset for a
// stretched rect. Insets 10, 30, 10, 8 give the size delta {-20, -38} and the position {0, 11}; in
// a parent 205 by 150 that is 185 by 112, from 30 to 142 above the bottom.
RectTransform* Fill(GameObject* go, float left, float bottom, float right, float top) {
  RectTransform* rt = EnsureRectTransform(go);
  rt->setAnchors({0, 0}, {1, 1});
  rt->setPivot({0.5f, 0.5f});
  rt->setSizeDelta({-(left + right), -(bottom + top)});
  rt->setAnchoredPosition({(left - right) / 2, (bottom - top) / 2});
  return rt;
}

// Drawn from plain shapes: a light disc with a smaller dark disc in it reads as a ring, and the
// body, made later, covers its lower part. The heights of 0.62 and 0.56 add up to 1.18 of size, so
// they overlap by 0.18; at size 96 that is about 17. The lock starts centred in its parent, and
// callers place it again.
GameObject* Padlock(Transform* parent, const std::string& name, float size) {
  GameObject* lock = CreateUIObject(name, parent);
  Place(lock, {0.5f, 0.5f}, {0, 0}, {size, size});
  const Color metal = Color::Hex(0xE2E8F0), dark = Color::Hex(0x0F172A);
  Image* shackle = Plain(lock->transform(), "Shackle", metal, SPRITE_CIRCLE);
  Place(shackle->gameObject(), {0.5f, 1}, {0, 0}, {size * 0.62f, size * 0.62f}, {0.5f, 1});
  Image* hole = Plain(shackle->transform(), "Hole", dark, SPRITE_CIRCLE);
  Place(hole->gameObject(), {0.5f, 0.5f}, {0, 0}, {size * 0.38f, size * 0.38f});
  Image* body = Plain(lock->transform(), "Body", Color::Hex(0xF59E0B), SPRITE_PANEL);
  body->setType(Image::Type::Sliced);
  body->pixelsPerUnitMultiplier = 3;
  Place(body->gameObject(), {0.5f, 0}, {0, 0}, {size * 0.8f, size * 0.56f}, {0.5f, 0});
  Image* key = Plain(body->transform(), "Keyhole", dark, SPRITE_CIRCLE);
  Place(key->gameObject(), {0.5f, 0.5f}, {0, size * 0.04f}, {size * 0.16f, size * 0.16f});
  return lock;
}

Prefab BikeEntryPrefab() {
  return Prefab{"BikeEntry", [](GameObject& root) {
                  RectTransform* rt = EnsureRectTransform(&root);
                  rt->setSizeDelta({205, 150});
                  Image* card = MakePanel(root.transform(), "Card", kCard);
                  Fill(card->gameObject(), 6, 6, 6, 6);
                  // The selection marker lies over the card. Its inset of 2 and the inner panel's
                  // further 4 add up to the card's own 6, so the inner panel covers the card
                  // exactly and a 4-wide frame shows around it.
                  Image* marker = Plain(root.transform(), "Selected", palette::accent, SPRITE_PANEL);
                  marker->setType(Image::Type::Sliced);
                  Fill(marker->gameObject(), 2, 2, 2, 2);
                  Image* inner = Plain(marker->transform(), "Inner", kCard, SPRITE_PANEL);
                  inner->setType(Image::Type::Sliced);
                  Fill(inner->gameObject(), 4, 4, 4, 4);
                  Image* picture = Plain(root.transform(), "Picture", Color::white());
                  picture->setPreserveAspect(true);
                  Fill(picture->gameObject(), 10, 30, 10, 8);
                  Text* name = MakeText(root.transform(), "Name", "", 20, palette::text);
                  name->setFontStyle(FontStyle::Bold);
                  Place(name->gameObject(), {0.5f, 0}, {0, 20}, {190, 26});
                  GameObject* lock = Padlock(root.transform(), "Lock", 40);
                  Place(lock, {1, 1}, {-14, -12}, {40, 40}, {1, 1});
                  auto* button = root.AddComponent<Button>();
                  button->targetGraphic = card;
                  auto* item = root.AddComponent<BikeListItem>();
                  item->sceneRefs.image = picture;
                  item->sceneRefs.lockIcon = lock;
                  item->sceneRefs.selected = marker->gameObject();
                  item->sceneRefs.nameText = name;
                  OnPress(button, item, &BikeListItem::OnClick);
                }};
}

Prefab SwatchPrefab() {
  return Prefab{"Swatch", [](GameObject& root) {
                  EnsureRectTransform(&root)->setSizeDelta({32, 32});
                  Image* ring = Plain(root.transform(), "Selected", Color::white(), SPRITE_CIRCLE);
                  Fill(ring->gameObject());
                  // The ring fills the whole 32 and the face is inset by 3, so a 3-wide rim of the
                  // ring shows around it. The face is made with MakeImage, not Plain, so it can
                  // take the press.
                  Image* face = MakeImage(root.transform(), "Colour", Color::white(), SPRITE_CIRCLE);
                  Fill(face->gameObject(), 3, 3, 3, 3);
                  GameObject* lock = Padlock(root.transform(), "Lock", 16);
                  Place(lock, {1, 0}, {4, -3}, {16, 16}, {1, 0});
                  auto* button = root.AddComponent<Button>();
                  button->targetGraphic = face;
                  auto* item = root.AddComponent<PaintItem>();
                  item->colorImage = face;
                  item->selectedImage = ring->gameObject();
                  item->lockNode = lock;
                  OnPress(button, item, &PaintItem::OnClick);
                }};
}

Prefab DecalChoicePrefab() {
  return Prefab{"DecalChoice", [](GameObject& root) {
                  EnsureRectTransform(&root)->setSizeDelta({38, 38});
                  Image* ring = Plain(root.transform(), "Selected", palette::accent, SPRITE_PANEL);
                  ring->setType(Image::Type::Sliced);
                  // A larger multiplier shrinks the sprite's sliced borders, so the corners suit a
                  // tile of only 38.
                  ring->pixelsPerUnitMultiplier = 3;
                  Fill(ring->gameObject());
                  Image* face = MakeImage(root.transform(), "Face", kCardEdge, SPRITE_PANEL);
                  face->setType(Image::Type::Sliced);
                  face->pixelsPerUnitMultiplier = 3;
                  Fill(face->gameObject(), 3, 3, 3, 3);
                  Text* none = MakeText(face->transform(), "None", "\xC3\x98", 22, palette::muted);
                  Fill(none->gameObject());
                  Image* icon = Plain(face->transform(), "Icon", Color::white());
                  icon->setPreserveAspect(true);
                  Fill(icon->gameObject(), 3, 3, 3, 3);
                  GameObject* lock = Padlock(root.transform(), "Lock", 16);
                  Place(lock, {1, 0}, {4, -3}, {16, 16}, {1, 0});
                  auto* button = root.AddComponent<Button>();
                  button->targetGraphic = face;
                  auto* item = root.AddComponent<DecalItem>();
                  item->icon = icon;
                  item->selectedImage = ring->gameObject();
                  item->lockNode = lock;
                  OnPress(button, item, &DecalItem::OnClick);
                }};
}

Prefab DecalPagePrefab() {
  return Prefab{"DecalPage", [](GameObject& root) {
                  // The top inset of 32 clears the page title and arrows that DecorPanel puts
                  // there, which reach down to 29. In the 92-high panel 56 remains for choices 38
                  // high.
                  Fill(&root, 10, 4, 10, 32);
                  auto* row = root.AddComponent<LayoutGroup>();
                  row->axis = LayoutGroup::Axis::Horizontal;
                  row->spacing = 4;
                  row->controlChildCrossSize = false;
                  row->padding = {2, 2, 8, 8};
                  auto* page = root.AddComponent<BikeDecalItems>();
                  page->content = root.transform();
                  page->itemPrefab = DecalChoicePrefab();
                }};
}

// y is the row's top edge measured from the top of the parent, so it is negative. The row
// stretches with its parent, less 24: in the 400-wide upgrades panel it is 376 wide, with 12 free
// on either side.
UpgradeProgressItem* UpgradeRow(Transform* parent, BikeUpgradeType type, const std::string& label, float y) {
  GameObject* row = CreateUIObject(std::string("Upgrade") + EnumName(type), parent);
  RectTransform* rt = EnsureRectTransform(row);
  rt->setAnchors({0, 1}, {1, 1});
  rt->setPivot({0.5f, 1});
  rt->setSizeDelta({-24, 46});
  rt->setAnchoredPosition({0, y});
  Text* name = MakeText(row->transform(), "Name", label, 19, palette::muted, TextAnchor::MiddleLeft);
  name->setFontStyle(FontStyle::Bold);
  Place(name->gameObject(), {0, 1}, {0, -2}, {150, 24}, {0, 1});
  Text* level = MakeText(row->transform(), "Level", "1", 19, palette::text, TextAnchor::MiddleRight);
  level->setFontStyle(FontStyle::Bold);
  // Placed by its top right corner, so more digits grow to the left from 200. The LV mark ends at
  // 168, which leaves 32 for them.
  Place(level->gameObject(), {0, 1}, {200, -2}, {60, 24}, {1, 1});
  Text* lv = MakeText(row->transform(), "Lv", "LV", 14, palette::muted, TextAnchor::MiddleRight);
  Place(lv->gameObject(), {0, 1}, {168, -5}, {40, 20}, {1, 1});
  Image* back = Plain(row->transform(), "Bar", Color::Hex(0x0B1220), SPRITE_ROUND);
  back->setType(Image::Type::Sliced);
  Place(back->gameObject(), {0, 0}, {0, 4}, {252, 12}, {0, 0});
  auto bar = [&](const char* n, Color c) {
    Image* img = Plain(back->transform(), n, c);
    Fill(img->gameObject(), 2, 2, 2, 2);
    img->setType(Image::Type::Filled);
    img->setFillMethod(Image::FillMethod::Horizontal);
    img->setFillAmount(0);
    return img;
  };
  // Both bars use the same rectangle and start empty. Max is made first, so Now draws over it and
  // only the part of Max beyond the present value stays visible.
  Image* maxBar = bar("Max", Color::Hex(0x334155));
  Image* curBar = bar("Now", Color::Hex(0x38BDF8));
  Button* up = MakeButton(row->transform(), "UpgradeButton", "", kGood, {104, 40});
  Place(up->gameObject(), {1, 0.5f}, {0, 0}, {104, 40}, {1, 0.5f});
  up->transform()->Find("Text")->gameObject()->SetActive(false);
  Image* coin = Plain(up->transform(), "Coin", Color::white(), "UI/icon_coin");
  Place(coin->gameObject(), {0, 0.5f}, {8, 1}, {22, 22}, {0, 0.5f});
  Text* price = MakeText(up->transform(), "Price", "0", 19, palette::text, TextAnchor::MiddleLeft);
  price->setFontStyle(FontStyle::Bold);
  Place(price->gameObject(), {0, 0.5f}, {34, 1}, {68, 30}, {0, 0.5f});
  auto* item = row->AddComponent<UpgradeProgressItem>();
  item->sceneRefs.upgradeType = type;
  item->sceneRefs.levelText = level;
  item->sceneRefs.curProgress = curBar;
  item->sceneRefs.maxProgress = maxBar;
  item->sceneRefs.upgradeBtn = up->gameObject();
  // The cast gives null when the button's target graphic is not an Image; the row needs this image
  // to show enableColor or disableColor on the button's face.
  item->sceneRefs.upgradeBtnImage = dynamic_cast<Image*>(up->targetGraphic.get());
  item->sceneRefs.priceText = price;
  item->sceneRefs.enableColor = kGood;
  item->sceneRefs.disableColor = kLockedFace;
  // The face keeps the colour the row gives it; pressing only darkens it.
  up->transition = Selectable::Transition::None;
  OnPress(up, item, &UpgradeProgressItem::TouchUpgrade);
  return item;
}

BikeDecorTab* DecorTab(Transform* parent, BikeDressType type, const std::string& caption, float x) {
  Image* face = MakePanel(parent, std::string("Tab") + EnumName(type), kCard);
  Place(face->gameObject(), {0, 0.5f}, {x, 0}, {128, 44}, {0, 0.5f});
  // The marker fills the whole tab, so it must be made before the icon and title or it would cover
  // them.
  Image* marker = Plain(face->transform(), "Selected", palette::accent, SPRITE_PANEL);
  marker->setType(Image::Type::Sliced);
  Fill(marker->gameObject());
  Image* icon = nullptr;
  // Decals show a sample picture; the two colour tabs show a disc, red for paint and grey for
  // wheels. The wheel disc gets a dark hub, 12 across in 28, so that it reads as a wheel.
  if (type == BikeDressType::DECAL) {
    icon = Plain(face->transform(), "Icon", Color::white(), "UI/Modify/decals/decal_6");
  } else {
    icon = Plain(face->transform(), "Icon", type == BikeDressType::COLOR ? Color::Hex(0xEF4444) : Color::Hex(0xC9CCD2),
                 SPRITE_CIRCLE);
    if (type == BikeDressType::WHEEL_COLOR) {
      Image* hub = Plain(icon->transform(), "Hub", Color::Hex(0x1E293B), SPRITE_CIRCLE);
      Place(hub->gameObject(), {0.5f, 0.5f}, {0, 0}, {12, 12});
    }
  }
  Place(icon->gameObject(), {0, 0.5f}, {10, 0}, {28, 28}, {0, 0.5f});
  Text* title = MakeText(face->transform(), "Title", caption, 18, Color::Hex(0x1F2937), TextAnchor::MiddleLeft);
  title->setFontStyle(FontStyle::Bold);
  // The icon ends at 10 + 28 = 38 and the title starts at 44; with its width of 84 it ends at 128,
  // the width of the tab, so a longer caption has no room to grow.
  Place(title->gameObject(), {0, 0.5f}, {44, 1}, {84, 30}, {0, 0.5f});
  auto* button = face->gameObject()->AddComponent<Button>();
  button->targetGraphic = face;
  auto* tab = face->gameObject()->AddComponent<BikeDecorTab>();
  tab->decorType = type;
  tab->selected = marker->gameObject();
  tab->title = title;
  OnPress(button, tab, &BikeDecorTab::OnClick);
  return tab;
}

}  // namespace vq::content::garage
