// Which devices a binding test may look at: the keyboard and the pad. The pad is off while the
// current input owner has a pad page open (bits 16 and 17 of its flags), whatever was asked.
#pragma once

namespace sorvane::battle {

struct key_latch_t {
  bool keyboard = false;
  bool pad = false;

  static key_latch_t set(bool on);
};

}  // namespace sorvane::battle
