// Window-less timers run on the main thread: SetTimer/KillTimer register them, and the main loop
// calls DispatchTimers, which runs every timer whose time has come (once per dispatch, however
// late, as system timers do).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/win_types.h"

namespace sorvane::clock {

using TimerId = std::uintptr_t;
// Receives the timer's id and the millisecond time of the dispatch.
using TimerProc = std::function<void(TimerId id, DWORD now_ms)>;

class TimerQueue {
 public:
  // id 0 makes a new timer and returns its id; an existing id is restarted with the new period
  // and procedure (an unknown non-zero id is made with that id). 0 when the procedure is empty.
  TimerId Set(TimerId id, UINT period_ms, TimerProc proc, DWORD now_ms);
  bool Kill(TimerId id);
  // Runs the due timers in the order they fall due; a procedure may set or kill timers. Returns
  // how many ran.
  int Dispatch(DWORD now_ms);
  std::size_t size() const { return timers_.size(); }

 private:
  struct Timer {
    TimerId id;
    UINT period;
    DWORD due;
    TimerProc proc;
  };
  std::vector<Timer> timers_;
  TimerId next_id_ = 1;
};

// The main thread's queue.
TimerQueue& MainTimerQueue();

}  // namespace sorvane::clock

// The window-less timer calls of the game, on the main thread's queue and timeGetTime.
sorvane::clock::TimerId SetTimer(sorvane::clock::TimerId id, UINT period_ms, sorvane::clock::TimerProc proc);
BOOL KillTimer(sorvane::clock::TimerId id);
// Called by the main loop.
int DispatchTimers();
