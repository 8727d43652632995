// Owns the frames of running routines and resumes them in the frame loop.
#pragma once
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/Routine.h"

namespace vq {

class Component;

class RoutineScheduler {
 public:
  ~RoutineScheduler();
  /// Runs r until its first wait; if it is still waiting then, it is kept and owned by owner.
  Coroutine Start(Component* owner, Routine r);
  void Stop(Coroutine c);
  void StopAll(Component* owner);
  bool IsRunning(Coroutine c) const;
  /// Resumes every routine whose wait is over (endOfFrame: the end-of-frame pass).
  void Tick(bool endOfFrame);
  size_t count() const { return byId_.size(); }

 private:
  struct Entry {
    uint32_t id;
    Component* owner;
    Routine::Handle h;
    bool running = false;
    bool dead = false;
  };
  void Kill(Entry& e);
  void Sweep();
  Entry* Find(uint32_t id) const;

  std::vector<std::unique_ptr<Entry>> order_;
  std::vector<std::unique_ptr<Entry>> spare_;  // finished entries, reused by the next starts
  std::vector<std::pair<uint32_t, Entry*>> byId_;  // sorted by id; ids are handed out rising
  uint32_t nextId_ = 1;
  bool sweepNeeded_ = false;
};

}  // namespace vq
