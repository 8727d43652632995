// What this process has served, for the console's health page: requests, client and server errors and
// latencies per endpoint since start, and per minute over the last hour. Counting is a few relaxed
// atomic additions a request; a minute's slot is reset when the clock first reaches it again, so a count
// landing at that moment may be lost.
#pragma once
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace vq::server {

/// Latencies counted in quarter-octave buckets from 16 µs up to about 70 s.
class LatencyHistogram {
 public:
  static constexpr int kBuckets = 88;
  void add(int64_t micros);
  void clear();
  int64_t count() const;
  /// The latency in ms below which the fraction q (0..1) of the requests fell; 0 with none.
  double quantileMs(double q) const;
  double maxMs() const { return static_cast<double>(maxMicros_.load(std::memory_order_relaxed)) / 1000.0; }

 private:
  std::array<std::atomic<int64_t>, kBuckets> buckets_{};
  std::atomic<int64_t> maxMicros_{0};
};

struct EndpointFigures {
  std::string path;
  int64_t requests = 0;
  int64_t clientErrors = 0;  // 4xx
  int64_t serverErrors = 0;  // 5xx
  double p50Ms = 0;
  double p99Ms = 0;
  double maxMs = 0;
};

struct MinuteFigures {
  int64_t minute = 0;  // minutes since 1970
  int64_t requests = 0;
  int64_t clientErrors = 0;
  int64_t serverErrors = 0;
  double p50Ms = 0;
  double p99Ms = 0;
};

class RequestStats {
 public:
  /// The endpoints counted apart; any other path counts under "other", the console's own under "/admin".
  explicit RequestStats(std::vector<std::string> paths);
  ~RequestStats();

  /// One request done: its path below the base path, its status and how long it took.
  void record(const std::string& path, int status, int64_t micros);

  std::vector<EndpointFigures> endpoints() const;
  /// The last `minutes` minutes up to now, oldest first (minutes without requests included).
  std::vector<MinuteFigures> lastMinutes(int minutes) const;
  std::chrono::system_clock::time_point started() const { return started_; }

  static constexpr int kMinutesKept = 60;

 private:
  struct Counters;
  Counters& minuteSlot(int64_t minute);

  std::vector<std::string> paths_;
  std::vector<std::unique_ptr<Counters>> endpoints_;  // paths_, then "/admin", then "other"
  std::vector<std::unique_ptr<Counters>> minutes_;
  std::mutex rotate_;
  std::chrono::system_clock::time_point started_;
};

}  // namespace vq::server
