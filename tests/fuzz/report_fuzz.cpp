// The replies to the two reports ("/report_booking" for a ledger row, "/report_level" for a race), fetched
// and read by the uploader's own routines for a row that is due. A row is marked with the backend's id
// only from a reply that is a JSON object whose "id_in_server" is a whole number from 1 that fits 64 bits,
// and with exactly that id; an acknowledged race is deleted, an unacknowledged row stays due; either
// way the lane is free again and waits what the reply earned.
#include <SQLiteCpp/SQLiteCpp.h>

#include <limits>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "FuzzClient.h"
#include "FuzzSupport.h"
#include "game/data/DBController.h"
#include "game/data/DataBooking.h"
#include "game/data/DataLevelsTry.h"
#include "game/data/DataPlayer.h"
#include "game/online/BookingController.h"
#include "game/online/UploadLane.h"

namespace {

using namespace vq;

fuzz::ClientBench* bench = nullptr;
BookingController* uploader = nullptr;

// The id the reply gives, read apart from the client's own reader.
std::optional<int64_t> IdIn(const std::string& body) {
  const nlohmann::json j = nlohmann::json::parse(body, nullptr, false);
  if (!j.is_object() || !j.contains("id_in_server")) return std::nullopt;
  const nlohmann::json& v = j["id_in_server"];
  if (v.is_number_unsigned()) {
    if (v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) || v.get<uint64_t>() == 0) return std::nullopt;
    return static_cast<int64_t>(v.get<uint64_t>());
  }
  if (v.is_number_integer() && v.get<int64_t>() > 0) return v.get<int64_t>();
  return std::nullopt;
}

int64_t Stored(const std::string& sql) {
  SQLite::Statement q(data::Connection(), sql);
  return q.executeStep() ? q.getColumn(0).getInt64() : -1;
}

// The lanes are driven by the harness only: their own countdowns never run out here.
void HoldLanes() {
  uploader->_syncCdMsLevels = uploader->_syncCdMsBookings = std::numeric_limits<int>::max() / 2;
}

void CheckLane(bool busy, int countdown, int delay, bool acknowledged, int okWait, const char* lane) {
  if (busy) fuzz::Fail(std::string("the ") + lane + " lane stayed busy after its reply");
  if (acknowledged ? delay != okWait : delay < 2 || delay > UploadLane::MAX_DELAY_MS)
    fuzz::Fail(std::string("the ") + lane + " lane waits " + std::to_string(delay) + " ms after its reply");
  // The frames the harness ran after the reply have counted the wait down a little.
  if (countdown > delay || countdown < delay - 500)
    fuzz::Fail(std::string("the ") + lane + " lane counts down " + std::to_string(countdown) + " ms of a " + std::to_string(delay) + " ms wait");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  bench = new fuzz::ClientBench();
  DataPlayer* p = DataPlayer::getInstance();
  p->setUid(7);
  p->setDeviceId(8);
  p->setToken("token-of-the-fuzz-device");
  if (!p->AddCoin(25, BookingEventType::WATCH_AD, "")) fuzz::Fail("no ledger row to report");
  DataBooking::getInstance()->UpdateUidAndDeviceId(7, 8);
  uploader = bench->Make<BookingController>("BookingController");
  bench->engine->Step(1.0f / 60.0f);
  HoldLanes();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string body = fuzz::Text(data, size);
  const std::optional<int64_t> id = IdIn(body);

  data::Connection().exec("UPDATE t_booking SET server_id = 0");
  const auto row = DataBooking::getInstance()->QueryOneForUpload();
  if (!row) fuzz::Fail("the ledger row is not due");
  uploader->_syncingBookings = true;
  uploader->_syncCdMsDelayBookings = 1000;
  bench->Run(uploader, uploader->ReportBookingIfHave(*row), body);
  const int64_t marked = Stored("SELECT server_id FROM t_booking WHERE id = " + std::to_string(row->id));
  if (marked != id.value_or(0)) fuzz::Fail("the ledger row is marked " + std::to_string(marked) + " for that reply");
  CheckLane(uploader->_syncingBookings, uploader->_syncCdMsBookings, uploader->_syncCdMsDelayBookings, id.has_value(),
            BookingController::BOOKING_OK_WAIT_MS, "ledger");

  auto race = DataLevelsTry::getInstance()->QueryOneForUpload();
  if (!race) {
    DataLevelsTry* store = DataLevelsTry::getInstance();
    const int64_t fresh = store->Insert(9901, WayDireMode::TWO, PlaySceneType::City, WeatherMode::NIGHT, 2);
    store->UpdateResult(fresh, 1, 420, 61000, 0, 17, {{"meters", "2100"}, {"revive_num", "1"}}, "", "");
    race = store->QueryOneForUpload();
    if (!race) fuzz::Fail("a completed race is not due");
  }
  uploader->_syncingLevels = true;
  uploader->_syncCdMsDelayLevels = 1000;
  bench->Run(uploader, uploader->ReportLevelIfHave(7, *race), body);
  const int64_t left = Stored("SELECT COUNT(*) FROM t_level_try WHERE id = " + std::to_string(race->id));
  if (left != (id ? 0 : 1)) fuzz::Fail(id ? "an acknowledged race was kept" : "a race without an acknowledgement was deleted");
  if (!id && Stored("SELECT server_id FROM t_level_try WHERE id = " + std::to_string(race->id)) != 0)
    fuzz::Fail("a race was marked without an acknowledgement");
  CheckLane(uploader->_syncingLevels, uploader->_syncCdMsLevels, uploader->_syncCdMsDelayLevels, id.has_value(),
            BookingController::LEVEL_OK_WAIT_MS, "race");
  HoldLanes();
  bench->TakeLog();
  return 0;
}
