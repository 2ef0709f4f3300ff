// The flight of a thrown object, made by the rules engine when a plain attack throws what it holds
// and kept by the action's presentation: where the figure flies from and comes down, how it flies,
// and whether it stays on the floor afterwards.
#pragma once

#include <cstdint>
#include <memory>

#include "battle/act/order.h"
#include "stratum/horizontal.h"

namespace sorvane::battle::act {

struct throw_t {
  gameid::UNIT_ID unit = 0;    // the thrown object's figure
  float distance = 0.0f;       // the length of the throw in cells
  horizontal_t<int> from;      // where the throw starts
  horizontal_t<int> landing;   // where the object comes down
  horizontal_t<int> rest;      // where the figure is placed at the end
  std::shared_ptr<void> held;  // kept until the object left the hand and the flight ended
  float height = 0.0f;         // the height of the arc; 0.01 or less: no arc
  float pace = 0.0f;           // seconds of flight per cell^(2/3)
  double ratio = 1.0;          // handed to the arc command
  std::int32_t vanish = 0;     // 0 stays at rest; 1 gone after a hit, 2 gone without a cell
};

}  // namespace sorvane::battle::act
