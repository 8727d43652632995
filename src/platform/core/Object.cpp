/*
 * Gives each object an id and a serial from the current engine's registry and takes the id back on
 * destruction. Without an engine the id stays zero, which Remove ignores.
 */
#include "platform/core/Object.h"

#include "platform/core/Engine.h"

namespace vq {

Object::Object() {
  if (ObjectRegistry* r = CurrentRegistry()) {
    id_ = r->Add(this);
    serial_ = r->NextSerial();
  }
}

Object::~Object() {
  if (ObjectRegistry* r = CurrentRegistry()) r->Remove(id_);
}

ObjectId ObjectRegistry::Add(Object* o) {
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.push_back({});
  }
  slots_[index].object = o;
  ++live_;
  return {index, slots_[index].generation};
}

void ObjectRegistry::Remove(ObjectId id) {
  if (id.index == 0 || id.index >= slots_.size()) return;
  Slot& s = slots_[id.index];
  // A stale id must not free the slot's newer owner. After slot 5 at generation 1 is freed it
  // holds generation 2, so {5, 1} no longer matches.
  if (s.generation != id.generation) return;
  s.object = nullptr;
  // On wraparound generation 0 is skipped, since it marks an empty handle.
  if (++s.generation == 0) s.generation = 1;
  free_.push_back(id.index);
  --live_;
}

ObjectRegistry* CurrentRegistry() {
  Engine* e = Engine::current();
  return e ? &e->registry() : nullptr;
}

}  // namespace vq
