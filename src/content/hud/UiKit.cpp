/*
 * Creates UI objects under a given parent and returns the component a caller will want to adjust
 * later. Node does the placing for all of them; Plain adds a coloured image, and Panel, Icon and
 * FillBar dress that image up. Purely visual pieces are taken out of raycasts, so that of what is
 * built here just a button's face can catch a tap.
 */
#include "content/hud/UiKit.h"

#include <algorithm>

#include "content/ui/UiSprites.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace vq::content::ui_kit {

RectTransform* Rect(GameObject* go) { return EnsureRectTransform(go); }

// The position runs from the anchor to the pivot, so with TOP a negative y moves down. With
// STRETCH the size is added to the parent's, and {0, 0} fills it.
GameObject* Node(Transform* parent, const std::string& name, Anchor a, Vector2 pos, Vector2 size) {
  GameObject* go = CreateUIObject(name, parent);
  RectTransform* rt = Rect(go);
  rt->setAnchors(a.min, a.max);
  rt->setPivot(a.pivot);
  rt->setSizeDelta(size);
  rt->setAnchoredPosition(pos);
  return go;
}

Image* Plain(Transform* parent, const std::string& name, Anchor a, Vector2 pos, Vector2 size, Color c) {
  auto* img = Node(parent, name, a, pos, size)->AddComponent<Image>();
  img->setColor(c);
  img->raycastTarget = false;
  return img;
}

// The corner multiplier depends on the shorter side: 24 units gives 48 / 24 = 2, corners at half
// size, and from 48 units up it stays 1. The inner max prevents a division by zero for stretched
// panels.
Image* Panel(Transform* parent, const std::string& name, Anchor a, Vector2 pos, Vector2 size, Color c) {
  Image* img = Plain(parent, name, a, pos, size, c);
  img->setSprite(UiSprite(SPRITE_PANEL));
  img->setType(Image::Type::Sliced);
  // Corners no bigger than a small panel can hold.
  img->pixelsPerUnitMultiplier = std::max(1.0f, 48.0f / std::max(1.0f, std::min(size.x, size.y)));
  return img;
}

Image* Icon(Transform* parent, const std::string& name, const std::string& sprite, Anchor a, Vector2 pos, Vector2 size) {
  Image* img = Plain(parent, name, a, pos, size, Color::white());
  img->setSprite(UiSprite(sprite));
  img->setPreserveAspect(true);
  return img;
}

Text* Label(Transform* parent, const std::string& name, const std::string& text, int fontSize, Anchor a, Vector2 pos,
            Vector2 size, Color c, TextAnchor align, bool bold) {
  auto* t = Node(parent, name, a, pos, size)->AddComponent<Text>();
  t->setText(text);
  t->setFontSize(fontSize);
  t->setColor(c);
  t->setAlignment(align);
  // Text wider than its box runs on in one line instead of wrapping, so a tight box doesn't break
  // a caption.
  t->setHorizontalOverflow(HorizontalWrapMode::Overflow);
  if (bold) t->setFontStyle(FontStyle::Bold);
  t->raycastTarget = false;
  return t;
}

Button* MakeButton(Transform* parent, const std::string& name, const std::string& caption, Anchor a, Vector2 pos,
                   Vector2 size, Color face, int fontSize) {
  GameObject* go = Node(parent, name, a, pos, size);
  auto* img = go->AddComponent<Image>();
  img->setColor(face);
  img->setSprite(UiSprite(SPRITE_BUTTON));
  img->setType(Image::Type::Sliced);
  img->pixelsPerUnitMultiplier = std::max(1.0f, 44.0f / std::max(1.0f, std::min(size.x, size.y)));
  auto* b = go->AddComponent<Button>();
  b->targetGraphic = img;
  // The caption sits on the face, above the lip.
  Label(go->transform(), "Caption", caption, fontSize, STRETCH, {0, 2}, {0, 0}, TEXT, TextAnchor::MiddleCenter, true);
  return b;
}

// Returns the fill and not the background, since the fill amount is what callers drive; it starts
// empty.
Image* FillBar(Transform* parent, const std::string& name, Anchor a, Vector2 pos, Vector2 size, Color back, Color fill) {
  Image* bg = Plain(parent, name, a, pos, size, back);
  bg->setSprite(UiSprite(SPRITE_ROUND));
  bg->setType(Image::Type::Sliced);
  bg->pixelsPerUnitMultiplier = std::max(1.0f, 64.0f / std::max(1.0f, size.y));
  // The stretched fill is smaller than the bar by 0.4 of its height in total: a 480 by 6 bar gets
  // a fill of 477.6 by 3.6, leaving a rim of 1.2 all round.
  Image* f = Plain(bg->transform(), "Fill", STRETCH, {0, 0}, {-size.y * 0.4f, -size.y * 0.4f}, fill);
  f->setType(Image::Type::Filled);
  f->setFillMethod(Image::FillMethod::Horizontal);
  f->setFillAmount(0);
  return f;
}

}  // namespace vq::content::ui_kit
