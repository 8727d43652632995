// A notification with any number of receivers: each adds its handler under a key of its own (itself)
// and removes it by that key; raising walks a copy, so a handler may add or remove others. The copy is
// a list kept per depth of raising, of shared handlers, so raising (a near miss) allocates nothing.
#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace vq {

template <class... Args>
class Multicast {
 public:
  using Handler = std::function<void(Args...)>;
  /// Adds a handler under key (a key already present is replaced in place).
  void Add(const void* key, Handler h) {
    auto shared = std::make_shared<Handler>(std::move(h));
    for (auto& e : handlers_)
      if (e.first == key) {
        e.second = std::move(shared);
        return;
      }
    handlers_.emplace_back(key, std::move(shared));
  }
  void Remove(const void* key) {
    for (auto it = handlers_.begin(); it != handlers_.end(); ++it)
      if (it->first == key) {
        handlers_.erase(it);
        return;
      }
  }
  void Invoke(Args... args) const {
    if (copies_.size() <= depth_) copies_.emplace_back();
    auto& copy = copies_[depth_];
    copy.assign(handlers_.begin(), handlers_.end());
    struct Depth {
      size_t& d;
      explicit Depth(size_t& v) : d(v) { ++d; }
      ~Depth() { --d; }
    } depth(depth_);
    for (auto& e : copy) (*e.second)(args...);
    copy.clear();  // handlers removed meanwhile go now
  }
  size_t size() const { return handlers_.size(); }
  void Clear() { handlers_.clear(); }

 private:
  using Entry = std::pair<const void*, std::shared_ptr<Handler>>;
  std::vector<Entry> handlers_;
  mutable std::deque<std::vector<Entry>> copies_;  // by depth; a deque keeps outer ones in place
  mutable size_t depth_ = 0;
};

}  // namespace vq
