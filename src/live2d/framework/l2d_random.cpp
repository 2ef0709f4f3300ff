#include "live2d/framework/l2d_random.h"

namespace live2d::framework {
namespace {

std::uint32_t state = 1;

}  // namespace

int random_int() {
  // A linear congruential step; the upper bits give the 15-bit result.
  state = state * 214013u + 2531011u;
  return static_cast<int>((state >> 16) & 0x7FFFu);
}

void seed_random(std::uint32_t seed) { state = seed; }

}  // namespace live2d::framework
