// The places of the unit records as the timeline parts hand them to the interface: the corner cell
// of a rectangle, a record's entry {unit, cells after the action}, a record's centre (kept in its
// centre cache) and the size of its unit kind.
#pragma once

#include <cstdint>

#include "battle/act/unit_records.h"
#include "battle/services/interface.h"
#include "stratum/grid.h"

namespace sorvane::battle::act {

inline horizontal_t<int> corner_of(const stratum::cell_rect_t& cells) { return {cells.x0, cells.y0}; }

inline Interface::unit_area_t area_after(const pre_unit_t& record) { return {record.unit, record.cells_after}; }

// The centre of the cells before the action, worked out once into the record's cache.
horizontal_t<float> cached_centre(pre_unit_t& record);

// The edge length of the unit kind in cells (offset 16 of its btUnit record); 1 without a record.
std::int32_t unit_size(const detail::pre_unit_t& record);

}  // namespace sorvane::battle::act
