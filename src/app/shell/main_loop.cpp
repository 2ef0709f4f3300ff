/*
 * Runs frames on one thread: each turn pumps the host's events, dispatches the queued messages,
 * picks a time step and renders. Pause, an open dialog and an inactive window are combined into
 * FramesSuspended when RefreshFramesSuspended runs, so it has to be called after one of them
 * changes.
 */
#include "app/shell/main_loop.h"

#include <chrono>
#include <thread>

#include "app/clock/clock.h"
#include "app/shell/messages.h"
#include "app/shell/window_activity.h"
#include "core/log.h"
#include "core/stop_request.h"

namespace {

bool paused = false;
bool single_step = false;

class steady_frame_clock_t : public shell::frame_clock_t {
 public:
  double now() override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  }
  void sleep_ms(int ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
};

}  // namespace

bool IsPaused() { return paused; }

void SetPaused(bool p) {
  paused = p;
  RefreshFramesSuspended();
}

void RefreshFramesSuspended() { FramesSuspended = paused || ModalDialogOpen || InactivePause(); }

void RequestSingleStep() {
  // Dropped unless paused: the loop serves this flag first and would give a running frame
  // kSingleStep instead of its usual step.
  if (paused) single_step = true;
}

shell::frame_clock_t& SystemFrameClock() {
  static steady_frame_clock_t clock;
  return clock;
}

long RunMainLoop(const main_loop_config_t& config) {
  shell::frame_clock_t& clock = config.clock ? *config.clock : SystemFrameClock();
  double last = clock.now();
  long count = 0;
  // A stop request (SIGINT, SIGTERM, SIGHUP) ends the loop as a quit does.
  auto leaving = [] { return QuitRequested() || sorvane::StopRequested(); };
  while (!leaving()) {
    if (config.frames >= 0 && count >= config.frames) break;
    // Blocks only with nothing left to do; a waiting message or requested step would otherwise sit
    // until the next window event.
    bool block = FramesSuspended && !single_step && !HasPendingMessages();
    bool input = config.host != nullptr && config.host->pump_events(block);
    DispatchPendingMessages();
    if (leaving()) break;

    double step;
    if (single_step) {
      single_step = false;
      step = shell::kSingleStep;
      // Restarting the measurement here keeps the time spent paused out of the next measured step.
      last = clock.now();
    } else if (FramesSuspended) {
      if (!input) {
        if (config.host == nullptr) break;  // nothing can ever resume the frames
        continue;
      }
      // Input during suspension still gets a frame, but with no time passing.
      step = 0.0;
      last = clock.now();
    } else if (config.fixed_step > 0.0) {
      step = config.fixed_step;
    } else {
      step = shell::measure_frame_step(clock, &last);
    }
    if (config.step_clock) config.step_clock->Advance(step);
    shell::UpdateAndRenderFrame(step);
    ++count;
    if (config.host != nullptr) config.host->after_frame(count);
  }
  if (sorvane::StopRequested()) DebugPrintf("Stop requested: the main loop ends.");
  return count;
}
