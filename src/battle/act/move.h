// The order of one unit's step to a neighbouring cell, filled from the unit after its position was
// updated: where it now stands and faces, how fast a unit of its kind walks, its side, and how the
// step is to be shown. Its presentation times the step so that the units that move in one turn
// arrive together with the player's unit.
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

  // Faces the direction and runs to the cell behind the unit's start of a move, under a skip hold
  // when `hold` is set and with the camera following `regard` when given.
  void execute(run_context_t& context) override;
  // The seconds per cell of distance of this step; a step of the player's unit remembers its kind
  // in the move streak, which the steps of other units read.
  double seconds_per_cell();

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

// +1 after the player's unit stepped diagonally, -1 after an orthogonal step, 0 when no step of
// the player's is remembered; the turn's end may reset it, and a new battle does.
std::int32_t& move_streak();

}  // namespace sorvane::battle::act
