// The showroom camera: its slow turn of its own, the player's drag by mouse or finger within the pitch
// limits, and the slide into and out of the editing view's side position.
#include <gtest/gtest.h>

#include "game/garage/MouseOrbit.h"
#include "game/garage/OrbitDragArea.h"
#include "platform/core/GameObject.h"
#include "platform/input/InputScript.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Rigidbody.h"
#include "support/TestSupport.h"

namespace vq {
namespace {

// A camera pitched 20 and yawed 30 degrees orbits a spot away from the origin, so ignoring the
// target's position or swapping the two angles would show in the positions compared below.
class MouseOrbitTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    spot = GameObject::Create("Spot");
    spot->transform()->setPosition({2, 1, 3});
    GameObject* cam = GameObject::Create("Camera");
    cam->transform()->setRotation(Quaternion::Euler(20, 30, 0));
    orbit = cam->AddComponent<MouseOrbit>();
    orbit->target = spot->transform();
    // One frame lets the component take its angles from the camera and place itself before a test
    // reads either.
    Frames(1);
  }
  // Here y is the pitch and x the yaw, hence the order (y, x, 0). The camera sits distance units
  // back along the z axis of that rotation.
  Vector3 Centred() const {
    return spot->transform()->position() + Quaternion::Euler(orbit->y, orbit->x, 0) * Vector3{0, 0, -orbit->distance};
  }
  // Same angles as Centred() but 3 units along the rotated x axis. A rotation keeps lengths, so
  // the two points are exactly 3 apart.
  Vector3 Side() const {
    return spot->transform()->position() + Quaternion::Euler(orbit->y, orbit->x, 0) * Vector3{3, 0, -orbit->distance};
  }
  float Distance() const { return (orbit->transform()->position() - spot->transform()->position()).magnitude(); }
  GameObject* spot = nullptr;
  MouseOrbit* orbit = nullptr;
};

TEST_F(MouseOrbitTest, WithoutInputItTurnsSixDegreesASecondAroundItsTargetAtItsPitch) {
  EXPECT_NEAR(orbit->y, 20, 1e-3f) << "yaw and pitch come from the camera";
  const float x0 = orbit->x;
  // Sixty frames of 1/60 s make one second, so the yaw must grow by 6 degrees.
  Frames(60);
  EXPECT_NEAR(orbit->x - x0, 6.0f, 1e-2f);
  EXPECT_NEAR(orbit->y, 20, 1e-3f);
  EXPECT_NEAR(Distance(), 10, 1e-3f);
  EXPECT_LT((orbit->transform()->position() - Centred()).magnitude(), 1e-3f);
  // It looks at the target.
  const Vector3 toTarget = (spot->transform()->position() - orbit->transform()->position()).normalized();
  EXPECT_GT(Vector3::Dot(orbit->transform()->forward(), toTarget), 0.9999f);
}

TEST_F(MouseOrbitTest, ADragStopsTheTurnAndTurnsTheCameraByTheDragAlone) {
  // The pointer is put in place one frame before the drag begins, so the first movement the drag
  // sees is the 100 px below and not a jump from an earlier position.
  InputScript::MouseMove({400, 300});
  Frames(1);
  orbit->SetDrag(true);
  const float x0 = orbit->x, y0 = orbit->y;
  InputScript::MouseMove({500, 280});  // 100 px right, 20 px down in one frame
  Frames(1);
  const float dt = 1.0f / 60;
  EXPECT_NEAR(orbit->x - x0, 100 * 0.1f * orbit->xSpeed * dt, 1e-3f);
  // Screen y goes from 300 to 280, a move of -20, while the pitch has to grow, so the sign is
  // reversed on the way.
  EXPECT_NEAR(orbit->y - y0, 20 * 0.1f * orbit->ySpeed * dt, 1e-3f) << "dragging down raises the view";
  Frames(30);
  EXPECT_NEAR(orbit->x - x0, 100 * 0.1f * orbit->xSpeed * dt, 1e-3f) << "holding still turns nothing";
  orbit->SetDrag(false);
  Frames(60);
  EXPECT_NEAR(orbit->x - x0, 100 * 0.1f * orbit->xSpeed * dt + 6, 1e-2f) << "the turn resumes";
}

TEST_F(MouseOrbitTest, AFingerTurnsItLikeTheMouse) {
  orbit->SetDrag(true);
  // The touch goes down one frame before it moves, which gives the 60 px below a starting point to
  // be measured from.
  InputScript::TouchDown(3, {300, 300});
  Frames(1);
  const float x0 = orbit->x;
  InputScript::TouchMove(3, {360, 300});
  Frames(1);
  EXPECT_NEAR(orbit->x - x0, 60 * 0.1f * orbit->xSpeed / 60, 1e-3f);
}

TEST_F(MouseOrbitTest, APitchDraggedPastItsLimitsIsHeldAtThem) {
  orbit->SetDrag(true);
  // The angle is written directly instead of dragged there; the next frame has to bring 95 down to
  // 80, and later -30 up to 0.
  orbit->y = 95;
  Frames(1);
  EXPECT_FLOAT_EQ(orbit->y, 80);
  orbit->y = -30;
  Frames(1);
  EXPECT_FLOAT_EQ(orbit->y, 0);
}

TEST_F(MouseOrbitTest, TheEditingViewSlidesToTheSideAndClosingItSnapsBack) {
  // With the slow turn off the yaw stands still, so Side() stays the same point during the whole
  // slide.
  orbit->AutoRotate = false;
  const Vector3 start = orbit->transform()->position();
  orbit->SetEditing(true);
  Frames(1);
  const Vector3 side = Side();
  EXPECT_LT((orbit->transform()->position() - (start + (side - start) * 0.08f)).magnitude(), 1e-3f)
      << "8 % of the way in one frame";
  // Each frame covers 8 % of what is left, so after 100 frames 0.92^100 of the 3 units remains,
  // less than 0.001.
  Frames(99);
  EXPECT_LT((orbit->transform()->position() - side).magnitude(), 0.01f) << "a little less each frame";
  EXPECT_NEAR((orbit->transform()->position() - Centred()).magnitude(), 3, 0.01f) << "3 units beside the orbit";
  orbit->SetEditing(false);
  Frames(1);
  EXPECT_LT((orbit->transform()->position() - Centred()).magnitude(), 1e-4f) << "back at once";
}

TEST_F(MouseOrbitTest, ItsDragAreaHoldsTheDragWhilePressedAndTheRigidBodyCannotTurnIt) {
  GameObject* area = GameObject::Create("Area");
  auto* drag = area->AddComponent<OrbitDragArea>();
  drag->orbit = orbit;
  PointerEventData e;
  drag->OnPointerDown(e);
  EXPECT_TRUE(orbit->isDragging);
  drag->OnPointerUp(e);
  EXPECT_FALSE(orbit->isDragging);
  // Pressed again and never released: deactivating the area has to end the drag without an
  // OnPointerUp.
  drag->OnPointerDown(e);
  area->SetActive(false);
  EXPECT_FALSE(orbit->isDragging) << "hidden under the finger, the drag ends";

  GameObject* cam = GameObject::Create("BodyCamera");
  auto* rb = cam->AddComponent<Rigidbody>();
  auto* second = cam->AddComponent<MouseOrbit>();
  second->target = spot->transform();
  Frames(1);
  EXPECT_TRUE(rb->freezeRotation());
}

}  // namespace
}  // namespace vq
