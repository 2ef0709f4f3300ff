// A held command that fires at once, again after the input's repeat delay and then at every repeat
// interval; a new command starts over. The backlog, the button bar and the title each keep one.
#pragma once

#include <cstdint>

struct KeyRepeat {
  double timer = 0.0;
  std::int32_t last = 0;
  bool first = true;

  // The code when it fires this step, else 0.
  std::int32_t Step(double dt, std::int32_t code, double delay, double interval);
};
