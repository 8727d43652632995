// The backend's clock. Until a fetch has succeeded it answers 1970-01-01 00:00:00, which callers treat
// as a time not yet known; fetching and the running clock come with the backend client.
#pragma once
#include "game/data/DateTime.h"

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

 private:
  DateTime dateTime;
  bool dateTimeInited = false;
};

}  // namespace vq
