// The bounded pool that re-rides uploaded replays: each worker takes the oldest waiting replay from
// the store, rides it in a child process of the game, and records the verdict: a verified race joins
// the verified board, a mismatch or a refused replay flags the player as the plausibility checks do.
// The store hands each replay to one worker, so several server processes can share the queue.
#pragma once
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "domain/Clock.h"
#include "store/Records.h"
#include "store/Store.h"

namespace vq::server {

struct ReplayWorkerOptions {
  std::string binary;    // the game's executable; empty: replays are kept but not re-ridden
  int workers = 1;
  double seconds = 120;  // the time one re-ride may take
};

class ReplayWorkers {
 public:
  ReplayWorkers(Store& store, const Clock& clock, ReplayWorkerOptions options);
  ~ReplayWorkers();
  ReplayWorkers(const ReplayWorkers&) = delete;
  ReplayWorkers& operator=(const ReplayWorkers&) = delete;

  /// A replay was stored: a resting worker looks now rather than at its next round.
  void wake();

 private:
  void run();
  bool checkOne();
  void record(const ReplayJob& job, ReplayState state, const std::string& reason, const std::string& detail);

  Store& store_;
  const Clock& clock_;
  ReplayWorkerOptions options_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::atomic<bool> cancel_{false};  // rides in flight are killed when the server stops
  std::vector<std::thread> threads_;
};

}  // namespace vq::server
