/*
 * Rebuilds a mesh so that tinted, shifted duplicates of its triangles come before the original
 * ones. Both ModifyMesh overrides only choose offsets and hand them to AddCopies, which leaves the
 * mesh alone when the effect is inactive or there are no vertices.
 */
#include "platform/ui/Shadow.h"

namespace vq {

void Shadow::AddCopies(VertexHelper& vh, const std::vector<Vector2>& offsets) {
  if (!isActiveAndEnabled() || vh.vertices().empty()) return;
  // Copied by value because Clear below empties the helper these lists come from.
  const std::vector<UIVertex> verts = vh.vertices();
  const std::vector<int> indices = vh.indices();
  const Color32 c = Color32::From(effectColor);
  vh.Clear();
  // Copies first so they draw underneath.
  for (Vector2 off : offsets) {
    const int base = vh.currentVertCount();
    for (UIVertex v : verts) {
      v.position.x += off.x;
      v.position.y += off.y;
      // Alphas multiply as bytes: 128 over 128 gives 16384 / 255 = 64.
      uint8_t a = useGraphicAlpha ? static_cast<uint8_t>((c.a * v.color.a) / 255) : c.a;
      v.color = {c.r, c.g, c.b, a};
      vh.AddVert(v);
    }
    for (size_t i = 0; i + 2 < indices.size(); i += 3) vh.AddTriangle(base + indices[i], base + indices[i + 1], base + indices[i + 2]);
  }
  const int base = vh.currentVertCount();
  for (const UIVertex& v : verts) vh.AddVert(v);
  for (size_t i = 0; i + 2 < indices.size(); i += 3) vh.AddTriangle(base + indices[i], base + indices[i + 1], base + indices[i + 2]);
}

void Shadow::ModifyMesh(VertexHelper& vh) { AddCopies(vh, {effectDistance}); }

void Outline::ModifyMesh(VertexHelper& vh) {
  const float x = effectDistance.x, y = effectDistance.y;
  AddCopies(vh, {{x, y}, {x, -y}, {-x, y}, {-x, -y}});
}

}  // namespace vq
