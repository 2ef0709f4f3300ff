// The battle's own steps of an action use: the rules engine's use, the cells before it and the units
// it moved with their movement presentation, and the battle's item entry points.
#include "battle/logic/action_use.h"
#include "battle/logic/perform_action.h"
#include "battle/services/item_entry_points.h"
#include "battle/system/system.h"
#include "battle/turn/moved_units.h"
#include "battle/unit/lower.h"
#include "battle/unit/unit.h"
#include "stratum/grid.h"
#include "stratum/rect_differs.h"

namespace sorvane::battle::logic {
namespace {

// The moved units of a use as the movement presentation takes them: by id, each with the cell of the
// area it had.
moved_map_t to_moved_map(const moved_units_t& moved) {
  moved_map_t map;
  for (const auto& [unit, before] : moved)
    if (unit) map.units.emplace(unit->id(), moved_unit_t{unit, stratum::to_grid_no({before.x0, before.y0})});
  return map;
}

}  // namespace

// Turned is the user mode of the presentation, the option bits the flags of the use; extra has no
// input of its own there.
int battle_action_use_steps_t::perform_action(unit::unit_t& unit, bool turned, context_t& context,
                                              const void* confusion, std::uint32_t options, std::int32_t /*extra*/,
                                              act::order_list& orders, std::shared_ptr<act::action_t>& made) {
  // A use outside the AI: the user record carries the turn, and the use counts as made even when
  // it reaches nothing.
  use_request_t request;
  request.user_mode = turned ? 1 : 0;
  request.confusion = static_cast<const confusion_t*>(confusion);
  request.user_flag = 0;
  request.forced = true;
  request.flags = static_cast<std::uint8_t>(options);
  return logic::perform_action(orders, made, unit, context, request);
}

cell_snapshot_t battle_action_use_steps_t::take_snapshot(system_t& battle) {
  cell_snapshot_t snapshot;
  for (const auto& [id, unit] : battle.units)
    if (unit) snapshot.emplace(id, unit->area());
  return snapshot;
}

moved_units_t battle_action_use_steps_t::moved_units(system_t& battle, const cell_snapshot_t& snapshot) {
  moved_units_t moved;
  for (const auto& [id, before] : snapshot) {
    const std::shared_ptr<unit::unit_t> unit = battle.find_unit(id);
    if (unit && unit->hp() >= 1.0 && quad_int_differs(unit->area(), before)) moved.emplace(unit, before);
  }
  return moved;
}

void battle_action_use_steps_t::present_moved_log(act::action_t& action, const moved_units_t& moved) {
  present_moves_log(action, to_moved_map(moved), 1);
}

void battle_action_use_steps_t::present_moved_play(act::order_list& orders, const moved_units_t& moved) {
  present_moves_play(orders, to_moved_map(moved), 1);
}

bool battle_action_use_steps_t::item_check(system_t& battle, std::size_t index) {
  return io_item_check(battle, static_cast<std::int32_t>(index));
}

// The prepared item action's user and thrown object are the battle's unit and floor item, its skills
// the btSkill rows' bytes.
std::optional<item_command_t> battle_action_use_steps_t::item_command(system_t& battle, std::size_t index) {
  prepared_item_action_t prepared;
  if (!io_item_command(battle, static_cast<std::int32_t>(index), prepared)) return std::nullopt;
  item_command_t command;
  command.object = std::static_pointer_cast<unit::litem_t>(prepared.thrown);
  command.skill = data::skill_record_t(static_cast<const std::uint8_t*>(prepared.action_skill));
  command.skill_b = data::skill_record_t(static_cast<const std::uint8_t*>(prepared.item_skill));
  command.shared = std::move(prepared.chain);
  command.unit = std::static_pointer_cast<unit::unit_t>(prepared.user);
  return command;
}

}  // namespace sorvane::battle::logic
