/*
 * Threads repeatedly claim a waiting replay, ride it, judge the ride and store the verdict. Each
 * worker runs checkOne in a loop and rests only when no check was completed. The claim and the
 * verdict are separate transactions, so none stays open during a ride. mutex_ guards stopping_,
 * while cancel_ is atomic because RideReplay reads it without the lock.
 */
#include "replay/ReplayWorkers.h"

#include <spdlog/spdlog.h>

#include <chrono>

#include "domain/Plausibility.h"
#include "domain/WireTime.h"
#include "endpoints/ReportEndpoints.h"
#include "replay/ReplayRide.h"
#include "replay/ReplayVerdict.h"

namespace vq::server {

ReplayWorkers::ReplayWorkers(Store& store, const Clock& clock, ReplayWorkerOptions options)
    : store_(store), clock_(clock), options_(std::move(options)) {
  // Without an executable no thread starts, and the destructor has nothing to join.
  if (options_.binary.empty()) return;
  for (int i = 0; i < options_.workers; ++i) threads_.emplace_back([this] { run(); });
  spdlog::info("ReplayWorkers {} re-riding replays with {}, {:.0f} s each at most", options_.workers, options_.binary,
               options_.seconds);
}

ReplayWorkers::~ReplayWorkers() {
  {
    std::lock_guard lock(mutex_);
    // Setting this under the mutex keeps a worker from missing it between testing the condition
    // and falling asleep. cancel_ then ends rides in flight, so the joins need not wait out their
    // time limit.
    stopping_ = true;
  }
  cancel_ = true;
  wake_.notify_all();
  for (std::thread& t : threads_) t.join();
}

void ReplayWorkers::wake() { wake_.notify_one(); }

void ReplayWorkers::run() {
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
    }
    bool worked = false;
    try {
      worked = checkOne();
    } catch (const std::exception& e) {
      // A failed check must not end the thread; worked stays false, so the worker rests before it
      // tries again.
      spdlog::error("ReplayWorkers check failed: {}", e.what());
    }
    if (worked) continue;
    // An idle round: another process may queue replays too, so look again now and then.
    std::unique_lock lock(mutex_);
    wake_.wait_for(lock, std::chrono::milliseconds(500), [this] { return stopping_; });
  }
}

bool ReplayWorkers::checkOne() {
  const int64_t now = clock_.now();
  // A check that began long before its time limit and never ended belongs to a worker that died.
  const int64_t staleAfter = static_cast<int64_t>(options_.seconds) * 2 + 60;
  // With the default of 120 seconds, a claim counts as abandoned after 120 * 2 + 60 = 300 seconds.
  std::optional<ReplayJob> job;
  {
    auto tx = store_.begin();
    job = tx->claimReplay(FormatWireTime(now), FormatWireTime(now - staleAfter));
    tx->commit();
  }
  if (!job) return false;
  const RideResult ride = RideReplay(options_.binary, job->replay, options_.seconds, cancel_);
  if (ride.cancelled) {
    // Stopped mid-ride: the replay waits for the next start (or another process).
    auto tx = store_.begin();
    tx->finishReplay(job->levelId, ReplayState::Waiting, "", FormatWireTime(clock_.now()));
    tx->commit();
    // False sends run to its idle round, where stopping_ is already set.
    return false;
  }
  const ReplayVerdict v = JudgeRide(ride, job->race);
  record(*job, v.state, v.reason, v.detail);
  spdlog::info("ReplayWorkers race {} of player {}: {}{}{}", job->levelId, job->race.uid, ReplayStateName(v.state),
               v.detail.empty() ? "" : ": ", v.detail);
  return true;
}

void ReplayWorkers::record(const ReplayJob& job, ReplayState state, const std::string& reason,
                           const std::string& detail) {
  const std::string now = FormatWireTime(clock_.now());
  const LevelRow& race = job.race;
  // One transaction holds the replay's state, the board entry and the flag, so a failure leaves
  // none of them half recorded.
  auto tx = store_.begin();
  tx->finishReplay(job.levelId, state, detail, now);
  if (state == ReplayState::Verified) {
    // The verified board takes the race on the same day and time as the whole board did.
    const RaceFacts facts{race.level, race.pass, race.score, race.duration, race.meters, std::nullopt};
    if (race.flag.empty() && CountsForBoard(facts)) {
      const int64_t received = ParseWireTime(race.received).value_or(clock_.now());
      const int64_t when = StampOrNow(race.endTime, received);
      // The board sorts the smallest key first, so where a higher score is better it is negated:
      // 1200 gives -1200.
      tx->offerVerifiedBest({race.level, DayNumber(when), race.uid, race.score,
                             LowerIsBetter(race.level) ? race.score : -race.score, FormatWireTime(when)});
    }
  }
  if (!reason.empty()) tx->flagPlayer(race.uid, "level", job.levelId, reason, now);
  tx->commit();
}

}  // namespace vq::server
