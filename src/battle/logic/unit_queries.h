// The small questions the rules engine asks about the units of the floor and its own records:
// which units lie in an area, how many living units each side still has, which record has the
// smallest key or the longest list, which skills an AI may consider, how far a cell is from a
// rectangle's corners, and the battle-reproducible shuffle of weighted entries. Each walks its
// container once and keeps no state.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "core/random/uniform.h"
#include "stratum/grid.h"

namespace sorvane::battle::unit {
class unit_t;
struct skill_item_t;
}  // namespace sorvane::battle::unit
namespace sorvane::data {
class skill_record_t;
}

namespace sorvane::battle::logic {

class log_t;
using unit_ptr = std::shared_ptr<unit::unit_t>;
using unit_map_t = std::map<std::int32_t, unit_ptr>;

// Keeps, in order at the front, the units whose area overlaps the area (an area that only borders
// it does not); the new end.
std::vector<unit_ptr>::iterator keep_units_in_area(std::vector<unit_ptr>& units, const stratum::cell_rect_t& area);
// The first unit whose area overlaps the area; the end when none.
std::vector<unit_ptr>::iterator find_unit_in_area(std::vector<unit_ptr>& units, const stratum::cell_rect_t& area);
// Appends the units whose area overlaps the action's area: with exclude_self, those whose area is not
// exactly the acting unit's; otherwise those whose area the action's range test accepts.
void collect_units_in_action_area(const std::vector<unit_ptr>& units, std::vector<unit_ptr>& out,
                                  const stratum::cell_rect_t& action_area, bool exclude_self,
                                  const unit::unit_t& acting,
                                  const std::function<bool(const unit::unit_t&)>& in_action_range);
// The first unit in key order of a neutral kind (btUnit byte 70 bit 0x02) whose area overlaps.
unit_map_t::const_iterator find_object_in_area(const unit_map_t& units, const stratum::cell_rect_t& area);

// The first living unit in key order whose side word has bit 0x200 set.
unit_map_t::const_iterator find_next_flagged_unit(const unit_map_t& units);

// Living units (HP at least 1) of the player's side (the side word's low byte), of the other sides
// (its second byte), and of the other sides that are not of a neutral kind.
int count_alive_player_side(const unit_map_t& units);
int count_alive_other_sides(const unit_map_t& units);
int count_alive_opponents(const unit_map_t& units);

// A record whose first three fields are ints a, b, c.
struct key3_record_t {
  std::int32_t a = 0;
  std::int32_t b = 0;
  std::int32_t c = 0;
};
// The first record with the smallest (c, b, a), c most significant; the end for an empty range.
const key3_record_t* min_by_key3(const key3_record_t* first, const key3_record_t* last);

// The first element whose list (size_of(element)) has the most entries.
template <class It, class SizeOf>
It max_by_list_size(It first, It last, SizeOf size_of) {
  return std::max_element(first, last, [&](const auto& x, const auto& y) {
    return static_cast<std::size_t>(size_of(x)) < static_cast<std::size_t>(size_of(y));
  });
}

// The position just after the last record whose size (size_of(record)) is the unit's size (the
// 32-bit value at offset 16 of its btUnit record); the front when none matches.
std::int32_t unit_kind_size(const unit::unit_t& unit);
template <class It, class SizeOf>
It find_last_for_size(It first, It last, const unit::unit_t& unit, SizeOf size_of) {
  const std::int32_t size = unit_kind_size(unit);
  const auto found = std::find_if(std::make_reverse_iterator(last), std::make_reverse_iterator(first),
                                  [&](const auto& record) { return size_of(record) == size; });
  return found.base();
}

// Whether the AI may consider a btSkill row: bit 0x20 of byte 80 set and bit 0x02 of byte 77 clear.
bool ai_usable_record(const data::skill_record_t& record);
// Whether the AI may consider the entry of a skill list: it names a skill, the id is in btSkill,
// and the id's first row is one the AI may consider.
bool ai_may_consider(const unit::skill_item_t& entry);
// The remove algorithm from the first entry to drop (found by the caller with the same test):
// keeps the entries the AI may consider; the new end.
std::vector<unit::skill_item_t>::iterator keep_ai_skills(std::vector<unit::skill_item_t>::iterator first,
                                                         std::vector<unit::skill_item_t>::iterator last);

// The smallest number of steps across and along from the cell to the rectangle's four corner
// cells.
int corner_distance(const stratum::cell_rect_t& rect, int x, int y);

// The forward shuffle of the entries: for k = 1 to n - 1, entry k swaps with the source's draw
// below k + 1. The draws are part of the battle's reproducible random sequence.
template <class Entry, class Source>
void shuffle_with(std::vector<Entry>& entries, Source& source) {
  Xorshift::shuffle_with(entries.begin(), entries.end(),
                         [&source](std::uint64_t n) { return source.uniform_below(static_cast<std::uint32_t>(n)); });
}

// A per-unit log record with its defaults, made in one allocation.
std::shared_ptr<log_t> make_log_record();

}  // namespace sorvane::battle::logic
