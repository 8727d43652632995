// Benches that count one core's worth of work hold a process to the first core it may run on.
#pragma once
#include <sched.h>

namespace vq::bench {

/// Holds the calling process to the first core of its affinity; the core, or -1 when it is unknown.
inline int HoldToFirstCore() {
  cpu_set_t mine;
  CPU_ZERO(&mine);
  if (sched_getaffinity(0, sizeof mine, &mine) != 0) return -1;
  for (int c = 0; c < CPU_SETSIZE; ++c)
    if (CPU_ISSET(c, &mine)) {
      cpu_set_t one;
      CPU_ZERO(&one);
      CPU_SET(c, &one);
      return sched_setaffinity(0, sizeof one, &one) == 0 ? c : -1;
    }
  return -1;
}

}  // namespace vq::bench
