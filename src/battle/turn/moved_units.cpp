/*
 * Finds which units changed cell during one action and hands them to the shared dispatcher, whose
 * steps become play orders or sub-orders of the action. take_turn_snapshot must run before the
 * action and build_moved_map after it, while the snapshot still lives, because its end closes the
 * change list. displaced_units() is shared with the action code and is emptied at both points, so
 * that one action's displaced units don't turn up in the next map.
 */
#include "battle/turn/moved_units.h"

#include "battle/logic/condition_changes.h"
#include "battle/logic/movement_bookkeeping.h"
#include "battle/logic/touched_units.h"
#include "battle/system/system.h"
#include "battle/unit/player_unit.h"
#include "battle/unit/unit.h"
#include "stratum/grid.h"

namespace sorvane::battle::logic {
namespace {

bool is_player(const unit::unit_t& unit) { return (unit.type & 0x1u) != 0; }

// The moved units as the dispatcher takes them: each with the cell it came from.
touched_map_t touched_of(const moved_map_t& moved) {
  touched_map_t units;
  for (const auto& [id, entry] : moved.units)
    if (entry.unit) units.emplace(entry.unit, entry.from);
  return units;
}

sight_t sight_at(const unit::move_rate_t& rate) { return {rate.rate, rate.immobile}; }

// The play flavour: each other unit's move step, then the player's own; when only others moved and
// the view is to be looked at now, the player's view is refreshed (forced once any unit was touched).
class play_handlers_t final : public touched_handlers_t {
 public:
  void npc(act::order_list& list, unit::unit_t& unit, std::int32_t from) const override {
    npc_moved_play(list, unit, from, false);
  }
  void player(unit::player_unit_t& player, std::int32_t grid, std::int32_t from) const override {
    player_moved_play(*list_, player, grid, from, false, false);
  }
  void follow(unit::player_unit_t& player, std::int32_t grid, unit::move_rate_t rate, bool touched) const override {
    refresh_view_play(*list_, player, grid, sight_at(rate), false, touched);
  }
  explicit play_handlers_t(act::order_list& list) : list_(&list) {}

 private:
  // Kept here because the player and follow steps, unlike npc, get no list from the dispatcher.
  act::order_list* list_;
};

// The log flavour: the same steps as sub-orders of the action.
class log_handlers_t final : public touched_handlers_t {
 public:
  explicit log_handlers_t(act::action_t& action) : action_(&action) {}
  void npc(act::order_list&, unit::unit_t& unit, std::int32_t from) const override {
    npc_moved_log(*action_, unit, from);
  }
  void player(unit::player_unit_t& player, std::int32_t grid, std::int32_t from) const override {
    player_moved_log(*action_, player, grid, from);
  }
  void follow(unit::player_unit_t& player, std::int32_t grid, unit::move_rate_t rate, bool touched) const override {
    refresh_view_log(*action_, player, grid, sight_at(rate), false, touched);
  }

 private:
  act::action_t* action_;
};

}  // namespace

// Reads each unit without a null test: build_moved_map stores no empty pointers, and a map filled
// elsewhere must keep to that.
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
  // Built in the return itself, as the class can't be copied; the list is opened once and closed
  // once.
  return turn_snapshot_t(battle);
}

moved_map_t build_moved_map(const turn_snapshot_t& snapshot) {
  moved_map_t moved;
  for (const unit_changes_t::change_t& change : snapshot.battle().units.changes().changes(snapshot.list())) {
    if (!change.was_mapped) continue;
    std::shared_ptr<unit::unit_t> unit = change.unit.lock();
    const std::int32_t from = stratum::to_grid_no({change.before.x0, change.before.y0});
    // Only the two ends count: a unit that went from cell 43 to 44 and back to 43 is left out. So
    // is one whose hp is below 1, such as 0.5.
    if (!unit || unit->hp() < 1.0 || unit_cell(*unit) == from) continue;
    const std::int32_t id = unit->id();
    moved.units.emplace(id, moved_unit_t{std::move(unit), from});
  }
  for (std::shared_ptr<unit::unit_t>& unit : displaced_units()) {
    if (!unit) continue;
    const std::int32_t id = unit->id();
    const std::int32_t cell = unit_cell(*unit);
    // emplace keeps an entry already there, so a unit that both moved and was displaced keeps the
    // cell it came from, and the flag is set only when a unit is added here. The id and cell are
    // read first because the move empties the pointer.
    if (moved.units.emplace(id, moved_unit_t{std::move(unit), cell}).second) moved.displaced = true;
  }
  displaced_units().clear();
  return moved;
}

int present_moves_play(act::order_list& orders, const moved_map_t& moved, int value) {
  bool touched = moved.displaced;
  return dispatch_touched_units(touched_of(moved), orders, touched, value != 0, play_handlers_t(orders));
}

int present_moves_log(act::action_t& action, const moved_map_t& moved, int value) {
  // The log handlers write to the action and ignore the list they are given; this one only fills
  // the dispatcher's parameter.
  act::order_list unused;
  bool touched = moved.displaced;
  return dispatch_touched_units(touched_of(moved), unused, touched, value != 0, log_handlers_t(action));
}

}  // namespace sorvane::battle::logic
