/*
 * Gives text a vertical gradient of three colours by adding a middle row to each quad. The mesh is
 * read as a stream of six vertices a quad and rebuilt as twelve, forming four triangles. An
 * inactive component leaves the mesh untouched.
 */
#include "game/ui/TextVerticalGradient3.h"

#include <vector>

namespace vq {
namespace {

UIVertex Centre(const UIVertex& t, const UIVertex& b, Color32 color) {
  UIVertex c;
  c.position = (t.position + b.position) / 2;
  c.normal = (t.normal + b.normal) / 2;
  c.tangent = {(t.tangent.x + b.tangent.x) / 2, (t.tangent.y + b.tangent.y) / 2, (t.tangent.z + b.tangent.z) / 2,
               (t.tangent.w + b.tangent.w) / 2};
  c.uv0 = (t.uv0 + b.uv0) / 2;
  c.uv1 = (t.uv1 + b.uv1) / 2;
  c.uv2 = {};
  c.uv3 = {};
  c.color = color;
  return c;
}

}  // namespace

void TextVerticalGradient3::ModifyMesh(VertexHelper& vh) {
  if (!isActiveAndEnabled()) return;
  std::vector<UIVertex> stream;
  vh.GetUIVertexStream(stream);
  vh.Clear();
  const Color32 top = Color32::From(colorTop), centre = Color32::From(colorCenter), bottom = Color32::From(colorBottom);
  auto corner = [&](UIVertex v, Color32 g) {
    // Multiplying keeps the text's own tint in the gradient; otherwise the gradient replaces it.
    v.color = MultiplyTextColor ? Color32::Multiply(g, v.color) : g;
    return v;
  };
  for (size_t i = 0; i + 6 <= stream.size(); i += 6) {
    const UIVertex* s = &stream[i];
    // The stream holds two triangles, so corners repeat: s[2] and s[3] are both the bottom right.
    UIVertex tl = corner(s[0], top), tr = corner(s[1], top), br = corner(s[3], bottom), bl = corner(s[4], bottom);
    Color32 lcColor = MultiplyTextColor ? Color32::Multiply(Color32::Lerp(s[0].color, s[4].color, 0.5f), centre) : centre;
    Color32 rcColor = MultiplyTextColor ? Color32::Multiply(Color32::Lerp(s[1].color, s[2].color, 0.5f), centre) : centre;
    UIVertex lc = Centre(s[0], s[4], lcColor), rc = Centre(s[1], s[2], rcColor);
    for (const UIVertex& v : {tl, tr, rc, rc, lc, tl, lc, rc, br, br, bl, lc}) vh.AddVert(v);
  }
  // No vertices are shared, so indices simply run on: the second quad starts at 12.
  for (int b = 0; b + 12 <= vh.currentVertCount(); b += 12) {
    vh.AddTriangle(b, b + 1, b + 2);
    vh.AddTriangle(b + 3, b + 4, b + 5);
    vh.AddTriangle(b + 6, b + 7, b + 8);
    vh.AddTriangle(b + 9, b + 10, b + 11);
  }
}

}  // namespace vq
