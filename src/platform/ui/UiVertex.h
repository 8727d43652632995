// The vertex stream of UI graphics: what labels and images emit and what mesh effects rewrite.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector.h"

namespace vq {

/// 8-bit colour as stored in UI vertices.
struct Color32 {
  uint8_t r = 255, g = 255, b = 255, a = 255;
  constexpr bool operator==(const Color32&) const = default;
  static Color32 From(Color c);
  Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
  /// Channel-wise product of two 8-bit colours, (a × b) >> 8.
  static Color32 Multiply(Color32 x, Color32 y);
  /// Channel-wise linear blend, t in 0..1.
  static Color32 Lerp(Color32 x, Color32 y, float t);
};

struct UIVertex {
  Vector3 position;  // canvas units, relative to the graphic's pivot
  Vector3 normal{0, 0, -1};
  Vector4 tangent{1, 0, 0, -1};
  Color32 color;
  Vector2 uv0, uv1, uv2, uv3;
};

/// Vertices and triangles of one graphic, as built and then rewritten by mesh effects.
class VertexHelper {
 public:
  void Clear() { verts_.clear(); indices_.clear(); }
  int currentVertCount() const { return static_cast<int>(verts_.size()); }
  int currentIndexCount() const { return static_cast<int>(indices_.size()); }
  void AddVert(const UIVertex& v) { verts_.push_back(v); }
  void AddVert(Vector3 position, Color32 color, Vector2 uv0);
  void AddTriangle(int a, int b, int c);
  /// Four corners in the order top-left, top-right, bottom-right, bottom-left as two triangles.
  void AddUIVertexQuad(const UIVertex (&quad)[4]);
  /// Expands the triangles into a stream, three vertices each (a quad gives TL, TR, BR, BR, BL, TL).
  void GetUIVertexStream(std::vector<UIVertex>& out) const;
  /// Replaces the mesh with a stream of triangles, three vertices each.
  void AddUIVertexTriangleStream(const std::vector<UIVertex>& stream);
  const std::vector<UIVertex>& vertices() const { return verts_; }
  std::vector<UIVertex>& vertices() { return verts_; }
  const std::vector<int>& indices() const { return indices_; }

 private:
  std::vector<UIVertex> verts_;
  std::vector<int> indices_;
};

}  // namespace vq
