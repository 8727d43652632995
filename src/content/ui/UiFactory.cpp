/*
 * Builds the interface widgets from plain objects, labels and images. The larger widgets create
 * their child parts first, then add the behaviour component and point it at those parts, and set
 * any starting value last, without notifying listeners. The returned component sits on the
 * widget's outermost object, so a caller can pass that object to Place again to move or resize the
 * whole widget.
 */
#include "content/ui/UiFactory.h"

#include "content/ui/UiSprites.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"

namespace vq::content {

// Because both anchors are the same point, the size delta is the real size and the position is the
// distance from that point to the pivot. With anchor and pivot {0.5, 0} and position {0, 32}, the
// bottom edge sits 32 units above the parent's bottom.
RectTransform* Place(GameObject* go, Vector2 anchor, Vector2 position, Vector2 size, Vector2 pivot) {
  RectTransform* rt = EnsureRectTransform(go);
  rt->setAnchors(anchor, anchor);
  rt->setPivot(pivot);
  rt->setSizeDelta(size);
  rt->setAnchoredPosition(position);
  return rt;
}

Text* MakeText(Transform* parent, const std::string& name, const std::string& text, int size, Color color, TextAnchor align) {
  GameObject* go = CreateUIObject(name, parent);
  auto* t = go->AddComponent<Text>();
  t->setText(text);
  t->setFontSize(size);
  t->setColor(color);
  t->setAlignment(align);
  // Labels lie over buttons and boxes, so they let taps through to what is underneath.
  t->raycastTarget = false;
  return t;
}

Image* MakeImage(Transform* parent, const std::string& name, Color color, const std::string& sprite) {
  GameObject* go = CreateUIObject(name, parent);
  auto* img = go->AddComponent<Image>();
  img->setColor(color);
  // Without a sprite name the lookup is skipped and the image keeps only its colour.
  if (!sprite.empty()) img->setSprite(UiSprite(sprite));
  return img;
}

Image* MakePanel(Transform* parent, const std::string& name, Color color) {
  Image* img = MakeImage(parent, name, color, SPRITE_PANEL);
  // Slicing keeps the rounded corners at their size while the middle stretches to fit the panel.
  img->setType(Image::Type::Sliced);
  return img;
}

Button* MakeButton(Transform* parent, const std::string& name, const std::string& label, Color color, Vector2 size) {
  Image* bg = MakeImage(parent, name, color, SPRITE_BUTTON);
  bg->setType(Image::Type::Sliced);
  Place(bg->gameObject(), {0.5f, 0.5f}, {0, 0}, size);
  auto* b = bg->gameObject()->AddComponent<Button>();
  b->targetGraphic = bg;
  Text* t = MakeText(bg->transform(), "Text", label, 30, palette::text);
  t->setFontStyle(FontStyle::Bold);
  t->rectTransform()->StretchToParent();
  t->rectTransform()->setAnchoredPosition({0, 2});
  return b;
}

Slider* MakeSlider(Transform* parent, const std::string& name, Vector2 size) {
  GameObject* go = CreateUIObject(name, parent);
  Place(go, {0.5f, 0.5f}, {0, 0}, size);
  Image* back = MakeImage(go->transform(), "Background", Color::Hex(0x334155), SPRITE_ROUND);
  back->setType(Image::Type::Sliced);
  back->rectTransform()->StretchToParent();
  GameObject* fillArea = CreateUIObject("Fill Area", go->transform());
  EnsureRectTransform(fillArea)->StretchToParent();
  Image* fill = MakeImage(fillArea->transform(), "Fill", palette::accent, SPRITE_ROUND);
  fill->setType(Image::Type::Sliced);
  fill->raycastTarget = false;
  // With a zero size delta the anchors alone decide how much is filled: 0 to 0.5 covers the left
  // half, matching the starting value set at the end.
  fill->rectTransform()->setAnchors({0, 0}, {0.5f, 1});
  fill->rectTransform()->setSizeDelta({0, 0});
  fill->rectTransform()->setAnchoredPosition({0, 0});
  GameObject* area = CreateUIObject("Handle Slide Area", go->transform());
  EnsureRectTransform(area)->StretchToParent();
  Image* handle = MakeImage(area->transform(), "Handle", Color::white(), SPRITE_CIRCLE);
  handle->rectTransform()->setAnchors({0.5f, 0}, {0.5f, 1});
  // The handle is stretched vertically, so its y is added to the bar's height. For a bar 28 high
  // that gives 28 + 16.8 = 44.8, equal to the width 28 * 1.6, so the handle is square.
  handle->rectTransform()->setSizeDelta({size.y * 1.6f, size.y * 0.6f});
  handle->rectTransform()->setAnchoredPosition({0, 0});
  handle->setPreserveAspect(true);
  auto* s = go->AddComponent<Slider>();
  s->fillRect = fill->rectTransform();
  s->handleRect = handle->rectTransform();
  s->targetGraphic = handle;
  // Comes after the fill and handle are assigned, and does not report the starting value as a
  // change by the player.
  s->SetValueWithoutNotify(0.5f);
  return s;
}

Toggle* MakeToggle(Transform* parent, const std::string& name, const std::string& label, bool on) {
  GameObject* go = CreateUIObject(name, parent);
  Place(go, {0.5f, 0.5f}, {0, 0}, {300, 56});
  Image* box = MakeImage(go->transform(), "Background", Color::Hex(0x334155), SPRITE_PANEL);
  box->setType(Image::Type::Sliced);
  // A higher multiplier draws the slice borders smaller, so the panel's corners suit a box of only
  // 52 units.
  box->pixelsPerUnitMultiplier = 2;
  Place(box->gameObject(), {0, 0.5f}, {0, 0}, {52, 52}, {0, 0.5f});
  Image* check = MakeImage(box->transform(), "Checkmark", palette::confirm, SPRITE_CHECK);
  check->rectTransform()->StretchToParent();
  check->raycastTarget = false;
  Text* t = MakeText(go->transform(), "Label", label, 28, palette::text, TextAnchor::MiddleLeft);
  // The label starts 16 units after the 52-wide box, and 68 + 232 fills the toggle's width of 300
  // exactly.
  Place(t->gameObject(), {0, 0.5f}, {68, 0}, {232, 56}, {0, 0.5f});
  auto* tg = go->AddComponent<Toggle>();
  tg->targetGraphic = box;
  tg->graphic = check;
  // The checkmark must already be assigned here so that it can show the starting state.
  tg->SetIsOnWithoutNotify(on);
  return tg;
}

ScrollRect* MakeScrollList(Transform* parent, const std::string& name, Vector2 size) {
  Image* bg = MakePanel(parent, name, Color::Hex(0x0F172A, 0.9f));
  Place(bg->gameObject(), {0.5f, 0.5f}, {0, 0}, size);
  GameObject* viewport = CreateUIObject("Viewport", bg->transform());
  RectTransform* vr = EnsureRectTransform(viewport);
  vr->StretchToParent();
  // On a stretched rectangle the size delta is a margin: -16 leaves 8 units free on each side, so
  // rows are clipped inside the panel's edge.
  vr->setSizeDelta({-16, -16});
  viewport->AddComponent<RectMask2D>();
  GameObject* content = CreateUIObject("Content", viewport->transform());
  RectTransform* cr = EnsureRectTransform(content);
  // The content spans the viewport's width and hangs from its top edge, with the pivot there too,
  // so added height extends it downwards. It starts with no height, so whoever adds the rows must
  // see that it gets one.
  cr->setAnchors({0, 1}, {1, 1});
  cr->setPivot({0.5f, 1});
  cr->setSizeDelta({0, 0});
  cr->setAnchoredPosition({0, 0});
  auto* s = bg->gameObject()->AddComponent<ScrollRect>();
  s->viewport = vr;
  s->content = cr;
  s->horizontal = false;
  s->vertical = true;
  return s;
}

InputField* MakeInputField(Transform* parent, const std::string& name, const std::string& placeholder, Vector2 size) {
  Image* bg = MakePanel(parent, name, Color::Hex(0xF1F5F9));
  bg->pixelsPerUnitMultiplier = 2;
  Place(bg->gameObject(), {0.5f, 0.5f}, {0, 0}, size);
  Text* ph = MakeText(bg->transform(), "Placeholder", placeholder, 28, palette::muted, TextAnchor::MiddleLeft);
  ph->rectTransform()->StretchToParent();
  // Leaves 16 units at each end, the same as for the typed text below, so both start at the same
  // place.
  ph->rectTransform()->setSizeDelta({-32, 0});
  Text* t = MakeText(bg->transform(), "Text", "", 28, Color::Hex(0x0F172A), TextAnchor::MiddleLeft);
  // Typed text runs on in one line instead of wrapping, which is why the box needs the mask added
  // below.
  t->setHorizontalOverflow(HorizontalWrapMode::Overflow);
  t->rectTransform()->StretchToParent();
  t->rectTransform()->setSizeDelta({-32, 0});
  bg->gameObject()->AddComponent<RectMask2D>();  // long names stay inside the box
  auto* f = bg->gameObject()->AddComponent<InputField>();
  f->textComponent = t;
  f->placeholder = ph;
  f->targetGraphic = bg;
  return f;
}

}  // namespace vq::content
