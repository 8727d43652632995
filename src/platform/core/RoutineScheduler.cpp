#include "platform/core/RoutineScheduler.h"

#include <algorithm>

#include "platform/core/Component.h"

namespace vq {

RoutineScheduler::~RoutineScheduler() {
  for (auto& e : order_)
    if (e->h) Routine::DestroyChain(e->h);
}

Coroutine RoutineScheduler::Start(Component* owner, Routine r) {
  Routine::Handle h = r.release();
  if (!h) return {};
  auto e = std::make_unique<Entry>(Entry{nextId_++, owner, h});
  if (nextId_ == 0) nextId_ = 1;
  Entry* raw = e.get();
  order_.push_back(std::move(e));
  byId_[raw->id] = raw;
  if (owner) owner->routines_.push_back(raw->id);
  raw->running = true;
  h.resume();
  raw->running = false;
  Coroutine c{raw->id};
  if (raw->h && raw->h.done()) Kill(*raw);
  else if (raw->dead) Kill(*raw);
  return c;
}

void RoutineScheduler::Kill(Entry& e) {
  if (!e.dead) {
    e.dead = true;
    sweepNeeded_ = true;
    byId_.erase(e.id);
    if (e.owner) {
      auto& v = e.owner->routines_;
      v.erase(std::remove(v.begin(), v.end(), e.id), v.end());
      e.owner = nullptr;
    }
  }
  // A routine cannot destroy its own frame while it runs; that happens once it has suspended.
  if (!e.running && e.h) {
    Routine::DestroyChain(e.h);
    e.h = {};
  }
}

void RoutineScheduler::Stop(Coroutine c) {
  auto it = byId_.find(c.id);
  if (it != byId_.end()) Kill(*it->second);
}

void RoutineScheduler::StopAll(Component* owner) {
  std::vector<uint32_t> ids = owner->routines_;
  for (uint32_t id : ids) Stop(Coroutine{id});
}

bool RoutineScheduler::IsRunning(Coroutine c) const { return byId_.count(c.id) != 0; }

void RoutineScheduler::Tick(bool endOfFrame) {
  const size_t n = order_.size();  // routines started during this pass wait for the next one
  for (size_t i = 0; i < n; ++i) {
    Entry* e = order_[i].get();
    if (e->dead || !e->h) continue;
    e->running = true;
    bool finished = Routine::Step(e->h, endOfFrame);
    e->running = false;
    if (finished || e->dead) Kill(*e);
  }
  Sweep();
}

void RoutineScheduler::Sweep() {
  if (!sweepNeeded_) return;
  std::erase_if(order_, [](const std::unique_ptr<Entry>& e) { return e->dead && !e->running && !e->h; });
  sweepNeeded_ = false;
}

}  // namespace vq
