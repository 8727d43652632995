// The frame as the renderer hands it to a backend (geometry uploaded once by key, instanced draw lists,
// then the screen overlay), and the backend interface the GL backend (in detail/) and the null backend
// implement.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>

#include "platform/math/Color.h"
#include "platform/math/Vector.h"
#include "platform/render/OverlayDrawList.h"

namespace vq {

class Material;
class SkyMaterial;
class Texture2D;

struct RenderVertex {
  float px, py, pz;
  float nx, ny, nz;
  uint8_t r, g, b, a;
  float u, v;
};
static_assert(sizeof(RenderVertex) == 36);

/// Where one drawn copy of a geometry stands: object to world as three rows of an affine matrix, and
/// the normals' matrix (the inverse transpose of its 3x3 part) as three rows, w unused.
struct InstanceData {
  float model[12];
  float normal[12];
};
static_assert(sizeof(InstanceData) == 96);

/// Copies of one uploaded geometry drawn with one material, layer and shadow flags, each at its own
/// matrix (an instanced draw).
struct DrawBatch {
  uint64_t geometry = 0;    // the key it was uploaded under: one mesh, or the merged still parts of an object
  const Material* material = nullptr;
  int layer = 0;
  bool castShadows = true;
  bool receiveShadows = true;
  uint32_t firstInstance = 0, instanceCount = 0;  // into the view's instance list
  int triangles = 0;        // of one copy
  float distance = 0;       // of its nearest copy from the camera, for sorting
};

/// What one view draws: batches into the shadow map, opaque ones near to far, transparent ones far to
/// near, and the matrices of every copy they draw. Kept by the renderer from view to view.
struct DrawLists {
  std::vector<DrawBatch> casters, opaque, transparent;
  std::vector<InstanceData> instances;
  int visibleRenderers = 0;
  int triangles = 0;  // of the opaque and transparent batches, every copy counted
  void Clear() {
    casters.clear();
    opaque.clear();
    transparent.clear();
    instances.clear();
    visibleRenderers = 0;
    triangles = 0;
  }
};

struct LightData {
  int type = 0;             // 0 directional, 1 point, 2 spot
  Vector3 position{};
  Vector3 direction{0, 0, 1};  // the way the light shines
  Color color;              // colour times intensity
  float range = 10;
  float spotCos = -1;
  int cullingMask = ~0;
};

inline constexpr int kMaxPixelLights = 4;
inline constexpr int kMaxVertexLights = 4;

/// At most four lights, held in place so a view never allocates for them.
struct LightList {
  std::array<LightData, 4> items{};
  int count = 0;
  void clear() { count = 0; }
  void push_back(const LightData& l) {
    if (count < static_cast<int>(items.size())) items[static_cast<size_t>(count++)] = l;
  }
  size_t size() const { return static_cast<size_t>(count); }
  bool empty() const { return count == 0; }
  const LightData* begin() const { return items.data(); }
  const LightData* end() const { return items.data() + count; }
  const LightData& operator[](size_t i) const { return items[i]; }
};

struct ViewData {
  glm::mat4 view{1}, proj{1};
  Vector3 cameraPosition{};
  int clear = 0;            // 0 sky, 1 solid colour, 2 depth only, 3 nothing
  Color background;
  const SkyMaterial* sky = nullptr;
  Color ambientSky, ambientGround;
  bool fog = false;
  int fogMode = 3;
  Color fogColor;
  float fogDensity = 0.01f, fogStart = 0, fogEnd = 300;
  LightList pixelLights;
  LightList vertexLights;
  bool shadows = false;
  bool softShadows = false;
  int shadowResolution = 1024;
  float shadowStrength = 0.8f;
  glm::mat4 shadowViewProj{1};
  Vector3 shadowLightDirection{0, -1, 0};
};

/// Camera-facing quads of all particle systems with the same blending, far to near.
struct ParticleBatch {
  bool additive = false;
  std::vector<RenderVertex> vertices;  // four per particle, uv 0..1 across the quad
};

struct PostEffects {
  bool antiAliasing = false;
  bool motionBlur = false;
  float blurAmount = 0;
  bool colorGrading = false;
  float gain[3] = {1, 1, 1};
  float contrast = 1, exposure = 0, gamma = 1, saturation = 1;
};

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual bool isNull() const = 0;
  /// False when the backend only counts: the renderer then skips building vertex data.
  virtual bool needsGeometry() const { return true; }
  /// Geometry lives on the GPU under a key until it goes unused for a while; false when the key is not
  /// there at this version, and the renderer then hands its vertices over (object space).
  virtual bool HasGeometry(uint64_t key, uint64_t version) const = 0;
  virtual void UploadGeometry(uint64_t key, uint64_t version, const std::vector<RenderVertex>& vertices,
                              const std::vector<uint32_t>& indices) = 0;
  virtual void BeginFrame(int width, int height) = 0;
  /// Size of the 3D scene relative to the frame (below 1 on the cheap quality levels).
  virtual void SetRenderScale(float) {}
  /// One camera's view: shadow map (when on), sky, opaque batches, transparent batches far to near,
  /// then particles.
  virtual void DrawView(const ViewData& view, const DrawLists& lists, const std::vector<ParticleBatch>& particles) = 0;
  /// Post effects, leaving the finished frame in the window's back buffer.
  virtual void EndFrame(const PostEffects& post) = 0;
  /// Screen-space triangles over the finished frame (or the picture being drawn), in list order.
  virtual void DrawOverlay(const UiDrawList&) {}
  /// Waits until the GPU has drawn everything it was given (benchmarks).
  virtual void Finish() {}
  /// Top row first.
  virtual bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) = 0;
  /// Draws the following views into a picture of its own instead of the frame (no post effects).
  virtual bool BeginPicture(int, int) { return false; }
  /// Ends the picture and reads it back, bottom row first.
  virtual void EndPicture(std::vector<uint8_t>&) {}
};

/// Draws nothing (headless runs); the renderer still culls, batches and counts.
class NullRenderBackend : public RenderBackend {
 public:
  bool isNull() const override { return true; }
  bool needsGeometry() const override { return false; }
  void BeginFrame(int, int) override {}
  bool HasGeometry(uint64_t, uint64_t) const override { return true; }
  void UploadGeometry(uint64_t, uint64_t, const std::vector<RenderVertex>&, const std::vector<uint32_t>&) override {}
  void DrawView(const ViewData&, const DrawLists&, const std::vector<ParticleBatch>&) override {}
  void EndFrame(const PostEffects&) override {}
  bool ReadPixels(std::vector<uint8_t>&, int&, int&) override { return false; }
};

}  // namespace vq
