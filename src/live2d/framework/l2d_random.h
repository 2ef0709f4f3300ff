// The Live2D framework's pseudo-random integers from 0 to 32767 (eye blinks, random motions): one
// seedable sequence, so that tests and fixed-step runs repeat.
#pragma once

#include <cstdint>

namespace live2d::framework {

// The next integer of the sequence, 0 … 32767.
int random_int();
void seed_random(std::uint32_t seed);

}  // namespace live2d::framework
