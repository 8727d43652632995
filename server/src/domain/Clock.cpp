/*
 * Reads the system clock and cuts it to whole seconds since 1970.
 */
#include "domain/Clock.h"

#include <chrono>

namespace vq::server {

int64_t SystemClock::now() const {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace vq::server
