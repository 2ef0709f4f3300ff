// The main loop on the one main thread: while frames run and no message waits it runs a frame;
// otherwise it handles the waiting messages (blocking for events while frames are suspended) and
// runs a frame at once when they brought new input. Pause suspends frames; Space then advances
// exactly one frame of 1/30 s. The loop ends on a quit or on a stop request (SIGINT, SIGTERM, SIGHUP).
#pragma once

#include <functional>

#include "app/clock/clock.h"
#include "app/shell/frame.h"

struct main_loop_config_t {
  double fixed_step = 0.0;  // > 0: every frame gets this step
  long frames = -1;         // >= 0: stop after this many frames
  shell::frame_clock_t* clock = nullptr;
  // With a fixed step: the program clock, moved by each frame's step before the frame runs.
  sorvane::clock::StepClock* step_clock = nullptr;
  // Moves the window system's events into the message queue and the input state; blocks for the
  // next event when asked. Returns true when new input arrived.
  std::function<bool(bool block)> pump_events;
  // Called after every frame with its number (1 for the first).
  std::function<void(long)> after_frame;
};

// Returns the number of frames run.
long RunMainLoop(const main_loop_config_t& config);

// The Pause key toggles this; while it is set frames are suspended.
bool IsPaused();
void SetPaused(bool paused);
// Space while paused: one frame of 1/30 s.
void RequestSingleStep();

// The steady clock of the program, as a frame clock.
shell::frame_clock_t& SystemFrameClock();
