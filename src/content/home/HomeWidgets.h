// The home screens' building blocks, in the look of the interface kit: rounded icon buttons with a
// caption, counters in a pill with a plus button, the big call-to-action button, headed panels and the
// lock badge. Sizes are canvas units of the 1280x720 layout.
#pragma once
#include <string>

#include "content/ui/UiFactory.h"

namespace vq::content::home {

inline constexpr Color kPanel = Color::Hex(0x111827, 0.92f);
inline constexpr Color kCard = Color::Hex(0x1E293B);
inline constexpr Color kCardEdge = Color::Hex(0x334155);
inline constexpr Color kGood = Color::Hex(0x22C55E);

/// A square rounded button with an icon and, when given, a caption under the icon.
Button* IconButton(Transform* parent, const std::string& name, const std::string& icon, const std::string& caption,
                   Vector2 anchor, Vector2 pos, float size = 96, Color face = kCard);
/// A pill with an icon, a number label and a small plus button at its right end; returns the label.
struct Counter {
  Text* value = nullptr;
  Button* plus = nullptr;
  GameObject* root = nullptr;
};
Counter CounterPill(Transform* parent, const std::string& name, const std::string& icon, Vector2 anchor, Vector2 pos,
                    float width = 230);
/// A wide button with an icon before its caption.
Button* WideButton(Transform* parent, const std::string& name, const std::string& icon, const std::string& caption,
                   Color face, Vector2 anchor, Vector2 pos, Vector2 size, int fontSize = 40);
/// A centred panel over a dim backdrop that swallows taps, with a title and a close button; returns the
/// panel (the backdrop is its parent, the object to show and hide).
struct Sheet {
  GameObject* root = nullptr;
  Image* panel = nullptr;
  Button* close = nullptr;
  Text* title = nullptr;
};
Sheet ModalSheet(Transform* parent, const std::string& name, const std::string& title, Vector2 size);
/// The lock badge shown over a locked item: a padlock and the level text; returns the badge object and
/// its text.
GameObject* LockBadge(Transform* parent, Vector2 anchor, Vector2 pos, float size, Text*& text);
/// A heading in the accent colour.
Text* Heading(Transform* parent, const std::string& name, const std::string& text, int size, Vector2 anchor, Vector2 pos,
              Vector2 box, TextAnchor align = TextAnchor::MiddleLeft);

}  // namespace vq::content::home
