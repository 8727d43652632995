// Listener lists for widget events (a click, a new slider value): add, remove, invoke.
#pragma once
#include <functional>
#include <utility>
#include <vector>

namespace vq {

template <class... Args>
class UIEvent {
 public:
  using Listener = std::function<void(Args...)>;
  /// Adds a listener; the returned id removes it again.
  int AddListener(Listener f) {
    listeners_.push_back({next_, std::move(f)});
    return next_++;
  }
  void RemoveListener(int id) { std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; }); }
  void RemoveAllListeners() { listeners_.clear(); }
  int listenerCount() const { return static_cast<int>(listeners_.size()); }
  /// Calls every listener in the order added; listeners may add or remove listeners meanwhile.
  void Invoke(Args... args) const {
    auto copy = listeners_;
    for (const Entry& e : copy) e.f(args...);
  }

 private:
  struct Entry {
    int id;
    Listener f;
  };
  std::vector<Entry> listeners_;
  int next_ = 1;
};

}  // namespace vq
