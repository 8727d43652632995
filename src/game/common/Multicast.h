// A notification with any number of receivers: each adds its handler under a key of its own (itself)
// and removes it by that key; raising walks a copy, so a handler may add or remove others.
#pragma once
#include <functional>
#include <utility>
#include <vector>

namespace vq {

template <class... Args>
class Multicast {
 public:
  using Handler = std::function<void(Args...)>;
  /// Adds a handler under key (a key already present is replaced in place).
  void Add(const void* key, Handler h) {
    for (auto& e : handlers_)
      if (e.first == key) {
        e.second = std::move(h);
        return;
      }
    handlers_.emplace_back(key, std::move(h));
  }
  void Remove(const void* key) {
    for (auto it = handlers_.begin(); it != handlers_.end(); ++it)
      if (it->first == key) {
        handlers_.erase(it);
        return;
      }
  }
  void Invoke(Args... args) const {
    auto copy = handlers_;
    for (auto& e : copy) e.second(args...);
  }
  size_t size() const { return handlers_.size(); }
  void Clear() { handlers_.clear(); }

 private:
  std::vector<std::pair<const void*, Handler>> handlers_;
};

}  // namespace vq
