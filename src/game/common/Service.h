// One service that the parts of a scene call, by its interface. Empty until the scene builder (or a
// test) says what serves it: an object the caller keeps alive (a test's fake), or one the scene's
// context owns, optionally with a check of whether the system behind it runs at the moment of the
// call. An empty service reads as null: the caller goes on without it.
#pragma once
#include <memory>

namespace vq {

template <class I>
class Service {
 public:
  /// Serves through impl, which the caller keeps alive as long as the scene.
  void Use(I& impl) {
    owned_.reset();
    used_ = &impl;
    running_ = nullptr;
  }
  /// Serves through impl, kept by the context; running (when given) says whether it answers now.
  void Own(std::unique_ptr<I> impl, bool (*running)() = nullptr) {
    used_ = impl.get();
    owned_ = std::move(impl);
    running_ = running;
  }
  void Clear() {
    owned_.reset();
    used_ = nullptr;
    running_ = nullptr;
  }

  I* get() const { return used_ && (!running_ || running_()) ? used_ : nullptr; }
  I* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }

 private:
  std::unique_ptr<I> owned_;
  I* used_ = nullptr;
  bool (*running_)() = nullptr;
};

}  // namespace vq
