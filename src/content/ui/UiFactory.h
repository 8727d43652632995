// Builders for the widgets screens are made of: each makes a named object under a parent with the
// look of the game (flat colours, rounded panels, Roboto labels).
#pragma once
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace vq::content {

namespace palette {
inline constexpr Color panel = Color::Hex(0x1F2937, 0.96f);
inline constexpr Color dim = Color(0, 0, 0, 0.6f);
inline constexpr Color accent = Color::Hex(0xF59E0B);
inline constexpr Color confirm = Color::Hex(0x22C55E);
inline constexpr Color cancel = Color::Hex(0x64748B);
inline constexpr Color text = Color::Hex(0xF8FAFC);
inline constexpr Color muted = Color::Hex(0x94A3B8);
}  // namespace palette

/// Places a rectangle: anchors (both at `anchor`), pivot, position and size.
RectTransform* Place(GameObject* go, Vector2 anchor, Vector2 position, Vector2 size, Vector2 pivot = {0.5f, 0.5f});
Text* MakeText(Transform* parent, const std::string& name, const std::string& text, int size, Color color = palette::text,
               TextAnchor align = TextAnchor::MiddleCenter);
Image* MakeImage(Transform* parent, const std::string& name, Color color, const std::string& sprite = "");
/// A rounded panel (sliced).
Image* MakePanel(Transform* parent, const std::string& name, Color color = palette::panel);
Button* MakeButton(Transform* parent, const std::string& name, const std::string& label, Color color = palette::accent,
                   Vector2 size = {220, 72});
Slider* MakeSlider(Transform* parent, const std::string& name, Vector2 size = {360, 28});
Toggle* MakeToggle(Transform* parent, const std::string& name, const std::string& label, bool on);
/// A clipped vertical list; rows go under the returned scroll rect's content.
ScrollRect* MakeScrollList(Transform* parent, const std::string& name, Vector2 size);
InputField* MakeInputField(Transform* parent, const std::string& name, const std::string& placeholder, Vector2 size = {420, 64});

}  // namespace vq::content
