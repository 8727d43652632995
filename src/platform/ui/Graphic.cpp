/*
 * Keeps a graphic's mesh cached and rebuilds it when it is next asked for. Setters and effects
 * just mark it dirty; mesh() also compares the rectangle's geometry version and asks NeedsRebuild,
 * then fills the mesh and hands it to the effects.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"

namespace vq {

void Graphic::setColor(Color c) {
  if (c == color_) return;
  color_ = c;
  dirty_ = true;
}

RectTransform* Graphic::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

Canvas* Graphic::canvas() const { return GetComponentInParent<Canvas>(); }

const VertexHelper& Graphic::mesh() {
  RectTransform* rt = rectTransform();
  uint64_t geometry = rt ? rt->geometryVersion() : 0;
  if (dirty_ || geometry != builtGeometry_ || NeedsRebuild()) {
    // Cleared before building, so a change that marks the graphic dirty during the build leads to
    // another rebuild next time.
    dirty_ = false;
    builtGeometry_ = geometry;
    mesh_.Clear();
    OnPopulateMesh(mesh_);
    // Effects run in component order, each working on what the one before left.
    for (auto& c : gameObject()->components())
      if (auto* fx = dynamic_cast<BaseMeshEffect*>(c.get()); fx && fx->enabled() && gameObject()->activeInHierarchy())
        fx->ModifyMesh(mesh_);
  }
  return mesh_;
}

bool Graphic::Raycast(Vector2 canvasPoint) const {
  RectTransform* rt = rectTransform();
  return rt && rt->ContainsCanvasPoint(canvasPoint);
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  Rect r = rt->rect();
  Color32 c = vertexColor();
  UIVertex q[4];
  q[0].position = {r.xMin(), r.yMax(), 0};
  q[1].position = {r.xMax(), r.yMax(), 0};
  q[2].position = {r.xMax(), r.yMin(), 0};
  q[3].position = {r.xMin(), r.yMin(), 0};
  // The top left corner gets (0,0), as v runs downward while y runs up.
  q[0].uv0 = {0, 0};
  q[1].uv0 = {1, 0};
  q[2].uv0 = {1, 1};
  q[3].uv0 = {0, 1};
  for (auto& v : q) v.color = c;
  vh.AddUIVertexQuad(q);
}

void BaseMeshEffect::OnEnable() {
  if (Graphic* g = graphic()) g->SetVerticesDirty();
}

void BaseMeshEffect::OnDisable() {
  if (Graphic* g = graphic()) g->SetVerticesDirty();
}

}  // namespace vq
