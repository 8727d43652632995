// The server's clock: UTC seconds. Handlers read it through this interface so tests can move time.
#pragma once
#include <atomic>
#include <cstdint>

namespace vq::server {

class Clock {
 public:
  virtual ~Clock() = default;
  /// Seconds since 1970-01-01 00:00:00 UTC.
  virtual int64_t now() const = 0;
};

class SystemClock final : public Clock {
 public:
  int64_t now() const override;
};

/// A clock that stands still until a test sets or advances it.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(int64_t start) : t_(start) {}
  int64_t now() const override { return t_.load(); }
  void set(int64_t t) { t_.store(t); }
  void advance(int64_t seconds) { t_.fetch_add(seconds); }

 private:
  std::atomic<int64_t> t_;
};

}  // namespace vq::server
