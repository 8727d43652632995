// Which kind of scene is running: HOME (the garage) or SINGLE (a race); 0 before the first scene says.
#pragma once
#include <functional>

namespace vq {

enum class SceneType { NONE = 0, HOME = 1, SINGLE = 2 };

class Global {
 public:
  static SceneType sceneType() { return sceneType_; }
  /// Stores the kind, then lets the graphics-quality owner apply that kind's settings.
  static void SetSceneType(SceneType type);
  /// Set by the graphics-quality owner when it comes into being.
  static void SetQualityHook(std::function<void(SceneType)> hook) { qualityHook_ = std::move(hook); }

 private:
  static inline SceneType sceneType_ = SceneType::NONE;
  static inline std::function<void(SceneType)> qualityHook_;
};

}  // namespace vq
