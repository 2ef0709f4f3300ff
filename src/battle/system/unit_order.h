// The two orderings of unit lists that feed the party map: by party place (valets joining the
// party) and by the saved party list of the game data (restoring the player's chosen order). Both
// sorts are stable; a unit outside the saved list keys as 0xFFFFFFFF and keeps its place at the end.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace sorvane::battle::unit {
class unit_t;
}

namespace sorvane::battle {

using unit_list_t = std::vector<std::shared_ptr<unit::unit_t>>;

// The position of the unit's current record id in the saved party list (first occurrence);
// 0xFFFFFFFF for id 0, an empty list or an id not in it.
std::uint32_t saved_party_index(const unit::unit_t& unit);

bool party_place_less(const unit::unit_t& a, const unit::unit_t& b);
bool saved_party_less(const unit::unit_t& a, const unit::unit_t& b);
void sort_by_party_place(unit_list_t& list);
void sort_by_saved_party(unit_list_t& list);
// The first element that is less than the one before it, or the end.
unit_list_t::iterator saved_party_sorted_until(unit_list_t& list);
unit_list_t::iterator saved_party_lower_bound(unit_list_t::iterator first, unit_list_t::iterator last,
                                              const unit::unit_t& unit);
unit_list_t::iterator saved_party_upper_bound(unit_list_t::iterator first, unit_list_t::iterator last,
                                              const unit::unit_t& unit);
// Removes the elements that hold no unit, keeping the order of the others.
void drop_empty(unit_list_t& list);

}  // namespace sorvane::battle
