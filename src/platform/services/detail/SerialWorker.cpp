/*
 * Runs posted jobs one after another on its own thread and holds their replies until the owner
 * collects them. One mutex guards both queues and the flags, but jobs and replies run with it
 * released, so either may post more.
 */
#include "platform/services/detail/SerialWorker.h"

namespace vq::detail {

SerialWorker::SerialWorker() : thread_([this] { Loop(); }) {}

SerialWorker::~SerialWorker() {
  {
    std::lock_guard<std::mutex> lock(m_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void SerialWorker::Post(std::function<void()> job) {
  {
    std::lock_guard<std::mutex> lock(m_);
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void SerialWorker::Reply(std::function<void()> fn) {
  std::lock_guard<std::mutex> lock(m_);
  replies_.push_back(std::move(fn));
}

void SerialWorker::RunReplies() {
  std::vector<std::function<void()>> ready;
  {
    std::lock_guard<std::mutex> lock(m_);
    ready.swap(replies_);
  }
  // A reply queued by one of these goes to the next call, since this list was swapped out.
  for (auto& fn : ready) fn();
}

void SerialWorker::Drain() {
  std::unique_lock<std::mutex> lock(m_);
  // busy_ covers the job that has left the queue but is still running.
  idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void SerialWorker::Loop() {
  std::unique_lock<std::mutex> lock(m_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
    if (jobs_.empty()) return;  // stopping, and everything ran
    std::function<void()> job = std::move(jobs_.front());
    jobs_.pop_front();
    busy_ = true;
    lock.unlock();
    job();
    lock.lock();
    busy_ = false;
    if (jobs_.empty()) idle_.notify_all();
  }
}

}  // namespace vq::detail
