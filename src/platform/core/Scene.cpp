/*
 * Forwards the static scene calls to the current engine and gives an empty result or does nothing
 * when there is none; root objects are found by scanning the engine's whole object list.
 */
#include "platform/core/Scene.h"

#include "platform/core/Engine.h"

namespace vq {

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> out;
  if (Engine* e = Engine::current())
    for (auto& o : e->objects())
      if (o->scene() == this && !o->transform()->parent()) out.push_back(o.get());
  return out;
}

void SceneManager::Register(const std::string& name, Builder builder) {
  if (Engine* e = Engine::current()) e->RegisterScene(name, std::move(builder));
}
void SceneManager::LoadScene(const std::string& name) {
  if (Engine* e = Engine::current()) e->LoadScene(name);
}
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
  Engine* e = Engine::current();
  // Without an engine the caller gets a fresh operation instead of null, with progress 0 and
  // isDone false.
  return e ? e->LoadSceneAsync(name) : std::make_shared<AsyncOperation>();
}
Scene* SceneManager::GetActiveScene() {
  Engine* e = Engine::current();
  return e ? e->activeScene() : nullptr;
}

}  // namespace vq
