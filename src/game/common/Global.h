// Which kind of scene is running: HOME (the garage) or SINGLE (a race); 0 before the first scene says.
// A scene's own settings for that kind (graphics quality) go through its scene context.
#pragma once

namespace vq {

enum class SceneType { NONE = 0, HOME = 1, SINGLE = 2 };

class Global {
 public:
  static SceneType sceneType() { return sceneType_; }
  static void SetSceneType(SceneType type) { sceneType_ = type; }

 private:
  static inline SceneType sceneType_ = SceneType::NONE;
};

}  // namespace vq
