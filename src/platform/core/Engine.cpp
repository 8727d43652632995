/*
 * Owns the game objects and drives them through waking, per-frame callbacks, destruction and scene
 * changes. Activation spreads down the hierarchy through Propagate, which delivers Awake and
 * OnEnable; new components then wait in pendingStarts_ and join the per-frame lists once their
 * Start has run. Callbacks may create, disable or destroy almost anything, so the walks use
 * copies, weak Refs and nulled slots instead of trusting a container to stay still. Step fixes the
 * order of a frame and leaves deferred destroys and scene loads to its end, when the update lists
 * are no longer being walked.
 */
#include "platform/core/Engine.h"

#include <algorithm>

#include "platform/services/Log.h"
#include "platform/services/Memory.h"

namespace vq {

Engine* Engine::current_ = nullptr;

Engine::Engine() {
  // Before any worker thread: the game's few workers share the main heap instead of keeping their own.
  Memory::ShareOneHeap();
  current_ = this;
  active_ = std::make_unique<Scene>();
  active_->name = "Untitled";
  active_->handle = nextSceneHandle_++;
  active_->isLoaded = true;
  dontDestroy_.name = "DontDestroyOnLoad";
  dontDestroy_.handle = nextSceneHandle_++;
  dontDestroy_.isLoaded = true;
}

Engine::~Engine() {
  // Everything left goes the way a destroyed object goes, last created first.
  while (!objects_.empty()) {
    // The newest object may be a child, so the climb finds its root, and destroying that takes the
    // whole tree along.
    GameObject* root = objects_.back().get();
    while (root->transform()->parent()) root = root->transform()->parent()->gameObject();
    DestroyImmediate(root);
  }
  pendingStarts_.clear();
  modules_.clear();
  // Services go last made first, after every object that might still use them.
  for (auto it = serviceOrder_.rbegin(); it != serviceOrder_.rend(); ++it)
    for (auto& [type, owned] : services_)
      if (owned.get() == *it) owned.reset();
  services_.clear();
  // Another engine may have become current since; it must stay so.
  if (current_ == this) current_ = nullptr;
}

Engine* Engine::current() { return current_; }

void Engine::AddModule(EngineModule* m) {
  // A module added twice is still called once per phase.
  if (std::find(modules_.begin(), modules_.end(), m) == modules_.end()) modules_.push_back(m);
}
void Engine::RemoveModule(EngineModule* m) { std::erase(modules_, m); }

// ---- objects -------------------------------------------------------------------------------------

GameObject* Engine::CreateObject(const std::string& name, Transform* parent) {
  auto go = std::unique_ptr<GameObject>(new GameObject(name));
  GameObject* raw = go.get();
  raw->scene_ = active_.get();
  // The object's index in objects_, which lets ReleaseObject find it without a search;
  // ReleaseObject keeps it right as slots shift.
  raw->ownerSlot_ = objects_.size();
  objects_.push_back(std::move(go));
  {
    BuildScope scope;  // the Transform must not wake before the object is placed
    raw->AddComponent<Transform>();
    if (parent) raw->transform()->SetParent(parent, false);
    else SyncActivation(raw);
  }
  return raw;
}

Engine::BuildScope::BuildScope() {
  if (Engine* e = current()) ++e->buildDepth_;
}

Engine::BuildScope::~BuildScope() {
  Engine* e = current();
  // An inner scope only lowers the count; the outermost one wakes what was queued.
  if (!e || --e->buildDepth_ > 0) return;
  while (!e->pendingActivation_.empty()) {
    // Moved out first, because a callback woken here may open a scope of its own and queue and
    // drain more objects while this batch is still being walked.
    auto pending = std::move(e->pendingActivation_);
    e->pendingActivation_.clear();
    for (auto& r : pending)
      if (GameObject* go = r.get()) e->SyncActivation(go);
  }
}

// Recomputes the state of go and its subtree from its parent; a root counts as having an active
// parent.
void Engine::SyncActivation(GameObject* go) {
  Transform* p = go->transform_ ? go->transform_->parent() : nullptr;
  Propagate(go, p ? p->gameObject()->activeInHierarchy_ : true);
}

// Enabling goes parent first, disabling children first. The flag is set before either, so
// callbacks already see the new state.
void Engine::Propagate(GameObject* go, bool parentActive) {
  // An object being destroyed can't become active again, whatever its callbacks do.
  bool act = parentActive && go->activeSelf_ && !go->destroying_;
  bool changed = act != go->activeInHierarchy_;
  go->activeInHierarchy_ = act;
  // Taken even when the state did not change, so components added or queued since still get woken;
  // DeliverEnable skips those already served.
  if (act) {
    DeliverEnable(go);
    // Children may be added or removed by callbacks: walk a copy (one kept list per depth, so that a
    // pooled object going in and out of use allocates nothing).
    std::vector<Ref<GameObject>>& kids = ChildList();
    for (Transform* c : go->transform_->children()) kids.emplace_back(c->gameObject());
    // The parent is checked again for each child, since one child's callback may deactivate it or
    // destroy the next child.
    for (size_t i = 0; i < kids.size(); ++i)
      if (GameObject* g = kids[i].get(); g && go->activeInHierarchy_) Propagate(g, true);
    // Gives this depth's list back for the next walk at the same level.
    --propagateDepth_;
  } else if (changed || go->destroying_) {
    std::vector<Ref<GameObject>>& kids = ChildList();
    for (Transform* c : go->transform_->children()) kids.emplace_back(c->gameObject());
    for (size_t i = 0; i < kids.size(); ++i)
      if (GameObject* g = kids[i].get()) Propagate(g, false);
    --propagateDepth_;
    DeliverDisable(go);
  }
}

// Each nested call gets its own list: a root walks list 0 while its children's calls use list 1.
// Every call must be paired with a decrement of propagateDepth_.
std::vector<Ref<GameObject>>& Engine::ChildList() {
  if (childLists_.size() <= propagateDepth_) childLists_.resize(propagateDepth_ + 1);
  std::vector<Ref<GameObject>>& list = childLists_[propagateDepth_++];
  list.clear();
  return list;
}

void Engine::DeliverEnable(GameObject* go) {
  // Under a build scope nothing wakes; the object is noted and synced again when the outermost
  // scope closes.
  if (buildDepth_ > 0) {
    pendingActivation_.emplace_back(go);
    return;
  }
  Ref<GameObject> self(go);
  // Walks by index and rereads the size, because Awake and OnEnable may add components.
  for (size_t i = 0; i < go->components_.size(); ++i) {
    Component* c = go->components_[i].get();
    if (c->destroyed_) continue;
    if (!c->awoken_) {
      c->awoken_ = true;
      c->Awake();
      if (!self || !go->activeInHierarchy_) return;  // Awake deactivated or destroyed its object
    }
    // enabled_ is read after Awake, so a component that disables itself there gets no OnEnable.
    if (c->enabled_ && !c->enableDelivered_) Enable(c);
    if (!self || !go->activeInHierarchy_) return;
  }
}

void Engine::DeliverDisable(GameObject* go) {
  for (size_t i = 0; i < go->components_.size(); ++i) {
    Component* c = go->components_[i].get();
    if (c->enableDelivered_) Disable(c);
  }
  // A second pass over all components, since Disable alone leaves routines running and a component
  // disabled earlier may still have some.
  for (size_t i = 0; i < go->components_.size(); ++i) routines_.StopAll(go->components_[i].get());
}

void Engine::Enable(Component* c) {
  // Set before the callback, so that setEnabled(false) inside OnEnable finds something to undo and
  // runs Disable.
  c->enableDelivered_ = true;
  c->OnEnable();
  if (!c->enableDelivered_) return;  // disabled itself in OnEnable
  if (!c->started_) {
    // Keeps a component that is switched off and on before its Start from being queued twice.
    if (!c->startQueued_) {
      c->startQueued_ = true;
      pendingStarts_.emplace_back(c);
    }
  } else {
    // Start has already run, so the component goes straight back to its per-frame calls.
    AddToLists(c);
  }
}

void Engine::Disable(Component* c) {
  // Cleared first, so a component that enables itself again in OnDisable is treated as a fresh
  // enable.
  c->enableDelivered_ = false;
  RemoveFromLists(c);
  c->OnDisable();
}

void Engine::OnComponentAdded(GameObject* go, Component* c) {
  (void)c;
  // Goes over the whole object, but components already awake and enabled are passed by, so in
  // effect the new one is served.
  if (go->activeInHierarchy_) DeliverEnable(go);
}

void Engine::OnEnabledChanged(Component* c) {
  GameObject* go = c->gameObject_;
  if (!go || !go->activeInHierarchy_ || c->destroyed_) return;
  if (c->enabled_) {
    // DeliverEnable covers what Enable can't: running the missing Awake, or queueing the object
    // while a build scope is open.
    if (!c->awoken_ || buildDepth_ > 0) {
      DeliverEnable(go);
    } else if (!c->enableDelivered_) {
      Enable(c);
    }
  } else if (c->enableDelivered_) {
    Disable(c);
  }
}

// A slot of -1 means the component is not in that list, so repeated calls add nothing. Only lists
// whose callback the type overrides are joined.
void Engine::AddToLists(Component* c) {
  const bool wants[3] = {c->hasFixedUpdate_, c->hasUpdate_, c->hasLateUpdate_};
  for (int l = 0; l < 3; ++l) {
    if (!wants[l] || c->listSlot_[l] >= 0) continue;
    c->listSlot_[l] = static_cast<int>(lists_[l].size());
    lists_[l].push_back(c);
  }
}

void Engine::RemoveFromLists(Component* c) {
  for (int l = 0; l < 3; ++l) {
    if (c->listSlot_[l] < 0) continue;
    // Nulled rather than erased: RunList may be walking this list, and erasing would shift entries
    // under its index.
    lists_[l][static_cast<size_t>(c->listSlot_[l])] = nullptr;
    c->listSlot_[l] = -1;
    listDirty_[l] = true;
  }
}

// Closes the gaps in place and keeps the order: from A, null, B, B moves to slot 1, its listSlot_
// becomes 1 and the size drops to 2.
void Engine::Compact(List l) {
  if (!listDirty_[l]) return;
  auto& v = lists_[l];
  size_t w = 0;
  for (size_t r = 0; r < v.size(); ++r) {
    if (!v[r]) continue;
    v[w] = v[r];
    v[w]->listSlot_[l] = static_cast<int>(w);
    ++w;
  }
  v.resize(w);
  listDirty_[l] = false;
}

void Engine::RunList(List l) {
  auto& v = lists_[l];
  const size_t n = v.size();  // components that join during the pass run from the next frame
  for (size_t i = 0; i < n; ++i) {
    // Read afresh on every turn, because an earlier callback may have nulled this slot.
    Component* c = v[i];
    if (!c) continue;
    switch (l) {
      case Fixed: c->FixedUpdate(); break;
      case Regular: c->Update(); break;
      case Late: c->LateUpdate(); break;
    }
  }
  // Only now are no indexes of this pass in use, so entries may move.
  Compact(l);
}

void Engine::ProcessStarts() {
  if (pendingStarts_.empty()) return;
  // Swapped with a kept list, so both keep their room (starts queued by a Start wait for the next pass).
  std::vector<Ref<Component>>& batch = startBatch_;
  batch.clear();
  batch.swap(pendingStarts_);
  for (auto& r : batch) {
    Component* c = r.get();
    if (!c) continue;
    // Cleared before the checks: a component disabled while waiting is dropped here, and enabling
    // it later must be able to queue it again.
    c->startQueued_ = false;
    if (c->started_ || !c->enableDelivered_) continue;
    c->started_ = true;
    // Start may destroy its own component, so c can't be touched afterwards without this check.
    Ref<Component> alive(c);
    c->Start();
    // Joining the lists only after Start is what guarantees Start comes before the first per-frame
    // call.
    if (alive && c->enableDelivered_) AddToLists(c);
  }
}

void Engine::Destroy(GameObject* go, float delay) {
  if (!go) return;
  // Only records the request. At game time 10 a delay of 2 gives 12, carried out by the first
  // flush at or after that; a negative delay counts as 0.
  pendingDestroys_.push_back({Ref<Object>(go), true, clock_.time + std::max(0.0f, delay)});
}

void Engine::Destroy(Component* c, float delay) {
  if (!c) return;
  if (dynamic_cast<Transform*>(c)) {
    Log::warn("Destroying the Transform of {} is not allowed", c->name());
    return;
  }
  // The false marks a component, so FlushDestroys casts the target back to the right type.
  pendingDestroys_.push_back({Ref<Object>(c), false, clock_.time + std::max(0.0f, delay)});
}

void Engine::DestroyImmediate(GameObject* go) {
  // Also stops re-entry when a callback destroys an object whose destruction is already under way.
  if (!go || go->destroying_) return;
  go->destroying_ = true;
  // Children go completely before their parent, each through its own Ref, as one child's callback
  // may destroy another.
  std::vector<Ref<GameObject>> kids;
  for (Transform* c : go->transform_->children()) kids.emplace_back(c->gameObject());
  for (auto& k : kids)
    if (GameObject* g = k.get()) DestroyImmediate(g);
  if (go->activeInHierarchy_) {
    // Cleared before OnDisable, so StartCoroutine from that callback is refused.
    go->activeInHierarchy_ = false;
    DeliverDisable(go);
  }
  for (size_t i = 0; i < go->components_.size(); ++i) {
    Component* c = go->components_[i].get();
    c->destroyed_ = true;
    // A component that never woke gets no OnDestroy.
    if (c->awoken_) c->OnDestroy();
  }
  // Done once all the handlers have run, to clear anything they set going again.
  for (auto& c : go->components_) {
    routines_.StopAll(c.get());
    RemoveFromLists(c.get());
  }
  go->transform_->Detach();
  ReleaseObject(go);
}

void Engine::ReleaseObject(GameObject* go) {
  // The list stays in creation order, so what a search finds first (and the order of what it finds)
  // depends only on what was made, not on what else came and went before.
  const size_t slot = go->ownerSlot_;
  // Taken out of the list before it is freed, so its destructor runs with objects_ already
  // consistent. Removing slot 1 of 4 moves slots 2 and 3 to 1 and 2.
  std::unique_ptr<GameObject> owned = std::move(objects_[slot]);
  objects_.erase(objects_.begin() + static_cast<std::ptrdiff_t>(slot));
  for (size_t i = slot; i < objects_.size(); ++i) objects_[i]->ownerSlot_ = i;
  owned.reset();
}

void Engine::DestroyImmediate(Component* c) {
  if (!c || c->destroyed_) return;
  if (dynamic_cast<Transform*>(c)) return;
  // Same order as for a whole object: OnDisable, then OnDestroy, then routines and lists, and
  // removal from the owner last.
  if (c->enableDelivered_) Disable(c);
  c->destroyed_ = true;
  if (c->awoken_) c->OnDestroy();
  routines_.StopAll(c);
  RemoveFromLists(c);
  c->gameObject_->RemoveComponent(c);
}

void Engine::FlushDestroys() {
  // Destroys requested by OnDestroy handlers are carried out in the same pass.
  for (int guard = 0; guard < 64 && !pendingDestroys_.empty(); ++guard) {
    std::vector<PendingDestroy> due;
    std::vector<PendingDestroy> later;
    for (auto& p : pendingDestroys_) (p.at <= clock_.time ? due : later).push_back(p);
    // Replaced before anything is destroyed, so requests made by handlers are added to the new
    // list and picked up by the next round. The guard limits this to 64 rounds; what is left waits
    // for the next flush.
    pendingDestroys_ = std::move(later);
    if (due.empty()) break;
    for (auto& p : due) {
      Object* o = p.target.get();
      // The target may be gone already, for instance with its parent or through a second request.
      if (!o) continue;
      if (p.isObject) DestroyImmediate(static_cast<GameObject*>(o));
      else DestroyImmediate(static_cast<Component*>(o));
    }
  }
}

void Engine::NotifyFocus(bool focused) {
  // Walks a copy, as a module may add or remove modules in its handler.
  auto modules = modules_;
  for (EngineModule* m : modules) m->OnApplicationFocus(focused);
  for (auto& o : objects_)
    if (o->activeInHierarchy())
      for (auto& c : o->components_) c->OnApplicationFocus(focused);
}

// Only the object has to be active: its disabled components are told as well.
void Engine::NotifyQuit() {
  for (auto& o : objects_)
    if (o->activeInHierarchy())
      for (auto& c : o->components_) c->OnApplicationQuit();
}

void Engine::NotifyPause(bool paused) {
  for (auto& o : objects_)
    if (o->activeInHierarchy())
      for (auto& c : o->components_) c->OnApplicationPause(paused);
}

// ---- frame ---------------------------------------------------------------------------------------

void Engine::FixedSteps() {
  if (clock_.timeScale <= 0.0f) {
    clock_.accumulator = 0;  // a pause drops the owed time instead of catching up afterwards
    return;
  }
  clock_.accumulator += clock_.deltaTime;
  const double step = clock_.fixedDeltaTime;
  // The small allowance keeps rounding from putting off a step that is due. With 0.05 owed and a
  // step of 0.02, two steps run and about 0.01 carries over.
  while (clock_.accumulator + 1e-7 >= step) {
    clock_.accumulator -= step;
    clock_.fixedTime += step;
    clock_.inFixedTimeStep = true;
    RunList(Fixed);
    fixedModules_.assign(modules_.begin(), modules_.end());  // a module may add or remove modules
    for (EngineModule* m : fixedModules_) m->FixedStep();
    clock_.inFixedTimeStep = false;
  }
}

void Engine::RunDeferred() {
  // What a deferred call asks to defer runs before the next frame, not in this pass.
  auto due = std::move(deferred_);
  deferred_.clear();
  for (auto& fn : due) fn();
}

void Engine::Step(float realDt, bool render) {
  frameModules_.assign(modules_.begin(), modules_.end());  // kept copy: a module may add or remove modules
  for (EngineModule* m : frameModules_) m->BeforeFrame();
  RunDeferred();
  // Set after the deferred calls, so a LoadScene made by one of them swaps at once, while one made
  // later in the frame waits for ProcessSceneLoad.
  inFrame_ = true;
  Clock& c = clock_;
  if (realDt < 0) realDt = 0;
  ++c.frameCount;
  c.realDeltaTime = realDt;
  // Game time is capped but realtime is not: with realDt 0.5, a maximum of 0.1 and a timeScale of
  // 0.5, deltaTime is 0.05 while realtime gains the full 0.5.
  float dt = std::min(realDt, c.maximumDeltaTime);
  c.unscaledDeltaTime = dt;
  c.deltaTime = dt * c.timeScale;
  c.realtime += realDt;
  c.unscaledTime += dt;
  c.time += c.deltaTime;

  std::vector<EngineModule*>& modules = frameModules_;
  // Copied again, because BeforeFrame and the deferred calls may have changed the modules. From
  // here on the set is fixed for the frame, so a module added later gets its first BeginFrame next
  // frame.
  modules.assign(modules_.begin(), modules_.end());
  for (EngineModule* m : modules) m->BeginFrame();
  ProcessStarts();
  FixedSteps();
  // Catches what the first Starts and the fixed steps created, so it is started in time for this
  // frame's Update.
  ProcessStarts();
  RunList(Regular);
  routines_.Tick(false);
  RunList(Late);
  if (render)
    for (EngineModule* m : modules) m->Render();
  routines_.Tick(true);
  // Before the scene load, so objects already due to go are destroyed under the old scene.
  FlushDestroys();
  ProcessSceneLoad();
  for (EngineModule* m : modules) m->EndFrame();
  inFrame_ = false;
}

void Engine::ShowOnly() {
  auto modules = modules_;
  for (EngineModule* m : modules) m->BeginFrame();
  for (EngineModule* m : modules) m->Render();
}

// ---- scenes --------------------------------------------------------------------------------------

void Engine::RegisterScene(const std::string& name, std::function<void(Scene&)> builder) {
  sceneBuilders_[name] = std::move(builder);
}

void Engine::LoadScene(const std::string& name) {
  if (!HasScene(name)) {
    Log::error("SceneManager.LoadScene: no scene named {}", name);
    return;
  }
  // Between frames no list is being walked, so the scene can be replaced right away.
  if (!inFrame_) {
    SwapScene(name);
    return;
  }
  // Takes the place of any load still pending. Without an operation or steps, ProcessSceneLoad
  // swaps at the end of this frame.
  pendingScene_ = name;
  pendingOp_.reset();
  pendingSteps_.clear();
}

void Engine::RegisterSceneLoadSteps(const std::string& name, SceneLoadSteps steps) {
  sceneLoadSteps_[name] = std::move(steps);
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(const std::string& name) {
  auto op = std::make_shared<AsyncOperation>();
  if (!HasScene(name)) {
    Log::error("SceneManager.LoadSceneAsync: no scene named {}", name);
    // A failed load is also done, so code waiting on isDone does not wait forever.
    op->failed = true;
    op->isDone = true;
    return op;
  }
  pendingScene_ = name;
  pendingOp_ = op;
  pendingOpFrames_ = 0;
  pendingSteps_.clear();
  pendingStepsDone_ = 0;
  if (auto it = sceneLoadSteps_.find(name); it != sceneLoadSteps_.end() && it->second) pendingSteps_ = it->second();
  return op;
}

void Engine::ProcessSceneLoad() {
  if (pendingScene_.empty()) return;
  if (pendingOp_) {
    // The load's steps, one a frame, fill the progress up to 0.9; with none, one frame reports that
    // loading is under way. Then the switch, once activation is allowed.
    if (pendingStepsDone_ < pendingSteps_.size()) {
      // Held apart, so a step that starts another load does not pull itself away while it runs.
      auto op = pendingOp_;
      // Worked out before the step runs, as the step may replace pendingSteps_ by starting another
      // load. Three steps give 0.3, 0.6 and 0.9.
      const auto share = 0.9f * static_cast<float>(pendingStepsDone_ + 1) / static_cast<float>(pendingSteps_.size());
      auto step = std::move(pendingSteps_[pendingStepsDone_++]);
      step();
      op->progress = share;
      return;
    }
    // With no steps the first frame only reports 0.9 and the switch comes in the next at the
    // earliest.
    if (pendingSteps_.empty() && ++pendingOpFrames_ == 1) {
      pendingOp_->progress = 0.9f;
      return;
    }
    // The load stays pending and is asked again every frame until activation is allowed.
    if (!pendingOp_->allowSceneActivation) return;
  }
  // Emptied before the swap, so a load requested by the new scene's builder or callbacks is kept
  // for a later frame instead of being wiped.
  std::string name = std::exchange(pendingScene_, {});
  auto op = std::exchange(pendingOp_, nullptr);
  pendingSteps_.clear();
  SwapScene(name);
  // Reported only after the scene is built and its listeners have run.
  if (op) {
    op->progress = 1.0f;
    op->isDone = true;
  }
}

// Unloads the active scene, then builds the new one. Objects under DontDestroyOnLoad carry another
// scene pointer and are passed over.
void Engine::SwapScene(const std::string& name) {
  Scene* old = active_.get();
  // OnDisable/OnDestroy may make objects in the scene being unloaded; they go too, so nothing is left
  // pointing at the scene once it is freed.
  for (int pass = 0;; ++pass) {
    std::vector<Ref<GameObject>> doomed;
    for (auto& o : objects_)
      if (o->scene_ == old && !o->transform()->parent()) doomed.emplace_back(o.get());
    if (doomed.empty()) break;
    // Sixteen rounds of destroying have run by now; giving up keeps a handler that always makes
    // new objects from hanging the load.
    if (pass == 16) {
      Log::warn("SceneManager: objects keep being made while {} unloads; they move to {}", old->name, name);
      break;
    }
    for (auto& r : doomed)
      if (GameObject* g = r.get()) DestroyImmediate(g);
  }
  // Drops requests whose target died with the scene; those for surviving objects keep their delay.
  pendingDestroys_.erase(std::remove_if(pendingDestroys_.begin(), pendingDestroys_.end(),
                                        [](const PendingDestroy& p) { return !p.target; }),
                         pendingDestroys_.end());

  auto next = std::make_unique<Scene>();
  next->name = name;
  next->handle = nextSceneHandle_++;
  // Must come before active_ is replaced, which frees the old scene these objects still point at.
  for (auto& o : objects_)
    if (o->scene_ == old) o->scene_ = next.get();
  active_ = std::move(next);
  clock_.levelLoadTime = clock_.time;
  Log::info("SceneManager: loading {}", name);
  {
    // Closes before isLoaded is set and the listeners run, so unless an outer scope is open they
    // find the scene's objects awake.
    BuildScope scope;
    sceneBuilders_[name](*active_);
  }
  active_->isLoaded = true;
  // Walks a copy, so a listener may remove itself or add others.
  auto listeners = sceneLoaded_;
  for (auto& [id, f] : listeners) f(*active_);
}

void Engine::DontDestroyOnLoad(GameObject* go) {
  if (!go) return;
  if (go->transform()->parent()) {
    Log::warn("DontDestroyOnLoad only works for root objects: {}", go->name());
    return;
  }
  // Marks the whole tree with an explicit stack, so children report the same scene as their root.
  std::vector<GameObject*> stack{go};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    g->scene_ = &dontDestroy_;
    for (Transform* c : g->transform()->children()) stack.push_back(c->gameObject());
  }
}

// Ids only go up and the map is sorted by id, so listeners run in the order they were added.
int Engine::AddSceneLoadedListener(std::function<void(Scene&)> f) {
  int id = nextListener_++;
  sceneLoaded_[id] = std::move(f);
  return id;
}
void Engine::RemoveSceneLoadedListener(int id) { sceneLoaded_.erase(id); }

// This and the free functions below act on the current engine and do nothing when there is none.
void Destroy(GameObject* go, float delay) {
  if (Engine* e = Engine::current()) e->Destroy(go, delay);
}
void Destroy(Component* c, float delay) {
  if (Engine* e = Engine::current()) e->Destroy(c, delay);
}
void DestroyImmediate(GameObject* go) {
  if (Engine* e = Engine::current()) e->DestroyImmediate(go);
}
void DontDestroyOnLoad(GameObject* go) {
  if (Engine* e = Engine::current()) e->DontDestroyOnLoad(go);
}

}  // namespace vq
