/*
 * Recycles routine frames through one free list per 64-byte size class, under a mutex, and falls
 * back to the heap when a list is empty or no class fits.
 */
#include "platform/core/RoutineFramePool.h"

#include <new>

namespace vq {

RoutineFramePool& RoutineFramePool::getInstance() {
  // Never destroyed: a routine frame may be released while the process shuts down.
  static RoutineFramePool* pool = new RoutineFramePool();
  return *pool;
}

void* RoutineFramePool::Allocate(std::size_t size) {
  // Rounds up to whole steps: 100 bytes gives c = 2, served from free_[1].
  const std::size_t c = (size + kStep - 1) / kStep;
  if (c == 0 || c > kClasses) return ::operator new(size);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (FreeFrame* f = free_[c - 1]) {
      free_[c - 1] = f->next;
      return f;
    }
  }
  // Takes the full class size, because the block may later be reused for any size in that class.
  return ::operator new(c * kStep);
}

void RoutineFramePool::Release(void* frame, std::size_t size) noexcept {
  if (!frame) return;
  const std::size_t c = (size + kStep - 1) / kStep;
  if (c == 0 || c > kClasses) {
    ::operator delete(frame);
    return;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  auto* f = static_cast<FreeFrame*>(frame);
  f->next = free_[c - 1];
  free_[c - 1] = f;
}

}  // namespace vq
