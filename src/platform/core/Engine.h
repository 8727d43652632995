// The one owner of the frame: objects, clocks, routines, scenes and the engine modules (physics, input,
// rendering, audio) that plug into fixed phases of each frame.
//
// A frame, in order: modules' BeforeFrame and the calls deferred to it (the clock has not moved yet),
// modules' BeginFrame (input), pending Starts, as many fixed steps as the scaled time
// owes (FixedUpdate, then modules' FixedStep: physics and its callbacks), pending Starts, Update,
// routines, LateUpdate, modules' Render, end-of-frame routines, deferred destroys, a pending scene
// load, modules' EndFrame (preference flush and such).
#pragma once
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/FramePacer.h"
#include "platform/core/Time.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/Scene.h"

namespace vq {

/// A service that takes part in the frame. Override only the phases it needs.
class EngineModule {
 public:
  virtual ~EngineModule() = default;
  /// Before the frame's clock moves: the point between frames, where taps on the screen land too.
  virtual void BeforeFrame() {}
  virtual void BeginFrame() {}
  virtual void FixedStep() {}
  virtual void Render() {}
  virtual void EndFrame() {}
  /// The window gained or lost focus (the app went to or came back from the background).
  virtual void OnApplicationFocus(bool focused) { (void)focused; }
};

/// Base of engine-owned services (the physics world, the audio device, the renderer...).
class EngineService {
 public:
  virtual ~EngineService() = default;
};

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  /// The engine of this process (tests make one per test).
  static Engine* current();

  ObjectRegistry& registry() { return registry_; }
  Clock& clock() { return clock_; }
  RoutineScheduler& routines() { return routines_; }
  RandomSource& random() { return random_; }

  /// The engine's one T, made on first use and destroyed after every object. A service that is
  /// also an EngineModule joins the frame when made.
  template <class T>
  T& service() {
    auto it = services_.find(typeid(T));
    if (it != services_.end()) return static_cast<T&>(*it->second);
    auto owned = std::make_unique<T>();
    T& ref = *owned;
    services_.emplace(typeid(T), std::move(owned));
    serviceOrder_.push_back(&ref);
    if constexpr (std::is_base_of_v<EngineModule, T>) AddModule(&ref);
    return ref;
  }
  template <class T>
  T* findService() {
    auto it = services_.find(typeid(T));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
  }

  void AddModule(EngineModule* m);
  void RemoveModule(EngineModule* m);

  /// Runs one frame that lasted realDt seconds of real time; render false skips the modules' Render
  /// (a replay played fast draws only its last step of a shown frame).
  void Step(float realDt, bool render = true);
  /// Takes in input and draws the current state again without advancing anything: a paused replay
  /// still hears its keys and redraws.
  void ShowOnly();
  /// Who steps the frames instead of the real clock while it is set (a replay being watched); not owned.
  void SetFramePacer(FramePacer* p) { pacer_ = p; }
  FramePacer* framePacer() const { return pacer_; }
  /// Runs fn once the frame under way is over, before the next one begins (at the start of the next
  /// Step, where a tap on the screen lands too), so what it changes is the same wherever in a frame it
  /// was asked for.
  void Defer(std::function<void()> fn) { deferred_.push_back(std::move(fn)); }
  bool inFrame() const { return inFrame_; }
  void RequestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  void NotifyFocus(bool focused);
  void NotifyPause(bool paused);
  /// The application is about to end (after its last frame).
  void NotifyQuit();

  // Objects
  GameObject* CreateObject(const std::string& name, Transform* parent);
  void Destroy(GameObject* go, float delay = 0);
  void Destroy(Component* c, float delay = 0);
  void DestroyImmediate(GameObject* go);
  void DestroyImmediate(Component* c);
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
  /// The objects with this tag in creation order (as objects() has them), active or not; null for
  /// "Untagged", which is not listed (search objects() for it).
  const std::vector<GameObject*>* Tagged(const std::string& tag) const;
  /// Keeps the lists by tag as an object's tag changes (GameObject::setTag calls it).
  void Retag(GameObject* go, const std::string& from, const std::string& to);
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (auto& o : objects_)
      if (includeInactive || o->activeInHierarchy())
        if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (auto& o : objects_)
      if (includeInactive || o->activeInHierarchy())
        for (T* t : o->GetComponents<T>()) out.push_back(t);
    return out;
  }

  // Scenes
  void RegisterScene(const std::string& name, std::function<void(Scene&)> builder);
  bool HasScene(const std::string& name) const { return sceneBuilders_.count(name) != 0; }
  void LoadScene(const std::string& name);
  std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
  /// Work an asynchronous load of that scene does before the scene is built: one step a frame while the
  /// running scene still shows, each reported in the load's progress. The steps are made when a load
  /// starts, so they can follow what the player chose.
  using SceneLoadSteps = std::function<std::vector<std::function<void()>>()>;
  void RegisterSceneLoadSteps(const std::string& name, SceneLoadSteps steps);
  Scene* activeScene() { return active_.get(); }
  void DontDestroyOnLoad(GameObject* go);
  int AddSceneLoadedListener(std::function<void(Scene&)> f);
  void RemoveSceneLoadedListener(int id);

  /// While a build scope is open, new objects and components do not wake; they all wake, parents first,
  /// when the outermost scope closes, so builders can wire fields before Awake runs.
  class BuildScope {
   public:
    BuildScope();
    ~BuildScope();
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;
  };

  // Called by GameObject and Component.
  void SyncActivation(GameObject* go);
  void OnComponentAdded(GameObject* go, Component* c);
  void OnEnabledChanged(Component* c);
  void StopRoutinesOf(Component* c) { routines_.StopAll(c); }

  size_t updateListSize() const { return lists_[1].size(); }

 private:
  enum List { Fixed = 0, Regular = 1, Late = 2 };
  void Propagate(GameObject* go, bool parentActive);
  /// The cleared copy list of the current depth of Propagate.
  std::vector<Ref<GameObject>>& ChildList();
  void DeliverEnable(GameObject* go);
  void DeliverDisable(GameObject* go);
  void Enable(Component* c);
  void Disable(Component* c);
  void AddToLists(Component* c);
  void RemoveFromLists(Component* c);
  void RunList(List l);
  void Compact(List l);
  void ProcessStarts();
  void FixedSteps();
  void FlushDestroys();
  void RunDeferred();
  void ProcessSceneLoad();
  void SwapScene(const std::string& name);
  void ReleaseObject(GameObject* go);

  static Engine* current_;
  ObjectRegistry registry_;
  std::unordered_map<std::type_index, std::unique_ptr<EngineService>> services_;
  std::vector<EngineService*> serviceOrder_;
  Clock clock_;
  RoutineScheduler routines_;
  RandomSource random_;
  std::vector<EngineModule*> modules_;
  std::vector<EngineModule*> frameModules_, fixedModules_;  // copies walked while modules may change
  std::deque<std::vector<Ref<GameObject>>> childLists_;  // by depth; a deque keeps outer ones in place
  size_t propagateDepth_ = 0;
  std::vector<std::unique_ptr<GameObject>> objects_;
  // Objects by tag, each list in creation order: a search by tag walks only its own.
  std::unordered_map<std::string, std::vector<GameObject*>> tagged_;
  std::vector<Component*> lists_[3];
  bool listDirty_[3] = {false, false, false};
  std::vector<Ref<Component>> pendingStarts_, startBatch_;
  struct PendingDestroy {
    Ref<Object> target;
    bool isObject;
    double at;
  };
  std::vector<PendingDestroy> pendingDestroys_;
  std::vector<std::function<void()>> deferred_;
  int buildDepth_ = 0;
  std::vector<Ref<GameObject>> pendingActivation_;
  bool inFrame_ = false;
  bool quitRequested_ = false;
  FramePacer* pacer_ = nullptr;

  std::map<std::string, std::function<void(Scene&)>> sceneBuilders_;
  std::unique_ptr<Scene> active_;
  Scene dontDestroy_;
  int nextSceneHandle_ = 1;
  std::string pendingScene_;
  std::shared_ptr<AsyncOperation> pendingOp_;
  int pendingOpFrames_ = 0;
  std::map<std::string, SceneLoadSteps> sceneLoadSteps_;
  std::vector<std::function<void()>> pendingSteps_;
  size_t pendingStepsDone_ = 0;
  std::map<int, std::function<void(Scene&)>> sceneLoaded_;
  int nextListener_ = 1;
};

/// Destroys at the end of this frame (or after delay seconds of game time).
void Destroy(GameObject* go, float delay = 0);
void Destroy(Component* c, float delay = 0);
void DestroyImmediate(GameObject* go);
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  Engine* e = Engine::current();
  return e ? e->FindObjectOfType<T>(includeInactive) : nullptr;
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  Engine* e = Engine::current();
  return e ? e->FindObjectsOfType<T>(includeInactive) : std::vector<T*>{};
}
void DontDestroyOnLoad(GameObject* go);

}  // namespace vq
