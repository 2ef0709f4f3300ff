/*
 * Carries out effects that change a unit's level, set or lift curses on worn pieces, identify
 * belongings, and call party units back to their place in the chain. Each is_hit pairs a precheck,
 * which can declare a miss, with a roll, and counts only a result of 0 as a hit. For curses and
 * appraisal a NaN rate selects the form that treats all matching items; otherwise one item is
 * drawn from the dungeon's index stream. The compute methods change the state first and then push
 * its display to the order. Recall needs its targets sorted along the chain beforehand.
 */
#include "battle/actions/level_effects.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "battle/act/action.h"
#include "battle/actions/belongings_lines.h"
#include "battle/actions/floor_marks.h"
#include "battle/logic/departure.h"
#include "battle/logic/dungeon_streams.h"
#include "battle/logic/hold_link.h"
#include "battle/logic/placement.h"
#include "battle/logic/rule_services.h"
#include "battle/logic/unit_sides.h"
#include "battle/system/party_queries.h"
#include "battle/system/system.h"
#include "battle/text/bt_message.h"
#include "battle/unit/party_chain.h"
#include "battle/unit/player_unit.h"
#include "battle/unit/unit.h"
#include "data/items/item_lists.h"
#include "data/state/containers.h"
#include "data/state/dungeon.h"

namespace sorvane::battle::logic {
namespace {

constexpr int index_stream = 6;  // uniform indexes

constexpr std::int32_t text_level_up = 3;
constexpr std::int32_t text_level_down = 4;
constexpr std::int32_t text_stuck = 105;
constexpr std::int32_t text_freed_piece = 106;
constexpr std::int32_t text_freed = 107;
constexpr std::int32_t text_identified = 131;
constexpr std::int32_t text_nothing_stuck = 187;
constexpr std::int32_t text_not_freed = 188;
constexpr std::int32_t text_nothing_unknown = 189;
constexpr std::int32_t text_not_identified = 190;
constexpr std::int32_t text_recalled = 225;
constexpr std::int32_t text_not_recalled = 226;

bool is_player(const unit::unit_t& unit) { return (ally_flags(unit) & 0x1u) != 0; }

// The unit's record leaves it out of the level, item and HP effects (byte 70 bit 1).
bool unaffected(const unit::unit_t& unit) {
  // A unit without a record is not exempt.
  const data::unit_record_t record = unit.record();
  return record && (record.at<std::uint8_t>(70) & 0x02u) != 0;
}

std::string unit_line(std::int32_t message, const unit::unit_t& unit) {
  return bt_message_t(message).fill_unit(unit).to_string().str();
}

std::vector<data::item_t>& belongings() { return data::belongings().get_mutable().items; }
// For tests that change nothing; belongings() is used where an item is about to be edited.
const std::vector<data::item_t>& peek_belongings() { return data::belongings().peek().items; }

// The test against 0 matters for a record id of 0, which would otherwise match pieces nobody
// wears.
bool worn_by(const data::item_t& item, std::int32_t record_id) {
  return item.is_equipment() && item.wearer() != 0 && item.wearer() == record_id;
}

// A uniform index below n from the dungeon record's index stream.
std::size_t draw_index(std::size_t n) {
  // n must be above 0; both callers return before this when their candidate list is empty.
  return Xorshift::xorshift_t<32>::uniform_below_in(data::dungeon().get_mutable().stream(index_stream),
                                                    static_cast<std::uint32_t>(n));
}

// A unit's place along the party chain: the player -1, a party unit its place, everyone else last.
std::int32_t rank_of(const unit::unit_t& unit) {
  // The largest 32-bit value, so units outside the party sort behind the player and the party
  // slots.
  constexpr std::int32_t last = 2147483647;
  if (is_player(unit)) return -1;
  if (ally_flags(unit) == 0 || unit.owner() == nullptr) return last;
  return party_slot_of(*unit.owner(), unit, last);
}

}  // namespace

// Answers 0 for a hit and 1 for a miss. NaN and rates from 1 up always hit and rates from 0 down
// always miss, all without a draw. NaN has to be caught by name, since its comparisons are false
// and it would fall through to the draw. A rate such as 0.3 draws from the stream of the target's
// side.
std::int32_t roll_effect_rate(const action_t& action, const target_t& target) {
  const double rate = action.record.fparam(0);
  if (std::isnan(rate) || rate >= 1.0) return 0;
  if (rate <= 0.0) return 1;
  return stream_chance(target.side == 0 ? dungeon_stream::effect_rate_party : dungeon_stream::effect_rate_other, rate)
             ? 0
             : 1;
}

// Equal ranks compare as not less, so a stable sort leaves such targets in their given order.
bool target_rank_less(const target_t* a, const target_t* b) { return rank_of(a->unit()) < rank_of(b->unit()); }

// Level.

std::int32_t level_t::change_for(const unit::unit_t& unit) const {
  const std::uint32_t enemy = enemy_flags(unit);
  // No enemy flags select param 0, flags with bit 0x2 param 2, other flags param 1. Flags of 3
  // therefore read param 2.
  return record.param(enemy == 0 ? 0 : (enemy & 0x2u) != 0 ? 2 : 1);
}

bool level_t::is_hit(target_t& target) {
  const unit::unit_t& unit = target.unit();
  const auto precheck = [&]() -> std::optional<std::int32_t> {
    const std::int32_t change = change_for(unit);
    // A change that could have no effect is a miss: none at all, a loss at level 1 or below, or a
    // gain at the maximum level. What passes is a sure hit, as the roll below is fixed at 0.
    if (unaffected(unit) || is_player(unit) || change == 0 || (change < 0 && unit.level() <= 1) ||
        (change > 0 && unit.level() >= unit.max_level()))
      return 1;
    return std::nullopt;
  };
  return hit_memo(unit, precheck, [] { return 0; }) == 0;
}

bool level_t::compute(act::subject_t& subject, target_t& target) {
  unit::unit_t& unit = target.unit();
  if (subject.hit <= 1 || unit.hp() < 1.0 || unaffected(unit) || is_player(unit)) return false;
  // Both values must be read before set_level, because the HP gain is worked out from the
  // difference.
  const double base_before = unit.base_max_hp();
  const double hp_before = unit.hp_clamped();
  // Summed in 64 bits so a large change cannot overflow. Level 3 with a change of -5 gives -2,
  // which becomes 1.
  const std::int64_t wanted = std::int64_t{unit.level()} + change_for(unit);
  const int level = wanted <= 0 ? 1 : static_cast<int>(std::min<std::int64_t>(wanted, 2147483647));
  const unit::level_result_t result = unit.set_level(level);
  if (result.kind != 0) {
    // Whole points only: a base maximum going from 41.6 to 45.2 gains 45 - 41 = 4, and HP of 20
    // becomes 24. After a loss of levels the gain is below 1 and HP is not set here.
    const double gain = std::floor(unit.base_max_hp()) - std::floor(base_before);
    if (gain >= 1.0) unit.set_hp(hp_before + gain, false);
    order->push_show_levelup(unit, unit.level(), unit.hp(), unit.max_hp(), unit.is_dying(), true, -1);
    // Kind 0 was left out above, so what is not 1 or more is a drop in level.
    const std::string text = unit_line(result.kind >= 1 ? text_level_up : text_level_down, unit);
    if (!text.empty()) order->push_show_log8_copy(text);
  }
  return true;
}

// Curse.

std::optional<std::int32_t> curse_t::precheck(const target_t& target) const {
  const unit::unit_t& unit = target.unit();
  if (unit.hp() < 1.0 || unaffected(unit)) return 1;
  // Passive 107 blocks setting a curse, not lifting one.
  if (record.param(0) != 0 && const_cast<unit::unit_t&>(unit).has_passive(107)) return 1;
  // The form that frees a single piece needs at least one worn cursed piece somewhere in the
  // belongings. The NaN form skips this test.
  if (!std::isnan(record.fparam(0)) &&
      std::none_of(peek_belongings().begin(), peek_belongings().end(),
                   [](const data::item_t& item) { return data::is_worn_cursed(item); }))
    return 1;
  return std::nullopt;
}

bool curse_t::is_hit(target_t& target) {
  return hit_memo(
             target.unit(), [&] { return precheck(target); }, [&] { return roll_effect_rate(*this, target); }) == 0;
}

bool curse_t::compute(act::subject_t& subject, target_t& target) {
  const unit::unit_t& unit = target.unit();
  // The NaN form acts on everything the target wears: param 0 other than 0 sets the cursed bit,
  // and 0 clears it. The line is shown and true returned whether or not a piece was found.
  if (std::isnan(record.fparam(0))) {
    if (subject.hit < 2 || !is_hit(target)) return false;
    const bool stick = record.param(0) != 0;
    for (data::item_t& item : belongings()) {
      if (!worn_by(item, unit.record_id())) continue;
      item.set_flags(stick ? item.flags() | data::item_t::cursed_bit : item.flags() & ~data::item_t::cursed_bit);
    }
    order->push_show_log4_copy(unit_line(stick ? text_stuck : text_freed, unit));
    return true;
  }
  std::vector<std::size_t> candidates;
  const std::vector<data::item_t>& items = peek_belongings();
  for (std::size_t i = 0; i < items.size(); ++i)
    if (data::is_worn_cursed(items[i]) && items[i].wearer() == user->unit().record_id()) candidates.push_back(i);
  // Pieces worn by the user come first; only when the user has none stuck are those of other
  // wearers considered.
  if (candidates.empty()) {
    for (std::size_t i = 0; i < items.size(); ++i)
      if (data::is_worn_cursed(items[i])) candidates.push_back(i);
  }
  if (candidates.empty()) {
    order->push_show_log4(bt_message_t(text_nothing_stuck).to_string().str());
    return false;
  }
  // Drawn before the hit is tested, because the line for a failure names the piece as well. A miss
  // therefore also advances the index stream.
  const std::size_t index = candidates[draw_index(candidates.size())];
  if (subject.hit >= 2 && is_hit(target)) {
    data::item_t& piece = belongings()[index];
    piece.set_flags(piece.flags() & ~data::item_t::cursed_bit);
    order->push_show_log4_copy(item_message_line(text_freed_piece, piece));
    return true;
  }
  order->push_show_log4_copy(item_message_line(text_not_freed, items[index]));
  return false;
}

check_result check_curse(unit::unit_t& /*user*/, unit::unit_t& target, const effect_record_t& record) {
  // A target with neither of the two lowest ally flags is worth the use without a look at any
  // items.
  if ((ally_flags(target) & 0x3u) == 0) return check_result::use;
  if (is_player(target)) {
    if (record.param(0) == 0) return check_result::use;
    const std::vector<data::item_t>& items = peek_belongings();
    // Setting curses on the player gains something only while at least one worn piece is still
    // free of them. An ally that is not the player falls through to no_gain.
    if (std::any_of(items.begin(), items.end(), [&](const data::item_t& item) {
          return worn_by(item, target.record_id()) && !data::is_worn_cursed(item);
        }))
      return check_result::use;
  }
  return check_result::no_gain;
}

// Appraisal.

bool appraise_t::is_hit(target_t& target) {
  const unit::unit_t& unit = target.unit();
  const auto precheck = [&]() -> std::optional<std::int32_t> {
    if (unit.hp() < 1.0 || unaffected(unit)) return 1;
    const std::vector<data::item_t>& items = peek_belongings();
    // all_of is true for an empty list, so having no belongings is a miss too.
    if (!std::isnan(record.fparam(0)) &&
        std::all_of(items.begin(), items.end(), [](const data::item_t& item) { return item.is_identified(); }))
      return 1;
    return std::nullopt;
  };
  return hit_memo(unit, precheck, [&] { return roll_effect_rate(*this, target); }) == 0;
}

bool appraise_t::compute(act::subject_t& subject, target_t& target) {
  // The NaN form identifies everything still unknown, with a line for each item, and answers true
  // even when nothing was left to identify.
  if (std::isnan(record.fparam(0))) {
    if (subject.hit <= 1 || !is_hit(target)) return false;
    for (data::item_t& item : belongings()) {
      if (item.is_identified()) continue;
      item.set_identified(true);
      order->push_show_log4_copy(item_message_line(text_identified, item));
    }
    return true;
  }
  std::vector<std::size_t> candidates;
  const std::vector<data::item_t>& items = peek_belongings();
  for (std::size_t i = 0; i < items.size(); ++i)
    if (!items[i].is_identified()) candidates.push_back(i);
  if (candidates.empty()) {
    order->push_show_log4(bt_message_t(text_nothing_unknown).to_string().str());
    return false;
  }
  // The draw is used up even when the hit test then fails.
  const std::size_t index = candidates[draw_index(candidates.size())];
  if (subject.hit > 1 && is_hit(target)) {
    data::item_t& item = belongings()[index];
    // Identified before the line is made, so the line is built from the item in its new state.
    item.set_identified(true);
    order->push_show_log4_copy(item_message_line(text_identified, item));
    return true;
  }
  order->push_show_log4(bt_message_t(text_not_identified).to_string().str());
  return false;
}

// Recall.

bool recall_t::global_before_compute(target_list& targets) {
  // The player ranks -1 and comes first, then the party by slot. A unit is thus handled after
  // those ahead of it, and compute places it beside their new cells.
  std::stable_sort(targets.begin(), targets.end(), target_rank_less);
  return true;
}

bool recall_t::compute(act::subject_t& subject, target_t& target) {
  unit::unit_t& unit = target.unit();
  if (unit.hp() < 1.0) return false;
  std::shared_ptr<unit::unit_t> ahead;
  // The player counts as the unit ahead of itself and is placed around its own cell. A unit
  // without a chain, or with nobody ahead, ends at the failure line.
  if (auto* chain = dynamic_cast<unit::has_unit_chain_t*>(&unit))
    ahead = is_player(unit) ? unit.shared_unit() : chain->chain_ahead();
  system_t* battle = unit.owner();
  if (ahead && battle != nullptr) {
    const std::shared_ptr<unit::player_unit_t> leader = player(*battle);
    horizontal_t<int> goal{};
    const horizontal_t<int>* goal_ptr = nullptr;
    // The search gets a goal only when the player's cell is not open. goal is declared outside
    // this block because the pointer to it is used after the block ends.
    if (leader && !cell_is_open(floor_of(*battle), {leader->x, leader->z})) {
      goal = {leader->x, leader->z};
      goal_ptr = &goal;
    }
    const data::unit_record_t record = unit.record();
    const placement_t placement{false, record ? record.kind() : 0, unit.size, unit.record_id(), battle};
    // Starts at the cell of the unit ahead and looks opposite to this unit's own facing: 3 becomes
    // 7.
    const free_cell_t found = free_cell_near({ahead->x, ahead->z}, (unit.dir + 4) % 8, placement, false, goal_ptr);
    if (found.found) {
      place_at(subject, target, found.cell);
      order->push_show_log6(unit_line(text_recalled, unit));
      return true;
    }
  }
  // Finding no place still answers true; only a unit with less than 1 HP answers false.
  order->push_show_log6(unit_line(text_not_recalled, unit));
  return true;
}

void recall_t::place_at(act::subject_t& subject, target_t& target, horizontal_t<int> cell) {
  unit::unit_t& unit = target.unit();
  // When hug_first_unit names another unit, that unit's stat changes are applied while this one
  // still stands on its old cell.
  if (const std::shared_ptr<unit::unit_t> holder = hug_first_unit(unit); holder && holder.get() != &unit)
    apply_param7_stat_changes(*order, *holder);
  unit.x = cell.x;
  unit.z = cell.y;
  // Must follow the new coordinates, since the area is taken from them. The two calls below
  // likewise run with the unit already on its new cell.
  subject.cells_after = unit.area();
  note_moved_unit(unit);
  hug_follow(*order, unit);
}

}  // namespace sorvane::battle::logic
