#include "app/clock/timer_queue.h"

#include <algorithm>

#include "app/clock/clock.h"

namespace sorvane::clock {
namespace {

// Whether `due` has come at `now` on the wrapping millisecond counter.
bool HasCome(DWORD due, DWORD now) { return static_cast<std::int32_t>(now - due) >= 0; }

}  // namespace

TimerId TimerQueue::Set(TimerId id, UINT period_ms, TimerProc proc, DWORD now_ms) {
  if (!proc) return 0;
  if (id == 0) {
    auto taken = [this](TimerId candidate) {
      return std::any_of(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.id == candidate; });
    };
    while (next_id_ == 0 || taken(next_id_)) ++next_id_;
    id = next_id_++;
  }
  Timer timer{id, period_ms, now_ms + period_ms, std::move(proc)};
  for (Timer& t : timers_) {
    if (t.id == id) {
      t = std::move(timer);
      return id;
    }
  }
  timers_.push_back(std::move(timer));
  return id;
}

bool TimerQueue::Kill(TimerId id) {
  auto it = std::find_if(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.id == id; });
  if (it == timers_.end()) return false;
  timers_.erase(it);
  return true;
}

int TimerQueue::Dispatch(DWORD now_ms) {
  // Collect first: procedures may change the list while they run.
  std::vector<std::pair<DWORD, TimerId>> due;
  for (const Timer& t : timers_)
    if (HasCome(t.due, now_ms)) due.emplace_back(now_ms - t.due, t.id);
  std::stable_sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  int ran = 0;
  for (const auto& entry : due) {
    const TimerId id = entry.second;  // a plain name: lambdas may not capture a structured binding
    auto it = std::find_if(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.id == id; });
    if (it == timers_.end() || !HasCome(it->due, now_ms)) continue;  // killed or restarted meanwhile
    it->due = now_ms + it->period;
    TimerProc proc = it->proc;  // the timer may be killed by its own procedure
    proc(id, now_ms);
    ++ran;
  }
  return ran;
}

TimerQueue& MainTimerQueue() {
  static TimerQueue queue;
  return queue;
}

}  // namespace sorvane::clock

sorvane::clock::TimerId SetTimer(sorvane::clock::TimerId id, UINT period_ms, sorvane::clock::TimerProc proc) {
  return sorvane::clock::MainTimerQueue().Set(id, period_ms, std::move(proc), timeGetTime());
}

BOOL KillTimer(sorvane::clock::TimerId id) { return sorvane::clock::MainTimerQueue().Kill(id) ? TRUE : FALSE; }

int DispatchTimers() { return sorvane::clock::MainTimerQueue().Dispatch(timeGetTime()); }
