/*
 * Derives a rectangle's size and placement from its parent's rectangle, its anchors, pivot and
 * size delta. The stored placement is the local position; the anchored position is its distance
 * from the cached anchor reference. Refresh moves the local position along when that reference
 * changes, and raises the geometry version when the size does. A resize is not pushed down to
 * children: they catch up when they are refreshed, singly, through RefreshTree, or through
 * GetWorldCorners, which refreshes the ancestors first.
 */
#include "platform/ui/RectTransform.h"

#include <glm/glm.hpp>

#include "platform/core/GameObject.h"

namespace vq {
namespace {
// Gives null for a root or a plain Transform parent. The parent size then counts as zero, and
// sizeDelta alone is the size.
const RectTransform* ParentRect(const Transform* t) {
  return t->parent() ? dynamic_cast<const RectTransform*>(t->parent()) : nullptr;
}
}  // namespace

// The first Refresh settles any earlier parent change against the old anchors. The second shifts
// the local position by the move of the reference, so the anchored position stays the same across
// the change.
void RectTransform::setAnchorMin(Vector2 a) { Refresh(); anchorMin_ = a; ++geometryVersion_; Refresh(); }
void RectTransform::setAnchorMax(Vector2 a) { Refresh(); anchorMax_ = a; ++geometryVersion_; Refresh(); }
void RectTransform::setAnchors(Vector2 min, Vector2 max) {
  Refresh();
  anchorMin_ = min;
  anchorMax_ = max;
  ++geometryVersion_;
  Refresh();
}
void RectTransform::setPivot(Vector2 p) { Refresh(); pivot_ = p; ++geometryVersion_; Refresh(); }
void RectTransform::setSizeDelta(Vector2 s) {
  Refresh();
  // Setting the same size again leaves the version alone, so a layout that runs every frame does
  // not cause a mesh rebuild each time.
  if (s == sizeDelta_) return;
  sizeDelta_ = s;
  ++geometryVersion_;
  Refresh();
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
  Vector2 parent = ParentSize();
  Vector2 s = sizeDelta_;
  // The inverse of the sum in rect(). With a parent 200 wide, anchors at 0 and 1 and a wanted size
  // of 150, sizeDelta.x becomes -50.
  if (axis == 0) s.x = size - parent.x * (anchorMax_.x - anchorMin_.x);
  else s.y = size - parent.y * (anchorMax_.y - anchorMin_.y);
  setSizeDelta(s);
}

void RectTransform::StretchToParent() {
  setAnchors({0, 0}, {1, 1});
  setSizeDelta({0, 0});
  setAnchoredPosition({0, 0});
}

Vector2 RectTransform::ParentSize() const {
  const RectTransform* p = ParentRect(this);
  return p ? p->rect().size() : Vector2{};
}

// Nothing is cached here: ParentSize calls the parent's rect(), so each call climbs the chain of
// RectTransform parents and sees their current sizes.
Rect RectTransform::rect() const {
  Vector2 parent = ParentSize();
  Vector2 size{parent.x * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x,
               parent.y * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
  return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Vector2 RectTransform::AnchorReference() const {
  const RectTransform* p = ParentRect(this);
  if (!p) return {};
  Rect pr = p->rect();
  // The pivot picks the point between the two anchors: anchors 0 and 1 with pivot 0.5 give the
  // parent's middle.
  Vector2 a{anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x,
            anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y};
  return {pr.x + pr.width * a.x, pr.y + pr.height * a.y};
}

void RectTransform::Refresh() const {
  Vector2 ref = AnchorReference();
  if (parent() != cachedParent_) {
    // A new parent: the local position stays and is read against the new parent's anchors.
    cachedParent_ = parent();
    cachedReference_ = ref;
  } else if (!(ref == cachedReference_)) {
    // With a centred parent growing from 100 to 200 wide and both x anchors at 1, the reference
    // goes from 50 to 100. The local x gains 50, which keeps the distance to the right edge.
    auto* self = const_cast<RectTransform*>(this);
    Vector3 lp = localPosition();
    self->Transform::setLocalPosition({lp.x + ref.x - cachedReference_.x, lp.y + ref.y - cachedReference_.y, lp.z});
    cachedReference_ = ref;
  }
  Vector2 size = rect().size();
  if (!(size == lastSize_)) {
    lastSize_ = size;
    ++geometryVersion_;
  }
}

void RectTransform::RefreshTree() const {
  Refresh();
  // A child that is not a RectTransform is skipped together with everything below it.
  for (Transform* c : children())
    if (auto* r = dynamic_cast<RectTransform*>(c)) r->RefreshTree();
}

uint64_t RectTransform::geometryVersion() const {
  Refresh();
  return geometryVersion_;
}

Vector2 RectTransform::anchoredPosition() const {
  Refresh();
  Vector3 lp = localPosition();
  return {lp.x - cachedReference_.x, lp.y - cachedReference_.y};
}

void RectTransform::setAnchoredPosition(Vector2 p) {
  Refresh();
  Vector3 lp = localPosition();
  Transform::setLocalPosition({cachedReference_.x + p.x, cachedReference_.y + p.y, lp.z});
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
  // Ancestors first, so a parent resize reaches this rectangle's placement.
  std::vector<const RectTransform*> chain;
  for (const Transform* t = this; t; t = t->parent())
    if (auto* r = dynamic_cast<const RectTransform*>(t)) chain.push_back(r);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->Refresh();
  Rect r = rect();
  return {TransformPoint({r.xMin(), r.yMin(), 0}), TransformPoint({r.xMin(), r.yMax(), 0}),
          TransformPoint({r.xMax(), r.yMax(), 0}), TransformPoint({r.xMax(), r.yMin(), 0})};
}

Vector2 RectTransform::CanvasToLocal(Vector2 p) const {
  GetWorldCorners();  // refreshes the chain
  glm::vec4 l = worldToLocalMatrix() * glm::vec4(p.x, p.y, 0, 1);
  return {l.x, l.y};
}

bool RectTransform::ContainsCanvasPoint(Vector2 p) const { return rect().Contains(CanvasToLocal(p)); }

RectTransform* EnsureRectTransform(GameObject* go) {
  if (!go) return nullptr;
  if (auto* r = dynamic_cast<RectTransform*>(go->transform())) return r;
  return go->AddComponent<RectTransform>();
}

GameObject* CreateUIObject(const std::string& name, Transform* parent) {
  GameObject* go = GameObject::Create(name, parent);
  RectTransform* rt = EnsureRectTransform(go);
  rt->setLocalPosition({0, 0, 0});
  rt->setLocalRotation(Quaternion{});
  rt->setLocalScale({1, 1, 1});
  rt->Refresh();
  // Local zero is the parent's pivot, while anchored zero is the anchor reference. The two differ
  // when the parent's pivot is off centre, so this step puts the new object in the parent's
  // middle.
  rt->setAnchoredPosition({0, 0});
  return go;
}

}  // namespace vq
