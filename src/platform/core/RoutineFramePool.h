// Memory for routine frames: a routine's frame comes from free lists of a few sizes instead of the
// heap, so routines started again and again (a pooled car's checks on each reuse) allocate nothing once
// the lists hold enough frames. Frames larger than the biggest size class go to the heap as before.
// Kept for the life of the process, like the heap it stands in front of.
#pragma once
#include <array>
#include <cstddef>
#include <mutex>

namespace vq {

class RoutineFramePool {
 public:
  static RoutineFramePool& getInstance();
  void* Allocate(std::size_t size);
  /// `size` as given to Allocate.
  void Release(void* frame, std::size_t size) noexcept;

 private:
  static constexpr std::size_t kStep = 64;     // frames are rounded up to a multiple of this
  static constexpr std::size_t kClasses = 32;  // up to 2 KiB
  struct FreeFrame {
    FreeFrame* next;
  };
  std::array<FreeFrame*, kClasses> free_{};
  std::mutex mutex_;  // routines run on the main thread; tests may start engines elsewhere
};

}  // namespace vq
