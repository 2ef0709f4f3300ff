// Putting a condition on a unit and presenting it.
#include "battle/logic/condition_apply.h"

#include <algorithm>
#include <limits>
#include <map>
#include <memory>

#include "battle/act/action.h"
#include "battle/actions/belongings_lines.h"
#include "battle/logic/condition_changes.h"
#include "battle/logic/condition_hold.h"
#include "battle/logic/defeat_rules.h"
#include "battle/logic/dungeon_streams.h"
#include "battle/logic/records.h"
#include "battle/logic/target.h"
#include "battle/logic/unit_sides.h"
#include "battle/system/system.h"
#include "battle/text/bt_message.h"
#include "battle/unit/npc_unit.h"
#include "battle/unit/unit.h"
#include "data/record_tables.h"
#include "data/state/containers.h"
#include "data/state/dungeon.h"

namespace sorvane::battle::logic {
namespace {

constexpr std::int32_t sleep_condition = 0x24000001;
constexpr std::int32_t doubled_condition = 0x24000008;
constexpr std::int32_t random_turn_condition = 0x24000006;
constexpr std::int32_t same_side_condition = 0x24000009;
constexpr std::int32_t removed_by_flag = 0x24000019;
constexpr std::uint8_t loses_all_with_passive38 = 0x10;
constexpr std::uint8_t removes_0x24000019 = 0x04;
constexpr std::uint8_t counted_on_target = 0x10;
constexpr int wear_down_text = 101;

bool listed(const std::vector<std::int32_t>& sorted, std::int32_t id) {
  const auto found = std::lower_bound(sorted.begin(), sorted.end(), id);
  return found != sorted.end() && *found == id;
}

// Whether the target stands on the user's side: a player-side user's side is the player, a valet's
// the valets, anyone else's the enemy side.
bool on_users_side(const unit::unit_t& target, const unit::unit_t* user) {
  const std::uint32_t user_flags = user != nullptr ? ally_flags(*user) : 0;
  if ((user_flags & 0x1u) != 0) return (ally_flags(target) & 0x1u) != 0;
  if ((user_flags & 0x2u) != 0) return (ally_flags(target) & 0x2u) != 0;
  return enemy_flags(target) != 0;
}

bool special_floor(const unit::unit_t& unit) {
  const system_t* battle = unit.owner();
  return battle != nullptr && battle->floor && battle->floor->maze_kind == 3;
}

// Every condition of the unit, the one just added among them.
void remove_all_conditions(unit::unit_t& unit) {
  remove_condition_entries_if(unit,
                              [](const data::condition_entry_t& entry) { return static_cast<bool>(entry.condition); });
}

// The two records of who put sleep (0x24000001) or the hold (0x24000007) on the party.
void note_inflicter(std::int32_t condition, const unit::unit_t& user) {
  data::dungeon_value_t& run = data::dungeon().get_mutable();
  if (condition == sleep_condition) {
    run.counter_a = user.record_id();
    run.counter_a2 = static_cast<std::uint32_t>(user.id());
  } else {
    run.counter_b = user.record_id();
    run.counter_b2 = static_cast<std::uint32_t>(user.id());
  }
}

// The hold of the user on the target: the target keeps the link, the user a weak handle of it.
// The names run the other way from the words "hold link" and "held link": `hug` is the link the
// target anchors, and the user follows it at the offset (user cell minus target cell), which keeps
// the pair's places as they stood.
void make_hold_link(unit::unit_t& target, unit::unit_t& user) {
  auto link = std::make_shared<unit::hug_t>();
  link->first_id = target.id();
  link->first = target.weak_unit();
  link->second_id = user.id();
  link->second = user.weak_unit();
  link->a = user.x - target.x;
  link->b = user.z - target.z;
  target.hug = link;
  user.hugged = link;
}

// The side group of a unit: 0 the player, 1 a valet, 2 any other unit.
int side_group(const unit::unit_t& unit) {
  if ((ally_flags(unit) & 0x1u) != 0) return 0;
  return (ally_flags(unit) & 0x2u) != 0 ? 1 : 2;
}

// What a new condition tells an NPC's AI: 0x24000008 starts its passive-28 count afresh, and
// 0x24000009 put on it by a unit of its own side group keeps it from a second cycle this turn.
void tell_ai(unit::unit_t& target, std::int32_t condition, const unit::unit_t& user) {
  if (dynamic_cast<unit::npc_unit_t*>(&target) == nullptr) return;
  if (condition == doubled_condition) ai_of(target).passive28_count.set(target, 0);
  if (condition == same_side_condition && side_group(target) == side_group(user)) ai_of(target).cycle_blocked = true;
}

// The player's worn weapons that can still wear down lose one point each, with text 101.
bool wear_down(act::action_t& order, unit::unit_t& target) {
  if ((ally_flags(target) & 0x1u) == 0) return false;
  bool worn = false;
  for (data::item_t& item : data::belongings().get_mutable().items) {
    if (!wears_down(item)) continue;
    order.push_show_log4(item_message_line(wear_down_text, item));
    item.set_refinement(item.refinement() - 1);
    worn = true;
  }
  if (worn) target.invalidate();
  return worn;
}

}  // namespace

applied_condition_t add_condition_entries(unit::unit_t& unit, const condition_view_t& condition, std::int32_t length) {
  const std::int32_t id = condition.id();
  const bool had = unit.has_condition(id);
  if (!unit.grant_passives(id, length).has_rows) {
    // A condition without passive rows is kept under kind 0.
    data::unit_conditions_t& map = unit.passive_table();
    const auto [first, last] = map.equal_range(0);
    const auto same = std::find_if(first, last, [id](const auto& entry) { return entry.second.passive_id == id; });
    if (same != last) {
      same->second.value = std::max(same->second.value, static_cast<double>(length));
    } else {
      data::condition_entry_t entry;
      entry.passive_id = id;
      entry.condition = condition.record;
      entry.value = length;
      map.emplace(0, entry);
    }
  }
  unit.invalidate();
  return {!had, unit.condition_ids()};
}

bool remove_condition_entries_if(unit::unit_t& unit, const std::function<bool(const data::condition_entry_t&)>& pick) {
  const auto removed = std::erase_if(unit.passive_table(), [&pick](const auto& entry) { return pick(entry.second); });
  if (removed != 0) unit.invalidate();
  return removed != 0;
}

applied_condition_t apply_condition(unit::unit_t& target, const condition_view_t& condition, int variant,
                                    std::int32_t length, std::int32_t bonus, unit::unit_t* user) {
  const std::int32_t id = condition.id();
  const bool turning_before = target.has_condition(random_turn_condition);
  if (length == drawn_length) {
    const int row = length_row(condition, side_kind_of(enemy_flags(target)), variant, special_floor(target));
    length = draw_condition_length(condition, row);
  }
  length_bonus_t bonuses;
  bonuses.bonus = bonus;
  bonuses.same_side = on_users_side(target, user);
  bonuses.doubled = id == doubled_condition && ally_flags(target) == 0;
  length = adjusted_length(condition, length, bonuses);

  applied_condition_t applied = add_condition_entries(target, condition, length);
  if (!applied.added) return applied;
  if (ally_flags(target) != 0 && (id == sleep_condition || id == hold_condition) && user != nullptr)
    note_inflicter(id, *user);
  for (int i = 0; i < 3; ++i) {
    if (const std::int32_t cancelled = condition.cancelled(i); cancelled != 0) target.remove_condition(cancelled);
  }
  if ((condition.rule_flags() & loses_all_with_passive38) != 0 && target.has_passive(38)) remove_all_conditions(target);
  if ((condition.kind_flags() & removes_0x24000019) != 0) target.remove_condition(removed_by_flag);
  // A unit whose 0x24000006 came or went has its view refreshed after the action.
  if (target.has_condition(random_turn_condition) != turning_before) displaced_units().push_back(target.shared_unit());
  if (id == hold_condition && user != nullptr) make_hold_link(target, *user);
  applied.conditions = target.condition_ids();
  return applied;
}

applied_condition_t apply_param_change(unit::unit_t& unit, const condition_view_t& condition) {
  return apply_condition(unit, condition, 0, drawn_length, 0, nullptr);
}

std::string condition_text(const unit::unit_t& unit, std::int32_t condition_id, const std::vector<std::int32_t>& list_a,
                           const std::vector<std::int32_t>& list_b) {
  const std::optional<int> text =
      condition_text_id(condition_id, listed(list_a, condition_id), listed(list_b, condition_id));
  if (!text) return {};
  return bt_message_t(*text).fill_unit(unit).to_string().str();
}

void present_condition_change(act::subject_t& subject, act::action_t& order, target_t& target,
                              const condition_view_t& condition, const std::vector<std::int32_t>& previous, bool text,
                              bool list_mode) {
  unit::unit_t& unit = target.unit();
  const std::vector<std::int32_t> current = unit.condition_ids();
  if (listed(current, random_turn_condition) && !listed(previous, random_turn_condition)) {
    unit.dir = random_turn(unit.dir);
    subject.direction = unit.dir;
  }
  if (listed(current, condition.id())) {
    if (text) {
      std::string line = condition_text(unit, condition.id(), current, previous);
      if (!line.empty()) order.push_show_log4(std::move(line));
    }
    // A unit that speaks its reactions (record byte 70 bit 5) says the text's code as a line.
    const std::optional<int> code = condition_text_id(condition.id(), true, listed(previous, condition.id()));
    if (list_mode && code && subject.record && (subject.record.at<std::uint8_t>(70) & 0x20u) != 0)
      subject.speak_lines.push_back(*code);
  }
  target.rebuild_passives = true;
  target.condition_changed = true;
  present_stat_changes(order, target);
}

bool add_condition(act::action_t& order, act::subject_t& subject, target_t& user, target_t& target,
                   const condition_view_t& condition, const condition_use_t& use) {
  if (condition.id() == wear_down_condition) return wear_down(order, target.unit());
  const std::vector<std::int32_t> previous = target.unit().condition_ids();
  const applied_condition_t applied =
      apply_condition(target.unit(), condition, use.variant, use.length, use.bonus, &user.unit());
  if (applied.added) {
    tell_ai(target.unit(), condition.id(), user.unit());
    if (condition.id() == hold_condition) user.holding = true;
    if ((condition.kind_flags() & counted_on_target) != 0) {
      if (target.counted_condition == 0 || condition.id() < target.counted_condition)
        target.counted_condition = condition.id();
      ++target.counted;
    }
  }
  if (!use.before.empty()) order.push_show_log4_copy(use.before);
  if (applied.added && !use.after.empty()) order.push_show_log4_copy(use.after);
  if (applied.added && condition.id() == hold_condition)
    order.push_begin_hug(target.unit().id(), user.unit().id(), false);
  present_condition_change(subject, order, target, condition, previous, true, use.list_mode);
  return applied.added;
}

}  // namespace sorvane::battle::logic
