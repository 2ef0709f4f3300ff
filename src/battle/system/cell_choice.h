// Where a new unit or floor object appears when no cell is given: a shuffled list of acceptable
// cells away from the player and from the rooms' exits, and the choice of one that the placement
// rule accepts, preferring the least populated room. One list may serve a whole batch; the caller
// removes the cells it used.
#pragma once

#include <cstdint>
#include <vector>

#include "battle/logic/placement.h"
#include "data/records.h"
#include "stratum/grid.h"

namespace sorvane::battle {

class system_t;

// The placement rule's view of a record; with `restrict_rule` restricted when the record's byte 70
// has bit 1 or it is of kind 3 to 5.
logic::placement_t record_placement(system_t& battle, const data::unit_record_t& record, bool restrict_rule);

// The grid numbers acceptable for a new arrival, shuffled with a copy of rlocate (rlocate itself
// steps once a call). Rooms flag: the cells of the room rectangles; else corridors flag: open
// corridor cells; else every floor cell. Excluded: the rectangle, the player's room (exclude-room
// flag, more than one room) and the 3 x 3 block around every exit. A radius keeps the cells
// outside the player's area grown by the largest radius that still leaves 10 cells. Fewer than 10
// cells give an empty list.
std::vector<stratum::grid_no> candidate_cells(system_t& battle, int radius, bool exclude_room, bool corridors,
                                              bool rooms, const stratum::cell_rect_t* exclusion);

// Fills a missing facing (rlocate) and, when the cell is unset, takes a candidate from the back
// that the placement rule accepts, with probability `balance` (reloc) first among the rooms holding
// the fewest of the record's sort. False, the cell unchanged, when none fits.
bool choose_cell(system_t& battle, const data::unit_record_t& record, horizontal_t<int>& cell, int& facing,
                 const std::vector<stratum::grid_no>& candidates, double balance);

// The facing (3 or 5 for records whose byte 73 has bit 0) and, when unset, a cell from a fresh
// candidate list of room cells.
bool place_new_unit(system_t& battle, const data::unit_record_t& record, horizontal_t<int>& cell, int& facing,
                    int radius, bool exclude_room, double balance);

}  // namespace sorvane::battle
