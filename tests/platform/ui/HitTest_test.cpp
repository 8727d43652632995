/*
 * Checks how a screen point becomes a hit object and how presses and releases there become button
 * events. Boxes of known size are placed on canvases and one frame is run before the first query.
 * EventSystem then answers with the topmost target, while UiSystem gives the full list of hits.
 * The button test builds on the same lookup, counting what its listeners receive.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiSystem.h"
#include "support/TestSupport.h"

namespace vq {
namespace {

class HitTest : public test::EngineTest {
 protected:
  // The anchors are left as created, so pos counts from the middle of a parent canvas: {300, 0}
  // puts the centre at x 640 + 300 = 940. The Image is what makes the box a raycast target.
  Image* Box(Transform* parent, const std::string& name, Vector2 pos, Vector2 size) {
    GameObject* go = CreateUIObject(name, parent);
    auto* rt = EnsureRectTransform(go);
    rt->setSizeDelta(size);
    rt->setAnchoredPosition(pos);
    return go->AddComponent<Image>();
  }
  // Screen point (pixels, y down) of a canvas point at 1280x720.
  static Vector2 At(float x, float y) { return {x, 720 - y}; }
};

TEST_F(HitTest, TopmostRaycastTargetWinsAndOthersAreIgnored) {
  Canvas* low = CreateCanvas("Low", 0);
  Canvas* high = CreateCanvas("High", 5);
  Image* back = Box(low->transform(), "Back", {0, 0}, {400, 400});     // around the centre (640, 360)
  Image* front = Box(low->transform(), "Front", {0, 0}, {100, 100});   // later sibling: drawn on top
  Image* label = Box(low->transform(), "Label", {0, 0}, {300, 300});   // drawn last but not a target
  label->raycastTarget = false;
  Image* overlay = Box(high->transform(), "Overlay", {300, 0}, {100, 100});
  Frames(1);
  EventSystem& es = EventSystem::Get();
  EXPECT_EQ(es.RaycastTop(At(640, 360)), front->gameObject());
  // Front spans x 590 to 690 and Back 440 to 840, so 760 misses only the first.
  EXPECT_EQ(es.RaycastTop(At(760, 360)), back->gameObject()) << "outside the front box, inside the back one";
  EXPECT_EQ(es.RaycastTop(At(940, 360)), overlay->gameObject()) << "the higher canvas";
  EXPECT_EQ(es.RaycastTop(At(10, 10)), nullptr);
  auto hits = UiSystem::Get().RaycastAll(At(640, 360));
  // Label covers the point too but is no target, so two hits remain, topmost first.
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[1], back);

  // The higher canvas covers the front box once it moves there; hidden and group-blocked boxes drop out.
  EnsureRectTransform(overlay->gameObject())->setAnchoredPosition({0, 0});
  // No frame runs between these changes and the queries, so a raycast has to see a move, a hidden
  // object or a blocking group at once.
  EXPECT_EQ(es.RaycastTop(At(640, 360)), overlay->gameObject());
  overlay->gameObject()->SetActive(false);
  EXPECT_EQ(es.RaycastTop(At(640, 360)), front->gameObject());
  front->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false;
  EXPECT_EQ(es.RaycastTop(At(640, 360)), back->gameObject());
}

TEST_F(HitTest, ButtonClicksOnlyWhenReleasedOverItAndInteractable) {
  Canvas* canvas = CreateCanvas("Canvas");
  Image* img = Box(canvas->transform(), "Button", {0, 0}, {200, 80});
  auto* button = img->gameObject()->AddComponent<Button>();
  Image* label = Box(img->transform(), "Label", {0, 0}, {150, 40});  // a child target: the event goes up
  (void)label;
  int clicks = 0, presses = 0, releases = 0;
  button->onClick.AddListener([&] { ++clicks; });
  button->onPress.AddListener([&] { ++presses; });
  button->onRelease.AddListener([&] { ++releases; });
  Frames(1);
  EventSystem& es = EventSystem::Get();
  es.PointerDown(At(640, 360));
  EXPECT_TRUE(button->isPressed());
  es.PointerUp(At(640, 360));
  EXPECT_EQ(clicks, 1);
  es.PointerDown(At(640, 360));
  // The pointer leaves before the release. The button still gets its release, so releases reaches
  // 2, but no click follows.
  es.PointerMove(At(1000, 100));
  es.PointerUp(At(1000, 100));
  EXPECT_EQ(clicks, 1) << "released elsewhere";
  EXPECT_EQ(presses, 2);
  EXPECT_EQ(releases, 2);
  // A button that is not interactable ignores the press itself, so presses stays at 2 as well as
  // clicks at 1.
  button->setInteractable(false);
  es.PointerDown(At(640, 360));
  es.PointerUp(At(640, 360));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(presses, 2);
}

}  // namespace
}  // namespace vq
