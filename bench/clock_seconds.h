// A clock's reading in seconds: the benches that time the game in process read the wall clock and
// the process's CPU clock (every thread) around the frames they measure.
#pragma once

#include <time.h>

namespace bench {

inline double Seconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace bench
