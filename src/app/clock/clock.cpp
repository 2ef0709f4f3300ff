/*
 * Keeps one process-wide clock state behind a mutex. ReadClock starts the clock if needed and
 * reports the highest time since that start, while timeGetTime reads the source directly, so the
 * two have different origins. The source is called with the mutex held and must not call back into
 * these functions.
 */
#include "app/clock/clock.h"

#include <chrono>
#include <cmath>
#include <mutex>

namespace sorvane::clock {
namespace {

class SteadySource final : public ClockSource {
 public:
  double Seconds() override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  }
};

struct ClockState {
  std::mutex mutex;
  ClockSource* source = nullptr;
  bool started = false;
  double start = 0.0;
  double last = 0.0;
};

ClockState& State() {
  static ClockState state;
  return state;
}

ClockSource& Source(ClockState& s) { return s.source != nullptr ? *s.source : SteadyClock(); }

// The caller must hold the mutex.
void StartLocked(ClockState& s) {
  if (s.started) return;
  s.start = Source(s).Seconds();
  s.last = 0.0;
  s.started = true;
}

}  // namespace

ClockSource& SteadyClock() {
  static SteadySource source;
  return source;
}

StepClock& GameStepClock() {
  static StepClock clock;
  return clock;
}

void SetClockSource(ClockSource* source) {
  ClockState& s = State();
  std::lock_guard lock(s.mutex);
  s.source = source;
  // The next InitClock or ReadClock takes a fresh origin and resets the last reading.
  s.started = false;
}

}  // namespace sorvane::clock

void InitClock() {
  auto& s = sorvane::clock::State();
  std::lock_guard lock(s.mutex);
  sorvane::clock::StartLocked(s);
}

double ReadClock() {
  auto& s = sorvane::clock::State();
  std::lock_guard lock(s.mutex);
  sorvane::clock::StartLocked(s);
  double now = sorvane::clock::Source(s).Seconds() - s.start;
  // A source that steps back (or yields NaN) leaves the reading where it was.
  if (now > s.last) s.last = now;
  return s.last;
}

double GetClockSeconds() { return ReadClock(); }

DWORD timeGetTime() {
  auto& s = sorvane::clock::State();
  double seconds;
  {
    std::lock_guard lock(s.mutex);
    seconds = sorvane::clock::Source(s).Seconds();
  }
  // The negated test also catches NaN.
  if (!(seconds > 0.0)) return 0;
  // Going through 64 bits makes the wrap well defined: 4294967.5 seconds gives 4294967500 ms,
  // which wraps to 204.
  return static_cast<DWORD>(static_cast<unsigned long long>(std::floor(seconds * 1000.0)) & 0xFFFFFFFFull);
}
