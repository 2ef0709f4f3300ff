/*
 * Puts units, floor objects and items on the battle's floor. The spawning functions share one
 * path: settle the record, fill a make with a fresh object id, let a factory build the object, add
 * it to the battle's containers, then chain the interface orders that bring its actor in. Requests
 * that cannot be met are turned down before an id is drawn. place_party runs the player first,
 * because each valet needs a leader to take its facing and target cell from, and then threads the
 * valets one behind another.
 */
#include "battle/system/unit_spawn.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <vector>

#include "battle/logic/placement.h"
#include "battle/logic/rule_services.h"
#include "battle/system/actor_entry.h"
#include "battle/system/cell_choice.h"
#include "battle/system/party_chain.h"
#include "battle/system/party_queries.h"
#include "battle/system/player_interface.h"
#include "battle/system/system.h"
#include "battle/unit/enemy_unit.h"
#include "battle/unit/lower.h"
#include "battle/unit/player_unit.h"
#include "battle/unit/unit_factories.h"
#include "battle/unit/valet_unit.h"
#include "data/bt_config.h"
#include "data/record_table.h"
#include "data/record_tables.h"
#include "data/state/containers.h"
#include "data/state/dungeon.h"
#include "data/state/game_variables.h"
#include "data/state/player_records.h"
#include "stratum/implement.h"

namespace sorvane::battle {
namespace {

// A unit's or floor object's make record on a cell of the battle, under the battle's next object id.
template <class Make>
Make placed(system_t& battle, const data::unit_record_t& record, horizontal_t<int> cell) {
  // Each call draws a new object id, so it belongs after the checks that may still give up.
  // Callers complete the make (type, seeds, trap or item) before handing it to a factory.
  Make make;
  make.owner = &battle;
  make.id = battle.next_object_id();
  make.record = record;
  make.x = cell.x;
  make.z = cell.y;
  return make;
}

using Interface::node_ptr;

constexpr std::int32_t substitution_kind = 49;

// The answer is the node to chain the next order behind; callers keep the first node apart when
// they have to return it.
node_ptr chain(const node_ptr& node, node_ptr next) { return driver::push(node, std::move(next)); }

bool is_set(horizontal_t<int> cell) { return cell.x != unset_int && cell.y != unset_int; }

// The exact record of an id, or a null view.
data::unit_record_t exact_unit_record(std::int32_t id) {
  // The id is compared again, so a lookup that answers with a record of another id counts as
  // finding nothing.
  const data::unit_record_t record = data::find_unit_record(id);
  return record && record.id() == id ? record : data::unit_record_t{};
}

// The record a special spawn of the record makes instead: the first kind-49 passive row of the
// record naming an existing unit record; null when there is none.
data::unit_record_t substitute_of(const data::unit_record_t& record) {
  if ((record.at<std::uint8_t>(73) & 0x02) == 0) return {};
  data::record_table_t& table = data::record_table(data::table_id::passive);
  // The rows of one record id lie next to each other in the table, as raw bytes, hence the step by
  // record_size rather than by a row type.
  const auto [first, last] = table.equal_range(record.id());
  for (const std::uint8_t* r = first; r != last; r += table.record_size()) {
    const data::passive_record_t row(r);
    if (row.kind() != substitution_kind) continue;
    // A row naming an id without a unit record is passed over and the next row gets its turn.
    if (const data::unit_record_t named = exact_unit_record(row.param(0))) return named;
  }
  return {};
}

// The battle's seed words each rotated by an amount taken from the cell.
seed_words_t cell_rotated_seeds(const seed_words_t& seeds, horizontal_t<int> cell) {
  // The mask keeps each amount within 0 to 31, for negative coordinates too. Cell (5, 3) rotates
  // the four words by 6, 5, 3 and 8.
  const int counts[4] = {(cell.x ^ cell.y) & 31, cell.x & 31, cell.y & 31, (cell.x + cell.y) & 31};
  seed_words_t out{};
  for (std::size_t i = 0; i < 4; ++i) out[i] = std::rotl(seeds[i], counts[i]);
  return out;
}

// The hide-actor and push-watcher orders of a watched arrival.
node_ptr hide_until_watched(system_t& battle, node_ptr node, std::int32_t id, const watch_t& watch) {
  // Without a handle no order is added and the node comes back unchanged, so callers need not test
  // the watch themselves.
  if (!watch.given()) return node;
  node = chain(node, battle.ui().hide_actor(id, watch.handle, 1, watch.delay, -1));
  return chain(node, battle.ui().push_watcher(id, watch.handle));
}

std::int32_t floor_base(const system_t& battle) { return battle.floor ? battle.floor->base_level : 0; }

spawned_t<unit::unit_t> spawn_unit_once(system_t& battle, const data::unit_record_t& record, horizontal_t<int> cell,
                                        int facing, const unit_request_t& request, std::vector<std::int32_t>& visited) {
  if (!record) return {};
  // The record is noted before its substitute is looked up, which ends cycles: if A names B and B
  // names A, a special request for A moves on to B, finds A already visited and makes B.
  visited.push_back(record.id());
  if (request.special) {
    const data::unit_record_t other = substitute_of(record);
    if (other && std::find(visited.begin(), visited.end(), other.id()) == visited.end())
      return spawn_unit_once(battle, other, cell, facing, request, visited);
  }
  std::int32_t level = request.level;
  if (level == floor_base_level) level = floor_base(battle);
  // The adjustment is looked up by the floor's base level, not by the requested one: a request for
  // level 20 on a floor of base 10 adds the value for 10.
  if (request.level_mode == 1 && battle.difficulty)
    level += battle.difficulty.value_at(floor_base(battle), request.rescue);
  const std::uint32_t kind = enemy_type_byte(request.rescue, request.special);
  if (request.special) level += bt_config_int(95, 0);

  auto make = placed<unit::unit_make_t>(battle, record, cell);
  make.dir = facing;
  // The kind goes into the second byte of the type, so a special unit gets 12 << 8 = 0xC00; the
  // player and valets use 1 and 2 in the lowest byte instead.
  make.type = kind << 8;
  // A level still equal to the floor marker after the sums is passed on as no_level, so that the
  // marker is not taken for a real level.
  make.start_level = level == floor_base_level ? no_level : level;
  // Both the cell and the object id feed the seed, so the same unit made on another cell starts
  // from differently rotated words.
  make.seeds = unit::unit_seed(cell_rotated_seeds(battle.seeds, cell), make.id);
  auto made = unit::make_enemy_unit(make);

  battle.insert_unit(made);
  made->watch_proximity();
  if ((record.at<std::uint8_t>(70) & 0x02) != 0) battle.flagged_cells.reset();
  for (const data::passive_record_t& row : made->find_passives(41)) {
    // The first two parameters of each kind-41 row are record ids to preload; one holding the
    // floor_base_level value is skipped.
    for (int i = 0; i < 2; ++i)
      if (row.param(i) != floor_base_level) battle.ui().preload_record(row.param(i));
  }
  // The unit is already in the battle at this point; only its entry orders are left out, and the
  // null node tells the caller so.
  if (request.no_actor) return {made, nullptr};
  const node_ptr first = enter_spawned_actor(battle, *made, request.watch.given());
  // The last node is dropped on purpose: the hiding orders hang behind first, and first is what
  // the caller gets.
  hide_until_watched(battle, first, made->id(), request.watch);
  return {made, first};
}

// The room centre a party placement takes for an unset coordinate; the free cell nearest to the
// grid's centre on a floor without rooms.
horizontal_t<int> party_start_cell(system_t& battle, const data::unit_record_t& record, horizontal_t<int> cell) {
  const stratum::implement_t* grid = battle.stratum ? battle.stratum->implementation() : nullptr;
  if (grid == nullptr) return cell;
  // The room count is capped by the size of the rectangle array, so the draw below cannot index
  // past it.
  const int rooms = std::min(grid->room_count, static_cast<int>(grid->room_rects.size()));
  horizontal_t<int> centre{grid->width / 2, grid->height / 2};
  if (rooms > 0) {
    // Drawing from a copy leaves the battle's own generator where it was, so later draws from it
    // do not depend on whether a start cell was needed.
    Xorshift::xorshift_t<64> copy = battle.rlocate;
    const std::uint32_t room = copy.next32() % static_cast<std::uint32_t>(rooms);
    const stratum::cell_rect_t& r = grid->room_rects[room];
    // Halving rounds down: a room from x0 = 4 to x1 = 9 has its centre at 4 + 5 / 2 = 6.
    centre = {r.x0 + (r.x1 - r.x0) / 2, r.y0 + (r.y1 - r.y0) / 2};
  } else {
    const logic::free_cell_t found =
        logic::free_cell_near(centre, 0, record_placement(battle, record, false), false, nullptr);
    if (found.found) centre = found.cell;
  }
  // Only the unset coordinate is replaced, so a cell with x = 7 and no y keeps its 7 and takes the
  // centre's y.
  if (cell.x == unset_int) cell.x = centre.x;
  if (cell.y == unset_int) cell.y = centre.y;
  return cell;
}

// The valets placed at floor entry: the party list's members that are active, then the rest of
// the active set in ascending order, each once.
std::vector<std::int32_t> entry_valets() {
  // With the active set {2, 5, 9} and the party list 9, 4, 9, 2 the answer is 9, 2, 5: the
  // inactive 4 and the second 9 fall out.
  const data::id_set_t& active = data::active_valets().get();
  std::vector<std::int32_t> out;
  for (const std::int32_t id : data::party())
    if (active.count(id) != 0 && std::find(out.begin(), out.end(), id) == out.end()) out.push_back(id);
  for (const std::int32_t id : active)
    if (std::find(out.begin(), out.end(), id) == out.end()) out.push_back(id);
  return out;
}

}  // namespace

std::uint32_t enemy_type_byte(bool rescue, bool special) {
  if (rescue) return special ? 14u : 2u;
  return special ? 12u : 1u;
}

spawned_t<unit::unit_t> spawn_unit(system_t& battle, const data::unit_record_t& record, horizontal_t<int> cell,
                                   int facing, const unit_request_t& request) {
  std::vector<std::int32_t> visited;
  return spawn_unit_once(battle, record, cell, facing, request, visited);
}

spawned_t<unit::player_unit_t> spawn_player(system_t& battle, std::int32_t unit_id, horizontal_t<int> cell, int facing,
                                            bool quiet) {
  const data::unit_record_t record = exact_unit_record(unit_id);
  if (!record) return {};
  // The earlier player has to be fetched before player_cache is overwritten below; its HP, hug and
  // id are needed further on.
  const std::shared_ptr<unit::player_unit_t> previous = player(battle);
  const double previous_hp = previous ? previous->hp_clamped() : std::numeric_limits<double>::max();
  const std::shared_ptr<unit::hug_t> previous_hug = previous ? previous->hug : nullptr;

  auto make = placed<unit::unit_make_t>(battle, record, cell);
  make.dir = facing;
  make.type = 1;
  // Unlike in spawn_unit_once the seed words are not rotated by the cell, so the player's seed
  // does not depend on where it stands.
  make.seeds = unit::unit_seed(battle.seeds, make.id);
  make.replaces = previous;
  auto pc = unit::make_player_unit(make);
  if (!previous) pc->hug = std::make_shared<unit::hug_t>();
  // The HP carries over but is held between 1 and the new unit's own: with 80 of its own, a
  // previous 120 gives 80, 30 gives 30 and 0 gives 1.
  pc->set_hp(std::max(1.0, std::min(pc->hp_clamped(), previous_hp)), true);
  battle.player_cache = pc;
  battle.insert_unit(pc);

  Interface::interface_t& ui = battle.ui();
  const node_ptr first = enter_unit_actor(battle, *pc);
  node_ptr node = chain(first, ui.keep_actor(pc->id()));
  node = chain(node, ui.pc_portrait(record.id()));
  if (!quiet && (record.at<std::uint8_t>(70) & 0x20) != 0) node = chain(node, ui.speak(record.id()));
  if (pc->hug && previous) {
    // The hug still refers to the old object id, so that id is mapped to the new one; the touch
    // order follows only when the relinking reports success.
    if (pc->relink_hug({{previous->id(), pc->id()}}))
      node = chain(node, ui.touch_actor(pc->hug->first_id, pc->hug->second_id));
  }
  if (previous_hug) node = chain(node, ui.end_hug(previous_hug->second_id));
  // An older player leaves the floor with its actor (empty entries go on the way).
  for_each_other_player(battle, *pc, [&](unit::unit_t& older) {
    // The actor's orders are made while the older unit is still in the map, and the node moves on
    // so that the orders below follow the removal.
    node = erase_unit_actor(battle, node, older);
    battle.units.erase(older.id());
  });
  data::set_int_var(0, unit_id);
  battle.refresh_player_markers();
  node = chain(node, ui.change_pc_hp(std::min(pc->hp(), pc->max_hp()), pc->max_hp(), 1));
  chain(node, ui.change_tp(pc->id(), std::clamp(data::status().get().tp, 0, bt_config_int(3, 1)), bt_config_int(3, 1)));
  return {pc, first};
}

party_placed_t place_party(system_t& battle, std::int32_t unit_id, horizontal_t<int> cell, int facing) {
  party_placed_t out;
  if (!is_set(cell)) cell = party_start_cell(battle, exact_unit_record(unit_id), cell);
  const spawned_t<unit::player_unit_t> pc = spawn_player(battle, unit_id, cell, facing == -1 ? 4 : facing, true);
  if (!pc.object) return out;
  out.made = true;
  out.player_node = pc.node;
  const stratum::implement_t* grid = battle.stratum ? battle.stratum->implementation() : nullptr;
  const bool inside = grid != nullptr && pc.object->x >= 0 && pc.object->z >= 0 && pc.object->x < grid->width &&
                      pc.object->z < grid->height;
  // The cell is stored as a row-major index: x = 3, z = 2 on a grid 50 wide gives 103. Without a
  // grid or outside it the value is -1.
  battle.player_cell = inside ? pc.object->x + pc.object->z * grid->width : -1;
  horizontal_t<int> last{pc.object->x, pc.object->z};
  for (const std::int32_t id : entry_valets()) {
    // Each valet searches from the cell of the one placed before it. One that cannot be made is
    // skipped and leaves last alone, so the next searches from the same cell.
    const spawned_t<unit::valet_unit_t> valet = spawn_valet(battle, id, false, {}, &last, nullptr);
    if (!valet.object) continue;
    last = {valet.object->x, valet.object->z};
    out.valet_nodes[id] = valet.node;
  }
  if (battle.entry_pending) {
    // The flag is cleared as it is used, so a later placement does not build the interface again
    // unless it is set anew.
    battle.entry_pending = false;
    build_player_interface(battle, *pc.object);
  }
  return out;
}

spawned_t<unit::valet_unit_t> spawn_valet(system_t& battle, std::int32_t valet_id, bool keep_facing,
                                          const watch_t& watch, const horizontal_t<int>* centre,
                                          const std::shared_ptr<void>& gauge_handle, bool with_actor) {
  // Id 0 skips the presence check, so a valet of that id can be made more than once.
  if (valet_id != 0 && valet_present(battle, valet_id, false)) return {};
  const std::shared_ptr<unit::player_unit_t> leader = player(battle);
  const data::unit_record_t record = exact_unit_record(valet_id);
  if (!leader || !record) return {};
  int dir = leader->dir;
  if (!keep_facing) dir = (dir + 2) % 8;
  // The search direction for a leader facing 1 is 5 with keep_facing; without it, 1 becomes 3 and
  // then 7. The valet itself takes the leader's facing either way.
  dir = logic::wrap_into(dir + 4, 0, 8);
  const horizontal_t<int> from = centre ? *centre : horizontal_t<int>{leader->x, leader->z};
  const horizontal_t<int> target{leader->x, leader->z};
  const logic::free_cell_t found =
      logic::free_cell_near(from, dir, record_placement(battle, record, false), false, &target);
  if (!found.found) return {};

  auto make = placed<unit::unit_make_t>(battle, record, found.cell);
  make.dir = leader->dir;
  make.type = 2;
  make.seeds = unit::unit_seed(battle.seeds, make.id);
  // The new valet goes behind the highest place in use: places 0, 1 and 3 give 4, an empty party
  // gives 0. This must be read before the valet is registered.
  make.valet_place = battle.party.empty() ? 0 : battle.party.rbegin()->first + 1;
  auto valet = unit::make_valet_unit(make);
  register_valet(battle, valet);
  renumber_party(battle);
  battle.insert_unit(valet);
  valet->watch_proximity();

  Interface::interface_t& ui = battle.ui();
  // With a gauge handle the valet's gauge is shown first and the actor waits for the handle to go.
  node_ptr before;
  node_ptr first;
  if (gauge_handle) {
    before = ui.change_valet_hp(valet->id(), valet->hp(), valet->max_hp(), 0);
    node_ptr node = chain(before, ui.refresh_valets(valet->id(), valet->record_id(), 0));
    node = chain(node, ui.wait_watch(gauge_handle));
    if (!with_actor) return {valet, before};
    first = enter_unit_actor_behind(battle, *valet, before, node);
  } else {
    // No gauge orders were made on this branch, so before is null and the caller gets the valet
    // without a node.
    if (!with_actor) return {valet, before};
    first = enter_unit_actor(battle, *valet);
  }
  // Only the handle is passed on; the hiding uses a delay of 0, whatever delay the watch carries.
  hide_until_watched(battle, first, valet->id(), {watch.handle, 0.0});
  return {valet, before ? before : first};
}

std::shared_ptr<unit::lower_t> put_lower(system_t& battle, const data::unit_record_t& record, horizontal_t<int> cell,
                                         std::int32_t trap_no, int reveal_mode, const watch_t& watch,
                                         bool in_parallel) {
  if (!record) return nullptr;
  const std::int32_t kind = record.kind();
  // Kinds 6 to 11 are not made here; the caller gets null and no object id is used up.
  if (kind >= 6 && kind <= 11) return nullptr;
  auto make = placed<unit::lower_make_t>(battle, record, cell);
  std::shared_ptr<unit::lower_t> lower;
  if (kind >= 3 && kind <= 5) {
    if (trap_no == 0) trap_no = record.at<std::int32_t>(32);
    // The hidden flag starts from the record's bit (which a negative reveal mode keeps); a positive
    // mode shows the trap.
    make.trap = unit::ltrap_t::fresh_fields(record, trap_no);
    if (reveal_mode > 0) make.trap.ext = false;
    lower = unit::make_trap(make);
  } else {
    lower = unit::make_lower(make);
  }
  battle.lowers.add(lower);
  const node_ptr first = enter_lower_actor(battle, *lower, in_parallel);
  hide_until_watched(battle, first, lower->id(), watch);
  return lower;
}

spawned_t<unit::litem_t> put_item(system_t& battle, const data::unit_record_t& record, horizontal_t<int> cell,
                                  const data::item_t& item, const watch_t& watch, bool mark_unknown) {
  data::item_t copy = item;
  // The state bits must be exactly 0x8; an item with any other state bit set as well keeps its
  // flags.
  if (mark_unknown && !copy.is_equipment() && (copy.flags() & data::item_t::state_mask) == 0x8 &&
      data::dungeon_knowledge().get().count(copy.id()) != 0) {
    // Only the state changes, 0x8 giving way to 0x10 with other bits kept: 0x108 becomes 0x110.
    // The work is done on a copy, so the caller's item stays as it was.
    copy.set_flags((copy.flags() & ~std::uint32_t{0x8}) | 0x10);
  }
  auto make = placed<unit::item_make_t>(battle, record, cell);
  make.item = copy;
  auto lower = unit::make_item(make);
  battle.lowers.add(lower);
  const node_ptr first = enter_item_actor(battle, *lower);
  hide_until_watched(battle, first, lower->id(), watch);
  return {lower, first};
}

}  // namespace sorvane::battle
