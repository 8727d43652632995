// Routines: C++20 coroutines resumed by the frame loop.
//   Routine Blink() { co_await WaitForSeconds(0.5f); ... co_await NextFrame{}; co_await Other(); }
// A routine starts when a component starts it, runs until its first wait and resumes on the main thread
// after Update (or at the end of the frame for WaitForEndOfFrame). Awaiting another Routine runs that
// one to completion first; awaiting an HTTP transfer gives its reply once it is in.
#pragma once
#include <concepts>
#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace vq {

struct WaitForSeconds {
  float seconds;
  explicit WaitForSeconds(float s) : seconds(s) {}
};
struct WaitForSecondsRealtime {
  float seconds;
  explicit WaitForSecondsRealtime(float s) : seconds(s) {}
};
struct WaitForEndOfFrame {};
struct NextFrame {};
struct WaitUntil {
  std::function<bool()> predicate;
  explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
};
struct WaitWhile {
  std::function<bool()> predicate;
  explicit WaitWhile(std::function<bool()> p) : predicate(std::move(p)) {}
};

/// Something finished by another party (an HTTP transfer): the routine resumes in the frame loop after
/// Ready() turns true, and the co_await expression gives Result().
template <class A>
concept PolledAwaitable = std::copy_constructible<A> && requires(const A& a) {
  { a.Ready() } -> std::convertible_to<bool>;
  a.Result();
};

/// Handle of a started routine; awaiting it waits until that routine has finished or was stopped.
struct Coroutine {
  uint32_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const Coroutine&) const = default;
};

class Routine {
 public:
  enum class WaitKind { Frame, Seconds, RealSeconds, EndOfFrame, Until };

  struct promise_type {
    WaitKind kind = WaitKind::Frame;
    double target = 0;  // frame number, or time to reach
    std::function<bool()> until;
    std::coroutine_handle<promise_type> child;  // a nested routine being awaited (owned)

    // Frames come from the routine frame pool, not straight from the heap.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    std::suspend_always await_transform(WaitForSeconds w);
    std::suspend_always await_transform(WaitForSecondsRealtime w);
    std::suspend_always await_transform(WaitForEndOfFrame);
    std::suspend_always await_transform(NextFrame);
    std::suspend_always await_transform(std::nullptr_t) { return await_transform(NextFrame{}); }
    std::suspend_always await_transform(WaitUntil w);
    std::suspend_always await_transform(WaitWhile w);
    std::suspend_always await_transform(Coroutine c);
    struct ChildAwaiter {
      promise_type* parent;
      std::coroutine_handle<promise_type> h;
      bool await_ready();
      void await_suspend(std::coroutine_handle<>) {}
      void await_resume() {}
    };
    template <PolledAwaitable A>
    auto await_transform(A a) {
      struct Awaiter {
        A a;
        bool await_ready() const { return false; }
        void await_suspend(std::coroutine_handle<>) const {}
        auto await_resume() const { return a.Result(); }
      };
      kind = WaitKind::Until;
      until = [a] { return static_cast<bool>(a.Ready()); };
      return Awaiter{std::move(a)};
    }
    ChildAwaiter await_transform(Routine&& r);
    ChildAwaiter await_transform(Routine& r) { return await_transform(std::move(r)); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  ~Routine() { reset(); }

  Handle release() { return std::exchange(h_, {}); }
  bool valid() const { return static_cast<bool>(h_); }

  /// Destroys a routine frame together with any nested routine it was waiting on.
  static void DestroyChain(Handle h);
  /// Whether the routine's current wait is over in this phase (endOfFrame: the end-of-frame pass).
  static bool Ready(promise_type& p, bool endOfFrame);
  /// Resumes the innermost waiting routine of the chain if its wait is over; true once h has finished.
  static bool Step(Handle h, bool endOfFrame);

 private:
  void reset() {
    if (h_) DestroyChain(std::exchange(h_, {}));
  }
  Handle h_;
};

}  // namespace vq
