// Numbered quality levels 0 (fastest) to 5 (best) and what each turns on: per-pixel light count,
// the shadow map, particle budget, the target frame rate the loop paces to.
#pragma once
#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace vq {

enum class ShadowQuality { Disable, HardOnly, All };

struct QualityLevel {
  std::string name;
  int pixelLightCount;
  ShadowQuality shadows;
  /// Side of the square shadow map in texels.
  int shadowResolution;
  /// How far from the camera shadows are drawn (world units).
  float shadowDistance;
  /// Multiplies every particle system's emission (cheaper effects on small levels).
  float particleBudget;
  /// The 3D scene is drawn at this fraction of the screen's resolution and scaled up (the UI is not).
  float renderScale;
  /// Edges smoothed in the final pass (level 5 only: a contrast test at every pixel, a walk along each edge found).
  bool antiAliasing;
};

class QualitySettings : public EngineService {
 public:
  static constexpr int kLevelCount = 6;
  static QualitySettings& current();

  /// The level in force (3 until set).
  static int GetQualityLevel();
  /// Switches to a level (clamped to 0..5), taking over its pixel-light count and shadow settings.
  /// Without applyExpensiveChanges the shadow map keeps its current size until the next full change.
  static void SetQualityLevel(int level, bool applyExpensiveChanges = true);
  static const std::vector<std::string>& names();
  static const QualityLevel& Level(int level);

  /// Lights drawn per pixel (the rest per vertex); the level sets it, the game may override it.
  static int pixelLightCount();
  static void setPixelLightCount(int n);
  static ShadowQuality shadows();
  static int shadowResolution();
  static float shadowDistance();
  static float particleBudget();
  static float renderScale();
  static bool antiAliasing();
  /// Frames per second the loop aims for; -1 runs as fast as vsync allows. Default 60.
  static int targetFrameRate();
  static void setTargetFrameRate(int fps);
  /// 1 waits for the display's refresh, 0 does not.
  static int vSyncCount();
  static void setVSyncCount(int n);

 private:
  int level_ = 3;
  int pixelLights_ = 2;
  ShadowQuality shadows_ = ShadowQuality::HardOnly;
  int shadowResolution_ = 1024;
  float shadowDistance_ = 50.0f;
  float particleBudget_ = 1.0f;
  float renderScale_ = 0.85f;
  bool antiAliasing_ = false;
  int targetFrameRate_ = 60;
  int vSyncCount_ = 1;
};

}  // namespace vq
