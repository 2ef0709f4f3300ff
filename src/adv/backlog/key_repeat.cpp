/*
 * Times a held code: a change of code resets the timer to zero, which lets that same step fire.
 */
#include "adv/backlog/key_repeat.h"

#include <algorithm>

std::int32_t KeyRepeat::Step(double dt, std::int32_t code, double delay, double interval) {
  if (code != last) {
    last = code;
    timer = 0.0;
    first = true;
  } else if (timer > 0.0) {
    timer = std::max(0.0, timer - dt);
  }
  if (timer > 0.0 || code == 0) return 0;
  timer = first ? delay : interval;
  first = timer == 0.0;
  return code;
}
