// The building blocks of the AI's candidate lists: the dispatch from an effect row's type to its
// usefulness check and the collectors over the rows of one action, the skill-list filters, the
// target choice by three keys, the random shuffle with its exact draw, and the small list
// operations around them.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "battle/actions/effect_record.h"
#include "battle/ai/ai_checks.h"
#include "battle/logic/records.h"
#include "battle/unit/unit.h"
#include "data/records.h"
#include "stratum/grid.h"

namespace sorvane::battle::unit {
class unit_t;
class valet_unit_t;
class enemy_unit_t;
}  // namespace sorvane::battle::unit

namespace sorvane::battle::logic {

// The memos of one evaluation, one per effect row (by its place in the action's rows).
using memo_map_t = std::map<std::size_t, check_memo_t>;

// Whether the AI judges a row at all: flags82 bit 0x20 clear and flags81 bit 0x10 set.
bool ai_judges(const effect_record_t& record);
// The usefulness check of a row's effect type; empty for a type the AI does not judge.
usefulness_check_t ai_check_of(const effect_record_t& record);

// The type's check over the direction entries (or the one target); false for a row not judged.
bool ai_effect_check(unit::unit_t& acting, std::vector<direction_entry_t>& entries, const effect_record_t& record,
                     check_memo_t& memo, veto_set_t& vetoes);
bool ai_effect_check_single(unit::unit_t& acting, target_slot_t& slot, const effect_record_t& record,
                            check_memo_t& memo, veto_set_t& vetoes);

// Every row of an action through the dispatch; the vetoed directions then count nothing (or the
// single target is not usable). True when any row's dispatch answered true.
bool ai_collect_effect_checks(const std::vector<effect_record_t>& records, memo_map_t& memos, unit::unit_t& acting,
                              std::vector<direction_entry_t>& entries);
bool ai_collect_effect_checks_single(const std::vector<effect_record_t>& records, memo_map_t& memos,
                                     unit::unit_t& acting, target_slot_t& slot);

// Skill-list filters (the btSkill table is loaded first when still pending).
using skill_items_t = std::vector<unit::skill_item_t>;
// The first entry the AI may not use: no skill, no btSkill row, or a first row without flags80
// bit 0x20 or with flags77 bit 2.
skill_items_t::const_iterator find_skill_not_ai_usable(const skill_items_t& items);
// The first entry without a skill or without a btSkill row.
skill_items_t::const_iterator find_unknown_skill(const skill_items_t& items);
// The first entry whose skill has a row of effect type 2.
skill_items_t::const_iterator find_attack_skill(const skill_items_t& items);
// Keeps, in order, the entries whose skill has no row of effect type 2 (and those without a skill).
void drop_attack_skills(skill_items_t& items);

// The unit chosen by three keys: passing the preference test first, then lying in the given
// direction from the point, then the smaller area distance to the given area; ties keep the earlier.
using unit_test_t = std::function<bool(const unit::unit_t&)>;
unit::unit_t* choose_target(const std::vector<unit::unit_t*>& units, const unit_test_t& preferred,
                            horizontal_t<float> point, int direction, const stratum::cell_rect_t& area);
// The id whose first occurrence in the queue is latest (absent: past the end); ties keep the earlier.
std::int32_t latest_in_queue(const std::vector<std::int32_t>& ids, const std::deque<std::int32_t>& queue);
// Keeps the direction entries whose count is above 0.
void drop_unscored_candidates(std::vector<direction_entry_t>& entries);
// The first direction entry with candidates.
std::vector<direction_entry_t>::iterator find_candidate_with_cells(std::vector<direction_entry_t>& entries);
// Whether the id is in the ascending list.
bool is_listed(const std::vector<std::int32_t>& sorted_ids, std::int32_t id);

// A uniform value in [0, n) from the stream: n = 1 draws nothing; otherwise steps are drawn until one
// is not in the incomplete top range.
std::uint32_t ai_uniform_below(stream64_t& stream, std::uint32_t n);
// The standard shuffle on the stream: for i from 1 to n - 1, swap i with a uniform j in [0, i].
template <typename RandomIt>
void ai_shuffle(RandomIt first, RandomIt last, stream64_t& stream) {
  const auto n = static_cast<std::size_t>(last - first);
  for (std::size_t i = 1; i < n; ++i) {
    const std::size_t j = ai_uniform_below(stream, static_cast<std::uint32_t>(i + 1));
    if (j != i) std::iter_swap(first + static_cast<std::ptrdiff_t>(i), first + static_cast<std::ptrdiff_t>(j));
  }
}
template <typename T>
void ai_shuffle(std::vector<T>& range, stream64_t& stream) {
  ai_shuffle(range.begin(), range.end(), stream);
}

// The first unit of the list (nulls skipped) for which a passive-116 entry of the asking unit names
// the id and accepts the unit's conditions (its key0 absent from them, or present when its key2 is
// not 0); the cells of its area are appended row by row. The found unit (null for none).
unit::unit_t* collect_cells_of_first_passive116_unit(const std::vector<unit::unit_t*>& units, unit::unit_t& asking,
                                                     std::int32_t id, std::vector<horizontal_t<int>>& cells);

// A set of cells in row order (y, then x).
using cell_set_t = std::set<horizontal_t<int>, bool (*)(const horizontal_t<int>&, const horizontal_t<int>&)>;
cell_set_t make_cell_set();
// The cells of the area of the first unit that passes the test, inserted into the set; the found
// unit (null for none).
unit::unit_t* collect_cells_of_first_matching_unit(const std::vector<unit::unit_t*>& units, const unit_test_t& test,
                                                   cell_set_t& cells);

std::shared_ptr<unit::valet_unit_t> as_valet(const std::shared_ptr<unit::unit_t>& unit);
std::shared_ptr<unit::enemy_unit_t> as_enemy(const std::shared_ptr<unit::unit_t>& unit);

}  // namespace sorvane::battle::logic
