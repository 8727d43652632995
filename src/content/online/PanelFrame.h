// The pieces both online panels are made of: the shaded full-screen frame with a box, a title and a
// close button, a clipped scrolling list whose content grows with its rows, and a picture by sprite path.
#pragma once
#include <string>

#include "content/hud/UiKit.h"
#include "platform/ui/LayoutGroup.h"

namespace vq::content {

struct PanelFrame {
  GameObject* root = nullptr;  // the shade over the whole canvas; the panel's component goes here
  Transform* box = nullptr;
  Button* close = nullptr;
};
PanelFrame MakePanelFrame(Transform* parent, const std::string& name, const std::string& title, Vector2 boxSize);

/// A list under a clipping viewport; rows go under the returned content, which the layout sizes.
struct ClippedList {
  RectTransform* viewport = nullptr;
  RectTransform* content = nullptr;
  LayoutGroup* layout = nullptr;
};
ClippedList MakeClippedList(Transform* parent, ui_kit::Anchor a, Vector2 pos, Vector2 size, LayoutGroup::Axis axis,
                            Color back);

/// A picture of a registered sprite, kept at its own aspect.
Image* Picture(Transform* parent, const std::string& name, const std::string& sprite, ui_kit::Anchor a, Vector2 pos,
               Vector2 size);

}  // namespace vq::content
