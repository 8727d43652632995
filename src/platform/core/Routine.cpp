/*
 * Runs routines as coroutines that suspend on a wait and are polled until it is over. Each
 * await_transform records the kind of wait and its target in the promise, Ready tests them, and
 * Step resumes the routine. An awaited routine hangs from its parent as a child, and Step works
 * from the innermost one outwards.
 */
#include "platform/core/Routine.h"

#include <exception>

#include "platform/core/Engine.h"
#include "platform/core/RoutineFramePool.h"
#include "platform/core/Time.h"
#include "platform/services/Log.h"

namespace vq {

// The error is logged and swallowed, so a failed routine counts as finished and a parent waiting
// for it carries on.
void Routine::promise_type::unhandled_exception() {
  try {
    std::rethrow_exception(std::current_exception());
  } catch (const std::exception& e) {
    Log::error("Routine failed: {}", e.what());
  } catch (...) {
    Log::error("Routine failed");
  }
}

void* Routine::promise_type::operator new(std::size_t size) { return RoutineFramePool::getInstance().Allocate(size); }

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
  RoutineFramePool::getInstance().Release(frame, size);
}

std::suspend_always Routine::promise_type::await_transform(WaitForSeconds w) {
  kind = WaitKind::Seconds;
  // The target is an absolute time: a wait of 0.5 begun at 10.0 ends at the first poll at or after
  // 10.5.
  target = Time::timeAsDouble() + w.seconds;
  return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
  kind = WaitKind::RealSeconds;
  target = Time::realtimeAsDouble() + w.seconds;
  return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitForEndOfFrame) {
  kind = WaitKind::EndOfFrame;
  return {};
}
std::suspend_always Routine::promise_type::await_transform(NextFrame) {
  kind = WaitKind::Frame;
  // Storing the current frame means a wait begun in frame 100 is not over until frame 101, however
  // often it is polled before.
  target = static_cast<double>(Time::frameCount());
  return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitUntil w) {
  kind = WaitKind::Until;
  until = std::move(w.predicate);
  return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitWhile w) {
  kind = WaitKind::Until;
  until = [p = std::move(w.predicate)] { return !p(); };
  return {};
}
std::suspend_always Routine::promise_type::await_transform(Coroutine c) {
  kind = WaitKind::Until;
  until = [c] {
    Engine* e = Engine::current();
    // Without an engine the awaited coroutine counts as finished, so the wait cannot hang.
    return !e || !e->routines().IsRunning(c);
  };
  return {};
}

Routine::promise_type::ChildAwaiter Routine::promise_type::await_transform(Routine&& r) {
  // The awaiter takes over the frame; from then on DestroyChain has to free it.
  return ChildAwaiter{this, r.release()};
}

bool Routine::promise_type::ChildAwaiter::await_ready() {
  if (!h) return true;
  h.resume();  // a nested routine runs at once until its first wait, as a started one does
  if (h.done()) {
    DestroyChain(h);
    h = {};
    return true;
  }
  parent->child = h;
  return false;
}

void Routine::DestroyChain(Handle h) {
  while (h) {
    // The promise lives inside the frame, so the next link is read before the frame is destroyed.
    Handle next = h.promise().child;
    h.promise().child = {};
    h.destroy();
    h = next;
  }
}

bool Routine::Ready(promise_type& p, bool endOfFrame) {
  // The end-of-frame pass resumes only end-of-frame waits, and the normal pass never does.
  if (endOfFrame) return p.kind == WaitKind::EndOfFrame;
  switch (p.kind) {
    case WaitKind::Frame: return Time::frameCount() > static_cast<int64_t>(p.target);
    case WaitKind::Seconds: return Time::timeAsDouble() >= p.target;
    case WaitKind::RealSeconds: return Time::realtimeAsDouble() >= p.target;
    case WaitKind::EndOfFrame: return false;
    case WaitKind::Until: return !p.until || p.until();
  }
  return false;
}

bool Routine::Step(Handle h, bool endOfFrame) {
  promise_type& p = h.promise();
  if (p.child) {
    // While a child runs, the parent's own wait is not tested. Once the child finishes, its frame
    // is freed and the parent resumes in the same step.
    if (!Step(p.child, endOfFrame)) return false;
    DestroyChain(p.child);
    p.child = {};
  } else if (!Ready(p, endOfFrame)) {
    return false;
  }
  // Cleared before resuming, because the routine may store its next predicate during resume and
  // clearing later would wipe it.
  p.until = nullptr;
  h.resume();
  return h.done();
}

}  // namespace vq
