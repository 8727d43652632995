#include "game/online/TimeManager.h"

#include <cmath>

namespace vq {

TimeManager* TimeManager::getInstance() {
  static TimeManager keeper;
  return &keeper;
}

void TimeManager::SetDateTime(DateTime t) {
  dateTime = t;
  dateTimeInited = true;
}

void TimeManager::Advance(double seconds) {
  if (!dateTimeInited || !(seconds > 0)) return;
  dateTime = dateTime.AddMilliseconds(static_cast<int64_t>(std::floor(seconds * 1000.0)));
}

void TimeManager::Reset() {
  dateTime = DateTime::Epoch();
  dateTimeInited = false;
}

}  // namespace vq
