// The cells a range shape reaches on the floor: the offsets placed at the user's area and resolved
// against walls, rooms and the connection to the user, in row order or by distance; and the cells
// of a unit's basic attack.
#pragma once

#include <cstdint>
#include <vector>

#include "battle/logic/range_table.h"
#include "stratum/grid.h"

namespace sorvane::battle {
class system_t;
}
namespace sorvane::battle::unit {
class unit_t;
}
namespace sorvane::data {
class skill_record_t;
}

namespace sorvane::battle::logic {

using cell_list_t = std::vector<horizontal_t<int>>;

cell_list_t resolve_range_cells(const offset_list_t& offsets, const rangeinf_t* entry, const system_t& system,
                                const stratum::cell_rect_t& area);
cell_list_t range_cells(const rangeinf_t* entry, const system_t& system, const stratum::cell_rect_t& area,
                        bool lines_only, int dir);
cell_list_t range_cells_all(const rangeinf_t* entry, const system_t& system, const stratum::cell_rect_t& area,
                            bool lines_only);
// The entry of the area's width, then as above.
cell_list_t range_cells_for_area(const range_key_t& key, const system_t& system, const stratum::cell_rect_t& area,
                                 bool lines_only, int dir);
cell_list_t range_cells_all_for_area(const range_key_t& key, const system_t& system, const stratum::cell_rect_t& area,
                                     bool lines_only);
cell_list_t range_cells_of_unit(const rangeinf_t* entry, const unit::unit_t& unit, bool lines_only, int dir);
cell_list_t line_cells_for_unit(const range_key_t& key, const unit::unit_t& unit, int dir);

// Whether a use of the skill by the user keeps only the lines of its shape.
bool straight_only(const unit::unit_t& user, const data::skill_record_t& skill);
// The cells of the unit's basic attack in one facing, and over all facings.
cell_list_t attack_cells(unit::unit_t& unit, int dir);
cell_list_t attack_cells_all(unit::unit_t& unit);

// The grid numbers of the cells (-1 outside the floor), ascending.
std::vector<stratum::grid_no> cells_to_grid_numbers(const cell_list_t& cells);

}  // namespace sorvane::battle::logic
