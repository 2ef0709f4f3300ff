// The program's one clock: monotonic seconds since it was started, and the millisecond counter
// that stands for the system's timeGetTime. The source of time can be replaced (tests drive it).
#pragma once

#include <atomic>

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

// The game's own clock for runs with a fixed step: it moves by each frame's step and by nothing
// else, so whatever reads the program clock (fades, timers, repeats) repeats exactly from run to run.
// Installed before anything reads the clock; the frame loop advances it.
class StepClock final : public ClockSource {
 public:
  double Seconds() override { return seconds_.load(std::memory_order_relaxed); }
  void Advance(double step) { seconds_.store(Seconds() + step, std::memory_order_relaxed); }

 private:
  std::atomic<double> seconds_{0.0};  // read by the sound threads too
};

// The process's step clock.
StepClock& GameStepClock();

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
