/*
 * Uploads stored level tries and bookings to the backend, one row at a time in each of two
 * independent lanes. Update counts down each lane's wait and then asks the data tables for a row
 * that is due; a coroutine sends it, records the answer in the table and settles the lane's next
 * wait. The level lane also carries replays, which follow in a request of their own after the
 * level report has been accepted. Rows are sent only while the player has an account.
 */
#include "game/online/BookingController.h"

#include "game/data/DataPlayer.h"
#include "game/online/BackendCall.h"
#include "game/online/UploadLane.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/services/Log.h"

namespace vq {

BookingController* BookingController::instance = nullptr;

void BookingController::Awake() {
  // The first controller stays for the whole run; a later one removes its own object and never
  // takes over instance.
  if (instance && instance != this) {
    Destroy(gameObject());
    return;
  }
  instance = this;
  DontDestroyOnLoad(gameObject());
}

void BookingController::Start() {
  _syncCdMsLevels = 1000;
  _syncCdMsDelayLevels = 1000;
  _syncCdMsBookings = 500;
  _syncCdMsDelayBookings = 1000;
  _syncingLevels = false;
  _syncingBookings = false;
}

void BookingController::Update() {
  // A duplicate that is still waiting to be destroyed must not send rows beside the real
  // controller.
  if (instance != this) return;
  // The fraction is cut off: a frame of 1/60 s counts as 16 ms.
  const int frameMs = static_cast<int>(Time::deltaTime() * 1000.0f);
  if (UploadLane::Tick(_syncCdMsLevels, frameMs)) TryReportLevel();
  if (UploadLane::Tick(_syncCdMsBookings, frameMs)) TryReportBooking();
}

void BookingController::OnDestroy() {
  // The check keeps a destroyed duplicate from clearing the pointer to the controller that stays.
  if (instance == this) instance = nullptr;
}

bool BookingController::TryReportLevel() {
  // While a report is under way its coroutine owns the lane and sets the next wait itself, so
  // there is no back-off here.
  if (_syncingLevels) return false;
  const int64_t uid = DataPlayer::getInstance()->getUid();
  if (uid > 0) {
    // Replays come before new level reports, so a level already accepted is finished first.
    if (auto due = DataLevelsTry::getInstance()->QueryOneReplayDue()) {
      // The flag is set before the coroutine starts. Set afterwards, it could overwrite the
      // release by a routine that had already finished, and the lane would stay blocked.
      _syncingLevels = true;
      StartCoroutine(ReportReplayIfHave(uid, std::move(*due)));
      return true;
    }
    if (auto row = DataLevelsTry::getInstance()->QueryOneForUpload()) {
      _syncingLevels = true;
      StartCoroutine(ReportLevelIfHave(uid, std::move(*row)));
      return true;
    }
  }
  // Reached without an account or without a due row; the lane then waits before it asks again.
  UploadLane::BackOff(_syncCdMsLevels, _syncCdMsDelayLevels);
  return false;
}

bool BookingController::TryReportBooking() {
  if (_syncingBookings) return false;
  if (DataPlayer::getInstance()->getUid() > 0) {
    if (auto row = DataBooking::getInstance()->QueryOneForUpload()) {
      _syncingBookings = true;
      StartCoroutine(ReportBookingIfHave(std::move(*row)));
      return true;
    }
  }
  UploadLane::BackOff(_syncCdMsBookings, _syncCdMsDelayBookings);
  return false;
}

// The row's id goes out twice, as local_id and as localid. ReplayReportUrl repeats local_id with
// the same value, which ties the replay to this report.
std::string BookingController::LevelReportUrl(int64_t uid, const DataLevelTry& row) {
  return BackendQuery("/report_level", uid)
      .Add("local_id", row.id)
      .Add("level", row.level)
      .Add("waydire", static_cast<int>(row.wayDire))
      .Add("scene", static_cast<int>(row.sceneType))
      .Add("weather", static_cast<int>(row.weather))
      .Add("pass", row.pass)
      .Add("score", row.score)
      .Add("duration", row.duration)
      .Add("bike", row.bike)
      .Add("boosters", row.boosters)
      .Add("inter_ad", row.interAd)
      .Add("meters", row.meters)
      .Add("remain", row.remain)
      .Add("revive_num", row.reviveNum)
      .Add("revive_ad", row.reviveAd)
      .Add("revive_gem", row.reviveGem)
      .Add("revive_cant", row.reviveCant)
      .Add("starttimelocal", row.startTimeLocal)
      .Add("endtimelocal", row.endTimeLocal)
      .Add("starttime", row.startTime)
      .Add("endtime", row.endTime)
      .Add("ver", row.ver)
      .Add("localid", row.id)
      .url();
}

std::string BookingController::ReplayReportUrl(int64_t uid, const DataLevelTry& row) {
  return BackendQuery("/report_replay", uid).Add("local_id", row.id).url();
}

// Sorts a reply by whether sending again could help. Status 400, 404 or 413 refuses the replay for
// good; status 200 with "ret" equal to 0 takes it. A 200 whose body has no such member or another
// value is retried, as are a failed transfer and other statuses such as 500.
BookingController::ReplayAnswer BookingController::ReadReplayReply(const HttpReply& r) {
  if (!r.ok()) return ReplayAnswer::Retry;
  if (r.status == 400 || r.status == 404 || r.status == 413) return ReplayAnswer::Refused;
  if (r.status != 200) return ReplayAnswer::Retry;
  const auto reply = backend::ParseObject(r.body);
  const auto ret = reply ? backend::Int64(*reply, "ret") : std::nullopt;
  return ret && *ret == 0 ? ReplayAnswer::Taken : ReplayAnswer::Retry;
}

// The uid comes from the row, unlike in a level report, so a booking is reported under the account
// stored with it even if the player's uid is now another.
std::string BookingController::BookingReportUrl(const DataBookingItem& row) {
  return BackendQuery("/report_booking", row.uid)
      .Add("did", row.deviceId)
      .Add("id", row.id)
      .Add("event", static_cast<int>(row.eventType))
      .Add("type", static_cast<int>(row.moneyType))
      .Add("delta", row.delta)
      .Add("result", row.result)
      .Add("note", row.note)
      .Add("time", row.time)
      .Add("timelocal", row.timeLocal)
      .Add("sum", row.checksum)
      .Add("ver", row.version)
      .url();
}

std::optional<int64_t> BookingController::ServerIdOf(const std::string& body) {
  const auto reply = backend::ParseObject(body);
  if (!reply) return std::nullopt;
  const auto id = backend::Int64(*reply, "id_in_server");
  // A row marked with 0 would stay due and be sent again at the success pace for ever.
  if (!id || *id <= 0) return std::nullopt;
  return id;
}

namespace {

/// Logs how a report went and answers the backend's id for its row, if the reply gave one.
std::optional<int64_t> ReadReport(const char* routine, const HttpReply& r) {
  // Past this check success depends on the id in the body; the HTTP status is not looked at.
  if (!r.ok()) {
    Log::warn("BookingController.{} Web Error: {}", routine, r.error);
    return std::nullopt;
  }
  Log::info("BookingController.{} Received: {}", routine, backend::ForLog(r.body));
  const auto serverId = BookingController::ServerIdOf(r.body);
  if (!serverId) Log::warn("BookingController.{} Error: no id_in_server", routine);
  return serverId;
}

}  // namespace

// The row is taken by value because the coroutine outlives the caller's local; a reference would
// dangle after the first wait.
Routine BookingController::ReportLevelIfHave(int64_t uid, DataLevelTry row) {
  const std::string url = LevelReportUrl(uid, row);
  Log::info("ReportLevelIfHave: {}", url);
  Log::info("BookingController.ReportLevelIfHave {}", row.id);
  const auto serverId = ReadReport("ReportLevelIfHave", co_await backend::Get(url));
  // A level with a replay is only marked as waiting for it, and DeleteUploaded is not called,
  // because the replay text must still be sent from the row.
  if (serverId && !row.replay.empty()) {
    DataLevelsTry::getInstance()->MarkReplayDue(row.id, *serverId);
  } else if (serverId) {
    // The id is stored before the clean-up, so the row just accepted can be part of it.
    DataLevelsTry::getInstance()->UpdateServerId(row.id, *serverId);
    DataLevelsTry::getInstance()->DeleteUploaded();
  }
  // Reached after success and failure alike. It must stay so, since the lane's flag is handed over
  // here and nothing else in this class clears it after Start.
  UploadLane::Settle(_syncCdMsLevels, _syncCdMsDelayLevels, _syncingLevels, serverId.has_value(), LEVEL_OK_WAIT_MS);
}

Routine BookingController::ReportReplayIfHave(int64_t uid, DataLevelTry row) {
  Log::info("BookingController.ReportReplayIfHave {} ({} bytes)", row.id, row.replay.size());
  const HttpReply reply = co_await backend::PostText(ReplayReportUrl(uid, row), row.replay);
  const ReplayAnswer answer = ReadReplayReply(reply);
  if (answer == ReplayAnswer::Retry)
    Log::warn("BookingController.ReportReplayIfHave {} not taken: {}", row.id,
              reply.ok() ? std::to_string(reply.status) + " " + backend::ForLog(reply.body) : reply.error);
  else if (answer == ReplayAnswer::Refused)
    Log::warn("BookingController.ReportReplayIfHave {} refused for good: {} {}", row.id, reply.status,
              backend::ForLog(reply.body));
  // A refused replay is settled just like a taken one. Left due, it would be picked again ahead of
  // the new levels and get the same refusal.
  if (answer != ReplayAnswer::Retry) {
    DataLevelsTry::getInstance()->ReplaySettled(row.id);
    DataLevelsTry::getInstance()->DeleteUploaded();
  }
  // A refusal counts as success for the pace too: the row is done with, so there is no reason to
  // back off. The counters are those of the level lane, which replays share.
  UploadLane::Settle(_syncCdMsLevels, _syncCdMsDelayLevels, _syncingLevels, answer != ReplayAnswer::Retry,
                     LEVEL_OK_WAIT_MS);
}

Routine BookingController::ReportBookingIfHave(DataBookingItem row) {
  const std::string url = BookingReportUrl(row);
  Log::info("ReportBookingIfHave: {}", url);
  Log::info("BookingController.ReportBookingIfHave {}", row.id);
  const auto serverId = ReadReport("ReportBookingIfHave", co_await backend::Get(url));
  if (serverId) {
    DataBooking::getInstance()->UpdateServerId(row.id, *serverId);
    DataBooking::getInstance()->DeleteUploaded();
  }
  // Uses the booking lane's own counters and flag, so trouble with bookings does not slow the
  // level reports.
  UploadLane::Settle(_syncCdMsBookings, _syncCdMsDelayBookings, _syncingBookings, serverId.has_value(),
                     BOOKING_OK_WAIT_MS);
}

}  // namespace vq
