// The HP changes of one unit over one upkeep, collected before they are applied: the whole-HP sum,
// the single changes shown one after another, the first kind of change (handed on as the cause of a
// death) with its cause pair, and the delays of the lines and pop-ups.
#pragma once

#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace sorvane::battle::logic {

struct hp_change_t {
  double max_hp = std::numeric_limits<double>::quiet_NaN();  // NaN until read
  std::int32_t total = 0;
  std::vector<std::int32_t> deltas;
  std::int32_t kind = -1;  // -1: none yet
  std::pair<std::int32_t, std::int32_t> cause{0, 0};
  double delay = 0.0;
  double delay2 = 0.0;
};

}  // namespace sorvane::battle::logic
