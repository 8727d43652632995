// The report uploader: two lanes, race attempts and ledger rows, each sending its oldest due row to the
// backend one at a time and marking it with the backend's id once acknowledged, after which the store
// may delete it. An acknowledged attempt with a replay stays until the race lane has sent the replay
// too ("/report_replay", on the lane's next turn, before any other attempt). A lane waits 1 s (attempts) or 3 s (ledger) after an acknowledgement; an idle look or
// a failure doubles its wait up to 30 s. Nothing is sent before the player has a backend id.
// Long-lived: survives scene loads, a later copy removes itself.
#pragma once
#include <optional>

#include "game/data/DataBooking.h"
#include "game/data/DataLevelsTry.h"
#include "platform/services/Http.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace vq {

class BookingController : public Component {
 public:
  static BookingController* instance;

  static constexpr int LEVEL_OK_WAIT_MS = 1000;
  static constexpr int BOOKING_OK_WAIT_MS = 3000;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  /// Start one report if the lane is idle and has work; whether one was started.
  bool TryReportLevel();
  bool TryReportBooking();
  Routine ReportLevelIfHave(int64_t uid, DataLevelTry row);
  Routine ReportBookingIfHave(DataBookingItem row);
  Routine ReportReplayIfHave(int64_t uid, DataLevelTry row);

  /// The address of a row's report (the race-attempt one carries the player's current id).
  static std::string LevelReportUrl(int64_t uid, const DataLevelTry& row);
  static std::string BookingReportUrl(const DataBookingItem& row);
  static std::string ReplayReportUrl(int64_t uid, const DataLevelTry& row);
  /// How the backend answered a replay: taken, refused for good (too large, not a replay, no such race:
  /// sending it again cannot help), or not answered (sent again on the back-off).
  enum class ReplayAnswer { Taken, Refused, Retry };
  static ReplayAnswer ReadReplayReply(const HttpReply& reply);
  /// The backend's id for the row in a report's reply; none unless it is a whole number above 0.
  static std::optional<int64_t> ServerIdOf(const std::string& body);

  int _syncCdMsLevels = 1000;
  int _syncCdMsDelayLevels = 1000;
  int _syncCdMsBookings = 500;
  int _syncCdMsDelayBookings = 1000;
  bool _syncingLevels = false;
  bool _syncingBookings = false;
};

}  // namespace vq
