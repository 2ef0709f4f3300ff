// A list of where units stand: each entry the unit, its facing, the first cell of its area, a flag
// that starts clear and whether the unit takes part in a hug (it holds one or is its second member).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace sorvane::battle::unit {
class unit_t;
}

namespace sorvane::battle::logic {

struct unit_placement_entry_t {
  std::shared_ptr<unit::unit_t> unit;
  std::int32_t facing = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool flag = false;
  bool hugged = false;
};
using unit_placement_list_t = std::vector<unit_placement_entry_t>;

// Appends the unit's placement as it stands now.
void push_unit_placement(unit_placement_list_t& list, const std::shared_ptr<unit::unit_t>& unit);

}  // namespace sorvane::battle::logic
