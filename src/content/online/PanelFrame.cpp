/*
 * Assembles the shared pieces of the online panels from UI kit nodes. A panel makes its frame
 * first, hangs labels, lists and pictures under the returned box, and puts its own component on
 * the root, so hiding the root hides the lot.
 */
#include "content/online/PanelFrame.h"

#include "content/ui/UiSprites.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"

namespace vq::content {

using namespace ui_kit;

PanelFrame MakePanelFrame(Transform* parent, const std::string& name, const std::string& title, Vector2 boxSize) {
  // Done here so that the sprites are registered before a panel built in this frame looks any up
  // by path.
  RegisterUiSprites();
  PanelFrame f;
  Image* shade = Panel(parent, name, STRETCH, {0, 0}, {0, 0}, Color::Hex(0x000000, 0.6f));
  shade->raycastTarget = true;  // the screen behind takes no taps while the panel is up
  f.root = shade->gameObject();
  Image* box = Panel(shade->transform(), "Box", CENTER, {0, 0}, boxSize, PANEL_SOLID);
  box->raycastTarget = true;
  f.box = box->transform();
  Label(f.box, "Title", title, 40, TOP, {0, -18}, {600, 52}, ACCENT, TextAnchor::MiddleCenter, true);
  f.close = MakeButton(f.box, "Close", "X", TOP_RIGHT, {-16, -16}, {60, 60}, DANGER, 30);
  return f;
}

ClippedList MakeClippedList(Transform* parent, Anchor a, Vector2 pos, Vector2 size, LayoutGroup::Axis axis, Color back) {
  Image* frame = Panel(parent, "ScrollView", a, pos, size, back);
  frame->raycastTarget = true;
  // On a stretched node the size is added to the parent's, so the viewport is 12 units narrower
  // and shorter than the frame.
  GameObject* viewport = Node(frame->transform(), "Viewport", STRETCH, {0, 0}, {-12, -12});
  viewport->AddComponent<RectMask2D>();
  const bool vertical = axis == LayoutGroup::Axis::Vertical;
  GameObject* content = Node(viewport->transform(), "Content", vertical ? TOP : LEFT, {0, 0}, {0, 0});
  RectTransform* cr = Rect(content);
  // The content fills the viewport across the scroll axis and is pinned to the edge where the list
  // begins, top or left. The pivot below sits on that same edge, so as fitContent lengthens the
  // content it grows away from the first row, which keeps its place.
  cr->setAnchors(vertical ? Vector2{0, 1} : Vector2{0, 0}, vertical ? Vector2{1, 1} : Vector2{0, 1});
  cr->setPivot(vertical ? Vector2{0.5f, 1} : Vector2{0, 1});
  cr->setSizeDelta({0, 0});
  ClippedList list;
  list.layout = content->AddComponent<LayoutGroup>();
  list.layout->axis = axis;
  list.layout->fitContent = true;
  auto* scroll = frame->gameObject()->AddComponent<ScrollRect>();
  scroll->viewport = Rect(viewport);
  scroll->content = cr;
  scroll->horizontal = !vertical;
  scroll->vertical = vertical;
  list.viewport = Rect(viewport);
  list.content = cr;
  return list;
}

Image* Picture(Transform* parent, const std::string& name, const std::string& sprite, Anchor a, Vector2 pos, Vector2 size) {
  Image* img = Panel(parent, name, a, pos, size, Color::white());
  img->setSprite(UiSprite(sprite));
  img->setPreserveAspect(true);
  return img;
}

}  // namespace vq::content
