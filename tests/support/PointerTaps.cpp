/*
 * Turns an object's centre into a screen point and sends a pointer press and release there, but
 * only after a raycast shows that the object or one of its descendants is on top.
 */
#include "support/PointerTaps.h"

#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"

namespace vq::test {

GameObject* Named(const std::string& name) { return GameObject::Find(name); }

::testing::AssertionResult Tap(GameObject* go) {
  if (!go) return ::testing::AssertionFailure() << "no such object";
  auto* rt = dynamic_cast<RectTransform*>(go->transform());
  Canvas* canvas = go->GetComponentInParent<Canvas>();
  if (!rt || !canvas) return ::testing::AssertionFailure() << go->name() << " is not on a canvas";
  const auto c = rt->GetWorldCorners();
  // Corners 0 and 2 are used as opposite ones: (100, 40) and (300, 100) give (200, 70).
  const Vector2 at = canvas->CanvasToScreen({(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2});
  EventSystem& es = EventSystem::Get();
  GameObject* hit = es.RaycastTop(at);
  bool inside = false;
  // Walks up from the hit, so a label inside a button counts as the button, but the button's
  // parent does not.
  for (Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent())
    if (t->gameObject() == go) inside = true;
  if (!inside)
    return ::testing::AssertionFailure() << "tapping " << go->name() << " hits " << (hit ? hit->name() : "nothing");
  es.PointerDown(at);
  es.PointerUp(at);
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult Tap(const std::string& name) {
  GameObject* go = Named(name);
  if (!go) return ::testing::AssertionFailure() << "no active object named " << name;
  return Tap(go);
}

}  // namespace vq::test
