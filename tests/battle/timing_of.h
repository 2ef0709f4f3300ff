// A timing record for the tests of sub-orders: the times of timing kinds 1 to 7, in seconds from the
// action's start, as given.
#pragma once

#include <array>

#include "battle/act/timing.h"

namespace battle_test {

inline sorvane::battle::act::timing_t timing_of(const std::array<double, 7>& kinds) {
  sorvane::battle::act::timing_t timing;
  timing.kind1_time = kinds[0];
  timing.kind2_time = kinds[1];
  timing.kind3_time = kinds[2];
  timing.kind4_time = kinds[3];
  timing.kind5_time = kinds[4];
  timing.kind6_time = kinds[5];
  timing.kind7_time = kinds[6];
  return timing;
}

}  // namespace battle_test
