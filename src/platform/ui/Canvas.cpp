/*
 * Maps between screen pixels and canvas units and lays out the tree under a canvas. Everything
 * rests on scaleFactor, which is computed anew from the screen size on each call. An enabled
 * canvas is registered with UiSystem and lays itself out at once.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/UiSystem.h"

namespace vq {
namespace {
// Visits a parent before its children, which therefore draw over it. An inactive object cuts off
// its whole subtree, a disabled graphic only itself.
void Collect(const Transform* t, std::vector<Graphic*>& out) {
  GameObject* go = t->gameObject();
  if (!go->activeInHierarchy()) return;
  for (auto& c : go->components())
    if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->enabled()) out.push_back(g);
  for (Transform* ch : t->children()) Collect(ch, out);
}
}  // namespace

float Canvas::scaleFactor() const {
  UiSystem& ui = UiSystem::Get();
  float w = static_cast<float>(ui.screenWidth()), h = static_cast<float>(ui.screenHeight());
  // Blending in log space averages ratios: at 2560x720 with a match of 0.5 the logs are 1 and 0,
  // giving a scale of about 1.41.
  float sx = std::log2(w / referenceResolution.x), sy = std::log2(h / referenceResolution.y);
  float m = Mathf::Clamp01(matchWidthOrHeight);
  return std::exp2(sx + (sy - sx) * m);
}

Vector2 Canvas::size() const {
  UiSystem& ui = UiSystem::Get();
  float s = scaleFactor();
  return {static_cast<float>(ui.screenWidth()) / s, static_cast<float>(ui.screenHeight()) / s};
}

RectTransform* Canvas::rectTransform() const { return EnsureRectTransform(gameObject()); }

void Canvas::UpdateLayout() {
  RectTransform* rt = rectTransform();
  Vector2 s = size();
  rt->setAnchors({0, 0}, {0, 0});
  rt->setPivot({0.5f, 0.5f});
  rt->setSizeDelta(s);
  // The centre pivot at half the size puts the bottom-left corner at the origin, which the
  // conversions below assume.
  rt->setLocalPosition({s.x * 0.5f, s.y * 0.5f, 0});
  rt->setLocalRotation(Quaternion{});
  rt->setLocalScale({1, 1, 1});
  rt->RefreshTree();
  ArrangeLayoutGroups(rt);
  // Layout groups may have moved rectangles, so the tree is refreshed again.
  rt->RefreshTree();
}

std::vector<Graphic*> Canvas::CollectGraphics() const {
  std::vector<Graphic*> out;
  Collect(transform(), out);
  return out;
}

Vector2 Canvas::ScreenToCanvas(Vector2 screen) const {
  float s = scaleFactor();
  // At 2400x1080 the scale is 1.5, so pixel (300, 180) becomes (200, 600).
  return {screen.x / s, (static_cast<float>(UiSystem::Get().screenHeight()) - screen.y) / s};
}

Vector2 Canvas::CanvasToScreen(Vector2 p) const {
  float s = scaleFactor();
  return {p.x * s, static_cast<float>(UiSystem::Get().screenHeight()) - p.y * s};
}

void Canvas::Awake() { EnsureRectTransform(gameObject()); }
void Canvas::OnEnable() {
  UiSystem::Get().Register(this);
  UpdateLayout();
}
void Canvas::OnDisable() { UiSystem::Get().Unregister(this); }
void Canvas::OnDestroy() { UiSystem::Get().Unregister(this); }

Canvas* CreateCanvas(const std::string& name, int sortingOrder) {
  GameObject* go = GameObject::Create(name);
  EnsureRectTransform(go);
  auto* c = go->AddComponent<Canvas>();
  c->sortingOrder = sortingOrder;
  c->UpdateLayout();
  return c;
}

}  // namespace vq
