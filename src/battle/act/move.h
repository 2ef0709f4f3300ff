// The order of one unit's step to a neighbouring cell, filled from the unit after its position was
// updated: where it now stands and faces, how fast a unit of its kind walks, its side, and how the
// step is to be shown.
#pragma once

#include <cstdint>

#include "battle/act/order.h"
#include "stratum/horizontal.h"

namespace sorvane::battle::unit {
class unit_t;
}

namespace sorvane::battle::act {

class move_t final : public busiable_t {
 public:
  // hold: not to be sped up by the skip key; regard: the unit the camera follows (0 for none);
  // speed: 0 one step a turn, 1 and 2 for units that take two or three steps in that time.
  move_t(const unit::unit_t& unit, bool hold, gameid::UNIT_ID regard, std::int32_t speed);

  gameid::UNIT_ID unit = 0;
  horizontal_t<int> cell{0, 0};  // the top-left cell of the unit's area
  std::int32_t direction = 0;
  // Seconds per cell: the int at offset 24 of the unit's current record / 30, NaN when it is 0.
  double step_time = 0.0;
  bool is_player = false;
  bool is_valet = false;
  bool hold = false;
  std::int32_t speed = 0;
  gameid::UNIT_ID regard = 0;
};

}  // namespace sorvane::battle::act
