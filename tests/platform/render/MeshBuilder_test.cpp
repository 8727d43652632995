/*
 * Builds small shapes with MeshBuilder and Mesh, then inspects the finished triangles, normals,
 * bounds and colours. Most cases end in one shared helper, which compares faces with a centre
 * point the caller supplies, so a shape is judged by its geometry and not by an expected vertex
 * list. The remaining checks use sizes and counts that follow from the arguments passed in.
 */
#include <gtest/gtest.h>

#include <functional>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/Mesh.h"

namespace vq {
namespace {

// Every face of a closed convex solid must face away from the solid's centre, and its stored normal must
// agree with its winding (clockwise seen from the front), or back-face culling eats it.
void ExpectOutwardAndConsistent(const Mesh& m, Vector3 center, const std::string& what) {
  // A failed ASSERT leaves only this helper; the calling test goes on to its next shape.
  ASSERT_GT(m.triangleCount(), 0) << what;
  const auto& v = m.vertices();
  const auto& n = m.normals();
  const auto& t = m.triangles();
  ASSERT_EQ(n.size(), v.size()) << what;
  for (size_t i = 0; i < t.size(); i += 3) {
    const Vector3 a = v[t[i]], b = v[t[i + 1]], c = v[t[i + 2]];
    const Vector3 wound = Vector3::Cross(b - a, c - a);
    if (wound.sqrMagnitude() < 1e-10f) continue;  // degenerate sliver at a pole
    const Vector3 faceCenter = (a + b + c) / 3.0f;
    EXPECT_GT(Vector3::Dot(wound, faceCenter - center), 0.0f) << what << " triangle " << i / 3 << " faces inwards";
    // Only the triangle's first corner is compared. A dot product of 0.99 allows about 8 degrees
    // between the stored normal and the winding, so normals smoothed across a box edge would fail.
    EXPECT_GT(Vector3::Dot(wound.normalized(), n[t[i]]), 0.99f) << what << " triangle " << i / 3 << " normal disagrees";
  }
}

TEST(MeshBuilder, SolidsFaceOutwardsWithFlatNormals) {
  struct Case {
    const char* name;
    std::function<void(MeshBuilder&)> build;
    // Has to lie strictly inside the solid, but need not be its exact centroid: every face of a
    // convex solid faces away from any interior point.
    Vector3 center;
  };
  const Color c = Color::white();
  const std::vector<Case> cases = {
      {"box", [&](MeshBuilder& b) { b.AddBox({-1, -2, -3}, {1, 2, 3}, c); }, {0, 0, 0}},
      {"wedge", [&](MeshBuilder& b) { b.AddWedge({0, 0, 0}, {2, 1, 3}, c); }, {1, 0.33f, 1}},
      {"cylinder", [&](MeshBuilder& b) { b.AddCylinder({0, 0, 0}, 1, 2, 8, c); }, {0, 1, 0}},
      {"cone", [&](MeshBuilder& b) { b.AddCone({0, 0, 0}, 1, 2, 7, c); }, {0, 0.5f, 0}},
      {"frustum", [&](MeshBuilder& b) { b.AddFrustum({0, 0, 0}, 1, 0.5f, 1, 9, c); }, {0, 0.45f, 0}},
      {"sphere", [&](MeshBuilder& b) { b.AddSphere({1, 2, 3}, 2, 5, 8, c); }, {1, 2, 3}},
      {"wheel", [&](MeshBuilder& b) { b.AddWheel({0, 0.4f, 0}, 0.4f, 0.3f, 10, c); }, {0, 0.4f, 0}},
  };
  for (const auto& k : cases) {
    MeshBuilder b;
    k.build(b);
    ExpectOutwardAndConsistent(*b.Build(k.name), k.center, k.name);
  }
}

TEST(MeshBuilder, PlaneFacesUpAndWheelAxleRunsAlongX) {
  MeshBuilder p;
  p.AddPlane(4, 6, Color::white(), {0, 1, 0});
  auto plane = p.Build("p");
  for (const auto& n : plane->normals()) EXPECT_NEAR(n.y, 1.0f, 1e-5f);
  EXPECT_NEAR(plane->bounds().size().x, 4, 1e-5f);
  EXPECT_NEAR(plane->bounds().size().z, 6, 1e-5f);

  MeshBuilder w;
  w.AddWheel({0, 0, 0}, 0.5f, 0.2f, 12, Color::white());
  const Vector3 size = w.Build("w")->bounds().size();
  EXPECT_NEAR(size.x, 0.2f, 1e-4f);
  EXPECT_NEAR(size.y, 1.0f, 0.01f);
  EXPECT_NEAR(size.z, 1.0f, 0.05f);
}

TEST(MeshBuilder, MergedPartsKeepTransformTintAndWinding) {
  MeshBuilder part;
  part.AddBox({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, Color(1, 1, 1, 1));
  MeshBuilder whole;
  whole.AddBuilder(part, MeshBuilder::TRS({10, 0, 0}), Color(1, 0, 0, 1));
  // A mirroring scale flips the winding; the builder must flip it back.
  whole.AddBuilder(part, MeshBuilder::TRS({-10, 0, 0}, Quaternion::identity(), {-2, 1, 1}), Color(0, 0, 1, 1));
  auto m = whole.Build("merged");
  EXPECT_EQ(m->triangleCount(), 24);
  // The mirrored half-width is 0.5 * 2 = 1, so that box spans -11 to -9 on x; the other spans 9.5
  // to 10.5.
  EXPECT_NEAR(m->bounds().min().x, -11, 1e-4f);
  EXPECT_NEAR(m->bounds().max().x, 10.5f, 1e-4f);
  EXPECT_EQ(m->colors().front(), Color(1, 0, 0, 1));
  EXPECT_EQ(m->colors().back(), Color(0, 0, 1, 1));

  Mesh right, left;
  const auto& v = m->vertices();
  // A box has 12 triangles, hence 36 indices, and the parts are appended in call order. The
  // indices still refer to the merged vertex list, so both halves receive all the vertices, set
  // before the triangles because out-of-range triangles are dropped.
  std::vector<uint32_t> tr(m->triangles().begin(), m->triangles().begin() + 36);
  std::vector<uint32_t> tl(m->triangles().begin() + 36, m->triangles().end());
  right.SetVertices(v);
  right.SetNormals(m->normals());
  right.SetTriangles(tr);
  left.SetVertices(v);
  left.SetNormals(m->normals());
  left.SetTriangles(tl);
  ExpectOutwardAndConsistent(right, {10, 0, 0}, "moved part");
  ExpectOutwardAndConsistent(left, {-10, 0, 0}, "mirrored part");
}

TEST(Mesh, TrianglesPastTheVertexListAreDroppedAndEditsBumpTheVersion) {
  Mesh m;
  m.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
  const uint64_t v0 = m.version();
  // Index 7 is out of range for three vertices, so the whole second triangle goes and one remains.
  m.SetTriangles({0, 1, 2, 0, 1, 7});
  EXPECT_EQ(m.triangleCount(), 1);
  EXPECT_GT(m.version(), v0);
  m.RecalculateNormals();
  EXPECT_NEAR(m.normals()[0].z, -1.0f, 1e-5f);  // clockwise seen from -z faces -z

  auto flat = Mesh::MakeFlat(*Mesh::CreateBox({1, 1, 1}));
  // Flattening gives each corner its own vertex: 12 triangles * 3 = 36.
  EXPECT_EQ(flat->vertexCount(), 36);
  ExpectOutwardAndConsistent(*flat, {0, 0, 0}, "flattened box");
}

}  // namespace
}  // namespace vq
