/*
 * Keeps each started routine in an entry from its first resume until its frame is destroyed. Start
 * runs the routine to its first wait, and Tick then steps the live entries in the order they were
 * started. Both hand finished or stopped routines to Kill, which unlists them at once but leaves a
 * frame that is still running. Sweep, at the end of Tick, recycles the emptied entries for later
 * starts.
 */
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
  std::unique_ptr<Entry> e;
  if (!spare_.empty()) {
    e = std::move(spare_.back());
    spare_.pop_back();
    *e = Entry{nextId_++, owner, h};
  } else {
    e = std::make_unique<Entry>(Entry{nextId_++, owner, h});
  }
  // Id 0 marks an empty Coroutine, so a counter that wraps to 0 continues at 1.
  if (nextId_ == 0) nextId_ = 1;
  Entry* raw = e.get();
  // Listed before the first resume, so that a StopAll on the owner from inside the routine already
  // finds it.
  order_.push_back(std::move(e));
  const auto at = std::lower_bound(byId_.begin(), byId_.end(), raw->id,
                                   [](const std::pair<uint32_t, Entry*>& p, uint32_t id) { return p.first < id; });
  byId_.insert(at, {raw->id, raw});
  if (owner) owner->routines_.push_back(raw->id);
  raw->running = true;
  h.resume();
  raw->running = false;
  // A routine that finished at once still returns its id; Find no longer knows it, so IsRunning
  // gives false.
  Coroutine c{raw->id};
  if (raw->h && raw->h.done()) Kill(*raw);
  else if (raw->dead) Kill(*raw);
  return c;
}

// May run twice for one entry: a routine stopped during its own step is unlisted by the first
// call, and the call after the step destroys its frame.
void RoutineScheduler::Kill(Entry& e) {
  if (!e.dead) {
    e.dead = true;
    sweepNeeded_ = true;
    const auto at = std::lower_bound(byId_.begin(), byId_.end(), e.id,
                                     [](const std::pair<uint32_t, Entry*>& p, uint32_t id) { return p.first < id; });
    if (at != byId_.end() && at->first == e.id) byId_.erase(at);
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

RoutineScheduler::Entry* RoutineScheduler::Find(uint32_t id) const {
  const auto at = std::lower_bound(byId_.begin(), byId_.end(), id,
                                   [](const std::pair<uint32_t, Entry*>& p, uint32_t key) { return p.first < key; });
  return at != byId_.end() && at->first == id ? at->second : nullptr;
}

void RoutineScheduler::Stop(Coroutine c) {
  if (Entry* e = Find(c.id)) Kill(*e);
}

void RoutineScheduler::StopAll(Component* owner) {
  // Each stop takes its id off the owner's list (a routine's frame going may stop others).
  auto& ids = owner->routines_;
  while (!ids.empty()) {
    const uint32_t id = ids.back();
    if (Entry* e = Find(id)) Kill(*e);
    // Drops an id that Find did not know; without this the loop would never end.
    if (!ids.empty() && ids.back() == id) ids.pop_back();
  }
}

bool RoutineScheduler::IsRunning(Coroutine c) const { return Find(c.id) != nullptr; }

void RoutineScheduler::Tick(bool endOfFrame) {
  const size_t n = order_.size();  // routines started during this pass wait for the next one
  for (size_t i = 0; i < n; ++i) {
    // Entries are separate heap objects, so e stays valid when a start inside the step makes
    // order_ reallocate.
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
  for (auto& e : order_)
    if (e->dead && !e->running && !e->h) spare_.push_back(std::move(e));
  std::erase_if(order_, [](const std::unique_ptr<Entry>& e) { return !e; });
  sweepNeeded_ = false;
}

}  // namespace vq
