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
  const FrameStats& Frame() {
    Frames(1);
    return renderer->lastFrame();
  }

  RenderSystem* renderer = nullptr;
  Camera* camera = nullptr;
  std::shared_ptr<Mesh> box;
  std::shared_ptr<Material> shared;
};

TEST_F(RenderSystemTest, RenderersSharingAMaterialBecomeOneDrawCall) {
  for (int i = 0; i < 300; ++i) Box({static_cast<float>(i % 20) - 10, 0, 10.0f + static_cast<float>(i / 20) * 2});
  const FrameStats one = Frame();
  EXPECT_EQ(one.visibleRenderers, 300);
  EXPECT_EQ(one.batches, 1);
  EXPECT_EQ(one.triangles, 300 * 12);
  // Sky, the one batch, and the pass to the screen.
  EXPECT_EQ(one.drawCalls, 3);

  for (int i = 0; i < 5; ++i) Box({0, 2, 20}, std::make_shared<Material>("Own"));
  EXPECT_EQ(Frame().batches, 6);

  // Moving a member keeps the batch count; the merged geometry follows it.
  FindObjectOfType<MeshRenderer>()->transform()->setPosition({1, 1, 12});
  EXPECT_EQ(Frame().batches, 6);
}

/// Remembers the signature of every batch handed over, by batch id.
class RecordingBackend : public NullRenderBackend {
 public:
  bool needsGeometry() const override { return true; }
  void DrawView(const ViewData&, const std::vector<const DrawBatch*>&, const std::vector<const DrawBatch*>& opaque,
                const std::vector<const DrawBatch*>&, const std::vector<ParticleBatch>&) override {
    signatures.clear();
    for (const DrawBatch* b : opaque) {
      signatures[b->id] = b->signature;
      EXPECT_LE(b->vertices.size(), 32768u);
      EXPECT_EQ(b->indices.size() % 3, 0u);
      for (uint32_t i : b->indices) ASSERT_LT(i, b->vertices.size());
    }
  }
  std::map<uint64_t, uint64_t> signatures;
};

TEST_F(RenderSystemTest, AMovingObjectReMergesOnlyItsOwnChunkOfABigGroup) {
  auto rec = std::make_unique<RecordingBackend>();
  RecordingBackend* backend = rec.get();
  renderer->UseBackend(std::move(rec));
  std::vector<MeshRenderer*> boxes;
  for (int i = 0; i < 3000; ++i)  // 72,000 vertices: three chunks
    boxes.push_back(Box({static_cast<float>(i % 30) - 15, static_cast<float>(i / 300), 20.0f + static_cast<float>(i / 30 % 10)}));
  EXPECT_EQ(Frame().batches, 3);
  const auto before = backend->signatures;
  Frame();
  EXPECT_EQ(backend->signatures, before) << "nothing moved, nothing is merged again";
  boxes.back()->transform()->Translate({0, 0.5f, 0});
  Frame();
  int changed = 0;
  for (const auto& [id, sig] : backend->signatures) changed += before.at(id) != sig;
  EXPECT_EQ(changed, 1);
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
  camera->cullingMask = ~(1 << 9);
  EXPECT_EQ(Frame().visibleRenderers, 1);

  hidden->setEnabled(true);
  camera->cullingMask = LayerMask::Everything;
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
    EXPECT_EQ(s.shadowDrawCalls, c.shadows ? 1 : 0) << "level " << c.level;
    EXPECT_GE(s.vertexLights, 1) << "the forced per-vertex light is lit per vertex at level " << c.level;
    EXPECT_EQ(s.pixelLights + s.vertexLights, std::min(7, c.pixelLights + 4)) << "level " << c.level;
  }
  // The game may override the level's count (3 lights at home, 2 in the race).
  QualitySettings::SetQualityLevel(5);
  QualitySettings::setPixelLightCount(2);
  EXPECT_EQ(Frame().pixelLights, 2);
  QualitySettings::SetQualityLevel(9);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 5);
}

TEST_F(RenderSystemTest, CameraPicksTheTaggedMainAndProjectsPoints) {
  GameObject* other = GameObject::Create("Other");
  other->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), camera);
  camera->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::main(), other->GetComponent<Camera>());
  camera->gameObject()->SetActive(true);

  const Vector3 ahead = camera->WorldToViewportPoint({0, 0, 10});
  EXPECT_NEAR(ahead.x, 0.5f, 1e-4f);
  EXPECT_NEAR(ahead.y, 0.5f, 1e-4f);
  EXPECT_NEAR(ahead.z, 10.0f, 1e-4f);
  EXPECT_GT(camera->WorldToViewportPoint({3, 0, 10}).x, 0.5f);  // +x is to the right
  EXPECT_GT(camera->WorldToViewportPoint({0, 3, 10}).y, 0.5f);  // +y is up
  const Ray r = camera->ScreenPointToRay(camera->WorldToScreenPoint({2, -1, 15}));
  const Vector3 p = r.GetPoint(Vector3::Distance(r.origin, {2, -1, 15}));
  EXPECT_NEAR(p.x, 2, 0.01f);
  EXPECT_NEAR(p.y, -1, 0.01f);
  EXPECT_NEAR(p.z, 15, 0.01f);
}

TEST_F(RenderSystemTest, PicturesNeedAGpu) { EXPECT_EQ(renderer->RenderToTexture(camera, 32, 32), nullptr); }

/// Writes down the order of the backend calls of a frame and the UI lists it was given.
class CallLogBackend : public NullRenderBackend {
 public:
  explicit CallLogBackend(bool geometry) : geometry_(geometry) {}
  bool needsGeometry() const override { return geometry_; }
  void BeginFrame(int, int) override { calls.push_back("begin"); }
  void DrawView(const ViewData&, const std::vector<const DrawBatch*>&, const std::vector<const DrawBatch*>&,
                const std::vector<const DrawBatch*>&, const std::vector<ParticleBatch>&) override {
    calls.push_back("view");
  }
  void EndFrame(const PostEffects&) override { calls.push_back("end"); }
  void DrawOverlay(const UiDrawList& list) override {
    calls.push_back("overlay");
    overlayTriangles = static_cast<int>(list.indices.size() / 3);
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
  a->material()->color = Color::red();
  EXPECT_EQ(shared->color, Color::white());
  EXPECT_EQ(b->sharedMaterial, shared);
  EXPECT_EQ(Frame().batches, 2);
}

}  // namespace
}  // namespace vq
