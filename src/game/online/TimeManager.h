// The backend's clock. Until a fetch has succeeded it answers 1970-01-01 00:00:00, which callers treat
// as a time not yet known. Once known it runs on with the game clock (so it stands still while the game
// is paused) and is fetched again every 30 s, or 15 s after a network error.
// The keeper is a plain object made on first use, because the ledger and the attempt store stamp rows
// with it whether or not a backend client runs; its fetching and running are driven by a
// TimeManagerHost, the long-lived component of the online services.
#pragma once
#include "game/data/DateTime.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace vq {

class TimeManager {
 public:
  /// The one keeper, made on first use.
  static TimeManager* getInstance();

  /// The backend time when known, else 1970-01-01 00:00:00.
  DateTime getDateTime() const { return dateTimeInited ? dateTime : DateTime::Epoch(); }
  /// Day of the month of getDateTime().
  int Day() const { return getDateTime().Day(); }
  /// The device's local time now.
  static DateTime DateTimeLocal() { return DateTime::Now(); }
  bool isDateTimeInited() const { return dateTimeInited; }

  /// Takes a backend time (a successful fetch).
  void SetDateTime(DateTime t);
  /// Advances a known time by the game clock's frame time, in whole milliseconds.
  void Advance(double seconds);
  /// Forgets the time (tests).
  void Reset();

  /// One fetch of "/time"; the next one is started on host when this one has settled.
  Routine RequestTime(Component* host);
  /// Waits delaySeconds of game time (none when 0 or less), then starts RequestTime on host.
  Routine getTimeAfter(Component* host, float delaySeconds);
  /// Takes the text of a "/time" reply; false (nothing changes) unless it carries an exact time.
  bool TakeReply(const std::string& body);

  static constexpr float REFRESH_SECONDS = 30;
  static constexpr float RETRY_SECONDS = 15;

 private:
  DateTime dateTime;
  bool dateTimeInited = false;
};

/// Runs the keeper: starts the fetching when it starts and advances the clock each frame.
/// Long-lived; a later copy removes itself.
class TimeManagerHost : public Component {
 public:
  static TimeManagerHost* instance;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
};

}  // namespace vq
