/*
 * Assembles the home screens' composite widgets from the primitives in UiFactory and returns the
 * parts a caller has to fill or wire. No click listeners are added here: buttons come back bare,
 * and labels hold a starting text until the caller's components write to them. Icons laid over a
 * button take no pointer hits, which leaves the tap to the button's own face. Where an anchor is
 * passed to Place a second time, it also serves as the pivot, so the offset runs from the parent's
 * edge or corner to the same edge or corner of the widget.
 */
#include "content/home/HomeWidgets.h"

#include "content/ui/HomeSprites.h"
#include "content/ui/UiSprites.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Shadow.h"
#include "platform/ui/UiAnimation.h"

namespace vq::content::home {

// Everything scales from size. At 96 a lone icon is about 60 wide and sits 2 above the centre;
// with a caption it shrinks to 48 and moves up about 11.5 to make room for text at font size 16.
Button* IconButton(Transform* parent, const std::string& name, const std::string& icon, const std::string& caption,
                   Vector2 anchor, Vector2 pos, float size, Color face) {
  Button* b = MakeButton(parent, name, "", face, {size, size});
  Place(b->gameObject(), anchor, pos, {size, size});
  Image* img = MakeImage(b->transform(), "Icon", Color::white(), icon);
  img->raycastTarget = false;
  img->setPreserveAspect(true);
  const float iconSize = caption.empty() ? size * 0.62f : size * 0.5f;
  Place(img->gameObject(), {0.5f, 0.5f}, {0, caption.empty() ? 2.0f : size * 0.12f}, {iconSize, iconSize});
  if (!caption.empty()) {
    Text* t = MakeText(b->transform(), "Caption", caption, static_cast<int>(size * 0.17f), palette::text);
    t->setFontStyle(FontStyle::Bold);
    t->setHorizontalOverflow(HorizontalWrapMode::Overflow);
    // The box is 40 wider than the button, so a long caption may run past both sides instead of
    // wrapping.
    Place(t->gameObject(), {0.5f, 0}, {0, size * 0.16f}, {size + 40, size * 0.24f});
  }
  return b;
}

// The pill is built around fixed end pieces, and the number gets what is left between them, so
// width has to be well above 130. The number reads 0 until the caller drives the returned label.
Counter CounterPill(Transform* parent, const std::string& name, const std::string& icon, Vector2 anchor, Vector2 pos,
                    float width) {
  Counter c;
  Image* pill = MakeImage(parent, name, Color::Hex(0x0F172A, 0.85f), SPRITE_ROUND);
  pill->setType(Image::Type::Sliced);
  Place(pill->gameObject(), anchor, pos, {width, 60}, anchor);
  c.root = pill->gameObject();
  Image* img = MakeImage(pill->transform(), "Icon", Color::white(), icon);
  img->raycastTarget = false;
  // At 70 the icon is taller than the 60 pill and starts 6 left of it, so it overhangs on purpose;
  // its right edge is at 64.
  Place(img->gameObject(), {0, 0.5f}, {-6, 0}, {70, 70}, {0, 0.5f});
  c.value = MakeText(pill->transform(), "Value", "0", 30, palette::text, TextAnchor::MiddleCenter);
  c.value->setFontStyle(FontStyle::Bold);
  // A balance too long for the pill is drawn smaller rather than cut.
  c.value->setBestFit(true, 16);
  // The plus button takes 8 + 48 = 56 at the right end, and 66 leaves a gap of 10. With the
  // default width of 230 the box is 100 wide and spans 64 to 164, starting just where the icon
  // ends, as it does for any width.
  Place(c.value->gameObject(), {1, 0.5f}, {-66, 0}, {width - 130, 50}, {1, 0.5f});
  c.plus = MakeButton(pill->transform(), "Plus", "", kGood, {48, 48});
  Place(c.plus->gameObject(), {1, 0.5f}, {-8, 0}, {48, 48}, {1, 0.5f});
  Image* p = MakeImage(c.plus->transform(), "Icon", Color::white(), "UI/Home/plus");
  p->raycastTarget = false;
  Place(p->gameObject(), {0.5f, 0.5f}, {0, 2}, {30, 30});
  return c;
}

// Icon and caption are centred as a pair: the caption moves right by half an icon and the icon
// goes to its left. With an empty icon name no image is made and the caption stays in the middle,
// so code looking for the "Icon" child must allow for its absence.
Button* WideButton(Transform* parent, const std::string& name, const std::string& icon, const std::string& caption,
                   Color face, Vector2 anchor, Vector2 pos, Vector2 size, int fontSize) {
  Button* b = MakeButton(parent, name, "", face, size);
  Place(b->gameObject(), anchor, pos, size, anchor);
  const float iconSize = size.y * 0.5f;
  Text* t = MakeText(b->transform(), "Caption", caption, fontSize, palette::text, TextAnchor::MiddleCenter);
  t->setFontStyle(FontStyle::Bold);
  t->setHorizontalOverflow(HorizontalWrapMode::Overflow);
  Place(t->gameObject(), {0.5f, 0.5f}, {icon.empty() ? 0 : iconSize * 0.5f, 3}, {size.x - iconSize, size.y});
  auto* shadow = t->gameObject()->AddComponent<Shadow>();
  shadow->effectDistance = {2, -2};
  shadow->effectColor = Color(0, 0, 0, 0.35f);
  if (!icon.empty()) {
    Image* img = MakeImage(b->transform(), "Icon", Color::white(), icon);
    img->raycastTarget = false;
    // The caption's width is estimated, not measured: 0.6 of the font size per character, hence
    // 0.3 for half. "FREE GEMS" at 34 gives 9 * 34 * 0.3 = 91.8. The icon then ends a tenth of its
    // size before the caption's estimated start. size() counts bytes, so the estimate fits text of
    // one-byte characters.
    const float textHalf = static_cast<float>(caption.size()) * static_cast<float>(fontSize) * 0.3f;
    Place(img->gameObject(), {0.5f, 0.5f}, {-textHalf - iconSize * 0.1f, 3}, {iconSize, iconSize});
  }
  return b;
}

// The backdrop is the root and the panel its child, so switching the root switches the whole
// sheet. It is returned active with an unwired close button; the caller adds its content to the
// panel and its components to the root, then hides it.
Sheet ModalSheet(Transform* parent, const std::string& name, const std::string& title, Vector2 size) {
  Sheet s;
  Image* dim = MakeImage(parent, name, palette::dim);
  dim->rectTransform()->StretchToParent();  // swallows taps on what lies below
  s.root = dim->gameObject();
  s.panel = MakePanel(dim->transform(), "Panel", kPanel);
  Place(s.panel->gameObject(), {0.5f, 0.5f}, {0, 0}, size);
  s.title = Heading(s.panel->transform(), "Title", title, 40, {0.5f, 1}, {0, -44}, {size.x - 160, 60}, TextAnchor::MiddleCenter);
  s.close = MakeButton(s.panel->transform(), "Close", "", palette::cancel, {64, 64});
  Place(s.close->gameObject(), {1, 1}, {-20, -20}, {64, 64}, {1, 1});
  Image* x = MakeImage(s.close->transform(), "Icon", Color::white(), "UI/Home/close");
  x->raycastTarget = false;
  Place(x->gameObject(), {0.5f, 0.5f}, {0, 2}, {36, 36});
  return s;
}

// The level text starts empty and comes back through the reference parameter for the caller to
// fill. No part made as an image takes pointer hits, so a tap on the badge can reach the locked
// item beneath.
GameObject* LockBadge(Transform* parent, Vector2 anchor, Vector2 pos, float size, Text*& text) {
  Image* plate = MakeImage(parent, "Lock", Color::Hex(0x0F172A, 0.86f), SPRITE_ROUND);
  plate->setType(Image::Type::Sliced);
  plate->raycastTarget = false;
  Place(plate->gameObject(), anchor, pos, {size * 2.3f, size});
  Image* icon = MakeImage(plate->transform(), "Icon", Color::white(), SPRITE_LOCK);
  icon->raycastTarget = false;
  Place(icon->gameObject(), {0, 0.5f}, {size * 0.08f, 0}, {size * 0.9f, size * 0.9f}, {0, 0.5f});
  text = MakeText(plate->transform(), "Level", "", static_cast<int>(size * 0.5f), palette::accent, TextAnchor::MiddleLeft);
  text->setFontStyle(FontStyle::Bold);
  text->setHorizontalOverflow(HorizontalWrapMode::Overflow);
  // The icon spans 0.08 to 0.98 of size, and the text starts at 1.02, just clear of it.
  Place(text->gameObject(), {0, 0.5f}, {size * 1.02f, 1}, {size * 1.3f, size}, {0, 0.5f});
  auto* anim = plate->gameObject()->AddComponent<UiAnimation>();
  anim->AddClip(MakePulseClip("Shake", 1.25f, 0.35f, false));
  // Callers start the animation with the trigger "play", not with the clip's name. The clip,
  // though named Shake, is a pulse.
  anim->AddTrigger("play", "Shake");
  return plate->gameObject();
}

Text* Heading(Transform* parent, const std::string& name, const std::string& text, int size, Vector2 anchor, Vector2 pos,
              Vector2 box, TextAnchor align) {
  Text* t = MakeText(parent, name, text, size, palette::accent, align);
  t->setFontStyle(FontStyle::Bold);
  t->setHorizontalOverflow(HorizontalWrapMode::Overflow);
  // With MiddleLeft, pos.x is where the text begins; with every other alignment it is the middle
  // of the box. In both cases pos.y is the box's vertical middle.
  Vector2 pivot{align == TextAnchor::MiddleLeft ? 0.0f : 0.5f, 0.5f};
  Place(t->gameObject(), anchor, pos, box, pivot);
  return t;
}

}  // namespace vq::content::home
