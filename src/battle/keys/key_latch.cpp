/*
 * Grants the pad only when asked and no device-mode bit is set.
 */
#include "battle/keys/key_latch.h"

#include "core/input.h"

namespace sorvane::battle {

key_latch_t key_latch_t::set(bool on) { return {on, on && input::device_mode_bits() == 0}; }

}  // namespace sorvane::battle
