// Renders through the real OpenGL backend (Mesa's software renderer under a virtual or offscreen
// display) and checks the picture by regions. Skips, saying why, where no GL context can be made.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/render/detail/GLApi.h"
#if defined(VELQUORA_GLES)
#include <EGL/egl.h>
#endif
#include <glm/trigonometric.hpp>
#include <stb/stb_image.h>

#include "content/scenes/Scenes.h"
#include "platform/render/Camera.h"
#include "platform/render/ColorGrading.h"
#include "platform/render/DecalProjector.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/MotionBlur.h"
#include "platform/render/OverlayDrawList.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/detail/GLRenderBackend.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Texture2D.h"
#include "platform/window/detail/Window.h"
#include "support/TestSupport.h"

namespace vq {
namespace {

constexpr int kW = 320, kH = 180;

struct Rgb {
  float r = 0, g = 0, b = 0;
  float saturation() const { return std::max({r, g, b}) - std::min({r, g, b}); }
  float luma() const { return 0.3f * r + 0.59f * g + 0.11f * b; }
};

class GLRenderTest : public test::EngineTest {
 protected:
  void Open(bool gles = false) {
    // Without an X display, use EGL's offscreen surface.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    WindowOptions o;
    o.width = kW;
    o.height = kH;
    o.hidden = true;
    o.vsync = false;
    o.gles = gles;
    window = &engine->service<Window>();
    std::string why;
    if (!window->Open(o, &why)) {
      skipReason = "no GL context could be opened here (" + why + "); run under xvfb-run or with Mesa's EGL";
      return;
    }
    auto backend = CreateGLRenderBackend(gles);
    ASSERT_TRUE(backend) << "the shaders must build";
    renderer = &engine->service<RenderSystem>();
    renderer->UseBackend(std::move(backend));
    renderer->SetViewportSize(window->width(), window->height());
  }
  void TearDown() override {
    if (renderer) renderer->UseBackend(nullptr);
    if (window) window->Close();
    EngineTest::TearDown();
  }
  void LoadDemo() {
    content::RegisterScenes(*engine);
    engine->LoadScene(content::RENDER_DEMO_SCENE);
  }
  void Render() {
    Frames(1);
    ASSERT_TRUE(renderer->ReadPixels(pixels, w, h));
    // Set VELQUORA_TEST_DUMP to a directory to look at every frame a test checks.
    if (const char* d = std::getenv("VELQUORA_TEST_DUMP")) {
      const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
      renderer->SaveScreenshot(std::string(d) + "/" + info->name() + "_" + std::to_string(++dumped) + ".png");
    }
  }
  int dumped = 0;
  /// Mean colour of a rectangle given in fractions of the picture (y from the top).
  Rgb Mean(float x0, float y0, float x1, float y1) const {
    Rgb m;
    int n = 0;
    for (int y = static_cast<int>(y0 * static_cast<float>(h)); y < static_cast<int>(y1 * static_cast<float>(h)); ++y)
      for (int x = static_cast<int>(x0 * static_cast<float>(w)); x < static_cast<int>(x1 * static_cast<float>(w)); ++x) {
        const uint8_t* p = &pixels[(static_cast<size_t>(y) * w + x) * 4];
        m.r += p[0] / 255.0f;
        m.g += p[1] / 255.0f;
        m.b += p[2] / 255.0f;
        ++n;
      }
    m.r /= static_cast<float>(n);
    m.g /= static_cast<float>(n);
    m.b /= static_cast<float>(n);
    return m;
  }
  /// A main camera 20 units over the origin looking straight down (60° high view), no sky, and the
  /// given ambient light from above and below.
  static void LookDownFromAbove(Color ambient) {
    RenderSettings& rs = RenderSettings::current();
    rs.skybox = nullptr;
    rs.ambientSkyColor = rs.ambientGroundColor = ambient;
    GameObject* cam = GameObject::Create("Cam");
    cam->setTag("MainCamera");
    cam->transform()->setPosition({0, 20, 0});
    cam->transform()->setEulerAngles({90, 0, 0});
    cam->AddComponent<Camera>()->backgroundColor = Color::black();
  }
  /// Where a point of the ground (y 0) shows in that view, in fractions of the picture (y from the top).
  static float GroundX(float worldX) { return 0.5f + worldX / (2.0f * GroundHalfHeight() * kW / kH); }
  static float GroundY(float worldZ) { return 0.5f - worldZ / (2.0f * GroundHalfHeight()); }
  static float GroundHalfHeight() { return 20.0f * std::tan(Mathf::Deg2Rad * 30.0f); }
  static float Distance(Rgb a, Color b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

  Window* window = nullptr;
  RenderSystem* renderer = nullptr;
  std::string skipReason;
  std::vector<uint8_t> pixels;
  int w = 0, h = 0;
};

#define OPEN_OR_SKIP(...)                              \
  Open(__VA_ARGS__);                                   \
  if (!skipReason.empty()) GTEST_SKIP() << skipReason; \
  ASSERT_NE(renderer, nullptr)

TEST_F(GLRenderTest, DemoShowsSkyAboveRoadBelowAndFogInTheDistance) {
  OPEN_OR_SKIP();
  LoadDemo();
  Render();
  ASSERT_EQ(w, kW);
  ASSERT_EQ(h, kH);
  const Rgb sky = Mean(0.3f, 0.02f, 0.7f, 0.15f);
  const Rgb road = Mean(0.35f, 0.85f, 0.65f, 0.98f);
  const RenderSettings& rs = RenderSettings::current();
  EXPECT_GT(sky.b, sky.r + 0.15f) << "the top of the picture is blue sky";
  EXPECT_GT(sky.luma(), road.luma());
  EXPECT_LT(road.saturation(), 0.12f) << "the bottom middle is grey asphalt";
  EXPECT_LT(road.luma(), 0.5f);
  // Just under the horizon the road lies hundreds of units away: fog has all but swallowed it.
  const Rgb farRoad = Mean(0.48f, 0.38f, 0.52f, 0.40f);
  EXPECT_LT(Distance(farRoad, rs.fogColor), Distance(road, rs.fogColor));

  RenderSettings::current().fog = false;
  Render();
  const Rgb clearFar = Mean(0.48f, 0.38f, 0.52f, 0.40f);
  EXPECT_GT(Distance(clearFar, rs.fogColor), Distance(farRoad, rs.fogColor) + 0.1f)
      << "without fog the far road keeps its own colour";
}

TEST_F(GLRenderTest, NightSkyIsDarkWithStarsAndSunsetIsWarm) {
  OPEN_OR_SKIP();
  LoadDemo();
  RenderSettings::current().skybox = SkyMaterial::Night();
  RenderSettings::current().fog = false;
  Render();
  const Rgb night = Mean(0.0f, 0.0f, 1.0f, 0.2f);
  EXPECT_LT(night.luma(), 0.25f);  // a noon sky is above 0.6
  int bright = 0;
  for (int y = 0; y < h / 5; ++y)
    for (int x = 0; x < w; ++x) bright += pixels[(static_cast<size_t>(y) * w + x) * 4] > 120;
  EXPECT_GT(bright, 0) << "stars";

  RenderSettings::current().skybox = SkyMaterial::Sunset();
  Render();
  const Rgb horizon = Mean(0.0f, 0.28f, 1.0f, 0.32f);
  EXPECT_GT(horizon.r, horizon.b) << "a sunset horizon glows orange";
}

TEST_F(GLRenderTest, ShadowsDarkenTheGroundOnlyAtHigherQuality) {
  OPEN_OR_SKIP();
  RenderSettings& rs = RenderSettings::current();
  rs.skybox = nullptr;
  rs.ambientSkyColor = rs.ambientGroundColor = Color(0.3f, 0.3f, 0.3f);
  // Looking straight down on a floor with a roof at the middle; a sun from the left (45 degrees up)
  // throws the roof's shadow 5 units to the right.
  GameObject* cam = GameObject::Create("Cam");
  cam->setTag("MainCamera");
  cam->transform()->setPosition({0, 30, 0});
  cam->transform()->setEulerAngles({90, 0, 0});
  cam->AddComponent<Camera>();
  GameObject* sun = GameObject::Create("Sun");
  sun->transform()->setEulerAngles({45, 90, 0});
  Light* l = sun->AddComponent<Light>();
  l->type = LightType::Directional;
  l->intensity = 0.6f;
  l->shadows = LightShadows::Hard;
  l->shadowStrength = 1;
  auto mat = std::make_shared<Material>("m");
  GameObject* floor = GameObject::Create("Floor");
  AddMeshRenderer(floor, Mesh::CreatePlane(80, 80), mat);
  GameObject* roof = GameObject::Create("Roof");
  roof->transform()->setPosition({0, 5, 0});
  AddMeshRenderer(roof, Mesh::CreateBox({3, 0.2f, 3}), mat);

  const float shadowX = 0.5f + 5.0f / (2.0f * 30.0f * std::tan(Mathf::Deg2Rad * 30.0f) * kW / kH);
  const float mirrorX = 1.0f - shadowX;
  QualitySettings::SetQualityLevel(1);
  Render();
  const Rgb lowShadow = Mean(shadowX - 0.01f, 0.47f, shadowX + 0.01f, 0.53f);
  QualitySettings::SetQualityLevel(3);
  Render();
  const Rgb shadowed = Mean(shadowX - 0.01f, 0.47f, shadowX + 0.01f, 0.53f);
  const Rgb lit = Mean(mirrorX - 0.01f, 0.47f, mirrorX + 0.01f, 0.53f);
  EXPECT_LT(shadowed.luma(), lit.luma() - 0.2f) << "the roof's shadow on the floor";
  EXPECT_NEAR(lowShadow.luma(), lit.luma(), 0.03f) << "no shadow map at level 1";
}

TEST_F(GLRenderTest, ColourGradingAndMotionBlurChangeTheFinalImage) {
  OPEN_OR_SKIP();
  LoadDemo();
  Camera* cam = Camera::main();
  ColorGrading* grade = cam->GetComponent<ColorGrading>();
  grade->setEnabled(true);
  grade->saturation = 0;
  Render();
  EXPECT_LT(Mean(0.3f, 0.02f, 0.7f, 0.15f).saturation(), 0.02f) << "no saturation is grey";
  grade->setEnabled(false);
  Render();
  const Rgb sharpSky = Mean(0.3f, 0.02f, 0.7f, 0.15f);
  EXPECT_GT(sharpSky.saturation(), 0.2f);

  // With blur on, a camera that turns to look at the ground still shows some of the sky it saw.
  MotionBlur* blur = cam->GetComponent<MotionBlur>();
  blur->setEnabled(true);
  blur->blurAmount = 1;
  Render();
  cam->transform()->setEulerAngles({89, 0, 0});
  cam->gameObject()->GetComponents<Component>();  // keep the drift from moving it back
  for (auto* c : cam->gameObject()->GetComponents<Component>())
    if (c != cam && c != blur && c != grade && c != cam->transform()) c->setEnabled(false);
  Render();
  const Rgb smeared = Mean(0.3f, 0.02f, 0.7f, 0.15f);
  blur->setEnabled(false);
  Render();
  const Rgb ground = Mean(0.3f, 0.02f, 0.7f, 0.15f);
  EXPECT_GT(smeared.b - smeared.r, ground.b - ground.r + 0.1f) << "last frame's sky shows through";
}

TEST_F(GLRenderTest, PointLightsReachTheirRangeTransparencyBlendsAndUnlitGlows) {
  OPEN_OR_SKIP();
  LookDownFromAbove(Color(0.1f, 0.1f, 0.1f));
  auto grey = std::make_shared<Material>("grey", Color(0.8f, 0.8f, 0.8f));
  AddMeshRenderer(GameObject::Create("Floor"), Mesh::CreatePlane(80, 80), grey);
  // A lamp over the left part of the floor, 6 units of reach.
  GameObject* lamp = GameObject::Create("Lamp");
  lamp->transform()->setPosition({-8, 1, 0});
  Light* l = lamp->AddComponent<Light>();
  l->type = LightType::Point;
  l->range = 6;
  l->intensity = 1.5f;
  // A half-transparent blue pane over the right part, and an unlit red tile in the middle.
  auto glass = std::make_shared<Material>("glass", Color(0, 0, 1, 0.5f));
  glass->transparent = true;
  glass->unlit = true;
  GameObject* pane = GameObject::Create("Pane");
  pane->transform()->setPosition({8, 2, 0});
  AddMeshRenderer(pane, Mesh::CreatePlane(4, 4), glass);
  auto lamp2 = std::make_shared<Material>("tile", Color(1, 0, 0));
  lamp2->unlit = true;
  GameObject* tile = GameObject::Create("Tile");
  tile->transform()->setPosition({0, 0.5f, 0});
  AddMeshRenderer(tile, Mesh::CreatePlane(2, 2), lamp2);
  Render();

  auto at = [&](float worldX) {
    const float fx = GroundX(worldX);
    return Mean(fx - 0.01f, 0.48f, fx + 0.01f, 0.52f);
  };
  const Rgb underLamp = at(-8), pastRange = at(-15), underPane = at(8), onTile = at(0);
  EXPECT_GT(underLamp.luma(), pastRange.luma() + 0.3f) << "the lamp lights the floor under it";
  EXPECT_LT(pastRange.luma(), 0.12f) << "beyond its range only ambient light";
  EXPECT_GT(underPane.b, underPane.r + 0.3f) << "blue glass over the floor";
  EXPECT_GT(underPane.r, 0.02f) << "the floor shows through the glass";
  EXPECT_GT(onTile.r, 0.95f) << "unlit surfaces show their colour whatever the light";
  EXPECT_LT(onTile.g, 0.05f);
}

TEST_F(GLRenderTest, ACameraRendersIntoATextureWithAClearBackground) {
  OPEN_OR_SKIP();
  LoadDemo();
  Render();
  const FrameStats before = renderer->lastFrame();
  GameObject* shot = GameObject::Create("PictureCamera");
  shot->transform()->setPosition({0, 100, -5});
  Camera* cam = shot->AddComponent<Camera>();
  cam->clearFlags = Camera::ClearFlags::Depth;  // keep the picture's see-through background
  cam->fieldOfView = 30;
  cam->setEnabled(false);  // only for pictures, not for the screen
  auto red = std::make_shared<Material>("red", Color(1, 0, 0));
  red->unlit = true;
  GameObject* model = GameObject::Create("Model");
  model->transform()->setPosition({0, 100, 0});
  AddMeshRenderer(model, Mesh::CreateBox({1, 1, 1}), red);

  auto tex = renderer->RenderToTexture(cam, 64, 48);
  ASSERT_TRUE(tex);
  EXPECT_EQ(tex->width(), 64);
  EXPECT_EQ(tex->height(), 48);
  const Color mid = tex->GetPixel(32, 24), corner = tex->GetPixel(1, 46);  // rows count from the bottom
  EXPECT_GT(mid.r, 0.9f);
  EXPECT_LT(mid.g, 0.1f);
  EXPECT_NEAR(mid.a, 1.0f, 0.01f);
  EXPECT_LT(corner.a, 0.01f) << "nothing drawn there";
  EXPECT_EQ(renderer->lastFrame().drawCalls, before.drawCalls) << "the picture is not counted in the frame";
  Render();  // the screen goes on as before
  EXPECT_EQ(w, kW);
  EXPECT_GT(Mean(0.3f, 0.02f, 0.7f, 0.15f).b, 0.5f);
}

TEST_F(GLRenderTest, SpotLightsLightOnlyTheirConePerPixelAndPerVertex) {
  OPEN_OR_SKIP();
  LookDownFromAbove(Color(0.05f, 0.05f, 0.05f));
  MeshBuilder grid;  // fine enough that per-vertex light can show a cone
  for (int x = -20; x < 20; ++x)
    for (int z = -12; z < 12; ++z) grid.AddPlane(1, 1, Color::white(), {static_cast<float>(x) + 0.5f, 0, static_cast<float>(z) + 0.5f});
  AddMeshRenderer(GameObject::Create("Floor"), grid.Build("grid"), std::make_shared<Material>("m"));
  GameObject* lamp = GameObject::Create("Spot");
  lamp->transform()->setPosition({0, 6, 0});
  lamp->transform()->setEulerAngles({90, 0, 0});  // shining straight down
  Light* l = lamp->AddComponent<Light>();
  l->type = LightType::Spot;
  l->spotAngle = 40;  // a disc of about 2.2 units radius on the floor
  l->range = 20;
  l->intensity = 2;
  auto at = [&](float worldX) {
    const float fx = GroundX(worldX);
    return Mean(fx - 0.005f, 0.49f, fx + 0.005f, 0.51f).luma();
  };
  for (LightRenderMode mode : {LightRenderMode::Auto, LightRenderMode::ForceVertex}) {
    l->renderMode = mode;
    Render();
    const char* kind = mode == LightRenderMode::Auto ? "per pixel" : "per vertex";
    EXPECT_GT(at(0), 0.5f) << kind << ": under the spot";
    EXPECT_LT(at(6), 0.1f) << kind << ": outside its cone the floor stays dark";
  }
}

TEST_F(GLRenderTest, EveryDirectionalLightCountsPerPixelAndPerVertexWhereverItComesInTheList) {
  OPEN_OR_SKIP();
  QualitySettings::setPixelLightCount(4);
  LookDownFromAbove(Color::black());
  AddMeshRenderer(GameObject::Create("Floor"), Mesh::CreatePlane(80, 80), std::make_shared<Material>("m"));
  auto sun = [](const char* name, float pitch) {
    GameObject* go = GameObject::Create(name);
    go->transform()->setEulerAngles({pitch, 0, 0});
    Light* l = go->AddComponent<Light>();
    l->type = LightType::Directional;
    l->intensity = 0.3f;
    return l;
  };
  // A lamp far off keeps a point light in the list after the directional ones.
  GameObject* lamp = GameObject::Create("Lamp");
  lamp->transform()->setPosition({300, 1, 0});
  lamp->AddComponent<Light>()->type = LightType::Point;
  sun("First", 90);
  Render();
  const float one = Mean(0.4f, 0.4f, 0.6f, 0.6f).luma();
  Light* second = sun("Second", 60);  // cos 30 degrees of a straight-down light's share
  for (LightRenderMode mode : {LightRenderMode::Auto, LightRenderMode::ForceVertex}) {
    second->renderMode = mode;
    Render();
    const float two = Mean(0.4f, 0.4f, 0.6f, 0.6f).luma();
    const char* kind = mode == LightRenderMode::Auto ? "per pixel" : "per vertex";
    EXPECT_GT(one, 0.2f);
    EXPECT_NEAR(two, one * (1.0f + std::cos(Mathf::Deg2Rad * 30.0f)), 0.03f) << kind;
  }
}

TEST_F(GLRenderTest, AVertexLampLightsEveryCopyInItsReachAndLeavesTheRestAlone) {
  OPEN_OR_SKIP();
  LookDownFromAbove(Color(0.05f, 0.05f, 0.05f));
  MeshBuilder strip;  // four cells in a row, fine enough for per-vertex light to show
  for (int x = 0; x < 4; ++x) strip.AddPlane(1, 1, Color::white(), {static_cast<float>(x) - 1.5f, 0, 0});
  auto mesh = strip.Build("strip");
  auto mat = std::make_shared<Material>("m");
  // Copies of one mesh in one batch: under the lamp, far from it, and one stretched from far away
  // until its end lies under the lamp (its middle is well out of the lamp's reach).
  auto copy = [&](const char* name, Vector3 at, float stretch) {
    GameObject* go = GameObject::Create(name);
    go->transform()->setPosition(at);
    go->transform()->setLocalScale({stretch, 1, 1});
    AddMeshRenderer(go, mesh, mat);
  };
  copy("Near", {-8, 0, -4}, 1);
  copy("Far", {8, 0, -4}, 1);
  copy("Stretched", {4, 0, 4}, 5);  // x from -6 to 14
  for (Vector3 at : {Vector3{-8, 1, -4}, Vector3{-6, 1, 4}}) {
    GameObject* lamp = GameObject::Create("Lamp");
    lamp->transform()->setPosition(at);
    Light* l = lamp->AddComponent<Light>();
    l->type = LightType::Point;
    l->renderMode = LightRenderMode::ForceVertex;
    l->range = 3;
    l->intensity = 2;
  }
  Render();
  auto at = [&](float worldX, float worldZ) {
    const float fx = GroundX(worldX), fy = GroundY(worldZ);
    return Mean(fx - 0.005f, fy - 0.01f, fx + 0.005f, fy + 0.01f).luma();
  };
  EXPECT_GT(at(-8, -4), 0.3f) << "the copy under the lamp";
  EXPECT_LT(at(8, -4), 0.1f) << "the copy beyond its reach";
  EXPECT_GT(at(-6, 4), 0.3f) << "the end of the stretched copy under the other lamp";
  EXPECT_LT(at(8, 4), 0.1f) << "the rest of the stretched copy";
}

TEST_F(GLRenderTest, TexturesAreSampledTheRightWayRound) {
  OPEN_OR_SKIP();
  RenderSettings::current().skybox = nullptr;
  GameObject* cam = GameObject::Create("Cam");
  cam->setTag("MainCamera");
  cam->transform()->setPosition({0, 10, 0});
  cam->transform()->setEulerAngles({90, 0, 0});  // screen up is world +z, screen right is +x
  cam->AddComponent<Camera>();
  // Left half red, right half green; the bottom row (row 0) blue on the left, so the picture's
  // orientation shows in the corners.
  auto tex = std::make_shared<Texture2D>(2, 2);
  tex->filterMode = Texture2D::FilterMode::Point;
  tex->wrapMode = Texture2D::WrapMode::Clamp;
  tex->SetPixel(0, 0, Color::blue());
  tex->SetPixel(1, 0, Color::green());
  tex->SetPixel(0, 1, Color::red());
  tex->SetPixel(1, 1, Color::green());
  tex->Apply();
  auto mat = std::make_shared<Material>("tex");
  mat->unlit = true;
  mat->mainTexture = tex;
  // The plane's uv runs 0..1 from its -x to +x side and from -z to +z.
  AddMeshRenderer(GameObject::Create("Quad"), Mesh::CreatePlane(40, 40), mat);
  Render();
  const Rgb topLeft = Mean(0.05f, 0.05f, 0.15f, 0.15f), bottomLeft = Mean(0.05f, 0.85f, 0.15f, 0.95f);
  const Rgb right = Mean(0.85f, 0.4f, 0.95f, 0.6f);
  EXPECT_GT(topLeft.r, 0.9f);
  EXPECT_GT(bottomLeft.b, 0.9f);
  EXPECT_GT(right.g, 0.9f);
  EXPECT_LT(right.r + right.b, 0.1f);
}

/// A red square over the bottom-left corner of the screen, drawn as the UI is: through the backend.
class CornerOverlay : public OverlaySource {
 public:
  const UiDrawList& BuildOverlay(int width, int height) override {
    seenWidth = width;
    seenHeight = height;
    list.Clear();
    const float y0 = static_cast<float>(height - 16), y1 = static_cast<float>(height);
    for (auto [x, y] : {std::pair{0.0f, y0}, {16.0f, y0}, {16.0f, y1}, {0.0f, y1}})
      list.vertices.push_back({x, y, 0.5f, 0.5f, 255, 0, 0, 255});
    list.indices = {0, 1, 2, 2, 3, 0};
    list.batches.push_back({white, 0, 6});
    return list;
  }
  std::shared_ptr<OverlayImage> white = [] {
    auto img = std::make_shared<OverlayImage>(1, 1);
    std::fill(img->rgba().begin(), img->rgba().end(), uint8_t{255});
    return img;
  }();
  UiDrawList list;
  int seenWidth = 0, seenHeight = 0;
};

TEST_F(GLRenderTest, OverlayPassesDrawOnTopOfTheFinishedFrameAndReachTheScreenshot) {
  OPEN_OR_SKIP();
  LoadDemo();
  CornerOverlay overlay;
  renderer->AddOverlay(&overlay);
  Render();
  renderer->RemoveOverlay(&overlay);
  EXPECT_EQ(overlay.seenWidth, kW);
  EXPECT_EQ(overlay.seenHeight, kH);
  const uint8_t* corner = &pixels[(static_cast<size_t>(h - 4) * w + 4) * 4];  // rows are top first
  EXPECT_EQ(corner[0], 255);
  EXPECT_EQ(corner[1], 0);

  const std::string png = dir->file("shot.png");
  ASSERT_TRUE(renderer->SaveScreenshot(png));
  int pw = 0, ph = 0, n = 0;
  unsigned char* data = stbi_load(png.c_str(), &pw, &ph, &n, 4);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(pw, kW);
  EXPECT_EQ(ph, kH);
  EXPECT_EQ(data[(static_cast<size_t>(ph - 4) * pw + 4) * 4], 255) << "the PNG is the same way up";
  stbi_image_free(data);
}

TEST_F(GLRenderTest, CheapLevelsDrawTheSceneSmallerAndScaleItUpToTheFullFrame) {
  OPEN_OR_SKIP();
  LoadDemo();
  for (int level : {0, 1, 5}) {
    QualitySettings::SetQualityLevel(level);
    Render();
    ASSERT_EQ(w, kW);
    ASSERT_EQ(h, kH);
    const Rgb sky = Mean(0.3f, 0.02f, 0.7f, 0.15f), road = Mean(0.35f, 0.85f, 0.65f, 0.98f);
    EXPECT_GT(sky.b, sky.r + 0.15f) << "level " << level;
    EXPECT_LT(road.saturation(), 0.12f) << "level " << level;
    // The whole frame is covered: the right edge and the bottom row are scene, not the cleared black.
    EXPECT_GT(Mean(0.97f, 0.0f, 1.0f, 1.0f).luma(), 0.15f) << "level " << level;
    EXPECT_GT(Mean(0.0f, 0.97f, 1.0f, 1.0f).luma(), 0.15f) << "level " << level;
  }
}

TEST_F(GLRenderTest, TheHighestLevelSmoothsStairStepsAlongEdges) {
  // A white plate tilted a little in front of a black background: its top and bottom edges run almost
  // level across the frame, the worst case for stair-steps. Without smoothing every pixel there is
  // either plate or background; with it, the steps blend.
  OPEN_OR_SKIP();
  GameObject* camGo = GameObject::Create("Camera");
  auto* cam = camGo->AddComponent<Camera>();
  cam->clearFlags = Camera::ClearFlags::SolidColor;
  cam->backgroundColor = Color::black();
  cam->fieldOfView = 40;
  GameObject* plate = GameObject::Create("Plate");
  auto mat = std::make_shared<Material>("Plate", Color::white());
  mat->unlit = true;
  mat->doubleSided = true;
  AddMeshRenderer(plate, Mesh::CreateBox({6, 1.6f, 0.05f}), mat);
  plate->transform()->SetPositionAndRotation({0, 0, 6}, Quaternion::Euler(0, 0, 4));
  auto blended = [&](int level) {
    QualitySettings::SetQualityLevel(level);
    Render();
    int partial = 0;
    for (size_t i = 0; i < pixels.size(); i += 4) {
      const int v = pixels[i];
      partial += v > 40 && v < 215 ? 1 : 0;
    }
    return partial;
  };
  const int sharp = blended(4), smooth = blended(5);
  EXPECT_LT(sharp, 40) << "level 4 draws without smoothing";
  EXPECT_GT(smooth, kW) << "level 5 blends along both long edges";
}

TEST_F(GLRenderTest, ADecalShowsOnTheSurfaceItIsProjectedOntoAndNowhereElse) {
  OPEN_OR_SKIP();
  RenderSettings& rs = RenderSettings::current();
  rs.skybox = nullptr;
  rs.fog = false;
  GameObject* cam = GameObject::Create("Cam");
  cam->setTag("MainCamera");
  cam->transform()->setPosition({0, 0, -6});
  Camera* c = cam->AddComponent<Camera>();
  c->clearFlags = Camera::ClearFlags::SolidColor;
  c->backgroundColor = Color::black();
  auto grey = std::make_shared<Material>("grey", Color(0.5f, 0.5f, 0.5f));
  grey->unlit = true;
  GameObject* box = GameObject::Create("Box");
  AddMeshRenderer(box, Mesh::CreateBox({4, 4, 1}), grey);
  // A picture whose left half is opaque red and right half see-through, projected onto the middle.
  auto tex = std::make_shared<Texture2D>(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) tex->SetPixel(x, y, x < 4 ? Color(1, 0, 0, 1) : Color(0, 0, 0, 0));
  tex->wrapMode = Texture2D::WrapMode::Clamp;
  tex->filterMode = Texture2D::FilterMode::Point;
  tex->Apply();
  auto decalMat = std::make_shared<Material>("decal_1");
  decalMat->mainTexture = tex;
  decalMat->transparent = true;
  decalMat->unlit = true;
  GameObject* p = GameObject::Create("Projector", box->transform());
  p->transform()->setLocalPosition({0, 0, -1});
  auto* projector = p->AddComponent<DecalProjector>();
  projector->box.size = {2, 2, 2};
  projector->material = decalMat;
  projector->receiverRoot = box->transform();
  Render();
  // The box spans the middle of the view; the decal its central 2x2 units, red on its left half only.
  const float vh = 2 * 5.5f * std::tan(glm::radians(c->fieldOfView / 2)), vw = vh * static_cast<float>(kW) / kH;
  auto at = [&](float x, float y) {
    const float fx = 0.5f + (x / vw), fy = 0.5f - (y / vh);
    return Mean(fx - 0.01f, fy - 0.02f, fx + 0.01f, fy + 0.02f);
  };
  EXPECT_GT(at(-0.5f, 0).r, 0.9f) << "red where the picture is opaque";
  EXPECT_LT(at(-0.5f, 0).g, 0.1f);
  EXPECT_NEAR(at(0.5f, 0).r, 0.5f, 0.06f) << "the box shows through the clear half";
  EXPECT_NEAR(at(-1.6f, 0).r, 0.5f, 0.06f) << "outside the decal's box the surface is bare";
  EXPECT_NEAR(at(-0.5f, 1.6f).g, 0.5f, 0.06f);
  projector->setEnabled(false);
  projector->decalRenderer()->setEnabled(false);
  Render();
  EXPECT_NEAR(at(-0.5f, 0).r, 0.5f, 0.06f) << "a disabled decal is not drawn";
}

TEST_F(GLRenderTest, ShadersAlsoBuildForOpenGLES) {
  OPEN_OR_SKIP(true);
  const std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  EXPECT_EQ(version.rfind("OpenGL ES 3", 0), 0u) << version;
  LoadDemo();
  QualitySettings::SetQualityLevel(5);
  Render();
  EXPECT_GT(Mean(0.3f, 0.02f, 0.7f, 0.15f).b, 0.5f);
}

// Built for the phone, even a window that asks for desktop GL gets OpenGL ES, from EGL.
TEST_F(GLRenderTest, ThePhoneBuildDrawsThroughEglAndOpenGLESAlone) {
  if (!GLBackendIsEsOnly()) GTEST_SKIP() << "the desktop build may use either API";
  OPEN_OR_SKIP(false);
  EXPECT_TRUE(window->isGles());
  const std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  EXPECT_EQ(version.rfind("OpenGL ES 3", 0), 0u) << version;
#if defined(VELQUORA_GLES)
  EXPECT_NE(eglGetCurrentContext(), EGL_NO_CONTEXT) << "the context is not EGL's";
#endif
  LoadDemo();
  QualitySettings::SetQualityLevel(5);
  Render();
  EXPECT_GT(Mean(0.3f, 0.02f, 0.7f, 0.15f).b, 0.5f) << "the sky is drawn";
}

}  // namespace
}  // namespace vq
