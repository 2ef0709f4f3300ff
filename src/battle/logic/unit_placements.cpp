/*
 * Copies a unit's present stand into a list entry, so its later moves leave that entry alone; null
 * adds nothing.
 */
#include "battle/logic/unit_placements.h"

#include "battle/logic/placement.h"
#include "battle/unit/unit.h"

namespace sorvane::battle::logic {

void push_unit_placement(unit_placement_list_t& list, const std::shared_ptr<unit::unit_t>& unit) {
  if (!unit) return;
  const stratum::cell_rect_t area = unit->area();
  list.push_back({unit, unit->dir, area.x0, area.y0, false, in_hug(*unit)});
}

}  // namespace sorvane::battle::logic
