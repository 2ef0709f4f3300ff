/*
 * Turns a unit into an unsigned key, its party place or its index in the saved party list, and
 * compares, sorts and searches unit lists by that key. Units without a place share the highest
 * key, so plain comparison puts them last. The comparisons dereference the list's elements, so
 * empty ones must go through drop_empty first. The binary searches rely on a range already in
 * saved order.
 */
#include "battle/system/unit_order.h"

#include <algorithm>

#include "battle/unit/unit.h"
#include "battle/unit/valet_unit.h"
#include "data/state/containers.h"
#include "data/valets/valets.h"

namespace sorvane::battle {
namespace {

// A valet's place in the party order; other units have none (-1).
std::uint32_t party_place(const unit::unit_t& unit) {
  const auto* valet = dynamic_cast<const unit::valet_unit_t*>(&unit);
  // The cast turns -1 into 0xFFFFFFFF, so a unit that is no valet sorts behind one at place 0 or
  // 7.
  return static_cast<std::uint32_t>(valet != nullptr ? valet->valet : -1);
}

}  // namespace

std::uint32_t saved_party_index(const unit::unit_t& unit) {
  const std::size_t at = data::party_index_of(unit.record_id());
  return at < data::party_size() ? static_cast<std::uint32_t>(at) : 0xFFFFFFFFu;
}

bool party_place_less(const unit::unit_t& a, const unit::unit_t& b) { return party_place(a) < party_place(b); }

bool saved_party_less(const unit::unit_t& a, const unit::unit_t& b) {
  return saved_party_index(a) < saved_party_index(b);
}

void sort_by_party_place(unit_list_t& list) {
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return party_place_less(*a, *b); });
}

void sort_by_saved_party(unit_list_t& list) {
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return saved_party_less(*a, *b); });
}

unit_list_t::iterator saved_party_sorted_until(unit_list_t& list) {
  return std::is_sorted_until(list.begin(), list.end(),
                              [](const auto& a, const auto& b) { return saved_party_less(*a, *b); });
}

unit_list_t::iterator saved_party_lower_bound(unit_list_t::iterator first, unit_list_t::iterator last,
                                              const unit::unit_t& unit) {
  return std::lower_bound(first, last, &unit,
                          [](const auto& element, const unit::unit_t* u) { return saved_party_less(*element, *u); });
}

// With keys 0, 2, 0xFFFFFFFF, 0xFFFFFFFF and a unit outside the saved list, the lower bound is
// position 2 and this one the end.
unit_list_t::iterator saved_party_upper_bound(unit_list_t::iterator first, unit_list_t::iterator last,
                                              const unit::unit_t& unit) {
  return std::upper_bound(first, last, &unit,
                          [](const unit::unit_t* u, const auto& element) { return saved_party_less(*u, *element); });
}

void drop_empty(unit_list_t& list) { list.erase(std::remove(list.begin(), list.end(), nullptr), list.end()); }

}  // namespace sorvane::battle
