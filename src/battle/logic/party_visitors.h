// The party walks of the effect classes and the settlement: each visits the battle's party members in
// party order through walk_party (members that are gone are skipped).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "stratum/grid.h"

namespace sorvane::battle {
class system_t;
}
namespace sorvane::battle::unit {
class unit_t;
}

namespace sorvane::battle::logic {

// Calls the share (experience, youriki) for every member with HP of at least 1.
void for_each_living_member(system_t& battle, const std::function<void(unit::unit_t&)>& share);
// Whether a member's area holds the cell.
bool member_at_cell(system_t& battle, horizontal_t<int> cell);
// The first member the query answers for, with the query's answer; empty when none answers.
std::shared_ptr<unit::unit_t> first_answering_member(
    system_t& battle, const std::function<std::shared_ptr<unit::unit_t>(unit::unit_t&)>& query);
// Puts every member into the map under the next number after the counter, counting it up.
void number_members(system_t& battle, std::int32_t& counter,
                    std::map<std::int32_t, std::shared_ptr<unit::unit_t>>& out);

// Where a member stands: the grid number of its area's first cell and its facing.
struct member_placement_t {
  stratum::grid_no cell = -1;
  std::int32_t facing = 0;
  friend bool operator==(const member_placement_t&, const member_placement_t&) = default;
};
// Stores every member's placement under its base record id.
void member_placements(system_t& battle, std::map<std::int32_t, member_placement_t>& out);

}  // namespace sorvane::battle::logic
