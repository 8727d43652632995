// One run of the game executable as the kill drill drives it: started with its output on a pipe, read
// line by line until a chosen line or a moment, then killed with SIGKILL (or left to end by itself).
#pragma once
#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace vq::drill {

class ChildGame {
 public:
  using Clock = std::chrono::steady_clock;
  enum class Stop { Matched, Deadline, Ended };

  ChildGame() = default;
  ~ChildGame();
  ChildGame(const ChildGame&) = delete;
  ChildGame& operator=(const ChildGame&) = delete;

  /// Starts `exe` with `args`, stdout and stderr on one pipe. False when it could not be started.
  bool Start(const std::string& exe, const std::vector<std::string>& args);
  /// Reads output until a line holding one of `needles` (its text in `matched`), the deadline, or the
  /// end of the output.
  Stop ReadUntil(Clock::time_point deadline, const std::vector<std::string>& needles, std::string* matched = nullptr);
  /// SIGKILL, as the system does to an app it reclaims.
  void Kill();
  /// Waits for the end; the wait status. Reads (and keeps the tail of) whatever is left of the output.
  int Wait();
  bool Saw(const std::string& text) const { return output_.find(text) != std::string::npos; }
  /// The last part of the output, for reports.
  std::string Tail(size_t bytes = 3000) const;

 private:
  bool ReadSome(int timeoutMs);

  pid_t pid_ = -1;
  int fd_ = -1;
  std::string pending_;  // a line not yet ended
  std::string output_;   // everything read, cut to its last megabyte
  int status_ = 0;
  bool waited_ = false;
};

}  // namespace vq::drill
