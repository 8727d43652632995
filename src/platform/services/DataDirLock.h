// One game process per data directory. Two processes on one database and preference file would each
// write back what their own memory holds and lose the other's changes, so the process takes an exclusive
// lock on "velquora.lock" in the data directory for as long as it lives. The kernel drops the lock when
// the process ends in any way (a kill included), so a crash never leaves the directory locked.
#pragma once
#include <string>

namespace vq {

class DataDirLock {
 public:
  static constexpr const char* FILE_NAME = "velquora.lock";

  /// Takes the lock for the life of the process, creating the directory if needed. When another
  /// process holds it, answers false without changing anything; `holder` then gets its process id
  /// ("" when unknown).
  static bool Acquire(const std::string& dataDir, std::string* holder = nullptr);
  /// The game's start: takes the lock, or prints on stderr that the game is already running with
  /// that data directory and answers false (nothing written, not even the log).
  static bool AcquireOrExplain(const std::string& dataDir);
  /// Lets the lock go (tests; the game keeps it until it ends).
  static void Release();
  static bool held();
};

}  // namespace vq
