// The renderer's culling, batching and light/shadow choices, measured through the null backend, which
// runs the same code as the GL one short of the GPU calls.
#include <gtest/gtest.h>

#include <map>

#include "game/common/CommonUtil.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "support/TestSupport.h"

namespace vq {
namespace {

// Each test builds a small scene, runs a frame through Frame() and checks the FrameStats counters
// the renderer leaves behind. SetUp gives every test a tagged main camera, one box mesh and one
// shared material, so a batch count depends only on what the test adds. Where counters are not
// enough, a test hands the renderer a backend derived from NullRenderBackend that records the draw
// lists or the order of calls. UseBackend takes ownership, so those tests keep a raw pointer taken
// before the move and read the records through it after the frame.
class RenderSystemTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    renderer = &engine->service<RenderSystem>();
    GameObject* cam = GameObject::Create("Main Camera");
    cam->setTag("MainCamera");
    camera = cam->AddComponent<Camera>();
    box = Mesh::CreateBox({1, 1, 1});
    shared = std::make_shared<Material>("Shared");
  }
  // Without a material the box gets the fixture's shared one, which is what lets several boxes
  // fall into one batch. Pass a separate material to force a batch of its own.
  MeshRenderer* Box(Vector3 at, std::shared_ptr<Material> m = nullptr) {
    GameObject* go = GameObject::Create("Box");
    go->transform()->setPosition(at);
    return AddMeshRenderer(go, box, m ? m : shared);
  }
  Light* AddLight(LightType type, Vector3 at, float intensity = 1) {
    GameObject* go = GameObject::Create("Light");
    go->transform()->setPosition(at);
    go->transform()->setEulerAngles({50, 0, 0});
    Light* l = go->AddComponent<Light>();
    l->type = type;
    l->intensity = intensity;
    return l;
  }
  // Runs a frame before reading, so scene changes made since the last call are already in the
  // counts.
  const FrameStats& Frame() {
    Frames(1);
    return renderer->lastFrame();
  }

  RenderSystem* renderer = nullptr;
  Camera* camera = nullptr;
  std::shared_ptr<Mesh> box;
  std::shared_ptr<Material> shared;
};

TEST_F(RenderSystemTest, CopiesOfAMeshSharingAMaterialBecomeOneDrawCall) {
  // Lays out 15 rows of 20: x runs from -10 to 9 and z from 10 to 38, so i = 299 lands at x 9, z
  // 38. All of them have to stay in view for the count of 300 to hold.
  for (int i = 0; i < 300; ++i) Box({static_cast<float>(i % 20) - 10, 0, 10.0f + static_cast<float>(i / 20) * 2});
  const FrameStats one = Frame();
  EXPECT_EQ(one.visibleRenderers, 300);
  EXPECT_EQ(one.batches, 1);
  // A box has six faces of two triangles, and instanced copies count in full: 300 * 12 = 3600.
  EXPECT_EQ(one.triangles, 300 * 12);
  // Sky, the one batch, and the pass to the screen.
  EXPECT_EQ(one.drawCalls, 3);

  // Every pass makes a new Material, and the equal name "Own" does not merge them. Five single-box
  // batches join the shared one, giving 6.
  for (int i = 0; i < 5; ++i) Box({0, 2, 20}, std::make_shared<Material>("Own"));
  EXPECT_EQ(Frame().batches, 6);

  // Whichever box this finds, a change of position alone must not split or add a batch.
  FindObjectOfType<MeshRenderer>()->transform()->setPosition({1, 1, 12});
  EXPECT_EQ(Frame().batches, 6);
}

/// Writes down every geometry handed over and the copies of each frame's batches.
class RecordingBackend : public NullRenderBackend {
 public:
  bool needsGeometry() const override { return true; }
  // A key counts as held only at the exact version last uploaded, so geometry whose version
  // changed is reported as missing.
  bool HasGeometry(uint64_t key, uint64_t version) const override {
    auto it = held.find(key);
    return it != held.end() && it->second == version;
  }
  void UploadGeometry(uint64_t key, uint64_t version, const std::vector<RenderVertex>& v,
                      const std::vector<uint32_t>& idx) override {
    held[key] = version;
    ++uploads;
    vertices[key] = v;
    EXPECT_EQ(idx.size() % 3, 0u);
    // ASSERT_LT leaves the function at the first index outside the vertex array; it compiles here
    // because the function returns void.
    for (uint32_t i : idx) ASSERT_LT(i, v.size());
  }
  // Keeps a copy of the lists, so they can be read once the frame is over; each call replaces
  // those of the call before.
  void DrawView(const ViewData&, const DrawLists& l, const std::vector<ParticleBatch>&) override { lists = l; }
  /// Where the copies of the batch drawing `key` put their origin.
  std::vector<Vector3> Origins(uint64_t key) const {
    std::vector<Vector3> out;
    for (const DrawBatch& b : lists.opaque)
      if (b.geometry == key)
        for (uint32_t k = 0; k < b.instanceCount; ++k) {
          // All batches share one instance array, and firstInstance is the batch's offset into it:
          // with firstInstance 2 and instanceCount 2 this reads entries 2 and 3. Elements 3, 7 and
          // 11 are the translation column of a matrix stored row by row.
          const InstanceData& d = lists.instances[b.firstInstance + k];
          out.push_back({d.model[3], d.model[7], d.model[11]});
        }
    return out;
  }
  std::map<uint64_t, uint64_t> held;
  std::map<uint64_t, std::vector<RenderVertex>> vertices;
  int uploads = 0;
  DrawLists lists;
};

TEST_F(RenderSystemTest, MovingObjectsAreDrawnByMatrixWithoutUploadingTheirGeometryAgain) {
  auto rec = std::make_unique<RecordingBackend>();
  RecordingBackend* backend = rec.get();
  renderer->UseBackend(std::move(rec));
  auto plate = Mesh::CreatePlane(2, 2);
  // Two cars of one make: a body of two still parts and a wheel that turns every frame.
  std::vector<GameObject*> cars;
  std::vector<Transform*> wheels;
  for (int i = 0; i < 2; ++i) {
    GameObject* car = GameObject::Create("Car");
    car->transform()->setPosition({static_cast<float>(i) * 4 - 2, 0, 20});
    AddMeshRenderer(car, box, shared);
    GameObject* roof = GameObject::Create("Roof", car->transform());
    roof->transform()->setLocalPosition({0, 1, 0});
    AddMeshRenderer(roof, plate, shared);
    GameObject* wheel = GameObject::Create("Wheel", car->transform());
    wheel->transform()->setLocalPosition({1, 0, 1});
    AddMeshRenderer(wheel, box, shared);
    cars.push_back(car);
    wheels.push_back(wheel->transform());
  }
  auto drive = [&](int frames) {
    for (int f = 0; f < frames; ++f) {
      for (GameObject* car : cars) car->transform()->Translate({0, 0, 0.5f}, true);
      for (Transform* w : wheels) w->Rotate({10, 0, 0});
      Frame();
    }
  };
  drive(60);  // the wheels are found to move and leave the merged bodies
  // Counted only after the first 60 frames, because splitting off the wheels changes the merged
  // geometry and uploads it anew. From here on, movement may change only matrices.
  const int before = backend->uploads;
  drive(30);
  EXPECT_EQ(backend->uploads, before) << "moving objects upload nothing";
  ASSERT_EQ(backend->lists.opaque.size(), 2u) << "the merged bodies of both cars, and every wheel";
  for (const DrawBatch& b : backend->lists.opaque) EXPECT_EQ(b.instanceCount, 2u);
  // The order of the two batches is not assumed: the wheel is a lone box of 12 triangles, so the
  // other batch is the body. The reference points into the recorded lists, so no further frame may
  // run while it is in use.
  const DrawBatch& body = backend->lists.opaque[0].triangles == 12 ? backend->lists.opaque[1] : backend->lists.opaque[0];
  // Triangles are counted for one copy, not multiplied by the instances: 12 for the box and 2 for
  // the plate.
  EXPECT_EQ(body.triangles, 12 + 2);
  EXPECT_EQ(backend->vertices.at(body.geometry).size(), 24u + 4u) << "box and plate, in the car's space";
  const std::vector<Vector3> at = backend->Origins(body.geometry);
  ASSERT_EQ(at.size(), 2u);
  const float z = cars[0]->transform()->position().z;
  // Both cars drive the same distance and started at x -2 and 2. The maximum and the absolute
  // difference make the checks independent of which car comes first.
  EXPECT_NEAR(std::max(at[0].z, at[1].z), z, 1e-3f) << "the bodies are drawn where the cars are now";
  EXPECT_NEAR(std::abs(at[0].x - at[1].x), 4.0f, 1e-3f);
}

TEST_F(RenderSystemTest, OnlyWhatTheCameraSeesIsDrawn) {
  Box({0, 0, 10});                              // ahead
  Box({0, 0, -10});                             // behind
  Box({0, 0, 2000});                            // past the far plane
  Box({500, 0, 10});                            // far off to the side
  MeshRenderer* hidden = Box({1, 0, 10});
  hidden->setEnabled(false);
  MeshRenderer* otherLayer = Box({-1, 0, 10});
  otherLayer->gameObject()->setLayer(9);
  // Clears bit 9 alone, so the camera skips layer 9 and still draws every other layer.
  camera->cullingMask = ~(1 << 9);
  EXPECT_EQ(Frame().visibleRenderers, 1);

  hidden->setEnabled(true);
  camera->cullingMask = LayerMask::Everything;
  // The box ahead, the re-enabled one and the one on layer 9 now count; the three outside the view
  // stay culled whatever the mask.
  EXPECT_EQ(Frame().visibleRenderers, 3);
}

TEST_F(RenderSystemTest, SetVisibleHidesAndShowsEveryMeshUnderAnObject) {
  GameObject* car = GameObject::Create("Car");
  car->transform()->setPosition({0, 0, 10});
  AddMeshRenderer(car, box, shared);
  for (int i = 0; i < 3; ++i) {
    GameObject* part = GameObject::Create("Part", car->transform());
    part->transform()->setLocalPosition({static_cast<float>(i), 1, 0});
    AddMeshRenderer(part, box, shared);
  }
  // The car's own mesh and its three children make four, so hiding must reach the object itself as
  // well as what hangs below it.
  EXPECT_EQ(Frame().visibleRenderers, 4);
  CommonUtil::SetVisible(car, false);
  EXPECT_EQ(Frame().visibleRenderers, 0);
  CommonUtil::SetVisible(car, true);
  EXPECT_EQ(Frame().visibleRenderers, 4);
}

TEST_F(RenderSystemTest, PixelLightCountAndShadowsFollowTheQualityLevel) {
  Box({0, 0, 10});
  Light* sun = AddLight(LightType::Directional, {0, 10, 0});
  sun->shadows = LightShadows::Hard;
  for (int i = 0; i < 5; ++i) AddLight(LightType::Point, {static_cast<float>(i), 1, 8}, 0.5f);
  Light* carLight = AddLight(LightType::Point, {0, 1, 9}, 2);
  carLight->renderMode = LightRenderMode::ForceVertex;
  Light* masked = AddLight(LightType::Point, {0, 1, 9}, 2);
  // Of the eight lights this one drops out, leaving seven that can count: the sun, five dim points
  // and the forced per-vertex light.
  masked->cullingMask = 0;  // an empty mask lights nothing

  struct Case {
    int level;
    int pixelLights;
    bool shadows;
  };
  for (const Case& c : std::vector<Case>{{0, 0, false}, {1, 1, false}, {2, 2, false}, {3, 2, true}, {4, 3, true},
                                         {5, 4, true}}) {
    QualitySettings::SetQualityLevel(c.level);
    const FrameStats s = Frame();
    EXPECT_EQ(s.pixelLights, c.pixelLights) << "level " << c.level;
    EXPECT_EQ(s.shadowsDrawn, c.shadows) << "level " << c.level;
    // The single box makes a single shadow draw call.
    EXPECT_EQ(s.shadowDrawCalls, c.shadows ? 1 : 0) << "level " << c.level;
    EXPECT_GE(s.vertexLights, 1) << "the forced per-vertex light is lit per vertex at level " << c.level;
    // At most four lights are lit per vertex and the rest are dropped. Level 0 gives 0 + 4 = 4,
    // while level 5 would give 4 + 4 = 8 but only seven lights exist, so 4 per pixel and 3 per
    // vertex.
    EXPECT_EQ(s.pixelLights + s.vertexLights, std::min(7, c.pixelLights + 4)) << "level " << c.level;
  }
  // The game may override the level's count (3 lights at home, 2 in the race).
  QualitySettings::SetQualityLevel(5);
  // Set after the level, so that it replaces the 4 lights level 5 brings.
  QualitySettings::setPixelLightCount(2);
  EXPECT_EQ(Frame().pixelLights, 2);
  QualitySettings::SetQualityLevel(9);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 5);
}

TEST_F(RenderSystemTest, CameraPicksTheTaggedMainAndProjectsPoints) {
  GameObject* other = GameObject::Create("Other");
  other->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), camera);
  // With the tagged camera inactive, main() falls back to the untagged one instead of returning
  // nothing.
  camera->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::main(), other->GetComponent<Camera>());
  camera->gameObject()->SetActive(true);

  // Viewport coordinates run from 0 to 1 with the centre at 0.5, and z is the distance in front of
  // the camera.
  const Vector3 ahead = camera->WorldToViewportPoint({0, 0, 10});
  EXPECT_NEAR(ahead.x, 0.5f, 1e-4f);
  EXPECT_NEAR(ahead.y, 0.5f, 1e-4f);
  EXPECT_NEAR(ahead.z, 10.0f, 1e-4f);
  EXPECT_GT(camera->WorldToViewportPoint({3, 0, 10}).x, 0.5f);  // +x is to the right
  EXPECT_GT(camera->WorldToViewportPoint({0, 3, 10}).y, 0.5f);  // +y is up
  const Ray r = camera->ScreenPointToRay(camera->WorldToScreenPoint({2, -1, 15}));
  // Going to the screen and back must return the same point. The distance is measured from the
  // ray's own origin, so the check does not depend on where along the line the ray starts.
  const Vector3 p = r.GetPoint(Vector3::Distance(r.origin, {2, -1, 15}));
  EXPECT_NEAR(p.x, 2, 0.01f);
  EXPECT_NEAR(p.y, -1, 0.01f);
  EXPECT_NEAR(p.z, 15, 0.01f);
}

// Under the null backend the result is null, so callers have to be ready for no picture.
TEST_F(RenderSystemTest, PicturesNeedAGpu) { EXPECT_EQ(renderer->RenderToTexture(camera, 32, 32), nullptr); }

/// Writes down the order of the backend calls of a frame and the UI lists it was given.
class CallLogBackend : public NullRenderBackend {
 public:
  explicit CallLogBackend(bool geometry) : geometry_(geometry) {}
  bool needsGeometry() const override { return geometry_; }
  void BeginFrame(int, int) override { calls.push_back("begin"); }
  void DrawView(const ViewData&, const DrawLists&, const std::vector<ParticleBatch>&) override { calls.push_back("view"); }
  void EndFrame(const PostEffects&) override { calls.push_back("end"); }
  void DrawOverlay(const UiDrawList& list) override {
    calls.push_back("overlay");
    overlayTriangles = static_cast<int>(list.indices.size() / 3);
    // Reset on each call, so the value is the right edge of this list alone.
    overlayRight = 0;
    for (const UiDrawVertex& v : list.vertices) overlayRight = std::max(overlayRight, v.x);
  }
  std::vector<std::string> calls;
  int overlayTriangles = 0;
  float overlayRight = 0;

 private:
  bool geometry_;
};

TEST_F(RenderSystemTest, TheUiIsDrawnThroughTheBackendOverTheFinishedFrame) {
  Canvas* canvas = CreateCanvas("Canvas");
  GameObject* panel = CreateUIObject("Panel", canvas->transform());
  EnsureRectTransform(panel)->StretchToParent();
  panel->AddComponent<Image>();
  UiSystem::Get();
  for (bool geometry : {true, false}) {
    auto log = std::make_unique<CallLogBackend>(geometry);
    CallLogBackend* backend = log.get();
    renderer->UseBackend(std::move(log));
    renderer->SetViewportSize(640, 360);
    Frame();
    if (geometry) {
      // The overlay comes after "end", the call that receives the post effects, so the UI is drawn
      // on top of the finished picture.
      EXPECT_EQ(backend->calls, (std::vector<std::string>{"begin", "view", "end", "overlay"}));
      EXPECT_EQ(backend->overlayTriangles, 2) << "the panel's quad";
      EXPECT_FLOAT_EQ(backend->overlayRight, 640.0f) << "laid out for the frame's size";
    } else {
      // A backend that only counts is spared building the UI's vertices, as it is the scene's.
      EXPECT_EQ(backend->calls, (std::vector<std::string>{"begin", "view", "end"}));
    }
  }
}

TEST_F(RenderSystemTest, MaterialCopyLeavesTheSharedOneAlone) {
  MeshRenderer* a = Box({0, 0, 10});
  MeshRenderer* b = Box({1, 0, 10});
  // material() gives this renderer its own copy, so the red stays off the shared material that b
  // still uses. Two materials then mean two batches.
  a->material()->color = Color::red();
  EXPECT_EQ(shared->color, Color::white());
  EXPECT_EQ(b->sharedMaterial, shared);
  EXPECT_EQ(Frame().batches, 2);
}

}  // namespace
}  // namespace vq
