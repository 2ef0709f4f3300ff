/*
 * Turns units and floor objects into actors on the battle interface. A description is filled from
 * the unit or object and its record, the interface makes a node from it, the link functions hang
 * the actor's first orders behind that node, and enter puts it into a queue. The mode, taken from
 * setting_up for entries, decides which orders are linked. The link functions return the end of
 * the chain, but new_unit_actor and new_lower_actor return its head, and it is the head that has
 * to be queued.
 */
#include "battle/system/actor_entry.h"

#include "battle/logic/condition_apply.h"
#include "battle/logic/floor_predicates.h"
#include "battle/logic/records.h"
#include "battle/logic/skill_variants.h"
#include "battle/logic/view_state.h"
#include "battle/system/party_queries.h"
#include "battle/system/system.h"
#include "battle/unit/lower.h"
#include "battle/unit/player_unit.h"
#include "battle/unit/unit.h"
#include "battle/unit/valet_unit.h"
#include "data/bt_config.h"
#include "data/record_tables.h"
#include "data/state/game_variables.h"
#include "data/state/player_records.h"
#include "stratum/implement.h"

namespace sorvane::battle {
namespace {

using Interface::node_ptr;

// The result is the new end of the chain; a caller that goes on from node instead would not place
// its next order behind this one.
node_ptr chain(const node_ptr& node, node_ptr next) { return driver::push(node, std::move(next)); }

constexpr std::int32_t side_trip_skill = 0x1000055;
constexpr std::int32_t condition_effect = 4;

// The conditions a side trip puts on the player at floor entry: every effect row of the side-trip
// skill that gives a condition puts it on the player, its length drawn from the row of the player's
// side. True when any was put on.
bool side_trip_conditions(unit::unit_t& player) {
  const data::skill_record_t skill = data::find_skill_record_by_id(side_trip_skill);
  // The id is compared as well, so a record with a different id counts as not found.
  if (!skill || skill.id() != side_trip_skill) return false;
  bool applied = false;
  for (const data::skill_record_t& row : logic::skill_variants(skill)) {
    if (row.kind() != condition_effect) continue;
    const data::condition_record_t condition = data::find_condition_record(row.param(0));
    if (!condition || condition.id() != row.param(0)) continue;
    logic::apply_param_change(player, logic::condition_view_t{condition});
    applied = true;
  }
  return applied;
}

std::uint8_t record_byte(const data::unit_record_t& record, std::size_t offset) {
  return record ? record.at<std::uint8_t>(offset) : std::uint8_t{0};
}

std::string field_name(system_t& battle) {
  const stratum::implement_t* grid = battle.stratum ? battle.stratum->implementation() : nullptr;
  return grid ? std::string(grid->field.name_view()) : std::string();
}

int rescue_kind(const data::unit_record_t& base) {
  const std::int32_t size = base ? base.at<std::int32_t>(16) : 0;
  switch (size) {
    case 1:
      return 9;
    case 2:
      return 10;
    case 3:
      return 11;
    default:
      // Sizes above 3 share the answer of 3, so 5 gives 11; zero, negative sizes and a missing
      // record share that of 1 and give 9.
      return size >= 1 ? 11 : 9;
  }
}

// The low byte of type is the side and the next byte the kind, and a side other than 0 decides
// alone. Type 0x0401 has side 1 and gives 12 | 1 = 13, while 0x0400 has side 0 and kind 4 and
// gives 8.
int unit_actor_kind(const unit::unit_t& unit) {
  const std::uint32_t side = unit.type & 0xFFu;
  const std::uint32_t kind = (unit.type >> 8) & 0xFFu;
  if (side != 0) return static_cast<int>(12u | (side & 1u));
  if (kind != 0) {
    // Tested before bit 4, so a kind of 6, which has both bits, gets a rescue kind and not 8.
    if ((kind & 2u) != 0) return rescue_kind(unit.base_record());
    if ((kind & 4u) != 0) return 8;
    return (record_byte(unit.record(), 70) & 0x02) != 0 ? 6 : 7;
  }
  return 0;
}

int lower_actor_kind(const data::unit_record_t& record) {
  const std::int32_t kind = record ? record.kind() : 0;
  // Kinds 6 to 11 are settled before the flag in byte 70 and kinds 3 to 5 after it: with the flag
  // set, kind 7 still gives 2, but kind 3 gives 5 instead of 1.
  if (kind >= 6 && kind <= 11) return 2;
  if ((record_byte(record, 70) & 0x01) != 0) return 5;
  switch (kind) {
    case 3:
      return 1;
    case 4:
      return 4;
    case 5:
      return 3;
    default:
      return 0;
  }
}

// The footer's flag: the dying look (its gauge's second picture, its number coloured), the flag
// every later HP change hands the footer too.
int footer_flag(const unit::unit_t& unit) { return unit.is_dying() ? 1 : 0; }

// Hands over the unit's full lists as they are now, not a difference, so the same call also serves
// after conditions were removed.
node_ptr condition_order(system_t& battle, const node_ptr& node, unit::unit_t& unit) {
  return chain(node, battle.ui().actor_condition(unit.id(), unit.sorted_ids(), unit.passive95_values()));
}

// Pushes the actor node into the queue the entry picks and answers what the push answers.
node_ptr enter(system_t& battle, node_ptr actor, bool has_parallel_choice, bool in_parallel) {
  Interface::interface_t& ui = battle.ui();
  // Set-up comes first and overrides the parallel choice. In play the node goes behind a join of
  // the primary driver, unless the caller has the choice and takes it.
  if (setting_up(battle)) return driver::push(ui.primary_driver(), std::move(actor));
  if (has_parallel_choice && in_parallel) return driver::push(ui.secondary_driver(), std::move(actor));
  return driver::push(ui.join_primary(), std::move(actor));
}

actor_mode_t entry_mode(const system_t& battle) {
  return setting_up(battle) ? actor_mode_t::setup : actor_mode_t::play;
}

}  // namespace

std::int32_t appearance_of(const data::unit_record_t& record) {
  if (!record) return 0;
  const std::int32_t appearance = record.at<std::int32_t>(8);
  // The value 0x21FFFFFF means that the record has no separate appearance and its own id is used.
  return appearance == 0x21FFFFFF ? record.id() : appearance;
}

float figure_scale(const unit::unit_t& unit) {
  const std::uint32_t side = unit.type & 0xFFu;
  // Only a unit with bit 4 in its side or kind byte is scaled: type 0x0004 reads entry 93, type
  // 0x0400 reads entry 94, and type 0x0001 stays at 1.0.
  if ((((unit.type >> 8) & 0xFFu) & 4u) == 0 && (side & 4u) == 0) return 1.0f;
  return static_cast<float>(bt_config_double(side != 0 ? 93 : 94, 1.0));
}

// Returns the footer's node, so the caller's next order follows both changes. Appearance and scale
// are read while the chain is built, not when it is played.
Interface::node_ptr chain_new_figure(system_t& battle, const Interface::node_ptr& node, unit::unit_t& unit) {
  Interface::interface_t& ui = battle.ui();
  const node_ptr rebuilt =
      chain(node, ui.modify_actor(unit.id(), appearance_of(unit.record()), figure_scale(unit), false, 0));
  return refresh_footer(battle, unit, rebuilt);
}

node_ptr refresh_footer(system_t& battle, unit::unit_t& unit, const node_ptr& node) {
  return chain(node,
               battle.ui().footer_hp_set(unit.id(), unit.full_name(), footer_flag(unit), unit.hp(), unit.max_hp()));
}

node_ptr erase_unit_actor(system_t& battle, const node_ptr& node, const unit::unit_t& unit) {
  return chain(node, battle.ui().erase_actor(unit.id()));
}

Interface::unit_actor_description_t unit_actor_description(system_t& battle, unit::unit_t& unit) {
  Interface::unit_actor_description_t d;
  const data::unit_record_t record = unit.record();
  d.id = unit.id();
  d.appearance = appearance_of(record);
  d.kind = unit_actor_kind(unit);
  d.cell = {unit.x, unit.z};
  d.facing = unit.dir;
  d.size = unit::size_of(record);
  d.field = field_name(battle);
  if (d.kind == 8) d.effect = {5, unit.passive119_rate()};
  d.scale = figure_scale(unit);
  d.bright = (record_byte(record, 70) & 0x08) != 0;
  return d;
}

Interface::lower_actor_description_t lower_actor_description(system_t& battle, const unit::lower_t& lower) {
  Interface::lower_actor_description_t d;
  const data::unit_record_t record = lower.record();
  d.id = lower.id();
  d.appearance = appearance_of(record);
  d.kind = lower_actor_kind(record);
  d.cell = {lower.x, lower.z};
  d.field = field_name(battle);
  d.flag = (record_byte(record, 71) & 0x01) != 0;
  return d;
}

node_ptr link_unit_actor(system_t& battle, node_ptr node, unit::unit_t& unit, actor_mode_t mode) {
  Interface::interface_t& ui = battle.ui();
  // Set-up and restore also send a valet's HP and refresh the valets; an entry in play leaves both
  // out.
  if (mode != actor_mode_t::play) {
    if (const auto* valet = dynamic_cast<const unit::valet_unit_t*>(&unit)) {
      node = chain(node, ui.change_valet_hp(unit.id(), unit.hp(), unit.max_hp(), 0));
      node = chain(node, ui.refresh_valets(unit.id(), valet->valet_id, 0));
    }
  }
  // With both lists empty no order is needed, since the actor is new and has no conditions to
  // lose.
  if (!unit.sorted_ids().empty() || !unit.passive95_values().empty()) node = condition_order(battle, node, unit);
  if (mode == actor_mode_t::restore && unit.has_passive(79) &&
      battle.lowers.any_match(unit.area(), logic::is_object_1014)) {
    node = chain(node, ui.change_aura(unit.id(), {2, unit.passive119_rate()}, true));
  }
  node = refresh_footer(battle, unit, node);
  // A unit that enters in play with a kind other than 0 joins a floor already in view, so the view
  // is walked again with it there. During set-up this is left out; settle_start plays the first
  // view afterwards.
  if (mode == actor_mode_t::play && ((unit.type >> 8) & 0xFFu) != 0) node = visibility_pass(battle, node);
  return node;
}

node_ptr link_lower_actor(system_t& battle, node_ptr node, const unit::lower_t& lower, actor_mode_t mode) {
  Interface::interface_t& ui = battle.ui();
  // Without a difficulty record the bit counts as clear, and the trap may get its ignite order.
  const bool keep_traps = battle.difficulty && (battle.difficulty.at<std::uint8_t>(116) & 0x01) != 0;
  if (!keep_traps && logic::is_trap(lower) && (record_byte(lower.record(), 71) & 0x01) != 0) {
    // The cast is unchecked and valid only because is_trap has answered true, so it must stay
    // inside this branch.
    const auto& trap = static_cast<const unit::ltrap_t&>(lower);
    node = chain(node, ui.ignite_actor(lower.id(), !trap.ext, 1));
  }
  node = chain(node, ui.footer(lower.id(), lower.full_name()));
  if (mode == actor_mode_t::play) node = visibility_pass(battle, node);
  return node;
}

// The player's view walked again over the floor: by nearness when the player is immobile or outside
// any room, else by the room rule. The pass gathers into a record of its own over the player's marker
// state, which it leaves as it was; the ids waiting for the view's next room pass wait on. The
// tokens of objects the pass let go are held by one discard order, so their actors change when the
// chain reaches it.
node_ptr visibility_pass(system_t& battle, node_ptr node) {
  const std::shared_ptr<unit::player_unit_t> pc = player(battle);
  if (!pc) return node;
  const unit::move_rate_t rate = pc->move_rate();
  const int room = cell_record_at(battle.grid(), {pc->x, pc->z});
  logic::pc_t& record = logic::pc_of(*pc);
  // The walk works on this copy, which is what leaves the player's own marker state as it was.
  logic::marker_state_t shown = record.marker;
  logic::scoped_t pass(shown);
  // Taken out of the record so that the walk cannot use the ids up, and put back after it. A
  // return added between the two places would lose them.
  std::unique_ptr<logic::seen_ids_t> waiting = std::move(record.pending_seen_ids);
  if (rate.immobile || room == -1) {
    logic::view_near(pass, battle, *pc, rate.rate);
  } else {
    std::unique_ptr<logic::seen_ids_t> none;
    logic::view_by_room(pass, battle, *pc, rate.rate, none, room);
  }
  record.pending_seen_ids = std::move(waiting);
  Interface::interface_t& ui = battle.ui();
  for (const act::hide_entry_t& hidden : pass.hides)
    node = chain(node, ui.hide_actor(hidden.unit, hidden.watch, 1, 0.0, -1));
  // An empty batch adds no order. If nothing was hidden, let go or marked, the node that came in
  // is returned as it is.
  if (!pass.objects.empty()) node = chain(node, ui.discard_objects(std::move(pass.objects)));
  if (!pass.marked.empty()) node = chain(node, ui.marker({pass.marked.begin(), pass.marked.end()}));
  return node;
}

// Clears the conditions of the player, of the party on the floor and of the valets in the saved
// status. The player's order goes behind node, and a valet's goes behind its own entry in
// valet_nodes or, where there is none, behind a join of the secondary driver.
void reset_party_conditions(system_t& battle, const node_ptr& node,
                            const std::map<std::int32_t, node_ptr>& valet_nodes) {
  const std::shared_ptr<unit::player_unit_t> pc = player(battle);
  if (!pc) return;
  Interface::interface_t& ui = battle.ui();
  const auto reset = [&](unit::unit_t& unit, const node_ptr& start, bool is_player) {
    bool changed = false;
    if (!unit.conditions().empty()) {
      unit.passive_table().clear();
      unit.invalidate();
      changed = true;
    }
    // Must follow the clearing, which would otherwise wipe the conditions given here. Variable 22
    // is set to -1 before they are applied, so one request works once, even if no condition comes
    // of it.
    if (is_player && data::get_variable(22) > 0) {
      data::set_int_var(22, -1);
      if (side_trip_conditions(unit)) changed = true;
    }
    // Sent once after both steps, so the order carries the final lists; a unit with no change gets
    // none.
    if (changed) condition_order(battle, start ? start : ui.join_secondary(), unit);
  };
  reset(*pc, node, true);
  battle.walk_party([&](unit::unit_t& valet) {
    const auto* member = dynamic_cast<const unit::valet_unit_t*>(&valet);
    const auto own = member != nullptr ? valet_nodes.find(member->valet_id) : valet_nodes.end();
    reset(valet, own != valet_nodes.end() ? own->second : nullptr, false);
    return false;
  });
  // Covers valets that are not on the floor as well. Empty entries are skipped, so the status is
  // marked as changed only when something is really cleared.
  for (auto& [id, entry] : data::status().raw().valets) {
    if (entry.get().conditions.empty()) continue;
    data::status().mark_changed();
    entry.get_mutable().conditions.clear();
  }
}

node_ptr new_unit_actor(system_t& battle, unit::unit_t& unit, actor_mode_t mode) {
  node_ptr node = battle.ui().add_actor(unit_actor_description(battle, unit));
  // There is no actor to link orders to, but callers push the result, so they get a wait of no
  // length instead of null.
  if (!node) return battle.ui().wait_time(0.0);
  link_unit_actor(battle, node, unit, mode);
  // The end of the chain that link_unit_actor returns is dropped on purpose: queueing the head
  // brings the linked orders along behind it.
  return node;
}

node_ptr new_lower_actor(system_t& battle, const unit::lower_t& lower, actor_mode_t mode) {
  node_ptr node = battle.ui().add_lower_actor(lower_actor_description(battle, lower));
  if (!node) return battle.ui().wait_time(0.0);
  link_lower_actor(battle, node, lower, mode);
  return node;
}

// token_a is the one sign of set-up. It decides both the queue in enter and the mode in
// entry_mode, so the two change together when it is released.
bool setting_up(const system_t& battle) { return battle.token_a != nullptr; }

node_ptr enter_unit_actor(system_t& battle, unit::unit_t& unit) {
  return enter(battle, new_unit_actor(battle, unit, entry_mode(battle)), false, false);
}

node_ptr enter_spawned_actor(system_t& battle, unit::unit_t& unit, bool in_parallel) {
  return enter(battle, new_unit_actor(battle, unit, entry_mode(battle)), true, in_parallel);
}

node_ptr enter_lower_actor(system_t& battle, const unit::lower_t& lower, bool in_parallel) {
  return enter(battle, new_lower_actor(battle, lower, entry_mode(battle)), true, in_parallel);
}

// Items have no parallel choice, so in play they go behind the primary join.
node_ptr enter_item_actor(system_t& battle, const unit::litem_t& item) {
  return enter(battle, new_lower_actor(battle, item, entry_mode(battle)), false, false);
}

// For a chain the caller has already built: its head is queued, and the new actor is hung behind
// its end. The result belongs to the actor's push, not to first.
node_ptr enter_unit_actor_behind(system_t& battle, unit::unit_t& unit, const node_ptr& first, const node_ptr& last) {
  enter(battle, first, false, false);
  return driver::push(last, new_unit_actor(battle, unit, entry_mode(battle)));
}

void show_unit_actor(system_t& battle, const unit::unit_t& unit, const std::shared_ptr<void>& handle) {
  Interface::interface_t& ui = battle.ui();
  driver::push(ui.secondary_driver(), ui.show_actor(unit.id(), handle, 1, 1.0, -2));
}

// Returns the node it was given, not the actor's, so the caller still holds the head. The mode is
// play even during set-up, and without a battle nothing is added.
node_ptr append_unit_actor(system_t* battle, const node_ptr& node, unit::unit_t& unit) {
  if (battle == nullptr) return node;
  driver::push(node, new_unit_actor(*battle, unit, actor_mode_t::play));
  return node;
}

// The zero wait serves as a head for the actor to hang behind. Nothing is queued here; that is
// left to the caller.
node_ptr system_t::make_unit_actor(Interface::interface_t& ui, unit::unit_t& unit) {
  return append_unit_actor(this, ui.wait_time(0.0), unit);
}

namespace {

void relink_restored(const std::vector<restored_object_t>& list, const unit::id_map_t& ids) {
  for (const restored_object_t& entry : list) {
    // Entries in another state or without an object are passed over. The id map must be complete
    // before this runs, since relink works from it.
    if (entry.state == 2 && entry.object) entry.object->relink(ids);
  }
}

}  // namespace

void relink_restored_units(const std::vector<restored_object_t>& list, const unit::id_map_t& ids) {
  relink_restored(list, ids);
}

void relink_restored_lowers(const std::vector<restored_object_t>& list, const unit::id_map_t& ids) {
  relink_restored(list, ids);
}

}  // namespace sorvane::battle
