/*
 * Does the 8-bit colour arithmetic of UI vertices and builds their triangle meshes. A mesh can be
 * expanded into a plain stream of triangles, changed there and put back.
 */
#include "platform/ui/UiVertex.h"

#include <cmath>

namespace vq {
namespace {
// Clamps, then rounds to nearest, so 0.5 becomes 128 and values above 1 become 255.
uint8_t toByte(float v) { return static_cast<uint8_t>(std::lround(Mathf::Clamp01(v) * 255.0f)); }
uint8_t lerpByte(uint8_t a, uint8_t b, float t) {
  return static_cast<uint8_t>(std::lround(a + (static_cast<float>(b) - a) * Mathf::Clamp01(t)));
}
}  // namespace

Color32 Color32::From(Color c) { return {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)}; }

Color32 Color32::Multiply(Color32 x, Color32 y) {
  // The shift divides by 256, so 255 times 255 gives 254.
  auto m = [](uint8_t a, uint8_t b) { return static_cast<uint8_t>((a * b) >> 8); };
  return {m(x.r, y.r), m(x.g, y.g), m(x.b, y.b), m(x.a, y.a)};
}

Color32 Color32::Lerp(Color32 x, Color32 y, float t) {
  return {lerpByte(x.r, y.r, t), lerpByte(x.g, y.g, t), lerpByte(x.b, y.b, t), lerpByte(x.a, y.a, t)};
}

void VertexHelper::AddVert(Vector3 position, Color32 color, Vector2 uv0) {
  UIVertex v;
  v.position = position;
  v.color = color;
  v.uv0 = uv0;
  verts_.push_back(v);
}

void VertexHelper::AddTriangle(int a, int b, int c) {
  indices_.push_back(a);
  indices_.push_back(b);
  indices_.push_back(c);
}

void VertexHelper::AddUIVertexQuad(const UIVertex (&quad)[4]) {
  // Taken before the corners are added, so it is the index of the first one.
  int b = currentVertCount();
  for (const UIVertex& v : quad) verts_.push_back(v);
  AddTriangle(b, b + 1, b + 2);
  AddTriangle(b + 2, b + 3, b);
}

void VertexHelper::GetUIVertexStream(std::vector<UIVertex>& out) const {
  out.clear();
  out.reserve(indices_.size());
  for (int i : indices_) out.push_back(verts_[static_cast<size_t>(i)]);
}

void VertexHelper::AddUIVertexTriangleStream(const std::vector<UIVertex>& stream) {
  // Clears this mesh first, so the stream must not be its own vertex array. One or two vertices
  // left over after the last full triple get no triangle.
  Clear();
  verts_ = stream;
  for (int i = 0; i + 2 < static_cast<int>(stream.size()); i += 3) AddTriangle(i, i + 1, i + 2);
}

}  // namespace vq
