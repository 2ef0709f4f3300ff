/*
 * Keeps what units remember of their moves and turns a move into changes of aura and view. The
 * play and log entry points share the same note and refresh functions and differ in the callbacks
 * they pass, which write to an order list or to an action. State lives in the records of the
 * units: cells walked, exits, the aura state and, for the player, the token of a distance-limited
 * view. For the player the move is noted first, then proximity is refreshed, then the view.
 */
#include "battle/logic/movement_bookkeeping.h"

#include <algorithm>
#include <utility>

#include "battle/act/action.h"
#include "battle/act/rule_orders.h"
#include "battle/logic/floor_predicates.h"
#include "battle/logic/placement.h"
#include "battle/logic/proximity_walks.h"
#include "battle/logic/reach.h"
#include "battle/logic/records.h"
#include "battle/logic/view_state.h"
#include "battle/logic/visibility_flush.h"
#include "battle/system/party_queries.h"
#include "battle/system/system.h"
#include "battle/unit/enemy_unit.h"
#include "battle/unit/lower.h"
#include "battle/unit/player_unit.h"
#include "battle/unit/valet_unit.h"

namespace sorvane::battle::logic {
namespace {

constexpr std::int32_t aura_standing = 2;
constexpr std::size_t history_limit = 8;
constexpr std::size_t exit_limit = 5;

// The callers below read -1 as a cell that lies in no room.
int room_of(const stratum::stratum_t& floor, std::int32_t cell) {
  return room_index_of(floor, stratum::from_grid_no(cell));
}

std::shared_ptr<unit::player_unit_t> player_of(system_t& battle) { return player(battle); }

std::int32_t cell_of(const unit::unit_t& unit) { return cell_key(unit.x, unit.z); }

// The binary search needs the room's cells in ascending order; in an unsorted list an exit could
// be missed.
bool is_exit_of(const stratum::stratum_t& floor, int room, std::int32_t cell) {
  const std::vector<stratum::grid_no>& exits = floor.room_cells(room);
  return std::binary_search(exits.begin(), exits.end(), cell);
}

// The cells walked: a reset marked for this turn starts the history afresh, else the cell left joins
// it; the cell reached joins it in every case.
void note_history(log_t& record, std::int32_t to, std::int32_t from, std::int32_t turn) {
  if (record.history_reset_turn == turn) {
    // Clearing the mark makes the reset work once: the first move of the turn leaves only the cell
    // reached, and a second move in that turn adds to this history instead of wiping it again.
    record.history_reset_turn = -1;
    record.history_start_turn = turn;
    record.history.clear();
  } else {
    remember(record.history, from, history_limit);
    record.turn_mark = true;
  }
  remember(record.history, to, history_limit);
  record.turn_mark = true;
}

// Enemies standing in the room the player left remember its other exits.
void note_room_left(system_t& battle, const stratum::stratum_t& floor, int room, std::int32_t to) {
  const std::vector<stratum::grid_no>& exits = floor.room_cells(room);
  battle.for_each_unit([&](unit::unit_t& unit) {
    if ((unit.type & 0xFF00u) == 0 || dynamic_cast<unit::enemy_unit_t*>(&unit) == nullptr) return;
    if (room_of(floor, cell_of(unit)) != room) return;
    ai_t& ai = ai_of(unit);
    for (const stratum::grid_no exit : exits)
      if (exit != to) remember(ai.recent_exits, exit, exit_limit);
  });
}

std::int32_t blind_kind(const sight_t& sight) { return sight.erratic ? 1 : 2; }

scope_callback_t play_scope(act::order_list& list) {
  return [&list](unit::unit_t& unit, std::int32_t distance, const std::shared_ptr<std::uint32_t>& token,
                 bool entering) { push_scope_order(list, unit.id(), distance, token, entering); };
}

// Action and unit are held by reference and must outlive the callback; the passive's rate is read
// when the aura changes, not when the callback is made.
aura_callback_t log_aura(act::action_t& action, unit::unit_t& unit) {
  return [&action, &unit](bool on) { action.push_change_aura(unit.id(), {aura_standing, unit.passive119_rate()}, on); };
}

}  // namespace

// Passive 79 alone is not enough: a matching object must also lie under the unit's area. A unit
// without an owner has no floor objects to search and answers false.
bool stands_on_guard(unit::unit_t& unit) {
  if (unit.owner() == nullptr || !unit.has_passive(79)) return false;
  return unit.owner()->lowers.any_match(unit.area(), is_object_1014);
}

// Works in two modes. Outside rooms or with erratic sight, pc.actor holds a shared token with the
// view distance and the view is taken around the player; inside a room there is no token and the
// view is taken by room. Tokens that are given up move into the record, so the consumer receives
// them together with what was seen.
void refresh_view(unit::unit_t& player, std::int32_t cell, const sight_t& sight, bool entering, bool force,
                  const scope_callback_t& scope, const view_consumer_t& consumer) {
  if (player.owner() == nullptr) return;  // a unit outside a battle has no view
  system_t& battle = *player.owner();
  const int room = room_of(floor_of(battle), cell);
  pc_t& pc = pc_of(player);
  scoped_t record(pc.marker);
  // A changed distance retires the token: with 3 stored and a sight of 1, the old token goes to
  // the record and, outside a room, a new one holding 1 is made below. The exchange leaves null
  // behind, which the next tests rely on.
  if (pc.actor && *std::static_pointer_cast<std::uint32_t>(pc.actor) != static_cast<std::uint32_t>(sight.distance))
    record.objects.push_back(std::exchange(pc.actor, nullptr));
  if (sight.erratic || room == -1) {
    // A token that is still there has the right distance, so no new scope is announced and only
    // the surroundings are viewed again.
    if (!pc.actor) {
      auto token = std::make_shared<std::uint32_t>(static_cast<std::uint32_t>(sight.distance));
      pc.actor = token;
      scope(player, sight.distance, token, entering);
    }
    view_near(record, battle, player, sight.distance);
  } else {
    // In a room the view is rebuilt on entering, when forced, or when a token was just given up.
    // Another refresh in a room skips it and sends the record on without it.
    bool pass = entering || force;
    if (pc.actor) {
      record.objects.push_back(std::exchange(pc.actor, nullptr));
      pass = true;
    }
    if (pass) view_by_room(record, battle, player, sight.distance, pc.pending_seen_ids, room);
  }
  consumer(std::move(record));
}

void refresh_view_play(act::order_list& list, unit::unit_t& player, std::int32_t cell, const sight_t& sight,
                       bool entering, bool force) {
  const std::int32_t kind = blind_kind(sight);
  refresh_view(player, cell, sight, entering, force, play_scope(list),
               [&](scoped_t&& record) { flush_visibility_orders(list, player.id(), entering, kind, force, record); });
}

void refresh_view_log(act::action_t& action, unit::unit_t& player, std::int32_t cell, const sight_t& sight,
                      bool entering, bool force) {
  const std::int32_t kind = blind_kind(sight);
  // The callbacks refer to locals and parameters of this function, which works because
  // refresh_view calls them before it returns.
  refresh_view(
      player, cell, sight, entering, force,
      [&action](unit::unit_t&, std::int32_t distance, const std::shared_ptr<std::uint32_t>& token, bool entering_) {
        action.push_scope_so(distance, token, entering_);
      },
      [&](scoped_t&& record) { flush_view(action, record, entering, kind, force); });
}

void note_player_move(unit::unit_t& player, std::int32_t to, std::int32_t from, const sight_t& sight,
                      const aura_callback_t& aura) {
  if (player.owner() == nullptr) return;
  system_t& battle = *player.owner();
  const stratum::stratum_t& floor = floor_of(battle);
  pc_t& pc = pc_of(player);
  const int rt = room_of(floor, to);
  standing_aura(player, pc, aura);
  if (battle.stratum) {
    // A room is explored only when the cell lies in one and sight is not erratic.
    if (!sight.erratic && rt != -1) battle.stratum->explore_room(rt);
    battle.stratum->touch(to, sight.erratic ? 0 : 1);
  }
  // The reset is marked with the turn counter, so it is compared with that counter.
  note_history(pc, to, from, battle.turn);

  const int rf = room_of(floor, from);
  // Leaving is recognised by the step onto the exit: from a cell of room 2 to one of that room's
  // exit cells that belongs to no room itself, rf is 2 and rt is -1.
  if (rt == -1 && to != from && rf != -1 && is_exit_of(floor, rf, to)) pc.last_exit = to;
  // first_view passes -1 as the cell left, and then no room has been left.
  if (from != -1 && rf != -1 && rf != rt) note_room_left(battle, floor, rf, to);
}

void player_moved_play(act::order_list& list, unit::unit_t& player, std::int32_t to, std::int32_t from, bool entering,
                       bool force) {
  // Sight is read once, so the exploring and the view refresh work from the same distance and the
  // same erratic flag.
  const sight_t sight = sight_of(player);
  note_player_move(player, to, from, sight,
                   [&list, &player, entering](bool on) { standing_aura_order(list, player, on, entering); });
  refresh_proximity_hiding(list);
  refresh_view_play(list, player, to, sight, entering, force);
}

void player_moved_log(act::action_t& action, unit::unit_t& player, std::int32_t to, std::int32_t from) {
  // Only a real change of cell provokes; a call with equal cells still refreshes everything below.
  if (to != from && player.owner() != nullptr) mark_enemies_provoked(*player.owner());
  const sight_t sight = sight_of(player);
  note_player_move(player, to, from, sight, log_aura(action, player));
  refresh_proximity_release(action);
  // The forced refresh makes a step inside one room rebuild the room's view, which an unforced one
  // would skip.
  refresh_view_log(action, player, to, sight, false, true);
}

void note_npc_move(unit::unit_t& unit, std::int32_t to, std::int32_t from, bool view, const view_consumer_t& consumer,
                   const aura_callback_t& aura) {
  if (unit.owner() == nullptr) return;
  system_t& battle = *unit.owner();
  const data::unit_record_t current = unit.record();
  if (current && (current.at<std::uint8_t>(70) & 0x02u) != 0) drop_flagged_unit_cells(battle);
  const stratum::stratum_t& floor = floor_of(battle);
  const int rt = room_of(floor, to);
  const int rf = room_of(floor, from);
  ai_t& ai = ai_of(unit);

  // Without the view option the player stays null, the whole view part is skipped and the consumer
  // is not called.
  const std::shared_ptr<unit::player_unit_t> player = view ? player_of(battle) : nullptr;
  if (player) {
    pc_t& pc = pc_of(*player);
    if (pc.actor) {
      scoped_t record(pc.marker);
      view_near_object(record, *player, static_cast<std::int32_t>(*std::static_pointer_cast<std::uint32_t>(pc.actor)),
                       unit);
      consumer(std::move(record));
    } else {
      const int rp = cell_record_at(floor, {player->x, player->z});
      // In a room, the view changes when the unit crosses the border of the player's room or did
      // not move at all. With the player in room 3, a step from room 3 to a corridor (rf 3, rt -1)
      // counts, while a step within room 3 does not.
      if (rp != -1 && (to == from || ((rt == rp) != (rf == rp)))) {
        scoped_t record(pc.marker);
        view_by_room_object(record, *player, sight_of(*player).distance, nullptr, unit, rp, true, floor);
        record.mark_kind = 1;
        consumer(std::move(record));
      }
    }
  }

  standing_aura(unit, ai, aura);
  note_history(ai, to, from, battle.turn);
  if ((unit.type & 0x2u) != 0) {
    if (auto* valet = dynamic_cast<unit::valet_unit_t*>(&unit)) {
      // The cell of the unit ahead is stored as it is at this moment; with no unit ahead the
      // earlier value stays.
      if (const std::shared_ptr<unit::unit_t> ahead = valet->chain_ahead_of()) ai.leader_cell = cell_of(*ahead);
    }
  }
  // The reverse of the player's case: the exit is remembered when the unit steps from it into the
  // room, for example rf -1 and rt 4.
  if (from != -1 && rt != -1 && rt != rf && is_exit_of(floor, rt, from)) remember(ai.recent_exits, from, exit_limit);
}

// The cell reached is read from the unit, so the unit must already stand there when this is
// called, while the cell left has to be passed in.
void npc_moved_play(act::order_list& list, unit::unit_t& unit, std::int32_t from, bool view) {
  note_npc_move(
      unit, cell_of(unit), from, view,
      [&list, &unit](scoped_t&& record) { flush_visibility_orders_unblind(list, unit.id(), false, record); },
      [&list, &unit](bool on) { standing_aura_order(list, unit, on, false); });
}

void npc_moved_log(act::action_t& action, unit::unit_t& unit, std::int32_t from) {
  const std::int32_t to = cell_of(unit);
  // A unit whose type has no bit in the low byte provokes nobody by moving.
  if (to != from && (unit.type & 0xFFu) != 0 && unit.owner() != nullptr) mark_enemies_provoked(*unit.owner());
  note_npc_move(
      unit, to, from, false, [&action](scoped_t&& record) { flush_view(action, record, false, 0, false); },
      log_aura(action, unit));
}

// Reduces the situation to 1 (passive 79 and a matching object underneath) or -1, and calls back
// only when that differs from the stored state. Returns whether it did.
bool standing_aura(unit::unit_t& unit, log_t& record, const aura_callback_t& aura) {
  std::int32_t state = -1;
  if (unit.has_passive(79)) {
    // A unit without the passive goes on past this choice only while its aura is on: a stored 1
    // then becomes -1 and the callback gets false, so losing the passive switches the aura off.
    state = stands_on_guard(unit) ? 1 : -1;
  } else if (record.aura_state <= 0) {
    return false;
  }
  if (record.aura_state == state) return false;
  record.aura_state = state;
  aura(state > 0);
  return true;
}

void standing_aura_order(act::order_list& list, unit::unit_t& unit, bool on, bool form) {
  // The entering form binds the order to the unit alone; the other binds it to the unit as a pair.
  if (form)
    list.push_back(act::new_change_aura_t_for(unit.id(), 0, {aura_standing, unit.passive119_rate()}, on));
  else
    push_passive119_aura(list, unit, on);
}

bool with_rules_record(unit::unit_t& unit, const aura_callback_t& aura) {
  return standing_aura(unit, log_of(unit), aura);
}

void standing_aura_log(act::action_t& action, unit::unit_t& unit) { with_rules_record(unit, log_aura(action, unit)); }

// The list comes back empty when the aura state has not changed.
act::order_list standing_aura_orders(unit::unit_t& unit) {
  act::order_list list;
  with_rules_record(unit, [&list, &unit](bool on) { standing_aura_order(list, unit, on, false); });
  return list;
}

act::order_list first_view(unit::unit_t& player) {
  ++action_serial();
  act::order_list list;
  // Entering is true, so a player who starts in a room gets the room's view without force, and an
  // aura order is bound to the unit alone.
  player_moved_play(list, player, cell_of(player), -1, true, false);
  return list;
}

}  // namespace sorvane::battle::logic
