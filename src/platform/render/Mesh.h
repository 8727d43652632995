// Triangle mesh data: vertices with normals, colours and uv, and the triangle list. Triangles wind
// clockwise when seen from their front, as in left-handed engines; back faces are culled.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>

#include "platform/math/Color.h"
#include "platform/math/Bounds.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

namespace vq {

class Mesh {
 public:
  Mesh() = default;
  explicit Mesh(std::string meshName) : name(std::move(meshName)) {}

  std::string name;

  const std::vector<Vector3>& vertices() const { return vertices_; }
  const std::vector<Vector3>& normals() const { return normals_; }
  const std::vector<Color>& colors() const { return colors_; }
  const std::vector<Vector2>& uv() const { return uv_; }
  const std::vector<uint32_t>& triangles() const { return triangles_; }

  /// Replaces the positions (world units, object space); bounds follow.
  void SetVertices(std::vector<Vector3> v);
  void SetNormals(std::vector<Vector3> n);
  /// Per-vertex colours multiplied with the material colour; white when absent.
  void SetColors(std::vector<Color> c);
  void SetUVs(std::vector<Vector2> uv);
  /// Three indices per triangle, clockwise seen from the front.
  void SetTriangles(std::vector<uint32_t> t);
  /// Flat or smooth normals from the triangles (smooth where triangles share vertices).
  void RecalculateNormals();
  void RecalculateBounds();
  void Clear();
  /// Takes over a builder's geometry, keeping this mesh's own lists' room: a mesh rebuilt every frame
  /// (tyre marks) allocates nothing once its lists are big enough.
  void Assign(const class MeshBuilder& built);
  /// Makes room for this many vertices and triangle indices ahead of use.
  void Reserve(size_t vertices, size_t indices);

  Bounds bounds() const { return bounds_; }
  int vertexCount() const { return static_cast<int>(vertices_.size()); }
  int triangleCount() const { return static_cast<int>(triangles_.size() / 3); }
  /// Changes on every edit, so GPU copies know when to refresh.
  uint64_t version() const { return version_; }
  /// Process-unique number of this mesh (never reused).
  uint64_t serial() const { return serial_; }

  /// A box of the given size centred on the origin, flat shaded, one colour.
  static std::shared_ptr<Mesh> CreateBox(Vector3 size, Color color = Color::white());
  /// A flat rectangle on the xz plane facing up, centred on the origin.
  static std::shared_ptr<Mesh> CreatePlane(float width, float length, Color color = Color::white());
  /// The same surface with every triangle given its own vertices and face normal (the faceted look).
  static std::shared_ptr<Mesh> MakeFlat(const Mesh& smooth);

 private:
  void Touch() { ++version_; }
  std::vector<Vector3> vertices_;
  std::vector<Vector3> normals_;
  std::vector<Color> colors_;
  std::vector<Vector2> uv_;
  std::vector<uint32_t> triangles_;
  Bounds bounds_;
  uint64_t version_ = 1;
  uint64_t serial_ = NextSerial();
  static uint64_t NextSerial();
};

/// Builds flat-shaded, vertex-coloured low-poly geometry from simple solids and merges parts.
/// Every solid gets its own vertices per face (flat normals), its colour as vertex colour, and winds
/// clockwise seen from outside. Sizes are world units; solids stand on the y axis unless said otherwise.
class MeshBuilder {
 public:
  /// Translation, rotation and scale as one matrix, for placing parts with AddMesh/AddBuilder.
  static glm::mat4 TRS(Vector3 position, Quaternion rotation = Quaternion::identity(), Vector3 scale = Vector3::one());

  /// One triangle a-b-c (clockwise seen from its front) with a flat normal.
  void AddTriangle(Vector3 a, Vector3 b, Vector3 c, Color color);
  /// A quad a-b-c-d (clockwise seen from its front) with a flat normal and one colour.
  void AddQuad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Color color);
  /// A box from the min to the max corner.
  void AddBox(Vector3 mn, Vector3 mx, Color color);
  /// A box of the given size around a centre.
  void AddBoxCentered(Vector3 center, Vector3 size, Color color) { AddBox(center - size * 0.5f, center + size * 0.5f, color); }
  /// A ramp: the box from mn to mx with its top sloping from full height at min z down to min y at max z
  /// (bonnets, windscreens, kerbs).
  void AddWedge(Vector3 mn, Vector3 mx, Color color);
  /// A flat rectangle parallel to the xz plane, facing up, centred on center.
  void AddPlane(float width, float length, Color color, Vector3 center = Vector3::zero());
  /// A cylinder along +y from base centre, segments around (6 to 16 looks low-poly), capped ends.
  void AddCylinder(Vector3 base, float radius, float height, int segments, Color color, bool caps = true);
  /// A cone along +y with its tip at base + (0, height, 0).
  void AddCone(Vector3 base, float radius, float height, int segments, Color color) {
    AddFrustum(base, radius, 0.0f, height, segments, color, true);
  }
  /// A cut cone along +y (bottom and top radius), capped.
  void AddFrustum(Vector3 base, float bottomRadius, float topRadius, float height, int segments, Color color,
                  bool caps = true);
  /// A wheel: a cylinder along x (the axle) centred on center.
  void AddWheel(Vector3 center, float radius, float width, int segments, Color color);
  /// A faceted sphere (rings from pole to pole, segments around).
  void AddSphere(Vector3 center, float radius, int rings, int segments, Color color);

  /// Appends every triangle of mesh moved by m (object to target space), vertex colours times tint.
  void AddMesh(const Mesh& mesh, const glm::mat4& m, Color tint = Color::white());
  /// Appends another builder's geometry moved by m, vertex colours times tint.
  void AddBuilder(const MeshBuilder& part, const glm::mat4& m, Color tint = Color::white());

  std::shared_ptr<Mesh> Build(const std::string& name) const;
  bool empty() const { return tris.empty(); }
  int vertexCount() const { return static_cast<int>(pos.size()); }
  int triangleCount() const { return static_cast<int>(tris.size() / 3); }
  void Clear() { pos.clear(); nrm.clear(); col.clear(); uvs.clear(); tris.clear(); }
  void Reserve(size_t vertices, size_t indices) {
    pos.reserve(vertices);
    nrm.reserve(vertices);
    col.reserve(vertices);
    uvs.reserve(vertices);
    tris.reserve(indices);
  }

  std::vector<Vector3> pos, nrm;
  std::vector<Color> col;
  std::vector<Vector2> uvs;
  std::vector<uint32_t> tris;
};

}  // namespace vq
