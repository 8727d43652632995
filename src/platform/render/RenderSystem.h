// The renderer that takes part in the frame: in the engine's render phase it culls and batches what the
// RenderWorld holds, hands new geometry and the draw lists to a backend (OpenGL, or the null backend of
// headless runs, which does all the same work except building vertices and the GPU calls, so its
// counts match).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/math/Vector.h"

namespace vq {

class RenderBackend;
class RenderWorld;
class Camera;
class OverlaySource;
struct ViewData;

/// What the last frame cost.
struct FrameStats {
  int drawCalls = 0;        // every draw: sky, batches, shadow casters, particles, post effects
  int shadowDrawCalls = 0;  // of which into the shadow map
  int triangles = 0;
  int visibleRenderers = 0;
  int batches = 0;
  int particles = 0;
  int pixelLights = 0;
  int vertexLights = 0;
  bool shadowsDrawn = false;
};

class RenderSystem : public EngineService, public EngineModule {
 public:
  RenderSystem();
  ~RenderSystem() override;

  /// The running engine's renderer (made with the null backend if none was chosen yet).
  static RenderSystem& current();

  /// Replaces the backend; the GL backend needs its context current from here on.
  void UseBackend(std::unique_ptr<RenderBackend> backend);
  RenderBackend& backend() { return *backend_; }
  bool isNull() const;

  /// Size of the surface drawn to, in pixels.
  void SetViewportSize(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }

  void Render() override;
  /// Sources drawn over every frame after the 3D views, in the order added (the UI adds itself).
  void AddOverlay(OverlaySource* source);
  void RemoveOverlay(OverlaySource* source);
  /// Waits until the GPU has drawn the frames given so far (benchmarks count its work per frame).
  void Finish();
  const FrameStats& lastFrame() const { return stats_; }
  int64_t framesRendered() const { return frames_; }

  /// RGBA rows of the last rendered frame, top row first; false when the backend has none (null).
  bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height);
  /// Renders what camera sees (enabled or not) into a new width x height texture, e.g. the garage's
  /// bike pictures; null without a GPU (headless). Call from the main thread, between frames or in Update.
  std::shared_ptr<class Texture2D> RenderToTexture(Camera* camera, int width, int height);
  /// Writes the last rendered frame as a PNG; false (and a log line) when it cannot.
  bool SaveScreenshot(const std::string& path);

 private:
  struct Stages;
  /// One view in stages: lights, shadow fit, cull and batch, particle quads, then the backend draws it.
  void DrawCamera(Camera* cam, float aspect, bool isMain);
  ViewData ViewOf(Camera* cam, float aspect) const;
  /// Every drawable mesh renderer as an item, its slot brought up to date where it moved.
  void CollectItems(RenderWorld& world);
  /// Hands the backend the geometry this view draws and it does not hold yet.
  void UploadGeometry();

  std::unique_ptr<Stages> stages_;
  std::unique_ptr<RenderBackend> backend_;
  std::vector<OverlaySource*> overlays_;
  int width_ = 1280, height_ = 720;
  FrameStats stats_;
  int64_t frames_ = 0;
};

}  // namespace vq
