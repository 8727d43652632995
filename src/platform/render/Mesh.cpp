/*
 * Holds triangle mesh data and builds simple solids out of flat-shaded faces. The solids come down
 * to AddTriangle and AddQuad, which give each face its own vertices; Build then copies the lists
 * into a Mesh through its setters. Positions must be set before triangles, because the index check
 * compares with the vertex count at that moment. Edits to the lists move the version on, while
 * reserving room does not.
 */
#include "platform/render/Mesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

namespace vq {

uint64_t Mesh::NextSerial() {
  static std::atomic<uint64_t> next{1};
  return next++;
}

// Triangles already stored are not checked again here, so after a change to fewer vertices the
// triangles must be set anew.
void Mesh::SetVertices(std::vector<Vector3> v) {
  vertices_ = std::move(v);
  RecalculateBounds();
  Touch();
}
void Mesh::SetNormals(std::vector<Vector3> n) { normals_ = std::move(n); Touch(); }
void Mesh::SetColors(std::vector<Color> c) { colors_ = std::move(c); Touch(); }
void Mesh::SetUVs(std::vector<Vector2> uv) { uv_ = std::move(uv); Touch(); }
void Mesh::SetTriangles(std::vector<uint32_t> t) {
  // An index past the vertex list would read outside the GPU buffer; such triangles are dropped.
  std::vector<uint32_t> ok;
  ok.reserve(t.size());
  const uint32_t n = static_cast<uint32_t>(vertices_.size());
  // A tail of one or two indices is left out: with 7 indices the loop takes 0 to 2 and 3 to 5,
  // then stops. With 4 vertices the triangle 1, 2, 4 is dropped, because an index must be below 4.
  for (size_t i = 0; i + 2 < t.size(); i += 3)
    if (t[i] < n && t[i + 1] < n && t[i + 2] < n) ok.insert(ok.end(), {t[i], t[i + 1], t[i + 2]});
  triangles_ = std::move(ok);
  Touch();
}
void Mesh::Assign(const MeshBuilder& b) {
  vertices_.assign(b.pos.begin(), b.pos.end());
  normals_.assign(b.nrm.begin(), b.nrm.end());
  colors_.assign(b.col.begin(), b.col.end());
  uv_.assign(b.uvs.begin(), b.uvs.end());
  // An index past the vertex list would read outside the GPU buffer; such triangles are dropped.
  triangles_.clear();
  // Taken after the positions are replaced, so the indices are checked against the new vertex
  // count.
  const uint32_t n = static_cast<uint32_t>(vertices_.size());
  for (size_t i = 0; i + 2 < b.tris.size(); i += 3)
    if (b.tris[i] < n && b.tris[i + 1] < n && b.tris[i + 2] < n)
      triangles_.insert(triangles_.end(), {b.tris[i], b.tris[i + 1], b.tris[i + 2]});
  RecalculateBounds();
  Touch();
}

void Mesh::Reserve(size_t vertices, size_t indices) {
  vertices_.reserve(vertices);
  normals_.reserve(vertices);
  colors_.reserve(vertices);
  uv_.reserve(vertices);
  triangles_.reserve(indices);
}

void Mesh::Clear() {
  vertices_.clear(); normals_.clear(); colors_.clear(); uv_.clear(); triangles_.clear();
  bounds_ = {};
  Touch();
}

void Mesh::RecalculateNormals() {
  std::vector<Vector3> n(vertices_.size(), Vector3::zero());
  for (size_t i = 0; i + 2 < triangles_.size(); i += 3) {
    Vector3 a = vertices_[triangles_[i]], b = vertices_[triangles_[i + 1]], c = vertices_[triangles_[i + 2]];
    Vector3 f = Vector3::Cross(b - a, c - a);  // clockwise winding in a left-handed frame faces this way
    // The cross product's length is twice the triangle's area, so larger triangles pull a shared
    // vertex's normal harder: areas 3 and 1 weigh 3 to 1.
    for (int k = 0; k < 3; ++k) n[triangles_[i + k]] += f;
  }
  for (auto& v : n) v = v.normalized();
  normals_ = std::move(n);
  Touch();
}

void Mesh::RecalculateBounds() {
  if (vertices_.empty()) { bounds_ = {}; return; }
  Vector3 mn = vertices_[0], mx = vertices_[0];
  for (auto& v : vertices_) { mn = Vector3::Min(mn, v); mx = Vector3::Max(mx, v); }
  bounds_ = Bounds::FromMinMax(mn, mx);
}

std::shared_ptr<Mesh> Mesh::CreateBox(Vector3 size, Color color) {
  MeshBuilder b;
  b.AddBox(size * -0.5f, size * 0.5f, color);
  return b.Build("Box");
}

std::shared_ptr<Mesh> Mesh::CreatePlane(float width, float length, Color color) {
  MeshBuilder b;
  float w = width * 0.5f, l = length * 0.5f;
  b.AddQuad({-w, 0, -l}, {-w, 0, l}, {w, 0, l}, {w, 0, -l}, color);
  return b.Build("Plane");
}

glm::mat4 MeshBuilder::TRS(Vector3 p, Quaternion q, Vector3 s) {
  // The quaternion constructor takes w first. Scaling the rotation's columns equals rotation times
  // scale, so a point is scaled along its own axes, then rotated, then moved.
  glm::mat4 m = glm::mat4_cast(glm::quat(q.w, q.x, q.y, q.z));
  m[0] *= s.x;
  m[1] *= s.y;
  m[2] *= s.z;
  m[3] = glm::vec4(p.x, p.y, p.z, 1.0f);
  return m;
}

void MeshBuilder::AddTriangle(Vector3 a, Vector3 b, Vector3 c, Color color) {
  Vector3 n = Vector3::Cross(b - a, c - a).normalized();
  uint32_t base = static_cast<uint32_t>(pos.size());
  const Vector3 q[3] = {a, b, c};
  const Vector2 t[3] = {{0, 0}, {0.5f, 1}, {1, 0}};
  for (int i = 0; i < 3; ++i) { pos.push_back(q[i]); nrm.push_back(n); col.push_back(color); uvs.push_back(t[i]); }
  tris.insert(tris.end(), {base, base + 1, base + 2});
}

void MeshBuilder::AddQuad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Color color) {
  Vector3 n = Vector3::Cross(b - a, c - a).normalized();
  // A unit normal has squared length 1, so a value under 0.5 means a, b and c enclose no area, as
  // when a equals b; the other half, a-c-d, then gives the normal.
  if (n.sqrMagnitude() < 0.5f) n = Vector3::Cross(c - a, d - a).normalized();  // a-b degenerate
  uint32_t base = static_cast<uint32_t>(pos.size());
  const Vector3 q[4] = {a, b, c, d};
  const Vector2 t[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  for (int i = 0; i < 4; ++i) { pos.push_back(q[i]); nrm.push_back(n); col.push_back(color); uvs.push_back(t[i]); }
  tris.insert(tris.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// Six separate quads, 24 vertices and 12 triangles, as a corner needs a different normal on each
// of its three faces. mn must lie below mx on every axis: swapped on one axis, the faces would
// wind and point inward.
void MeshBuilder::AddBox(Vector3 mn, Vector3 mx, Color color) {
  const float x0 = mn.x, y0 = mn.y, z0 = mn.z, x1 = mx.x, y1 = mx.y, z1 = mx.z;
  AddQuad({x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}, {x1, y0, z0}, color);  // -z
  AddQuad({x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}, {x0, y0, z1}, color);  // +z
  AddQuad({x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}, {x0, y0, z0}, color);  // -x
  AddQuad({x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}, color);  // +x
  AddQuad({x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}, color);  // +y
  AddQuad({x0, y0, z1}, {x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, color);  // -y
}

void MeshBuilder::AddWedge(Vector3 mn, Vector3 mx, Color color) {
  const float x0 = mn.x, y0 = mn.y, z0 = mn.z, x1 = mx.x, y1 = mx.y, z1 = mx.z;
  AddQuad({x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}, {x1, y0, z0}, color);  // back face, full height
  AddQuad({x0, y1, z0}, {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z0}, color);  // slope
  AddQuad({x0, y0, z1}, {x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, color);  // bottom
  AddTriangle({x0, y0, z0}, {x0, y0, z1}, {x0, y1, z0}, color);            // -x side
  AddTriangle({x1, y0, z0}, {x1, y1, z0}, {x1, y0, z1}, color);            // +x side
}

void MeshBuilder::AddPlane(float width, float length, Color color, Vector3 c) {
  float w = width * 0.5f, l = length * 0.5f;
  AddQuad({c.x - w, c.y, c.z - l}, {c.x - w, c.y, c.z + l}, {c.x + w, c.y, c.z + l}, {c.x + w, c.y, c.z - l}, color);
}

namespace {
Vector3 ring(Vector3 base, float r, float y, float a) { return {base.x + r * std::cos(a), base.y + y, base.z + r * std::sin(a)}; }
}  // namespace

// Each step round adds one side face and its slice of each cap. A capped cylinder of 8 segments
// takes 4 + 3 + 3 vertices a step, 80 in all, and 32 triangles.
void MeshBuilder::AddFrustum(Vector3 base, float r0, float r1, float h, int segments, Color color, bool caps) {
  segments = std::max(3, segments);
  const float step = 2.0f * Mathf::PI / static_cast<float>(segments);
  const Vector3 top = base + Vector3{0, h, 0};
  for (int i = 0; i < segments; ++i) {
    float a0 = step * static_cast<float>(i), a1 = step * static_cast<float>(i + 1);
    Vector3 b0 = ring(base, r0, 0, a0), b1 = ring(base, r0, 0, a1);
    Vector3 t0 = ring(base, r1, h, a0), t1 = ring(base, r1, h, a1);
    // A radius of almost zero shrinks that edge of the side quad to a point, so one triangle to
    // the tip replaces it, and the matching cap is left out below.
    if (r1 <= 1e-6f) AddTriangle(b0, top, b1, color);
    else if (r0 <= 1e-6f) AddTriangle(base, t0, t1, color);
    else AddQuad(b0, t0, t1, b1, color);
    if (caps && r1 > 1e-6f) AddTriangle(top, t1, t0, color);
    if (caps && r0 > 1e-6f) AddTriangle(base, b0, b1, color);
  }
}

void MeshBuilder::AddCylinder(Vector3 base, float radius, float height, int segments, Color color, bool caps) {
  AddFrustum(base, radius, radius, height, segments, color, caps);
}

void MeshBuilder::AddWheel(Vector3 center, float radius, float width, int segments, Color color) {
  MeshBuilder part;
  // Starts half the width below the origin, so the turn acts about the wheel's middle; a width of
  // 0.4 runs from -0.2 to 0.2.
  part.AddCylinder({0, -width * 0.5f, 0}, radius, width, segments, color);
  // Lay the y-axis cylinder on its side so the axle runs along x.
  AddBuilder(part, TRS(center, Quaternion::Euler(0, 0, 90)));
}

void MeshBuilder::AddSphere(Vector3 c, float radius, int rings, int segments, Color color) {
  rings = std::max(2, rings);
  segments = std::max(3, segments);
  auto point = [&](int ri, int si) {
    float theta = Mathf::PI * static_cast<float>(ri) / static_cast<float>(rings);  // from the top pole
    float phi = 2.0f * Mathf::PI * static_cast<float>(si) / static_cast<float>(segments);
    return Vector3{c.x + radius * std::sin(theta) * std::cos(phi), c.y + radius * std::cos(theta),
                   c.z + radius * std::sin(theta) * std::sin(phi)};
  };
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      // At a pole two of the four corners coincide, so the first and last rings use triangles and
      // those between use quads. With 4 rings and 6 segments that is 6 + 24 + 6 = 36 triangles.
      Vector3 a = point(r + 1, s), b = point(r, s), d = point(r, s + 1), e = point(r + 1, s + 1);
      if (r == 0) AddTriangle(a, b, e, color);
      else if (r == rings - 1) AddTriangle(a, b, d, color);
      else AddQuad(a, b, d, e, color);
    }
}

// Goes through a temporary mesh so that both kinds of part share AddMesh. The copy also lets a
// builder append itself, since its lists then grow without disturbing the source.
void MeshBuilder::AddBuilder(const MeshBuilder& part, const glm::mat4& m, Color tint) {
  Mesh tmp;
  tmp.SetVertices(part.pos);
  tmp.SetNormals(part.nrm);
  tmp.SetColors(part.col);
  tmp.SetUVs(part.uvs);
  tmp.SetTriangles(part.tris);
  AddMesh(tmp, m, tint);
}

void MeshBuilder::AddMesh(const Mesh& mesh, const glm::mat4& m, Color tint) {
  // Normals need the inverse transpose: under uneven scale the plain matrix would tilt them off
  // the surface. m must therefore be invertible, with no axis scaled to zero.
  const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
  // Offset of the new vertices: after one box of 24 vertices, index 0 of the appended mesh becomes
  // 24.
  const uint32_t base = static_cast<uint32_t>(pos.size());
  const auto& v = mesh.vertices();
  for (size_t i = 0; i < v.size(); ++i) {
    glm::vec4 p = m * glm::vec4(v[i].x, v[i].y, v[i].z, 1.0f);
    pos.push_back({p.x, p.y, p.z});
    Vector3 n = i < mesh.normals().size() ? mesh.normals()[i] : Vector3::up();
    glm::vec3 wn = nm * glm::vec3(n.x, n.y, n.z);
    nrm.push_back(Vector3{wn.x, wn.y, wn.z}.normalized());
    col.push_back((i < mesh.colors().size() ? mesh.colors()[i] : Color::white()) * tint);
    uvs.push_back(i < mesh.uv().size() ? mesh.uv()[i] : Vector2{});
  }
  // A mirrored matrix turns the winding over; swap two corners so front faces stay front.
  const bool mirrored = glm::determinant(glm::mat3(m)) < 0;
  const auto& t = mesh.triangles();
  for (size_t i = 0; i + 2 < t.size(); i += 3) {
    if (mirrored) tris.insert(tris.end(), {base + t[i], base + t[i + 2], base + t[i + 1]});
    else tris.insert(tris.end(), {base + t[i], base + t[i + 1], base + t[i + 2]});
  }
}

// Each face takes the colour of its first corner, so a blend within a triangle becomes one flat
// colour; the uv are those AddTriangle assigns, not the source's.
std::shared_ptr<Mesh> Mesh::MakeFlat(const Mesh& smooth) {
  MeshBuilder b;
  const auto& v = smooth.vertices();
  const auto& t = smooth.triangles();
  for (size_t i = 0; i + 2 < t.size(); i += 3) {
    Color c = t[i] < smooth.colors().size() ? smooth.colors()[t[i]] : Color::white();
    b.AddTriangle(v[t[i]], v[t[i + 1]], v[t[i + 2]], c);
  }
  return b.Build(smooth.name);
}

// Copies the lists, so the builder keeps its geometry and can be extended and built again.
std::shared_ptr<Mesh> MeshBuilder::Build(const std::string& name) const {
  auto m = std::make_shared<Mesh>(name);
  m->SetVertices(pos);
  m->SetNormals(nrm);
  m->SetColors(col);
  m->SetUVs(uvs);
  m->SetTriangles(tris);
  return m;
}

}  // namespace vq
