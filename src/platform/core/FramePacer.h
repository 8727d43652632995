// Decides the engine steps of each shown frame in place of the real clock: a replay's recorded steps,
// played slower, faster or paused.
#pragma once
#include <vector>

namespace vq {

class FramePacer {
 public:
  virtual ~FramePacer() = default;
  /// elapsed: real seconds since the previous shown frame. Appends the steps (seconds) to run now;
  /// none shows the current state again.
  virtual void Steps(double elapsed, std::vector<float>& out) = 0;
  /// True once the pacer has nothing more to play and a loop that runs only for it may end.
  virtual bool Done() const { return false; }
};

}  // namespace vq
