// A core's timers: callbacks that run once after a number of seconds of the core's running time.
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace sorvane::core {

class timer_list_t {
 public:
  // Runs fn once `seconds` have passed; dropping the handle cancels the timer.
  std::shared_ptr<void> after(double seconds, std::function<void()> fn);
  // Counts every timer down by dt and runs those that are due, in the order they were set.
  void step(double dt);
  std::size_t size() const { return timers_.size(); }

 private:
  struct timer_t {
    double left;
    std::weak_ptr<void> handle;
    std::function<void()> fn;
  };
  std::vector<timer_t> timers_;
};

}  // namespace sorvane::core
