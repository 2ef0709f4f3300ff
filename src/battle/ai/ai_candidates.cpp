// The AI's candidate building blocks: the effect-type dispatch to the usefulness checks, the
// collectors over an action's rows, the skill filters, the target choice and the shuffle's draw.
#include "battle/ai/ai_candidates.h"

#include <algorithm>
#include <limits>

#include "battle/actions/attack.h"
#include "battle/actions/condition_effects.h"
#include "battle/actions/detection_effects.h"
#include "battle/actions/gauge_effects.h"
#include "battle/actions/level_effects.h"
#include "battle/actions/movement_effects.h"
#include "battle/actions/summon_effects.h"
#include "battle/actions/theft_effects.h"
#include "battle/actions/warp_effects.h"
#include "battle/logic/area_distances.h"
#include "battle/logic/orderings.h"
#include "battle/logic/rule_predicates.h"
#include "battle/logic/targets.h"
#include "battle/logic/unit_queries.h"
#include "battle/logic/unit_sides.h"
#include "battle/unit/enemy_unit.h"
#include "battle/unit/valet_unit.h"
#include "data/record_table.h"
#include "data/record_tables.h"

namespace sorvane::battle::logic {
namespace {

// Decides which effect rows, skills and targets the AI may consider. An action's rows go one by
// one through ai_check_of, which maps the effect type to a usefulness check, and the check then
// runs over direction entries or a single target slot. Memos are kept per row, while vetoes are
// gathered across the rows and applied after the last one. The skill filters read the skill table
// and load it first if it is pending. The remaining helpers pick units, queue ids and cells,
// mostly by taking the first or best match in list order.
constexpr std::int32_t attack_type = 2;
constexpr std::int32_t steal_type = 37;

using plain_check_t = check_result (*)(unit::unit_t&, unit::unit_t&, const effect_record_t&);

// A check that ignores the earlier answer.
usefulness_check_t plain(plain_check_t check) {
  // The function pointer is captured by value, so the wrapper can outlive this call. The fourth
  // argument is accepted only to fit the common signature.
  return [check](unit::unit_t& acting, unit::unit_t& candidate, const effect_record_t& record, std::int32_t) {
    return check(acting, candidate, record);
  };
}

// The btSkill rows of one id, in table order.
std::pair<const std::uint8_t*, const std::uint8_t*> skill_rows(std::int32_t id) {
  // An id without rows gives two equal pointers, so loops over the result simply do not run.
  return data::record_table(data::table_id::skill).equal_range(id);
}

bool has_attack_row(std::int32_t id) {
  const auto [first, last] = skill_rows(id);
  // Rows are raw bytes, so the loop must advance by the table's record size to reach the next row.
  const std::size_t size = data::record_table(data::table_id::skill).record_size();
  // A skill may have several rows and an attack row may stand anywhere among them, so the search
  // does not stop at the first.
  for (const std::uint8_t* row = first; row != last; row += size)
    if (data::skill_record_t(row).kind() == attack_type) return true;
  return false;
}

bool known_skill(const unit::skill_item_t& item) {
  // Id 0 means no skill and is rejected before the table is searched.
  return item.entry.skill != 0 && data::find_skill_record_by_id(item.entry.skill);
}

void load_skills() {
  data::record_table_t& table = data::record_table(data::table_id::skill);
  // Filters call this before their search because the row lookups do not load the table
  // themselves.
  if (table.pending()) table.load();
}

}  // namespace

bool ai_judges(const effect_record_t& record) {
  // Both bits must agree: a row with 0x10 set in flags81 is still refused once 0x20 is set in
  // flags82.
  return (record.flags(82) & 0x20u) == 0 && (record.flags(81) & 0x10u) != 0;
}

usefulness_check_t ai_check_of(const effect_record_t& record) {
  // An unlisted type gives an empty function, and calling that would throw, so callers must test
  // the result first. A new effect type is ignored by the AI until it has a case here.
  switch (record.type()) {
    case 2:
      return plain(attack_t::check_attack);
    case 3:
      return plain(check_repair);
    case 4:
      return plain(check_condition);
    case 5:
      return plain(check_refresh);
    case 7:
      return plain(check_warp);
    case 9:
      return plain(check_curse);
    case 16:
      // This check takes the candidate by pointer, so it needs its own wrapper instead of plain.
      return [](unit::unit_t& acting, unit::unit_t& candidate, const effect_record_t& row, std::int32_t) {
        return check_detector(acting, &candidate, row);
      };
    case 21:
      return plain(check_knockback);
    case 22:
      return plain(check_combine);
    case 23:
      return plain(check_oust);
    case 29:
      return plain(check_forget_item);
    case 31:
      return plain(check_alert);
    case 32:
      return plain(check_drop_items);
    case 37:
      // Types 37, 62 and 65 are returned without plain, so their checks receive the fourth
      // argument, the earlier answer.
      return check_steal;
    case 41:
      return plain(check_e_summon);
    case 49:
      return plain(check_swap);
    case 52:
      return plain(check_dealert);
    case 56:
      return plain(check_loss);
    case 59:
      return plain(check_add_trap);
    case 61:
      return plain(check_copy_conditions);
    case 62:
      return check_take;
    case 63:
      return plain(check_add_trap_fr);
    case 65:
      return check_usage_rate;
    default:
      return {};
  }
}

bool ai_effect_check(unit::unit_t& acting, std::vector<direction_entry_t>& entries, const effect_record_t& record,
                     check_memo_t& memo, veto_set_t& vetoes) {
  if (!ai_judges(record)) return false;
  const usefulness_check_t check = ai_check_of(record);
  if (!check) return false;
  // Only a steal by a unit with bit 0x2 in its enemy flags asks for the shuffle; other rows pass
  // false.
  const bool shuffle = record.type() == steal_type && (enemy_flags(acting) & 0x2u) != 0;
  return check_directions(acting, entries, record, memo, check, &vetoes, shuffle);
}

bool ai_effect_check_single(unit::unit_t& acting, target_slot_t& slot, const effect_record_t& record,
                            check_memo_t& memo, veto_set_t& vetoes) {
  if (!ai_judges(record)) return false;
  const usefulness_check_t check = ai_check_of(record);
  if (!check) return false;
  // With a single target there is no order of directions to vary, so no shuffle is passed.
  return check_single_target(acting, slot, record, memo, check, &vetoes);
}

bool ai_collect_effect_checks(const std::vector<effect_record_t>& records, memo_map_t& memos, unit::unit_t& acting,
                              std::vector<direction_entry_t>& entries) {
  veto_set_t vetoes;
  bool any = false;
  for (std::size_t i = 0; i < records.size(); ++i) {
    // Empty rows are skipped but still use up their index, so each memo stays tied to its row's
    // place in the list.
    if (!records[i]) continue;
    if (ai_effect_check(acting, entries, records[i], memos[i], vetoes)) any = true;
  }
  // Vetoes wait until every row has run, since a later row could otherwise count a vetoed
  // direction again. Entries without candidates keep their count, and the answer stays true even
  // if all usable directions were vetoed.
  for (const int vetoed : vetoes)
    for (direction_entry_t& entry : entries)
      if (entry.direction == vetoed && !entry.candidates.empty()) entry.count = 0;
  return any;
}

bool ai_collect_effect_checks_single(const std::vector<effect_record_t>& records, memo_map_t& memos,
                                     unit::unit_t& acting, target_slot_t& slot) {
  veto_set_t vetoes;
  bool any = false;
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (!records[i]) continue;
    if (ai_effect_check_single(acting, slot, records[i], memos[i], vetoes)) any = true;
  }
  // One veto from any row is enough here, whatever the other rows answered.
  if (!vetoes.empty()) slot.usable = false;
  return any;
}

skill_items_t::const_iterator find_skill_not_ai_usable(const skill_items_t& items) {
  load_skills();
  // The end iterator means that every entry may be considered. The result points into the caller's
  // list and is lost when that list changes.
  return std::find_if_not(items.begin(), items.end(), ai_may_consider);
}

skill_items_t::const_iterator find_unknown_skill(const skill_items_t& items) {
  load_skills();
  return std::find_if(items.begin(), items.end(), [](const unit::skill_item_t& item) { return !known_skill(item); });
}

skill_items_t::const_iterator find_attack_skill(const skill_items_t& items) {
  load_skills();
  return std::find_if(items.begin(), items.end(), [](const unit::skill_item_t& item) {
    // Entries without a skill are passed over before the table lookup, so they don't count as
    // attacks.
    return item.entry.skill != 0 && has_attack_row(item.entry.skill);
  });
}

void drop_attack_skills(skill_items_t& items) {
  load_skills();
  // The kept entries move forward in order and the tail is erased, which invalidates iterators
  // obtained from the finders above.
  items.erase(std::remove_if(items.begin(), items.end(),
                             [](const unit::skill_item_t& item) {
                               return item.entry.skill != 0 && has_attack_row(item.entry.skill);
                             }),
              items.end());
}

unit::unit_t* choose_target(const std::vector<unit::unit_t*>& units, const unit_test_t& preferred,
                            horizontal_t<float> point, int direction, const stratum::cell_rect_t& area) {
  // The defaulted comparison goes through the members in the order they are declared, so that
  // order is the priority of the keys and must not be changed casually. Smaller is better in each.
  struct key_t {
    int preference;
    int off_direction;
    int distance;
    auto operator<=>(const key_t&) const = default;
  };
  unit::unit_t* chosen = nullptr;
  key_t best{};
  for (unit::unit_t* unit : units) {
    if (unit == nullptr) continue;
    const horizontal_t<float> centre = area_centre(unit->area());
    // A preferred unit off the direction at distance 9 has key (0, 1, 9) and beats an unpreferred
    // one in the direction at distance 1, key (1, 0, 1). Without a preference test every unit gets
    // 1, and the other keys decide.
    const key_t key{preferred && preferred(*unit) ? 0 : 1,
                    stratum::dir_from_vector({centre.x - point.x, centre.y - point.y}) == direction ? 0 : 1,
                    area_distance(area, unit->area())};
    // The strict comparison lets an equal key lose to the unit found earlier. With no units, or
    // only nulls, the result is null.
    if (chosen == nullptr || key < best) {
      chosen = unit;
      best = key;
    }
  }
  return chosen;
}

std::int32_t latest_in_queue(const std::vector<std::int32_t>& ids, const std::deque<std::int32_t>& queue) {
  std::int32_t chosen = 0;
  std::size_t latest = 0;
  bool any = false;
  for (const std::int32_t id : ids) {
    // For the queue 7, 4, 9, 4 the id 4 is at position 1 and 9 at position 2, so 9 wins; an absent
    // id gets 4, the queue's length, and beats both.
    const auto at = static_cast<std::size_t>(std::find(queue.begin(), queue.end(), id) - queue.begin());
    // The flag is needed because a first id at position 0 is not greater than the starting value.
    // An empty id list gives 0.
    if (!any || at > latest) {
      chosen = id;
      latest = at;
      any = true;
    }
  }
  return chosen;
}

void drop_unscored_candidates(std::vector<direction_entry_t>& entries) {
  // Directions set to 0 by a veto drop out here together with those that scored nothing.
  entries.erase(std::remove_if(entries.begin(), entries.end(), [](const direction_entry_t& e) { return e.count <= 0; }),
                entries.end());
}

std::vector<direction_entry_t>::iterator find_candidate_with_cells(std::vector<direction_entry_t>& entries) {
  return std::find_if(entries.begin(), entries.end(), [](const direction_entry_t& e) { return !e.candidates.empty(); });
}

bool is_listed(const std::vector<std::int32_t>& sorted_ids, std::int32_t id) {
  // A list that is not in ascending order can give a wrong answer without any error.
  return std::binary_search(sorted_ids.begin(), sorted_ids.end(), id);
}

std::uint32_t ai_uniform_below(stream64_t& stream, std::uint32_t n) {
  // Both 0 and 1 give 0 without a draw, so the stream stays where it was; an extra draw would
  // shift later results.
  if (n <= 1) return 0;
  return stream.uniform_below(n);
}

unit::unit_t* collect_cells_of_first_passive116_unit(const std::vector<unit::unit_t*>& units, unit::unit_t& asking,
                                                     std::int32_t id, std::vector<horizontal_t<int>>& cells) {
  for (unit::unit_t* unit : units) {
    // The passives examined are those of the asking unit; the listed unit only supplies the
    // conditions they are tested against.
    if (unit == nullptr || !asking.any_passive(116, key1_with_condition(id, *unit))) continue;
    const std::vector<horizontal_t<int>> covered = area_cells(unit->area());
    // Cells already in the list are kept and repeats are not removed, unlike in the set version
    // below.
    cells.insert(cells.end(), covered.begin(), covered.end());
    return unit;
  }
  return nullptr;
}

// The set's comparison is a plain function pointer, which a default-constructed cell_set_t would
// leave null, so sets should be made through this function.
cell_set_t make_cell_set() { return cell_set_t(row_less); }

unit::unit_t* collect_cells_of_first_matching_unit(const std::vector<unit::unit_t*>& units, const unit_test_t& test,
                                                   cell_set_t& cells) {
  for (unit::unit_t* unit : units) {
    // The test is called without checking that it holds a function, so an empty one would throw
    // here, while choose_target accepts one.
    if (unit == nullptr || !test(*unit)) continue;
    const std::vector<horizontal_t<int>> covered = area_cells(unit->area());
    cells.insert(covered.begin(), covered.end());
    return unit;
  }
  return nullptr;
}

std::shared_ptr<unit::valet_unit_t> as_valet(const std::shared_ptr<unit::unit_t>& unit) {
  // A null pointer or a unit of another type gives null, so callers must test the result; a match
  // shares ownership with the original.
  return std::dynamic_pointer_cast<unit::valet_unit_t>(unit);
}

std::shared_ptr<unit::enemy_unit_t> as_enemy(const std::shared_ptr<unit::unit_t>& unit) {
  return std::dynamic_pointer_cast<unit::enemy_unit_t>(unit);
}

}  // namespace sorvane::battle::logic
