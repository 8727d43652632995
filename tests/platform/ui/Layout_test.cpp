/*
 * Verifies where anchored rectangles land, first in screen pixels at two screen sizes and then in
 * canvas units under a moved, scaled and rotated parent. Rectangles are built from anchors, pivot,
 * size and position, and their world corners are compared with positions worked out by hand. After
 * a change of screen size the canvas layout is updated before anything is measured.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "support/TestSupport.h"

namespace vq {
namespace {

class LayoutTest : public test::EngineTest {
 protected:
  // With equal anchors, size is the real size. With split anchors it is added to the span between
  // them, so -40 across a 1280 wide parent gives 1240.
  RectTransform* Child(Transform* parent, Vector2 aMin, Vector2 aMax, Vector2 pivot, Vector2 pos, Vector2 size) {
    GameObject* go = CreateUIObject("child", parent);
    auto* rt = EnsureRectTransform(go);
    rt->setAnchors(aMin, aMax);
    rt->setPivot(pivot);
    rt->setSizeDelta(size);
    rt->setAnchoredPosition(pos);
    return rt;
  }
  static Vector2 Screen(Canvas* c, Vector3 p) { return c->CanvasToScreen({p.x, p.y}); }
};

TEST_F(LayoutTest, AnchorsPlaceRectanglesAtReferenceAndPhoneSizes) {
  Canvas* canvas = CreateCanvas("Canvas");
  Transform* root = canvas->transform();
  RectTransform* topRight = Child(root, {1, 1}, {1, 1}, {1, 1}, {-20, -10}, {200, 50});
  RectTransform* centre = Child(root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
  RectTransform* stretch = Child(root, {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {-40, 80});

  struct Case {
    int w, h;
    float scale;
    Vector2 canvasSize;
  };
  // The canvas keeps its height of 720 and the width follows: 1080 / 720 gives scale 1.5, and 2400
  // / 1.5 gives 1600 units.
  for (Case c : {Case{1280, 720, 1.0f, {1280, 720}}, Case{2400, 1080, 1.5f, {1600, 720}}}) {
    UiSystem::Get().SetScreenSize(c.w, c.h);
    canvas->UpdateLayout();
    SCOPED_TRACE(c.w);
    EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f);
    EXPECT_NEAR(canvas->size().x, c.canvasSize.x, 0.01f);
    EXPECT_NEAR(canvas->size().y, c.canvasSize.y, 0.01f);
    // Top-right stays 20 units from the right and 10 from the top, in screen pixels times the scale.
    auto tr = topRight->GetWorldCorners();
    // Corner 0 is the bottom left and corner 2 the top right. Screen y grows downwards, so an
    // anchored y of -10 becomes a positive distance from the top.
    Vector2 trScreen = Screen(canvas, tr[2]);
    EXPECT_NEAR(trScreen.x, static_cast<float>(c.w) - 20 * c.scale, 0.05f);
    EXPECT_NEAR(trScreen.y, 10 * c.scale, 0.05f);
    EXPECT_NEAR(Screen(canvas, tr[0]).x - trScreen.x, -200 * c.scale, 0.05f);
    // Centred box sits at the screen centre, 100 units wide.
    auto cc = centre->GetWorldCorners();
    EXPECT_NEAR(Screen(canvas, cc[0]).x, static_cast<float>(c.w) / 2.0f - 50 * c.scale, 0.05f);
    // The bottom corner lies below the centre, so its screen y is larger: 540 + 50 * 1.5 = 615 on
    // the phone size.
    EXPECT_NEAR(Screen(canvas, cc[0]).y, static_cast<float>(c.h) / 2.0f + 50 * c.scale, 0.05f);
    // The bottom bar spans the width less 20 units a side.
    EXPECT_NEAR(stretch->rect().width, c.canvasSize.x - 40, 0.01f);
    EXPECT_NEAR(Screen(canvas, stretch->GetWorldCorners()[0]).x, 20 * c.scale, 0.05f);
    EXPECT_EQ(topRight->anchoredPosition(), (Vector2{-20, -10})) << "a parent resize keeps the anchored position";
  }
}

TEST_F(LayoutTest, ChildrenFollowParentPivotScaleAndRotation) {
  Canvas* canvas = CreateCanvas("Canvas");
  canvas->UpdateLayout();
  RectTransform* parent = Child(canvas->transform(), {0, 0}, {0, 0}, {0, 0}, {100, 100}, {200, 100});
  RectTransform* inner = Child(parent, {1, 1}, {1, 1}, {1, 1}, {0, 0}, {20, 20});
  auto c = inner->GetWorldCorners();
  // The parent's lower left is at (100, 100) and it measures 200 by 100, so the shared top right
  // corner is (300, 200).
  EXPECT_NEAR(c[2].x, 300, 1e-3f);
  EXPECT_NEAR(c[2].y, 200, 1e-3f);
  parent->setLocalScale({2, 2, 1});
  c = inner->GetWorldCorners();
  // Scaling works about the parent's pivot, its lower left corner: 100 + 2 * 200 = 500 and 100 + 2
  // * 100 = 300.
  EXPECT_NEAR(c[2].x, 500, 1e-3f);
  EXPECT_NEAR(c[2].y, 300, 1e-3f);
  parent->setLocalScale({1, 1, 1});
  parent->setLocalEulerAngles({0, 0, 90});
  // The inner box's centre is (190, 90) from the pivot. A quarter turn maps (x, y) to (-y, x),
  // giving (-90, 190), and adding the pivot at (100, 100) gives (10, 290).
  EXPECT_TRUE(inner->ContainsCanvasPoint({10, 290})) << "a quarter turn counter-clockwise about the pivot";
  EXPECT_FALSE(inner->ContainsCanvasPoint({290, 190}));
  // Setting the local position moves the anchored position with it.
  parent->setLocalEulerAngles({0, 0, 0});
  Vector3 lp = inner->localPosition();
  inner->setLocalPosition({lp.x - 5, lp.y, 0});
  EXPECT_NEAR(inner->anchoredPosition().x, -5, 1e-4f);
}

}  // namespace
}  // namespace vq
