#include "battle/turn/moved_units.h"

#include "battle/logic/condition_changes.h"
#include "battle/logic/movement_bookkeeping.h"
#include "battle/system/system.h"
#include "battle/unit/unit.h"
#include "stratum/grid.h"

namespace sorvane::battle::logic {
namespace {

bool is_player(const unit::unit_t& unit) { return (unit.type & 0x1u) != 0; }

// The moves in id order: the player's step through `player`, any other unit's through `npc`; the
// result as the movement presentation reports it.
template <class Player, class Npc>
int present_moves(const moved_map_t& moved, bool views_now, Player player, Npc npc) {
  bool player_moved = false;
  bool view_due = false;
  for (const auto& [id, entry] : moved.units) {
    unit::unit_t& unit = *entry.unit;
    if (is_player(unit)) {
      player(unit, entry.from);
      player_moved = true;
    } else {
      npc(unit, entry.from);
      view_due = view_due || !views_now;
    }
  }
  if (player_moved) return 1;
  return view_due ? -1 : 0;
}

}  // namespace

bool moved_map_t::has_player() const {
  for (const auto& [id, entry] : units)
    if (is_player(*entry.unit)) return true;
  return false;
}

std::int32_t unit_cell(const unit::unit_t& unit) { return stratum::to_grid_no({unit.x, unit.z}); }

turn_snapshot_t::turn_snapshot_t(system_t& battle) : battle_(battle), list_(battle.units.changes().open()) {}

turn_snapshot_t::~turn_snapshot_t() { battle_.units.changes().close(list_); }

turn_snapshot_t take_turn_snapshot(system_t& battle) {
  displaced_units().clear();
  return turn_snapshot_t(battle);
}

moved_map_t build_moved_map(const turn_snapshot_t& snapshot) {
  moved_map_t moved;
  for (const unit_changes_t::change_t& change : snapshot.battle().units.changes().changes(snapshot.list())) {
    if (!change.was_mapped) continue;
    std::shared_ptr<unit::unit_t> unit = change.unit.lock();
    const std::int32_t from = stratum::to_grid_no({change.before.x0, change.before.y0});
    if (!unit || unit->hp() < 1.0 || unit_cell(*unit) == from) continue;
    const std::int32_t id = unit->id();
    moved.units.emplace(id, moved_unit_t{std::move(unit), from});
  }
  for (std::shared_ptr<unit::unit_t>& unit : displaced_units()) {
    if (!unit) continue;
    const std::int32_t id = unit->id();
    const std::int32_t cell = unit_cell(*unit);
    if (moved.units.emplace(id, moved_unit_t{std::move(unit), cell}).second) moved.displaced = true;
  }
  displaced_units().clear();
  return moved;
}

int present_moves_play(act::order_list& orders, const moved_map_t& moved, int value) {
  const bool views_now = value != 0;
  return present_moves(
      moved, views_now,
      [&orders](unit::unit_t& player, std::int32_t from) {
        player_moved_play(orders, player, unit_cell(player), from, false, false);
      },
      [&orders, views_now](unit::unit_t& unit, std::int32_t from) { npc_moved_play(orders, unit, from, views_now); });
}

int present_moves_log(act::action_t& action, const moved_map_t& moved, int /*value*/) {
  // The log flavour of another unit's step never looks at the player's view.
  return present_moves(
      moved, false,
      [&action](unit::unit_t& player, std::int32_t from) { player_moved_log(action, player, unit_cell(player), from); },
      [&action](unit::unit_t& unit, std::int32_t from) { npc_moved_log(action, unit, from); });
}

}  // namespace sorvane::battle::logic
