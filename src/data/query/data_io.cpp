/*
 * Answers the query interface from the saved player records, variables and item lists, and applies
 * item changes to them. Questions read the lists through peek, while changes go through
 * get_mutable. status builds its totals from base_status, status_modifiers and the equipment sum,
 * and active_player supplies the unit id for stats, skills and equipping. The changes do not
 * repeat the full test of the matching can_ question, so that question comes first.
 */
#include "data/query/data_io.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "data/bt_config.h"
#include "data/deviltry.h"
#include "data/items/item_lists.h"
#include "data/items/item_names.h"
#include "data/items/item_prices.h"
#include "data/items/passive_index.h"
#include "data/levels.h"
#include "data/record_tables.h"
#include "data/state/game_variables.h"
#include "data/state/player_records.h"
#include "data/stats/unit_stats.h"

namespace sorvane::data {
namespace {

constexpr std::int32_t refining_effect = 14;
constexpr std::int32_t appending_effect = 15;

// The saved status, or the defaults when no record exists (reading never creates one).
const status_value_t& saved_status() {
  static const status_value_t defaults;
  return has_status() ? status().get() : defaults;
}

std::int32_t use_class(const unit_record_t& record) {
  return record.at<std::int32_t>(field_offset(unit_record_t::fields, "param_switch"));
}

std::int32_t effect_type(std::int32_t id) {
  const skill_record_t skill = find_skill_record_by_id(id);
  // The item's own id serves as the skill id. INT_MIN equals neither effect constant, so an item
  // without a skill record fails the effect tests below.
  return skill ? skill.kind() : INT_MIN;
}

bool in_list(lazy_items_t* list, std::size_t index) { return list != nullptr && index < list->peek().items.size(); }

const item_t* belonging(std::size_t index) {
  const auto& items = belongings().peek().items;
  // The pointer aims into the list, so callers are done with it before they call get_mutable.
  return index < items.size() ? &items[index] : nullptr;
}

int truncate(double v) {
  // The negated test also sends NaN to INT_MIN; casting NaN or an out-of-range double to int is
  // undefined. Inside the range the fraction is cut toward zero: 3.9 gives 3 and -3.9 gives -3.
  if (!(v > -2147483648.0)) return INT_MIN;
  if (v >= 2147483647.0) return INT_MAX;
  return static_cast<int>(v);
}

}  // namespace

std::int32_t io_t::active_player() { return get_variable(var::active_player); }

camp::io_t::hp_t io_t::hp() {
  const double v = std::max(saved_status().hp, 0.0);
  return {v, v};
}

camp::io_t::mp_t io_t::mp() {
  // Floored at 0 first because std::clamp needs a lower bound that is not above the upper one.
  // With max_mp 20, a saved 30 reads as 20.
  const std::int32_t limit = std::max(get_variable(var::max_mp), 0);
  const std::int32_t v = std::clamp(saved_status().mp, 0, limit);
  return {v, v};
}

camp::io_t::level_info_t io_t::level_info() {
  level_info_t info;
  const player_record_t& record = player_record();
  info.unit = active_player();
  info.level = record.level;
  info.best_level = record.best_level;
  if (record.level >= battle::bt_config_int(5, 1)) return info;
  info.exp = record.exp;
  // Widened to 64 bits so the subtraction cannot overflow. A threshold of 500 with 420 exp needs
  // 80; with 510 exp the -10 is raised to 1.
  const std::int64_t needed = static_cast<std::int64_t>(level_exp(record.level + 1)) - record.exp;
  info.needed = static_cast<std::int32_t>(std::clamp<std::int64_t>(needed, 1, INT_MAX));
  return info;
}

std::array<double, 4>& io_t::base_status(std::array<double, 4>& out) {
  out = {};
  const std::int32_t id = active_player();
  // Id 0 skips the lookup; with no record the four values stay zero.
  const unit_record_t unit = id == 0 ? unit_record_t{} : find_unit_record(id);
  if (unit) out = unit_base_stats(player_record().level, false, false, false, unit);
  return out;
}

std::array<double, 4>& io_t::status_modifiers(std::array<double, 4>& out, const std::array<double, 4>& base) {
  out = {};
  passive_counts_t counts;
  stat_passive_counts(counts);
  for (const auto& [data, n] : counts) {
    const passive_record_t r(data);
    const std::int32_t s = r.param(0);
    if (s < 0 || s > 3) continue;
    // Scales with the count n: mul 0.1 and add 5 on a base of 200, counted twice, give (20 + 5) *
    // 2 = 50.
    out[static_cast<std::size_t>(s)] +=
        (static_cast<double>(r.mul()) * base[static_cast<std::size_t>(s)] + r.add()) * n;
  }
  return out;
}

camp::io_t::status_view_t& io_t::status(status_view_t& out, const item_t* trial, bool trial_in_hand,
                                        std::int32_t colour) {
  out = {};
  const std::int32_t unit = active_player();
  stats4_t base;
  base_status(base);
  stats4_t mods;
  // Modifiers are taken from base before equipment is added, so mul() does not scale the equipment
  // sum. The same mods go into both totals, which leaves the difference to the trial item.
  status_modifiers(mods, base);
  const item_list_t& list = belongings().peek();
  const stats4_t total = add_stats4(add_stats4(base, sum_equipment_stats(base, unit, list, nullptr, true)), mods);
  for (std::size_t i = 0; i < 4; ++i) out.current[i] = truncate(total[i]);
  if (trial != nullptr) {
    const stats4_t with =
        add_stats4(add_stats4(base, sum_equipment_stats(base, unit, list, trial, trial_in_hand)), mods);
    // Both totals are truncated before subtracting, so current plus difference equals the
    // truncated new total: going from 10.6 to 12.4 gives 12 - 10 = 2, where truncating 1.8 would
    // give 1.
    for (std::size_t i = 0; i < 4; ++i) out.difference[i] = truncate(with[i]) - out.current[i];
  }
  // Zero switches the marking off below, so names stay unmarked unless an equipment trial is in
  // hand.
  if (trial == nullptr || !trial_in_hand || !trial->is_equipment()) colour = 0;
  for (const item_t& element : list.items) {
    if (!element.is_equipment() || !element.record() || element.wearer() != unit) continue;
    const std::int32_t kind = element.record().kind();
    // Kinds 7 to 9 map to names[0] to names[2]; the check keeps the index in range, and a later
    // element of the same kind overwrites an earlier one.
    if (kind < 7 || kind > 9) continue;
    text_t& text = out.names[static_cast<std::size_t>(kind - 7)];
    // Marks a worn item that shares the trial's id and shows the trial's refinement in the tag:
    // colour 0xff8000 with refinement 3 appends " [ff8000]+3[]".
    if (colour != 0 && trial != nullptr && trial->id() == element.id()) {
      char tag[48];
      const auto c = static_cast<std::uint32_t>(colour);
      std::snprintf(tag, sizeof tag, " [%02x%02x%02x]%+d[]", (c >> 16) & 0xFFu, (c >> 8) & 0xFFu, c & 0xFFu,
                    trial->refinement());
      const text_t name = name_parts_with(element, true, false);
      text = text_t::create(std::string(name.empty() ? "" : name.view()) + tag);
    } else {
      text = name_parts_with(element, true, true);
    }
  }
  return out;
}

camp::io_t::gauge_t io_t::valet_points(std::int32_t valet) {
  if (valet == 0) return {};
  const unit_record_t unit = find_unit_record(valet);
  if (!unit) return {};
  // Read as 16 bits and used for both members; valet 0 or an unknown id has already given 0 and 0.
  const std::int32_t v = unit.at<std::int16_t>(field_offset(unit_record_t::fields, "gauge"));
  return {v, v};
}

std::vector<std::int32_t> io_t::player_skills() {
  std::vector<std::int32_t> ids;
  // Uses best_level, so a player at level 5 with a best_level of 9 gets the list for 9.
  for (const skill_ref_t& ref : youriki_skills_at(active_player(), player_record().best_level)) {
    ids.push_back(read_skill_entry(ref.entry).skill);
  }
  return ids;
}

std::vector<skill_ref_t> io_t::deviltry() {
  const auto info = deviltry_info(static_cast<int>(party().size()), static_cast<int>(valets().size()));
  return info ? info->skills : std::vector<skill_ref_t>{};
}

bool io_t::can_take_item(const item_t* item) {
  if (item == nullptr || (item->is_equipment() && item->wearer() != 0)) return false;
  return can_add(belongings().peek(), *item) == list_code::accepted;
}

camp::io_t::result_id io_t::take_item(const item_t* item) {
  if (item == nullptr) return not_possible;
  add_item(belongings().get_mutable(), *item);
  return done_close;
}

bool io_t::can_remove_item(lazy_items_t* list, std::size_t index) {
  return in_list(list, index) && !is_worn_cursed(list->peek().items[index]);
}

camp::io_t::change_t& io_t::remove_item(change_t& out, lazy_items_t* list, std::size_t index, std::int32_t count) {
  // Set first so the early return reports a refusal with nothing removed. A worn cursed item is
  // not tested for here; can_remove_item does that.
  out = {not_possible, 0};
  if (!in_list(list, index)) return out;
  // The count is compared as unsigned: a negative one asks for more pieces than any element holds,
  // so the whole element goes.
  const std::int32_t asked = count < 0 ? INT_MAX : count;
  out = {done_close, erase_units(list->get_mutable(), index, asked)};
  return out;
}

bool io_t::can_refine(lazy_items_t* list, std::size_t index, std::int32_t delta) {
  if (!in_list(list, index)) return false;
  const item_t& element = list->peek().items[index];
  if (!element.record() || !element.record().is_equipment()) return false;
  const int cap = refine_level_cap();
  const std::int32_t level = element.is_equipment() ? element.refinement() : 0;
  // With a cap of 10, level 10 refuses +1 and allows -1. A delta of 0 is judged against the upper
  // end.
  return delta < 0 ? level > -cap : level < cap;
}

camp::io_t::change_t& io_t::refine(change_t& out, lazy_items_t* list, std::size_t index, std::int32_t delta) {
  if (delta == 0) return out = {not_possible, 0};
  // The refinement word of any other item holds its real value.
  if (!in_list(list, index) || !list->peek().items[index].is_equipment()) return out = {done_close, 0};
  const int cap = refine_level_cap();
  const std::int32_t level = list->peek().items[index].refinement();
  if ((delta < 0 && level > -cap) || (delta > 0 && level < cap)) {
    // Added in 64 bits so a huge delta cannot overflow before the clamp: level 8, delta 5 and cap
    // 10 give 10, and the amount reported is 2.
    const auto next = static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{level} + delta, -cap, cap));
    list->get_mutable().items[index].set_refinement(next);
    return out = {done_close, next - level};
  }
  return out = {done_close, 0};
}

bool io_t::can_move_item(lazy_items_t* to, lazy_items_t* from, std::size_t index) {
  if (to == nullptr || from == nullptr) return false;
  return can_move_from(to->peek(), from->peek(), index) == list_code::accepted;
}

camp::io_t::result_id io_t::move_item(lazy_items_t* to, lazy_items_t* from, std::size_t index, bool all) {
  // in_list covers a null from, so to is the one pointer tested by itself.
  if (to == nullptr || !in_list(from, index)) return not_possible;
  item_list_t& target = to->get_mutable();
  item_list_t& source = from->get_mutable();
  // A whole stack moves while the target takes it, so a nearly full list is never filled past its
  // limit; what does not fit stays where it was.
  if (all)
    move_admitted(target, source, index);
  else
    move_stack(target, source, index, false);
  return done;
}

bool io_t::can_use_item(std::size_t index) {
  const item_t* element = belonging(index);
  if (element == nullptr || !element->record() || element->is_equipment()) return false;
  switch (use_class(element->record())) {
    case 2:
      return true;
    case 3:
      return effect_type(element->id()) == appending_effect;
    case 4: {
      const std::int32_t type = effect_type(element->id());
      return type == appending_effect || type == refining_effect;
    }
    default:
      return false;
  }
}

bool io_t::can_equip(std::size_t index, bool allow_cursed) {
  if (belonging(index) == nullptr) return false;
  const int code = equip_check(belongings().peek(), index, index, active_player());
  // The stuck code is the one refusal that allow_cursed lifts.
  return code == list_code::accepted || (code == list_code::stuck && allow_cursed);
}

bool io_t::can_unequip(std::size_t index, bool allow_cursed) {
  if (belonging(index) == nullptr) return false;
  const int code = unequip_result(belongings().peek(), index);
  if (code == list_code::not_wearable) return false;
  return code != list_code::stuck || allow_cursed;
}

camp::io_t::result_id io_t::use_item(std::size_t index, input_t*, const item_t* before, const item_t* after) {
  const item_t* element = belonging(index);
  if (element == nullptr || !element->record() || element->is_equipment()) return not_possible;
  const std::int32_t cls = use_class(element->record());
  // before and after are tested for presence alone: this function spends the item and does not
  // apply their difference.
  if ((cls != 3 && cls != 4) || before == nullptr || after == nullptr) return not_possible;
  const std::int32_t type = effect_type(element->id());
  if (!(type == appending_effect || (type == refining_effect && cls == 4))) return not_possible;
  item_list_t& list = belongings().get_mutable();
  return erase_one(list, index, false) ? done : done_element_gone;
}

std::int32_t io_t::equip_element(std::size_t index) {
  item_list_t& list = belongings().get_mutable();
  // No index check is made here, so callers pass one that can_equip accepted. The lambda calls
  // through this, so an override of has_ability_107 is the one consulted.
  return data::equip(list, index, active_player(), in_battle(), [this] { return has_ability_107(); });
}

camp::io_t::result_id io_t::equip(std::size_t index, input_t*) {
  // The code from equip_element is dropped, so a curse taking hold does not show in the result.
  equip_element(index);
  return done_close;
}

camp::io_t::result_id io_t::unequip(std::size_t index) {
  if (belonging(index) == nullptr) return not_possible;
  data::unequip(belongings().get_mutable().items[index]);
  return done_close;
}

}  // namespace sorvane::data
