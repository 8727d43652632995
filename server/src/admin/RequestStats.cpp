/*
 * Counts finished requests without a lock on the usual path: record() picks one Counters by path
 * and one by the current minute, and adds the request to both. The endpoint slots are laid out
 * once in the constructor, while the minute slots form a ring in which minuteSlot() clears a slot
 * before giving it to a new minute. endpoints() and lastMinutes() read the same atomics with no
 * lock, so a request being added meanwhile may show in one figure and not yet in another.
 * Quantiles are read from bucket edges, not from exact latencies.
 */
#include "admin/RequestStats.h"

#include <algorithm>
#include <cmath>

namespace vq::server {

namespace {

constexpr double kFirstBucketMicros = 16;

// Four buckets to each doubling: for 100 µs, 4 * log2(100 / 16) is 10.6, floored to 10, plus one
// gives bucket 11, whose top is about 108 µs. Anything past the range lands in the last bucket.
int BucketOf(int64_t micros) {
  if (micros <= static_cast<int64_t>(kFirstBucketMicros)) return 0;
  const int b = static_cast<int>(std::floor(4 * std::log2(static_cast<double>(micros) / kFirstBucketMicros))) + 1;
  return std::min(b, LatencyHistogram::kBuckets - 1);
}

// The upper edge of a bucket, so a quantile never reads as faster than it was.
double BucketTopMicros(int b) { return kFirstBucketMicros * std::exp2(static_cast<double>(b) / 4); }

int64_t NowMinute() {
  return std::chrono::duration_cast<std::chrono::minutes>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace

void LatencyHistogram::add(int64_t micros) {
  buckets_[static_cast<size_t>(BucketOf(micros))].fetch_add(1, std::memory_order_relaxed);
  int64_t seen = maxMicros_.load(std::memory_order_relaxed);
  // A failed exchange reloads seen, so the loop ends once this value is stored or one at least as
  // large stands.
  while (micros > seen && !maxMicros_.compare_exchange_weak(seen, micros, std::memory_order_relaxed)) {
  }
}

void LatencyHistogram::clear() {
  for (auto& b : buckets_) b.store(0, std::memory_order_relaxed);
  maxMicros_.store(0, std::memory_order_relaxed);
}

int64_t LatencyHistogram::count() const {
  int64_t n = 0;
  for (const auto& b : buckets_) n += b.load(std::memory_order_relaxed);
  return n;
}

// Walks the buckets until the running count reaches the rank: with 150 requests, q = 0.99 gives
// ceil(148.5), the 149th fastest. The bucket's top is capped by the largest latency seen, so a
// lone 100 µs request reads as 0.1 ms and not 0.108.
double LatencyHistogram::quantileMs(double q) const {
  const int64_t n = count();
  if (n == 0) return 0;
  const auto rank = static_cast<int64_t>(std::ceil(q * static_cast<double>(n)));
  int64_t seen = 0;
  for (int b = 0; b < kBuckets; ++b) {
    seen += buckets_[static_cast<size_t>(b)].load(std::memory_order_relaxed);
    if (seen >= std::max<int64_t>(rank, 1)) return std::min(BucketTopMicros(b), static_cast<double>(maxMicros_.load())) / 1000.0;
  }
  // Reached if a concurrent clear() empties buckets between count() and this walk.
  return maxMs();
}

struct RequestStats::Counters {
  std::atomic<int64_t> minute{0};
  std::atomic<int64_t> requests{0};
  std::atomic<int64_t> clientErrors{0};
  std::atomic<int64_t> serverErrors{0};
  LatencyHistogram latency;

  void add(int status, int64_t micros) {
    requests.fetch_add(1, std::memory_order_relaxed);
    if (status >= 500)
      serverErrors.fetch_add(1, std::memory_order_relaxed);
    else if (status >= 400)
      clientErrors.fetch_add(1, std::memory_order_relaxed);
    latency.add(micros);
  }
  void clear() {
    requests = 0;
    clientErrors = 0;
    serverErrors = 0;
    latency.clear();
  }
};

RequestStats::RequestStats(std::vector<std::string> paths) : paths_(std::move(paths)), started_(std::chrono::system_clock::now()) {
  paths_.erase(std::remove_if(paths_.begin(), paths_.end(), [](const std::string& p) { return p.rfind("/admin", 0) == 0; }),
               paths_.end());
  // record() finds its slot by binary search, so the order must hold from here on.
  std::sort(paths_.begin(), paths_.end());
  for (size_t i = 0; i < paths_.size() + 2; ++i) endpoints_.push_back(std::make_unique<Counters>());
  for (int i = 0; i < kMinutesKept; ++i) minutes_.push_back(std::make_unique<Counters>());
}

RequestStats::~RequestStats() = default;

// Minutes 65 and 125 share slot 5. The second check under the lock keeps two threads from both
// clearing it, and the minute is stored last, with release, so a reader that sees the new minute
// also sees the clearing.
RequestStats::Counters& RequestStats::minuteSlot(int64_t minute) {
  Counters& c = *minutes_[static_cast<size_t>(minute % kMinutesKept)];
  if (c.minute.load(std::memory_order_acquire) != minute) {
    std::lock_guard<std::mutex> lock(rotate_);
    if (c.minute.load(std::memory_order_relaxed) != minute) {
      c.clear();
      c.minute.store(minute, std::memory_order_release);
    }
  }
  return c;
}

void RequestStats::record(const std::string& path, int status, int64_t micros) {
  size_t slot = paths_.size() + 1;
  if (path.rfind("/admin", 0) == 0) {
    slot = paths_.size();
  } else {
    const auto it = std::lower_bound(paths_.begin(), paths_.end(), path);
    if (it != paths_.end() && *it == path) slot = static_cast<size_t>(it - paths_.begin());
  }
  endpoints_[slot]->add(status, micros);
  minuteSlot(NowMinute()).add(status, micros);
}

std::vector<EndpointFigures> RequestStats::endpoints() const {
  std::vector<EndpointFigures> out;
  for (size_t i = 0; i < endpoints_.size(); ++i) {
    const Counters& c = *endpoints_[i];
    EndpointFigures f;
    f.path = i < paths_.size() ? paths_[i] : i == paths_.size() ? "/admin" : "other";
    f.requests = c.requests.load(std::memory_order_relaxed);
    f.clientErrors = c.clientErrors.load(std::memory_order_relaxed);
    f.serverErrors = c.serverErrors.load(std::memory_order_relaxed);
    f.p50Ms = c.latency.quantileMs(0.5);
    f.p99Ms = c.latency.quantileMs(0.99);
    f.maxMs = c.latency.maxMs();
    out.push_back(std::move(f));
  }
  return out;
}

std::vector<MinuteFigures> RequestStats::lastMinutes(int minutes) const {
  minutes = std::clamp(minutes, 1, kMinutesKept);
  const int64_t now = NowMinute();
  std::vector<MinuteFigures> out;
  for (int64_t m = now - minutes + 1; m <= now; ++m) {
    MinuteFigures f;
    f.minute = m;
    const Counters& c = *minutes_[static_cast<size_t>(m % kMinutesKept)];
    // A slot still marked with another minute means nothing was recorded in this one, so the zeros
    // stand.
    if (c.minute.load(std::memory_order_acquire) == m) {
      f.requests = c.requests.load(std::memory_order_relaxed);
      f.clientErrors = c.clientErrors.load(std::memory_order_relaxed);
      f.serverErrors = c.serverErrors.load(std::memory_order_relaxed);
      f.p50Ms = c.latency.quantileMs(0.5);
      f.p99Ms = c.latency.quantileMs(0.99);
    }
    out.push_back(f);
  }
  return out;
}

}  // namespace vq::server
