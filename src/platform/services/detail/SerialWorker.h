// One background thread that runs jobs in the order they were posted, and the way back: a job may post
// a reply that the owner runs on its own (main) thread when it asks for them.
#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace vq::detail {

class SerialWorker {
 public:
  SerialWorker();
  /// Runs the jobs still queued, then ends the thread; replies not yet run are dropped.
  ~SerialWorker();
  SerialWorker(const SerialWorker&) = delete;
  SerialWorker& operator=(const SerialWorker&) = delete;

  void Post(std::function<void()> job);
  /// From a job: queue fn for the owner's next RunReplies.
  void Reply(std::function<void()> fn);
  /// On the owner's thread: runs the replies that arrived.
  void RunReplies();
  /// Blocks until every job posted so far has run.
  void Drain();

 private:
  void Loop();

  std::mutex m_;
  std::condition_variable wake_, idle_;
  std::deque<std::function<void()>> jobs_;
  std::vector<std::function<void()>> replies_;
  bool busy_ = false;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace vq::detail
