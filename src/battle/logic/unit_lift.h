// Taking units off the floor grid for the length of a computation and putting them back: a unit's
// place (facing and first cell) saved and written back, and a set of lifted units whose cells count
// as free while they are lifted; and the search predicate by which a unit notes the visible traps of
// an area in the player's record.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "stratum/grid.h"

namespace sorvane::battle::unit {
class unit_t;
class lower_t;
}  // namespace sorvane::battle::unit
namespace sorvane::battle::logic {
class pc_t;
}

namespace sorvane::battle::logic {

// A unit's facing and first cell.
struct unit_place_t {
  std::int32_t facing = 0;
  horizontal_t<int> corner{0, 0};
};

unit_place_t save_unit_place(const unit::unit_t& unit);
// Writes the facing and the first cell back; the far corner follows from the size.
void restore_unit_place(unit::unit_t& unit, const unit_place_t& saved);

// Units lifted off the grid, each with the first cell it stood on. Lifting puts a unit's first cell
// at (-1, -1), so that its area lies off the floor and its cells count as free. Destroying the set
// puts every unit still lifted back.
class lifted_units_t {
 public:
  lifted_units_t() = default;
  ~lifted_units_t() { restore(); }
  lifted_units_t(const lifted_units_t&) = delete;
  lifted_units_t& operator=(const lifted_units_t&) = delete;

  // Puts every lifted unit that still lives back on its first cell, and forgets them.
  void restore();
  bool holds(const unit::unit_t& unit) const;

 private:
  friend void lift_off_grid(lifted_units_t& lifted, unit::unit_t& unit);
  std::map<const unit::unit_t*, std::pair<std::weak_ptr<unit::unit_t>, horizontal_t<int>>> places_;
};

// Lifts the unit into the set; a unit already in the set stays where the first lift put it.
void lift_off_grid(lifted_units_t& lifted, unit::unit_t& unit);

// Search predicate over the floor objects of an area: a trap whose hidden flag is clear joins the set
// of traps the player's record knows (made on first use). Always false, so that a search visits every
// object.
bool note_visible_trap(pc_t& player, const unit::lower_t& object);

}  // namespace sorvane::battle::logic
