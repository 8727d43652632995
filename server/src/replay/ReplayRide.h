// One re-ride of a replay by the game's own executable, headless, in a child process: the game runs one
// engine a process, so each ride gets its own, and a ride that hangs or crashes takes only itself down.
// The child is started from an argument vector (no shell), reads the replay from a private temp file,
// keeps its data in a private temp directory, and is killed when it runs past its time.
#pragma once
#include <atomic>
#include <string>

namespace vq::server {

struct RideResult {
  bool started = false;  // false: the executable could not be started (see output)
  bool timedOut = false;
  bool cancelled = false;  // killed because the server is stopping
  int exitCode = -1;     // -1 when it ended by a signal
  std::string output;    // what it printed (stdout and stderr), at most a bounded amount
};

/// Plays `replayText` with `binary --headless --replay-file FILE --data-dir DIR`, waiting at most
/// `seconds` for it to end, or until `cancel` is set.
RideResult RideReplay(const std::string& binary, const std::string& replayText, double seconds,
                      const std::atomic<bool>& cancel);

}  // namespace vq::server
