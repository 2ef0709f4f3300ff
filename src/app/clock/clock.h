// The program's one clock: monotonic seconds since it was started, and the millisecond counter
// that stands for the system's timeGetTime. The source of time can be replaced (tests drive it).
#pragma once

#include "platform/win_types.h"

namespace sorvane::clock {

// A source of seconds from any fixed origin. Expected to be monotonic; the readers below guard
// against one that is not.
class ClockSource {
 public:
  virtual ~ClockSource() = default;
  virtual double Seconds() = 0;
};

// The steady system clock.
ClockSource& SteadyClock();

// Installs a source (nullptr: back to the steady clock) and restarts the program clock.
// The source must outlive its use.
void SetClockSource(ClockSource* source);

}  // namespace sorvane::clock

// Starts the program clock once; later calls do nothing.
void InitClock();
// Seconds since the clock started (the first reading starts it), never less than the previous
// reading.
double ReadClock();
// The same reading.
double GetClockSeconds();
// Milliseconds of the clock source, wrapping at 2^32 like the system counter.
DWORD timeGetTime();
