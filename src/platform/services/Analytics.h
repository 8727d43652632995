// The analytics service: named events with a parameter map. Each event is kept as one JSON line in a
// size-capped, rotated file in the data directory ("analytics/events.jsonl", numbered by the device's own
// sequence) and, while an uploader is set, sent on in batches; an event leaves the upload queue only once
// a batch holding it was delivered (or refused for good), so a failed upload loses nothing. Files are
// written and read on a worker thread of the service: logging never waits on the disk or the network.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/Engine.h"

namespace vq {

using AnalyticsValue = std::variant<std::string, int>;
using AnalyticsParams = std::vector<std::pair<std::string, AnalyticsValue>>;

struct AnalyticsSettings {
  /// Where the event files live; empty: "analytics" in the persistent data directory.
  std::string dir;
  /// The current file is rotated before it would grow past this many bytes.
  std::size_t maxFileBytes = 256 * 1024;
  /// Rotated files kept beside the current one; older events are dropped (the cap of the store).
  int keepFiles = 3;
  /// Events per batch at most, and bytes of a batch's body at most.
  int batchEvents = 100;
  std::size_t batchBytes = 128 * 1024;
  /// Real seconds between uploads while events trickle in (a full batch goes at once).
  double uploadEverySeconds = 10;
  /// Real seconds after a failed upload before the next, doubled per failure up to the longest.
  double retrySeconds = 5;
  double longestRetrySeconds = 300;
};

/// Sends one batch: the body is a JSON array of events as the file keeps them. done is called once, on
/// the main thread (it may be called from Send itself).
class AnalyticsUploader {
 public:
  enum class Outcome {
    Delivered,
    /// The receiver will never take this batch as it is (a malformed or too large request).
    Refused,
    /// Not delivered now (no network, the receiver unwell, not signed in): try again later.
    Failed,
  };
  virtual ~AnalyticsUploader() = default;
  virtual void Send(const std::string& body, std::function<void(Outcome)> done) = 0;
};

namespace detail {
class AnalyticsStore;
class SerialWorker;
}  // namespace detail

class AnalyticsService : public EngineService, public EngineModule {
 public:
  /// The running engine's service; null with no engine.
  static AnalyticsService* Get();

  AnalyticsService();
  ~AnalyticsService() override;

  /// Settings for the files and uploads; takes effect before the first event (or reopens the store).
  void Configure(const AnalyticsSettings& settings);
  void LogEvent(const std::string& name, const AnalyticsParams& params);
  /// Where batches go; null stops uploading (events keep collecting).
  void SetUploader(std::shared_ptr<AnalyticsUploader> uploader);
  /// Waits until every event logged so far is in the file (tests, quitting).
  void Flush();

  /// The sequence number of the newest event (0 before the first).
  int64_t lastId() const { return nextId_ - 1; }
  /// The newest event delivered (or dropped as undeliverable).
  int64_t uploadedId() const { return uploadedId_; }
  bool uploading() const { return inFlight_; }
  int failedUploads() const { return failures_; }
  std::string eventFile() const;

  void BeginFrame() override;

 private:
  void Open();
  void StartUpload();
  void Finish(AnalyticsUploader::Outcome outcome, int64_t firstId, int64_t lastId, int count);

  AnalyticsSettings settings_;
  std::shared_ptr<detail::AnalyticsStore> store_;
  std::unique_ptr<detail::SerialWorker> worker_;
  std::shared_ptr<AnalyticsUploader> uploader_;
  bool opened_ = false;
  int64_t nextId_ = 1;
  int64_t uploadedId_ = 0;
  bool inFlight_ = false;
  int failures_ = 0;
  int batchLimit_ = 0;
  double nextUploadAt_ = 0;
  /// Bumped when the uploader or the store changes, so a late answer of an old one is ignored.
  uint64_t generation_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

/// The running engine's analytics service (events logged without an engine are dropped).
namespace Analytics {
void LogEvent(const std::string& name, const AnalyticsParams& params);
}

}  // namespace vq
