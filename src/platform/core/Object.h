// Base of everything the engine tracks by id, and the weak handle that reads empty once its object is gone.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace vq {

struct ObjectId {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 never names a live object
  constexpr bool operator==(const ObjectId&) const = default;
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  ObjectId id() const { return id_; }
  int GetInstanceID() const { return static_cast<int>(id_.index); }
  /// Ascending in creation order within one engine; unlike the id's slot it never depends on which
  /// objects went before, so orders taken from it repeat from run to run.
  uint64_t serial() const { return serial_; }

 private:
  ObjectId id_;
  uint64_t serial_ = 0;
};

/// Slot map from ids to live objects; a slot's generation moves on when its object goes.
class ObjectRegistry {
 public:
  ObjectId Add(Object* o);
  void Remove(ObjectId id);
  Object* Resolve(ObjectId id) const {
    if (id.index >= slots_.size()) return nullptr;
    const Slot& s = slots_[id.index];
    return s.generation == id.generation ? s.object : nullptr;
  }
  size_t liveCount() const { return live_; }
  uint64_t NextSerial() { return ++serials_; }

 private:
  struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
  };
  std::vector<Slot> slots_{Slot{}};  // slot 0 stays unused so a zero id never resolves
  std::vector<uint32_t> free_;
  size_t live_ = 0;
  uint64_t serials_ = 0;
};

ObjectRegistry* CurrentRegistry();

/// Weak reference to an engine object: empty once the object is destroyed, also if the slot is reused.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : id_(p ? static_cast<const Object*>(p)->id() : ObjectId{}) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& o) : Ref(o.get()) {}

  T* get() const {
    if (id_.generation == 0) return nullptr;
    ObjectRegistry* r = CurrentRegistry();
    return r ? static_cast<T*>(r->Resolve(id_)) : nullptr;
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  operator T*() const { return get(); }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  void reset() { id_ = {}; }
  ObjectId id() const { return id_; }

 private:
  ObjectId id_;
};

}  // namespace vq
