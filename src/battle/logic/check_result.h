// The AI's answer about a candidate use of an effect: use it, veto it, it gains nothing, or skip it.
#pragma once

namespace sorvane::battle::logic {

enum class check_result : int {
  use = 0,
  veto = 1,
  no_gain = 2,
  skip = 3,
};

}  // namespace sorvane::battle::logic
