// The tick count of an emitter that makes particles every interval up to an end time. It counts the
// multiples of the interval its own time has reached (a point within a ten-millionth of an interval
// of a multiple counts as reaching it) and hands out those not yet emitted, never past the end: one
// long step then makes what many short ones would, and a step that overshoots the end makes nothing
// beyond it. The first count only notes where the emitter starts (an emitter whose time was set
// ahead emits nothing for the time it skipped).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

class emission_clock_t {
 public:
  // Nothing is emitted for an interval that is 0, negative or not a number.
  explicit emission_clock_t(double interval, double end = std::numeric_limits<double>::infinity())
      : interval_(interval), end_(end) {}

  // The ticks due by `time` since the last count.
  std::uint32_t due(double time) {
    if (!(interval_ > 0.0)) return 0;
    const double reached = std::trunc(std::min(time, end_) / interval_ + 1e-7);
    if (!(reached >= 0.0)) return 0;
    if (!started_) {
      started_ = true;
      done_ = reached;
      return 0;
    }
    const double n = reached - done_;
    done_ = std::max(done_, reached);
    if (!(n > 0.0)) return 0;
    return n >= 4294967295.0 ? std::numeric_limits<std::uint32_t>::max() : static_cast<std::uint32_t>(n);
  }
  // The time of the tick `i` of the `count` the last count handed out (0 the first).
  double tick_time(std::uint32_t count, std::uint32_t i) const { return (done_ - count + 1 + i) * interval_; }
  void set_end(double end) { end_ = end; }

 private:
  double interval_;
  double end_;
  double done_ = 0.0;
  bool started_ = false;
};
