/*
 * Carries one action use from start to finish around the replaceable steps in the slot. A use
 * records where units stand, performs the action, then presents whatever moved, either inside the
 * action that was made or as orders of its own. The weapon flick is split in two: a test that may
 * draw from the dungeon's random stream, and a use of the weapon's item command through the same
 * perform step.
 */
#include "battle/logic/action_use.h"

#include "battle/logic/condition_changes.h"
#include "battle/logic/dungeon_marks.h"
#include "battle/logic/perform_action.h"
#include "battle/logic/records.h"
#include "battle/system/system.h"
#include "battle/unit/player_unit.h"
#include "data/state/containers.h"
#include "data/state/dungeon.h"

namespace sorvane::battle::logic {
namespace {

constexpr std::int32_t own_stream_a = 0x220000F6;
constexpr std::int32_t own_stream_b = 0x220000F7;

// The belongings index of the item whose id is the unit's current record id (the player's weapon).
std::optional<std::size_t> weapon_index(const unit::unit_t& unit) {
  const auto& items = data::belongings().peek().items;
  // The first match in belongings order wins, so with duplicate ids the later ones are not
  // reached.
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].id() == unit.record_id() && !items[i].empty()) return i;
  }
  return std::nullopt;
}

}  // namespace

action_use_steps_slot_t& action_use_steps() {
  static action_use_steps_slot_t slot;
  return slot;
}

void begin_step(unit::unit_t* unit) {
  data::dung2_t& run = data::dung2();
  // The two step counters, the per-step mark and the per-step ids of the run.
  ++run.last_action.count;
  ++run.step_counter;
  run.last_action.set = false;
  run.kind_actions.clear();
  // A null unit needs no check of its own, because dynamic_cast of a null pointer gives null.
  if (auto* player = dynamic_cast<unit::player_unit_t*>(unit)) player->step_ids.clear();
}

bool take_displaced_units(moved_units_t& moved) {
  bool added = false;
  for (std::shared_ptr<unit::unit_t>& unit : displaced_units()) {
    if (!unit) continue;
    const stratum::cell_rect_t area = unit->area();
    // The area is read beforehand because the pointer is moved away here. The emplace stands left
    // of the || so that it still runs after an earlier unit was added.
    added = moved.emplace(std::move(unit), area).second || added;
  }
  displaced_units().clear();
  return added;
}

int use_action(act::order_list& orders, unit::unit_t& unit, context_t& context, const void* confusion,
               std::int32_t extra, bool turned) {
  ++action_serial();
  const int x = unit.x;
  const int z = unit.z;
  action_use_steps_t& steps = *action_use_steps();
  system_t* battle = unit.owner();
  cell_snapshot_t snapshot;
  if (battle != nullptr) snapshot = steps.take_snapshot(*battle);
  // Entries left from before this use would otherwise be presented as moved by it.
  displaced_units().clear();
  std::shared_ptr<act::action_t> made;
  const int performed = steps.perform_action(unit, turned, context, confusion, use_options, extra, orders, made);
  if (battle != nullptr) {
    moved_units_t moved = steps.moved_units(*battle, snapshot);
    take_displaced_units(moved);
    if (!moved.empty()) {
      if (made)
        steps.present_moved_log(*made, moved);
      else
        steps.present_moved_play(orders, moved);
    }
  }
  // A change of cell outranks the result of the action, so -1 is returned whether or not it was
  // performed.
  if (unit.x != x || unit.z != z) return -1;
  return performed != 0 ? 1 : 0;
}

bool flick_test(const target_t& user, const context_t& context, const std::vector<std::unique_ptr<target_t>>& targets) {
  unit::unit_t& u = user.unit();
  if ((u.type & 0x1u) == 0 || !context.item.empty() || context.value_a != 0) return false;
  if (u.hp() < 1.0 || u.has_passive(12)) return false;
  // The second skill row, when given, is used in place of the first, even if it turns out to be a
  // null row.
  const data::skill_record_t* record = context.skill_b != nullptr ? context.skill_b : context.skill;
  if (record == nullptr || !*record || (record->at<std::uint8_t>(79) & 0x2u) == 0) return false;
  const std::optional<std::size_t> index = weapon_index(u);
  if (!index) return false;
  if (u.owner() == nullptr || !action_use_steps()->item_check(*u.owner(), *index)) return false;

  // The weapon is at stake: the run's pending word starts again before the targets' draws.
  if (pending_word(data::dungeon().get()) != 0) pending_word(data::dungeon().get_mutable()) = 0;
  // The first success ends the search. Entries at 1.0 or more succeed without a draw and those at
  // 0 or less are passed over, so the order of targets and entries decides how many draws are
  // made.
  for (const auto& target : targets) {
    if (!target || !target->hit) continue;
    for (const data::passive_record_t& entry : target->unit().find_passives(102)) {
      const double chance = entry.add();
      if (chance >= 1.0) return true;
      // Only a draw changes the dungeon record.
      if (chance > 0.0 && Xorshift::xorshift_t<32>::chance_in(data::dungeon().get_mutable().stream(1), chance))
        return true;
    }
  }
  return false;
}

void flick_weapon(act::order_list& orders, unit::unit_t& unit) {
  const std::optional<std::size_t> index = weapon_index(unit);
  if (!index || unit.owner() == nullptr) return;
  const int facing = unit.dir;
  // Half a turn in eight directions: facing 6 becomes (6 + 4) % 8 = 2. It is set before the
  // command is prepared, so that step sees it too.
  unit.dir = (facing + 4) % 8;
  action_use_steps_t& steps = *action_use_steps();
  std::optional<item_command_t> command = steps.item_command(*unit.owner(), *index);
  if (command && command->unit) {
    // The context is given addresses of rows inside command, so command must stay alive until the
    // use is over.
    context_t context = context_t::make_for_object(command->object, command->skill ? &command->skill : nullptr,
                                                   command->skill_b ? &command->skill_b : nullptr, command->shared);
    std::shared_ptr<act::action_t> made;
    steps.perform_action(*command->unit, false, context, nullptr, use_options, 0, orders, made);
  }
  unit.dir = facing;
}

std::uint64_t action_seed(std::int32_t id, unit::unit_t& unit) {
  if (id == 0) return 0;
  if (id != own_stream_a && id != own_stream_b) return fixed_action_seed;
  log_t& record = log_of(unit);
  // The stream is made once and kept in the unit's log record, so the 4 values are skipped only
  // then and each later call moves it on by one. Adding 1 turns a drawn 0 into seed 1, apart from
  // the 0 given for id 0.
  if (!record.stream) {
    record.stream = std::make_shared<stream64_t>(unit.seeds);
    record.stream->discard(4);
  }
  return record.stream->next() + 1;
}

}  // namespace sorvane::battle::logic
