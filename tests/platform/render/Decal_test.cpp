// Decals are laid onto the receivers' own surfaces: the painted area is the part of the facing surface
// inside the box, whatever the placement, and the projector follows or keeps its receivers as it is
// unbaked or baked.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/render/DecalMesh.h"
#include "platform/render/DecalProjector.h"
#include "platform/render/MeshRenderer.h"
#include "support/TestSupport.h"

namespace vq {
namespace {

/// Area of the triangles, and the ranges their positions and uvs span.
struct Laid {
  float area = 0;
  // Both ranges start inside out, so the first vertex measured replaces every bound. A mesh with
  // no vertices keeps these values.
  Vector3 min{1e9f, 1e9f, 1e9f}, max{-1e9f, -1e9f, -1e9f};
  Vector2 uvMin{1e9f, 1e9f}, uvMax{-1e9f, -1e9f};
  float worstFacing = 1;  // lowest -z of any front normal (1: all face the projector)
};

// Sums up a mesh so that tests can compare one area and a few bounds instead of exact triangles.
// The cross product of two edges is twice the triangle's area and points along its front: a normal
// of (0, 0, -4) adds 2 to the area and gives a facing of 1, while a triangle turned away gives a
// negative one.
Laid Measure(const MeshBuilder& m) {
  Laid l;
  for (size_t t = 0; t + 2 < m.tris.size(); t += 3) {
    const Vector3 a = m.pos[m.tris[t]], b = m.pos[m.tris[t + 1]], c = m.pos[m.tris[t + 2]];
    const Vector3 n = Vector3::Cross(b - a, c - a);
    l.area += n.magnitude() * 0.5f;
    l.worstFacing = std::min(l.worstFacing, -n.normalized().z);
  }
  // Runs over vertices, not triangles, so a vertex that no triangle uses still widens the ranges.
  // The mesh needs a uv for each position.
  for (size_t i = 0; i < m.pos.size(); ++i) {
    l.min = Vector3::Min(l.min, m.pos[i]);
    l.max = Vector3::Max(l.max, m.pos[i]);
    l.uvMin = {std::min(l.uvMin.x, m.uvs[i].x), std::min(l.uvMin.y, m.uvs[i].y)};
    l.uvMax = {std::max(l.uvMax.x, m.uvs[i].x), std::max(l.uvMax.y, m.uvs[i].y)};
  }
  return l;
}

std::shared_ptr<Mesh> Cube(float size) { return Mesh::CreateBox({size, size, size}); }

TEST(DecalMesh, PaintsOnlyTheFacingSurfaceInsideTheBox) {
  // A 2-unit cube; the decal space sits on its -z face, projecting towards +z into it.
  auto cube = Cube(2);
  struct Case {
    const char* what;
    glm::mat4 cubeToDecal;
    Vector3 box;
    float area;
  };
  const glm::mat4 atFace = glm::translate(glm::mat4(1), glm::vec3(0, 0, 1));  // the -z face at decal z = 0
  // Expected areas are the overlap of face and box, measured on the surface. Half over the edge:
  // the face spans x -2 to 0 and the box -0.5 to 0.5, leaving 0.5 x 1. Half as wide and twice as
  // tall: the face is 1 x 4 and fits the 4 x 4 box. Turned 30 degrees: the 0.25 cross-section
  // covers 0.25 / cos 30, about 0.289, of the slanted face.
  const Case cases[] = {
      {"a 1x1 box inside the face", atFace, {1, 1, 1}, 1.0f},
      {"a box wider than the face is cut at its edges", atFace, {3, 3, 1}, 4.0f},
      {"half over the edge", glm::translate(glm::mat4(1), glm::vec3(-1, 0, 1)), {1, 1, 1}, 0.5f},
      {"a box too shallow to reach the surface", glm::translate(glm::mat4(1), glm::vec3(0, 0, 2)), {1, 1, 1}, 0.0f},
      {"a cube drawn half as wide and twice as tall", glm::scale(atFace, glm::vec3(0.5f, 2, 1)), {4, 4, 1}, 4.0f},
      {"a mirrored placement", glm::scale(atFace, glm::vec3(-1, 1, 1)), {1, 1, 1}, 1.0f},
      {"turned 30 degrees about y", glm::rotate(atFace, glm::radians(30.0f), glm::vec3(0, 1, 0)), {0.5f, 0.5f, 3}, 0.25f / std::cos(glm::radians(30.0f))},
  };
  for (const Case& c : cases) {
    DecalBox box;
    box.size = c.box;
    // A lift along the tilted normal of the turned case would also move it sideways, 0.01 in x for
    // a lift of 0.02, and break the bounds checked below.
    box.pushOut = 0;
    MeshBuilder out;
    ProjectDecal(*cube, c.cubeToDecal, box, out);
    const Laid l = Measure(out);
    EXPECT_NEAR(l.area, c.area, 1e-3f) << c.what;
    // With nothing laid, the checks below would pass without testing anything, as the ranges are
    // still inside out and the facing is still 1.
    if (c.area == 0) continue;
    // The turned case faces the projector by cos 30, about 0.87. Mirroring reverses the winding of
    // the cube's triangles, so that case fails here unless the projection turns them back.
    EXPECT_GT(l.worstFacing, 0.5f) << c.what << ": every decal triangle faces the projector";
    EXPECT_GE(l.min.x, -c.box.x / 2 - 1e-4f) << c.what;
    EXPECT_LE(l.max.x, c.box.x / 2 + 1e-4f) << c.what;
    EXPECT_GE(l.uvMin.x, -1e-4f) << c.what;
    EXPECT_LE(l.uvMax.y, 1 + 1e-4f) << c.what;
  }
}

TEST(DecalMesh, TexturesSpanTheBoxAndTheDecalSitsJustOffTheSurface) {
  auto cube = Cube(2);
  DecalBox box;
  // The sides differ so that u and v must each be scaled by their own side to reach 1.
  box.size = {1, 0.5f, 1};
  box.pushOut = 0.02f;
  MeshBuilder out;
  ProjectDecal(*cube, glm::translate(glm::mat4(1), glm::vec3(0, 0, 1)), box, out);
  const Laid l = Measure(out);
  EXPECT_NEAR(l.uvMin.x, 0, 1e-4f);
  EXPECT_NEAR(l.uvMax.x, 1, 1e-4f);
  EXPECT_NEAR(l.uvMin.y, 0, 1e-4f);
  EXPECT_NEAR(l.uvMax.y, 1, 1e-4f);
  EXPECT_NEAR(l.min.z, -0.02f, 1e-4f) << "lifted towards the projector, along the face's normal";
  EXPECT_NEAR(l.max.z, -0.02f, 1e-4f);
}

TEST(DecalMesh, SteepSurfacesAreLeftBare) {
  // A cube turned 45 degrees shows the projector two faces at 45 degrees each.
  auto cube = Cube(2);
  // The cube turns about its own centre and then moves, so its nearest edge lies at z = 1.5 -
  // 1.414, about 0.09. Both faces slope back from there and stay inside the box's depth across its
  // whole width.
  const glm::mat4 m = glm::rotate(glm::translate(glm::mat4(1), glm::vec3(0, 0, 1.5f)), glm::radians(45.0f), glm::vec3(0, 1, 0));
  DecalBox box;
  box.size = {1, 1, 4};
  box.pushOut = 0;
  box.maxAngle = 50;
  MeshBuilder steepOk;
  ProjectDecal(*cube, m, box, steepOk);
  EXPECT_NEAR(Measure(steepOk).area, std::sqrt(2.0f), 1e-3f) << "1x1 seen along z covers sqrt 2 of the slanted faces";
  box.maxAngle = 40;
  MeshBuilder tooSteep;
  EXPECT_EQ(ProjectDecal(*cube, m, box, tooSteep), 0);
}

// The projector's box reaches 1.5 units either way from z = -2, so it spans -3.5 to -0.5 and takes
// in the rider's front face at -1.5 and the body's at -1. In the projector's own space these lie
// at z = 0.5 and 1, the values the tests look for.
class DecalProjectorTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    bike = GameObject::Create("Bike");
    body = GameObject::Create("Body", bike->transform());
    AddMeshRenderer(body, Cube(2), std::make_shared<Material>("Paint"));
    rider = GameObject::Create("Rider", bike->transform());
    rider->transform()->setLocalPosition({0, 0, -1});
    AddMeshRenderer(rider, Cube(1), std::make_shared<Material>("Rider"));
    GameObject* p = GameObject::Create("DecalLeft", bike->transform());
    p->transform()->setLocalPosition({0, 0, -2});  // in front of the -z faces, looking along +z
    projector = p->AddComponent<DecalProjector>();
    projector->box.size = {1, 1, 3};
    projector->material = std::make_shared<Material>("decal_7");
    projector->receiverRoot = bike->transform();
  }
  GameObject* bike = nullptr;
  GameObject* body = nullptr;
  GameObject* rider = nullptr;
  DecalProjector* projector = nullptr;
};

TEST_F(DecalProjectorTest, LaysItsDecalOnceReceiversAreThereAndDrawsItWithItsMaterial) {
  Frames(1);
  MeshRenderer* r = projector->decalRenderer();
  ASSERT_NE(r, nullptr);
  ASSERT_TRUE(r->mesh);
  EXPECT_GT(projector->triangleCount(), 0);
  EXPECT_EQ(r->sharedMaterial, projector->material);
  EXPECT_FALSE(r->castShadows);
  // Both the rider's front (at z = -1.5) and the body's behind it (at -1) are painted.
  EXPECT_NEAR(Measure(MeshBuilder{r->mesh->vertices(), r->mesh->normals(), r->mesh->colors(), r->mesh->uv(),
                                  r->mesh->triangles()})
                  .area,
              1.0f + 1.0f, 1e-3f);
}

TEST_F(DecalProjectorTest, AFilterCanKeepTheDecalOffEveryObjectButOne) {
  // The listener edits the candidate list in place, and what it erases is not painted.
  const int id = projector->AddCandidatesListener([this](std::vector<MeshRenderer*>& c) {
    std::erase_if(c, [this](MeshRenderer* r) { return r->gameObject() != body; });
  });
  Frames(1);
  const Bounds b = projector->decalRenderer()->mesh->bounds();
  // With the rider's face painted too, the centre would lie near 0.75. The tolerance leaves room
  // for the decal's lift off the surface.
  EXPECT_NEAR(b.center.z, 1.0f, 0.05f) << "only the body's face, 1 unit behind the projector's box centre";
  projector->RemoveCandidatesListener(id);
  // The projector is still baked, so the decal has to be laid again by hand for the removed filter
  // to show.
  projector->Project();
  EXPECT_NEAR(projector->decalRenderer()->mesh->bounds().min().z, 0.5f, 0.05f) << "the rider's face again";
}

TEST_F(DecalProjectorTest, UnbakedItFollowsItsReceiversBakedItKeepsWhatItLaid) {
  // Only the rider may receive the decal; the body stays in the box and would keep the count above
  // 0.
  projector->AddCandidatesListener([this](std::vector<MeshRenderer*>& c) {
    std::erase_if(c, [this](MeshRenderer* r) { return r->gameObject() != rider; });
  });
  Frames(1);
  const int laid = projector->triangleCount();
  ASSERT_GT(laid, 0);
  rider->transform()->setLocalPosition({5, 0, -1});  // out of the box
  Frames(2);
  EXPECT_EQ(projector->triangleCount(), laid) << "baked: kept";
  projector->SetBaked(false);
  Frames(1);
  EXPECT_EQ(projector->triangleCount(), 0) << "unbaked: laid again where the rider is now";
  rider->transform()->setLocalPosition({0, 0, -1});
  Frames(1);
  EXPECT_EQ(projector->triangleCount(), laid);
  rider->transform()->setLocalPosition({5, 0, -1});
  // No frame runs before the next check, so the count can only drop to 0 if this call itself
  // projects again.
  projector->SetBaked(true);
  EXPECT_EQ(projector->triangleCount(), 0) << "baking lays it once more, at once";
}

TEST_F(DecalProjectorTest, ReceiversOutsideItsRootAreNeverPainted) {
  GameObject* wall = GameObject::Create("Wall");
  // The wall lies inside the box, in front of the body's face, so only its place outside the
  // bike's hierarchy keeps it off the list.
  wall->transform()->setPosition({0, 0, -1.2f});
  AddMeshRenderer(wall, Mesh::CreateBox({4, 4, 0.1f}), std::make_shared<Material>("Wall"));
  projector->AddCandidatesListener([wall](std::vector<MeshRenderer*>& c) {
    for (MeshRenderer* r : c) EXPECT_NE(r->gameObject(), wall);
  });
  Frames(1);
  // Shows that a decal was laid at all; the listener's check alone would also pass on an empty
  // list.
  EXPECT_GT(projector->triangleCount(), 0);
}

}  // namespace
}  // namespace vq
