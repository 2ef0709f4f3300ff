// The main loop on the one main thread: while frames run and no message waits it runs a frame;
// otherwise it handles the waiting messages (blocking for events while frames are suspended) and
// runs a frame at once when they brought new input. Pause suspends frames; Space then advances
// exactly one frame of 1/30 s. The loop ends on a quit or on a stop request (SIGINT, SIGTERM, SIGHUP).
#pragma once

#include "app/clock/clock.h"
#include "app/shell/frame.h"

// What the loop asks of the program around it.
class main_loop_host_t {
 public:
  virtual ~main_loop_host_t() = default;
  // Moves the window system's events into the message queue and the input state; blocks for the
  // next event when asked. Returns true when new input arrived.
  virtual bool pump_events(bool block) = 0;
  // Called after every frame with its number (1 for the first).
  virtual void after_frame(long frame) = 0;
};

struct main_loop_config_t {
  double fixed_step = 0.0;  // > 0: every frame gets this step
  long frames = -1;         // >= 0: stop after this many frames
  shell::frame_clock_t* clock = nullptr;
  // With a fixed step: the program clock, moved by each frame's step before the frame runs.
  sorvane::clock::StepClock* step_clock = nullptr;
  // Null: no events ever come (frames suspended stay so) and nobody hears of the frames.
  main_loop_host_t* host = nullptr;
};

// Returns the number of frames run.
long RunMainLoop(const main_loop_config_t& config);

// The Pause key toggles this; while it is set frames are suspended.
bool IsPaused();
void SetPaused(bool paused);
// Frames run again once nothing holds them: not Pause, no dialog box, and not an inactive window
// under the setting PauseInactive. Called when one of these lets go.
void RefreshFramesSuspended();
// Space while paused: one frame of 1/30 s.
void RequestSingleStep();

// The steady clock of the program, as a frame clock.
shell::frame_clock_t& SystemFrameClock();
