// Lifting units off the grid, their saved places, and the note of visible traps.
#include "battle/logic/unit_lift.h"

#include <set>

#include "battle/logic/records.h"
#include "battle/unit/lower.h"
#include "battle/unit/unit.h"

namespace sorvane::battle::logic {

unit_place_t save_unit_place(const unit::unit_t& unit) { return {unit.dir, {unit.x, unit.z}}; }

void restore_unit_place(unit::unit_t& unit, const unit_place_t& saved) {
  unit.dir = saved.facing;
  unit.x = saved.corner.x;
  unit.z = saved.corner.y;
}

void lifted_units_t::restore() {
  for (auto& [key, entry] : places_) {
    // A unit destroyed while lifted no longer locks and is skipped. Clearing the map afterwards
    // makes a second call, such as the destructor's, do nothing.
    if (const auto unit = entry.first.lock()) {
      unit->x = entry.second.x;
      unit->z = entry.second.y;
    }
  }
  places_.clear();
}

bool lifted_units_t::holds(const unit::unit_t& unit) const { return places_.count(&unit) != 0; }

void lift_off_grid(lifted_units_t& lifted, unit::unit_t& unit) {
  // The first entry wins. A unit lifted from (4, 7) already stands at (-1, -1) when lifted again,
  // and saving that would lose its real cell. The weak handle keeps the set from prolonging the
  // unit's life.
  const bool inserted =
      lifted.places_.emplace(&unit, std::make_pair(unit.weak_unit(), horizontal_t<int>{unit.x, unit.z})).second;
  if (!inserted) return;
  unit.x = -1;
  unit.z = -1;
}

bool note_visible_trap(pc_t& player, const unit::lower_t& object) {
  const auto* trap = dynamic_cast<const unit::ltrap_t*>(&object);
  if (trap == nullptr || trap->ext) return false;
  if (!player.pending_seen_ids) player.pending_seen_ids = std::make_unique<std::set<std::int32_t>>();
  // The set holds ids, so a trap seen again in a later search is kept once.
  player.pending_seen_ids->insert(trap->id());
  return false;
}

}  // namespace sorvane::battle::logic
