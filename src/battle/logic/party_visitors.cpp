/*
 * Short walks over a battle's party that share one convention: the callback returns true to end
 * the walk and false to go on to the next member.
 */
#include "battle/logic/party_visitors.h"

#include "battle/system/system.h"
#include "battle/unit/unit.h"

namespace sorvane::battle::logic {

void for_each_living_member(system_t& battle, const std::function<void(unit::unit_t&)>& share) {
  battle.walk_party([&share](unit::unit_t& member) {
    // HP can be fractional, so a member left with 0.4 gets no share.
    if (member.hp() >= 1.0) share(member);
    return false;
  });
}

bool member_at_cell(system_t& battle, horizontal_t<int> cell) {
  return battle.walk_party([cell](unit::unit_t& member) {
    // The far edges are exclusive: x0 = 3 and x1 = 5 hold columns 3 and 4.
    const stratum::cell_rect_t a = member.area();
    return a.x0 <= cell.x && cell.x < a.x1 && a.y0 <= cell.y && cell.y < a.y1;
  });
}

std::shared_ptr<unit::unit_t> first_answering_member(
    system_t& battle, const std::function<std::shared_ptr<unit::unit_t>(unit::unit_t&)>& query) {
  std::shared_ptr<unit::unit_t> found;
  battle.walk_party([&](unit::unit_t& member) {
    // Each visit overwrites the last result, so stopping at the first non-null answer is what
    // preserves it.
    found = query(member);
    return found != nullptr;
  });
  return found;
}

void number_members(system_t& battle, std::int32_t& counter,
                    std::map<std::int32_t, std::shared_ptr<unit::unit_t>>& out) {
  battle.walk_party([&](unit::unit_t& member) {
    // A counter of 4 gives the first member 5 and ends on the last number used.
    out[++counter] = member.shared_unit();
    return false;
  });
}

void member_placements(system_t& battle, std::map<std::int32_t, member_placement_t>& out) {
  battle.walk_party([&out](unit::unit_t& member) {
    // Entries already in the map stay unless a member has the same id.
    out[member.base_record_id()] = {stratum::to_grid_no({member.x, member.z}), member.dir};
    return false;
  });
}

}  // namespace sorvane::battle::logic
