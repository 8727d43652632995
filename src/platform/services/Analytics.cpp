/*
 * Numbers events as they are logged, appends them to a store through a worker queue, and sends
 * stored events on in batches, one upload at a time. Open prepares store and worker on first use.
 * After that BeginFrame drives the uploads: StartUpload reads a batch on the worker, a reply hands
 * it to the uploader, and Finish moves uploadedId_ and sets the time of the next try. The members
 * change on the calling thread; queued jobs work on captured copies.
 */
#include "platform/services/Analytics.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <ctime>
#include <filesystem>

#include "platform/core/Time.h"
#include "platform/services/Application.h"
#include "platform/services/Log.h"
#include "platform/services/detail/AnalyticsStore.h"
#include "platform/services/detail/SerialWorker.h"

namespace vq {
namespace {

// Local time without a zone offset, so the event's id, not this text, gives the order when the
// clock shifts.
std::string LocalTimeText() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  return buf;
}

}  // namespace

AnalyticsService* AnalyticsService::Get() {
  Engine* e = Engine::current();
  return e ? &e->service<AnalyticsService>() : nullptr;
}

AnalyticsService::AnalyticsService() = default;

AnalyticsService::~AnalyticsService() {
  *alive_ = false;
  worker_.reset();  // writes what is still queued
}

void AnalyticsService::Configure(const AnalyticsSettings& settings) {
  // Queued lines must be written before Open reads the last id back; otherwise, with the same
  // directory, their numbers would be given out again.
  if (worker_) worker_->Drain();
  settings_ = settings;
  opened_ = false;
  Open();
}

void AnalyticsService::Open() {
  if (opened_) return;
  opened_ = true;
  ++generation_;
  // A pending answer of the older generation returns early and never clears this flag, so without
  // the reset no further upload would start.
  inFlight_ = false;
  failures_ = 0;
  batchLimit_ = std::max(1, settings_.batchEvents);
  const std::string dir = settings_.dir.empty()
                              ? (std::filesystem::path(Application::persistentDataPath()) / "analytics").string()
                              : settings_.dir;
  store_ = std::make_shared<detail::AnalyticsStore>(dir, settings_.maxFileBytes, settings_.keepFiles);
  if (!worker_) worker_ = std::make_unique<detail::SerialWorker>();
  // The one read on this thread: where the last run's sequence and uploads stopped (a file's tail).
  const auto r = store_->Recover();
  nextId_ = r.lastId + 1;
  uploadedId_ = r.uploadedId;
  nextUploadAt_ = 0;
}

std::string AnalyticsService::eventFile() const { return store_ ? store_->currentFile() : std::string(); }

void AnalyticsService::LogEvent(const std::string& name, const AnalyticsParams& params) {
  Open();
  nlohmann::json params_json = nlohmann::json::object();
  // A key given twice keeps its last value.
  for (const auto& [key, value] : params) {
    if (const int* n = std::get_if<int>(&value)) params_json[key] = *n;
    else params_json[key] = std::get<std::string>(value);
  }
  // A list of pairs that each start with a string becomes a JSON object. The dump has no
  // indentation and escapes line breaks, so one event stays one line.
  const nlohmann::json event = {{"id", nextId_++}, {"name", name}, {"params", params_json}, {"time", LocalTimeText()}};
  // Text that is not UTF-8 is carried with replacement characters rather than stopping the event.
  std::string line = event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  // The job shares ownership of its store, so a later Configure neither frees it nor redirects the
  // line.
  worker_->Post([store = store_, line = std::move(line)] { store->Append(line); });
}

// uploadedId_ stays where it is, so a batch the old uploader has not answered is sent again
// through the new one.
void AnalyticsService::SetUploader(std::shared_ptr<AnalyticsUploader> uploader) {
  Open();
  uploader_ = std::move(uploader);
  ++generation_;
  inFlight_ = false;
  failures_ = 0;
  nextUploadAt_ = 0;
}

void AnalyticsService::Flush() {
  if (worker_) worker_->Drain();
}

void AnalyticsService::BeginFrame() {
  if (!opened_) return;
  // Replies run first, so a full batch answered inside Send can be followed by the next upload in
  // this same frame.
  worker_->RunReplies();
  const double now = Time::realtimeAsDouble();
  if (uploader_ && !inFlight_ && now >= nextUploadAt_ && uploadedId_ < lastId()) StartUpload();
}

void AnalyticsService::StartUpload() {
  inFlight_ = true;
  // Copied here because the job runs on the worker thread, where reading the members would race
  // with this one.
  const uint64_t gen = generation_;
  const int64_t after = uploadedId_;
  const int limit = batchLimit_;
  const std::size_t bytes = settings_.batchBytes;
  detail::SerialWorker* worker = worker_.get();
  std::weak_ptr<bool> alive = alive_;
  worker_->Post([this, worker, store = store_, gen, after, limit, bytes, alive] {
    detail::AnalyticsStore::Batch batch = store->ReadBatch(after, limit, bytes);
    worker->Reply([this, gen, alive, batch = std::move(batch)] {
      // alive comes first: the other two tests read members of the service.
      if (alive.expired() || gen != generation_ || !uploader_) return;
      if (batch.count == 0) {
        // What was logged has not reached the file yet; look again shortly.
        inFlight_ = false;
        nextUploadAt_ = Time::realtimeAsDouble() + 0.5;
        return;
      }
      std::weak_ptr<bool> stillAlive = alive_;
      const int64_t first = batch.firstId, last = batch.lastId;
      const int count = batch.count;
      uploader_->Send(batch.body, [this, stillAlive, gen, first, last, count](AnalyticsUploader::Outcome o) {
        if (stillAlive.expired() || gen != generation_) return;
        Finish(o, first, last, count);
      });
    });
  });
}

void AnalyticsService::Finish(AnalyticsUploader::Outcome outcome, int64_t firstId, int64_t lastId, int count) {
  inFlight_ = false;
  const double now = Time::realtimeAsDouble();
  auto acknowledge = [&](int64_t id) {
    uploadedId_ = std::max(uploadedId_, id);
    worker_->Post([store = store_, id = uploadedId_] { store->SaveUploaded(id); });
  };
  switch (outcome) {
    case AnalyticsUploader::Outcome::Delivered: {
      acknowledge(lastId);
      failures_ = 0;
      // A full batch means more may wait: send on at once; otherwise gather for a while.
      const bool full = count >= batchLimit_;
      // Reset only after full was judged against the reduced limit: 50 events delivered at a limit
      // of 50 count as full, and the next batch follows at once.
      batchLimit_ = std::max(1, settings_.batchEvents);
      nextUploadAt_ = full ? now : now + settings_.uploadEverySeconds;
      break;
    }
    case AnalyticsUploader::Outcome::Refused:
      // With one bad event among 100 the limit goes 100, 50, 25 and so on; uploadedId_ stays put,
      // so each retry starts at the same event.
      if (count > 1) {
        // Smaller batches find the one event that spoils a batch; the others still go.
        batchLimit_ = std::max(1, count / 2);
      } else {
        Log::warn("Analytics: event {} was refused by the receiver and is dropped", firstId);
        acknowledge(firstId);
        batchLimit_ = std::max(1, settings_.batchEvents);
      }
      nextUploadAt_ = now;
      break;
    case AnalyticsUploader::Outcome::Failed: {
      ++failures_;
      double wait = settings_.retrySeconds;
      // With the default 5 and 300 seconds, failures wait 5, 10, 20, 40, 80, 160, then 300 (320
      // capped). The loop ends at the cap, however many failures there are.
      for (int i = 1; i < failures_ && wait < settings_.longestRetrySeconds; ++i) wait *= 2;
      nextUploadAt_ = now + std::min(wait, settings_.longestRetrySeconds);
      if (failures_ == 1) Log::info("Analytics: upload failed, the events wait for the next try");
      break;
    }
  }
}

namespace Analytics {
void LogEvent(const std::string& name, const AnalyticsParams& params) {
  if (AnalyticsService* s = AnalyticsService::Get()) s->LogEvent(name, params);
}
}  // namespace Analytics

}  // namespace vq
