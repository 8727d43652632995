// The game's clocks. Game code reads time only from here; the engine advances it once per frame.
#pragma once
#include <cstdint>

namespace vq {

struct Clock {
  double time = 0;             // scaled game time, seconds
  double unscaledTime = 0;
  double realtime = 0;         // real seconds since start-up (the fixed step in deterministic runs)
  double levelLoadTime = 0;    // game time when the current scene was loaded
  double fixedTime = 0;
  float deltaTime = 0;
  float unscaledDeltaTime = 0;
  float realDeltaTime = 0;     // this frame's real step as the loop gave it, before the slow-frame clamp
  float fixedDeltaTime = 0.02f;
  float timeScale = 1;
  float maximumDeltaTime = 1.0f / 3.0f;  // a slower frame is counted as this long (at most ~16 fixed steps)
  double accumulator = 0;
  int64_t frameCount = 0;
  bool inFixedTimeStep = false;
};

class Time {
 public:
  /// Seconds of game time this frame (the fixed step while inside FixedUpdate).
  static float deltaTime();
  static float unscaledDeltaTime();
  static float fixedDeltaTime();
  static void setFixedDeltaTime(float s);
  /// 1 runs normally, 0 stops fixed steps and scaled waits; the pause menu sets 0.
  static float timeScale();
  static void setTimeScale(float s);
  static float time();
  static float unscaledTime();
  static float fixedTime();
  static float realtimeSinceStartup();
  static float timeSinceLevelLoad();
  static int64_t frameCount();
  static bool inFixedTimeStep();
  static double timeAsDouble();
  static double realtimeAsDouble();
};

}  // namespace vq
