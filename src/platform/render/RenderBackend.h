// The frame as the renderer hands it to a backend (draw lists in world space, then the screen overlay),
// and the backend interface the GL backend (in detail/) and the null backend implement.
#pragma once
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

/// Geometry of many renderers that share one material, layer and shadow flags, merged in world space.
struct DrawBatch {
  uint64_t id = 0;          // stable while the same group exists, so GPU buffers can be kept
  uint64_t signature = 0;   // changes whenever the merged contents change
  const Material* material = nullptr;
  int layer = 0;
  bool castShadows = true;
  bool receiveShadows = true;
  Vector3 center{};         // for sorting transparent batches
  std::vector<RenderVertex> vertices;
  std::vector<uint32_t> indices;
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
  std::vector<LightData> pixelLights;   // at most kMaxPixelLights
  std::vector<LightData> vertexLights;  // at most kMaxVertexLights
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

inline constexpr int kMaxPixelLights = 4;
inline constexpr int kMaxVertexLights = 4;

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual bool isNull() const = 0;
  /// False when the backend only counts: the renderer then skips building vertex data.
  virtual bool needsGeometry() const { return true; }
  virtual void BeginFrame(int width, int height) = 0;
  /// Size of the 3D scene relative to the frame (below 1 on the cheap quality levels).
  virtual void SetRenderScale(float) {}
  /// One camera's view: shadow map (when on), sky, opaque batches, transparent batches far to near,
  /// then particles.
  virtual void DrawView(const ViewData& view, const std::vector<const DrawBatch*>& shadowCasters,
                        const std::vector<const DrawBatch*>& opaque, const std::vector<const DrawBatch*>& transparent,
                        const std::vector<ParticleBatch>& particles) = 0;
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
  void DrawView(const ViewData&, const std::vector<const DrawBatch*>&, const std::vector<const DrawBatch*>&,
                const std::vector<const DrawBatch*>&, const std::vector<ParticleBatch>&) override {}
  void EndFrame(const PostEffects&) override {}
  bool ReadPixels(std::vector<uint8_t>&, int&, int&) override { return false; }
};

}  // namespace vq
