// Scenes are registered by name with a builder function that makes their objects.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vq {

class GameObject;

class Scene {
 public:
  std::string name;
  int handle = 0;
  bool isLoaded = false;
  std::vector<GameObject*> GetRootGameObjects() const;
};

/// Progress of a background scene load: 0..1, isDone once the new scene is running.
struct AsyncOperation {
  float progress = 0;
  bool isDone = false;
  bool failed = false;
  bool allowSceneActivation = true;
};

class SceneManager {
 public:
  using Builder = std::function<void(Scene&)>;
  static void Register(const std::string& name, Builder builder);
  /// Replaces the running scene at the end of this frame (at once outside a frame).
  static void LoadScene(const std::string& name);
  /// Loads over the next frames; the returned operation reports progress.
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
  static Scene* GetActiveScene();
};

}  // namespace vq
