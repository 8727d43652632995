// Small builders for the race screen's flat look: panels, labels, buttons, bars, all laid out in
// canvas units of the 1280×720 reference layout.
#pragma once
#include <string>

#include "platform/math/Color.h"
#include "platform/math/Vector.h"
#include "platform/ui/Text.h"

namespace vq {
class GameObject;
class Transform;
class RectTransform;
class Image;
class Button;
}  // namespace vq

namespace vq::content::ui_kit {

inline const Color PANEL = Color::Hex(0x10161f, 0.78f);
inline const Color PANEL_SOLID = Color::Hex(0x141b26, 0.96f);
inline const Color ACCENT = Color::Hex(0xffb300);
inline const Color NITRO = Color::Hex(0x19c3ff);
inline const Color DANGER = Color::Hex(0xe53935);
inline const Color GOOD = Color::Hex(0x43a047);
inline const Color TEXT = Color::white();
inline const Color DIM = Color::Hex(0x9aa7b8);
/// On-screen controls: a face light enough to find on a dark road at night, with a pale rim.
inline const Color CONTROL = Color::Hex(0x3a4658, 0.82f);
inline const Color CONTROL_RIM = Color::Hex(0xe6edf5, 0.55f);

struct Anchor {
  Vector2 min, max, pivot;
};
inline constexpr Anchor TOP_LEFT{{0, 1}, {0, 1}, {0, 1}};
inline constexpr Anchor TOP{{0.5f, 1}, {0.5f, 1}, {0.5f, 1}};
inline constexpr Anchor TOP_RIGHT{{1, 1}, {1, 1}, {1, 1}};
inline constexpr Anchor LEFT{{0, 0.5f}, {0, 0.5f}, {0, 0.5f}};
inline constexpr Anchor CENTER{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}};
inline constexpr Anchor RIGHT{{1, 0.5f}, {1, 0.5f}, {1, 0.5f}};
inline constexpr Anchor BOTTOM_LEFT{{0, 0}, {0, 0}, {0, 0}};
inline constexpr Anchor BOTTOM{{0.5f, 0}, {0.5f, 0}, {0.5f, 0}};
inline constexpr Anchor BOTTOM_RIGHT{{1, 0}, {1, 0}, {1, 0}};
inline constexpr Anchor STRETCH{{0, 0}, {1, 1}, {0.5f, 0.5f}};

GameObject* Node(Transform* parent, const std::string& name, Anchor a, Vector2 pos, Vector2 size);
/// A rounded panel in the kit's look (a sliced rounded rectangle) in colour c.
Image* Panel(Transform* parent, const std::string& name, Anchor a, Vector2 pos, Vector2 size, Color c);
/// A plain rectangle: full-screen shades, thin rules.
Image* Plain(Transform* parent, const std::string& name, Anchor a, Vector2 pos, Vector2 size, Color c);
/// One of the kit's pictures ("UI/icon_coin", "UI/icon_gem", ...).
Image* Icon(Transform* parent, const std::string& name, const std::string& sprite, Anchor a, Vector2 pos, Vector2 size);
Text* Label(Transform* parent, const std::string& name, const std::string& text, int fontSize, Anchor a, Vector2 pos,
            Vector2 size, Color c = TEXT, TextAnchor align = TextAnchor::MiddleCenter, bool bold = false);
/// A kit button (rounded, with a lip) with a coloured face and a caption.
Button* MakeButton(Transform* parent, const std::string& name, const std::string& caption, Anchor a, Vector2 pos,
                   Vector2 size, Color face, int fontSize = 26);
/// A pill-shaped bar that fills from the left (Image of type Filled).
Image* FillBar(Transform* parent, const std::string& name, Anchor a, Vector2 pos, Vector2 size, Color back, Color fill);
RectTransform* Rect(GameObject* go);

}  // namespace vq::content::ui_kit
