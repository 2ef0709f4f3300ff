// A key press remembered for a short window: set stores a value with the time of the program clock,
// take hands it back only within 0.3 s of that time (0.3 s itself and a time in the future count)
// and forgets it either way. The scene keeps one per key that may be pressed a little early; a byte
// and an int32 form exist: input_latch_t and input_value_latch_t.
#pragma once

#include <cstdint>

#include "app/clock/clock.h"

namespace sorvane::battle {

inline constexpr double latch_window = 0.3;

template <class Value>
struct timed_latch_t {
  double stamp = 0.0;
  Value value = 0;

  void set(Value v) {
    value = v;
    stamp = GetClockSeconds();
  }
  Value take() {
    const double now = GetClockSeconds();
    const Value result = now - stamp <= latch_window ? value : Value{0};
    value = 0;
    return result;
  }
};

using input_latch_t = timed_latch_t<std::uint8_t>;
using input_value_latch_t = timed_latch_t<std::int32_t>;

}  // namespace sorvane::battle
