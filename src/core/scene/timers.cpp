/*
 * Counts pending callbacks down and runs the due ones only after the list has been compacted, so a
 * callback can set new timers without disturbing the walk.
 */
#include "core/scene/timers.h"

#include <utility>

namespace sorvane::core {

std::shared_ptr<void> timer_list_t::after(double seconds, std::function<void()> fn) {
  auto handle = std::make_shared<int>(0);
  // The list holds the handle weakly, so the caller's copy alone keeps the timer alive.
  timers_.push_back({seconds, handle, std::move(fn)});
  return handle;
}

void timer_list_t::step(double dt) {
  // Timers set by a callback wait for the next step.
  std::vector<std::function<void()>> due;
  const std::size_t count = timers_.size();
  std::size_t kept = 0;
  for (std::size_t i = 0; i < count; ++i) {
    timer_t& timer = timers_[i];
    if (timer.handle.expired()) {
      continue;
    }
    timer.left -= dt;
    if (timer.left <= 0.0) {
      due.push_back(std::move(timer.fn));
      continue;
    }
    // Closes the gaps left by dropped timers; the test avoids moving an entry onto itself.
    if (kept != i) {
      timers_[kept] = std::move(timer);
    }
    ++kept;
  }
  timers_.erase(timers_.begin() + static_cast<std::ptrdiff_t>(kept),
                timers_.begin() + static_cast<std::ptrdiff_t>(count));
  for (auto& fn : due) {
    if (fn) {
      fn();
    }
  }
}

}  // namespace sorvane::core
