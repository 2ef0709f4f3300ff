// Player turns and the after-turn step machine of the battle scene node: commands become turns;
// after a turn the floor objects at the cells the player entered are handled (items before traps),
// the end-of-turn work runs, and the battle may be saved again.
#include <algorithm>
#include <cmath>

#include "app/clock/clock.h"
#include "battle/act/order_run.h"
#include "battle/interface/msgbox.h"
#include "battle/logic/records.h"
#include "battle/logic/restrictions.h"
#include "battle/logic/turn_upkeep.h"
#include "battle/logic/unit_operations.h"
#include "battle/scene/main.h"
#include "battle/scene/scene_state.h"
#include "battle/services/interface.h"
#include "battle/services/log_batch.h"
#include "battle/system/party_queries.h"
#include "battle/system/system.h"
#include "battle/text/bt_message.h"
#include "battle/text/bt_text.h"
#include "battle/unit/lower.h"
#include "battle/unit/player_unit.h"
#include "core/input.h"
#include "data/items/item_lists.h"
#include "data/items/passive_index.h"
#include "data/state/containers.h"

namespace sorvane::battle {

namespace {

constexpr std::int32_t bound_condition = 0x24000007;
constexpr int refused_move_text = 183;
constexpr int bound_move_text = 184;
constexpr std::int32_t picked_message = 15;
constexpr std::int32_t message_159 = 159;
constexpr std::int32_t message_158 = 158;
// Tested in byte 71 of an object's record: step_lowers skips an object with this bit, and
// pick_up_at_cells does not let it stop the player.
constexpr std::uint8_t object_passes_flag = 0x08;
constexpr std::uint8_t carried_passives_flag = 0x40;

// An object without a record counts as kind 0, which the descending sort in step_collect places
// behind the positive kinds.
std::int32_t object_kind(const unit::lower_t& lower) { return lower.record() ? lower.record().kind() : 0; }

bool movement_allowed(unit::unit_t& player) {
  return !player.has_condition(bound_condition) && logic::restriction_code(player) != 1;
}
bool attack_allowed(unit::unit_t& player) { return logic::restriction_code(player) != 1; }

// An item that is not worn equipment goes into the belongings when they accept it: its slot, else -1.
std::int32_t take_into_belongings(const data::item_t& item) {
  // Worn equipment is turned away before the list is asked. The list is opened for writing only
  // once can_add has accepted the item, so a refusal changes nothing.
  if (item.is_equipment() && item.wearer() != 0) return -1;
  if (data::can_add(data::belongings().peek(), item) != data::list_code::accepted) return -1;
  const std::size_t slot = data::add_item(data::belongings().get_mutable(), item);
  // An item with this bit affects the passives just by being carried, so the passive index must be
  // reset as soon as it joins the belongings.
  if (item.record() && (item.record().flags68() & carried_passives_flag) != 0) data::reset_passive_index();
  return static_cast<std::int32_t>(slot);
}

// The input state of the running sub-step, or a consumed one outside the core's input.
inputter::state_t& current_input(system_t& battle) {
  static inputter::state_t outside;
  // The fallback is one static object shared by all callers, so it is cleared on each call;
  // otherwise what an earlier caller wrote into it would show up as input here.
  outside = inputter::state_t{};
  inputter::state_t* running = battle.state().current_input;
  return running != nullptr ? *running : outside;
}

}  // namespace

// True means a turn handler was called; a refused or unknown command returns false. The log flag
// is read once, before a handler can change the player.
bool main_t::run_command(inputter::state_t& state, const command_t& command) {
  const std::shared_ptr<unit::player_unit_t> pc = player(*system);
  if (!pc) return false;
  const bool log_flag = logic::pc_of(*pc).turn_log_flag;
  switch (command.kind) {
    case command_move:
      if (!movement_allowed(*pc)) {
        // Both a bound player and one with restriction code 1 are refused; when both hold, the
        // bound text wins.
        const int text = pc->has_condition(bound_condition) ? bound_move_text : refused_move_text;
        modal_nodes.push_back(Interface::notice(*system, bt_text(0, text).view(), [] {}));
        if (interface != nullptr) driver::push(interface->secondary_driver(), interface->play_se("se001", 1.0));
        return false;
      }
      command_time = GetClockSeconds();
      turn_request.reset();
      if (interface != nullptr)
        driver::push(interface->secondary_driver(), interface->watch_residue(system->residue_watcher()));
      on_move(*pc, log_flag, state, command.direction);
      return true;
    case command_still:
      on_still(*pc, log_flag, state, command.direction);
      return true;
    case command_attack:
      if (!attack_allowed(*pc)) return false;
      on_attack(*pc, log_flag, state, 0);
      return true;
    default:
      return false;
  }
}

// Turning on the spot calls no turn handler. A direction outside 0 to 7, or the one already faced,
// leaves the unit alone, but the command time and the pointer position are still recorded.
void main_t::turn_player(const facing_t& facing) {
  command_time = GetClockSeconds();
  turn_request.reset();
  const std::shared_ptr<unit::player_unit_t> pc = player(*system);
  if (pc && pc->dir != facing.direction && facing.direction >= 0 && facing.direction <= 7) {
    pc->dir = facing.direction;
    // The targeting overlay shows the new facing at once.
    update_targeting_overlay();
    if (interface != nullptr)
      driver::push(interface->join_actor_primary(pc->id()),
                   interface->turn_actor(pc->id(), facing.direction, false, false));
    if (facing.from_pointer) hover.last_cell_x = static_cast<std::int32_t>(0x80000000u);
  }
  hover.last_screen[0] = pick.screen[0];
  hover.last_screen[1] = pick.screen[1];
}

// Called repeatedly, it runs roughly one phase per call: collect objects (0), handle them (1),
// finish the turn (2), mark the state dirty (3), then rest at 4, where only the action serial
// still moves. Phase 1 repeats until pending_lowers is empty, and the call that finds it empty
// merely moves on to 2.
void main_t::step() {
  ++action_serial();
  switch (step_phase) {
    case 0:
      step_collect();
      step_phase = 1;
      break;
    case 1:
      if (!pending_lowers) {
        step_phase = 2;
        break;
      }
      step_lowers();
      break;
    case 2:
      finish_turn();
      // A pass the end of the turn ran itself put the machine back to its start: the coming calls
      // finish that turn, so that the player comes to act again.
      if (step_phase != 2) break;
      // A turn still unacknowledged waits in phase 3 for the next call; otherwise the code falls
      // through and marks the state dirty within this one.
      if (step_pending()) {
        step_phase = 3;
        break;
      }
      [[fallthrough]];
    case 3:
      // take_snapshot looks for this mark and clears it once the player is ready and the snapshot
      // has been taken.
      state_dirty() = 1;
      if (interface != nullptr) interface->refresh_field_display();
      step_phase = 4;
      break;
    default:
      break;
  }
}

void main_t::step_collect() {
  if (interface != nullptr) interface->refresh_field_display();
  const std::shared_ptr<unit::player_unit_t> pc = player(*system);
  if (!pc) {
    trail.clear();
    return;
  }
  const stratum::grid_no here = stratum::to_grid_no({pc->x, pc->z});
  // Only a change of cell adds to the trail. An older entry for the same cell is removed first, so
  // its objects are found once and count as stopped on, not merely passed.
  if (here != system->player_cell) {
    system->player_cell = here;
    std::erase_if(trail, [here](const trail_entry_t& entry) { return entry.cell == here; });
    trail.push_back({here, true});
  }
  struct found_t {
    std::shared_ptr<unit::lower_t> lower;
    bool stopped;
    float distance;
  };
  std::vector<found_t> found;
  // The second member of the pair, y, holds the z coordinate. The halves cancel out: a player at
  // (3, 4) and an object at (1, 4) are 2 apart.
  const horizontal_t<float> centre{static_cast<float>(pc->x) + 0.5f, static_cast<float>(pc->z) + 0.5f};
  for (const trail_entry_t& entry : trail) {
    for (const auto& lower : system->lowers.lowers_at(entry.cell)) {
      if (!lower) continue;
      const float dx = static_cast<float>(lower->x) + 0.5f - centre.x;
      const float dz = static_cast<float>(lower->z) + 0.5f - centre.y;
      found.push_back({lower, entry.stopped, std::sqrt(dx * dx + dz * dz)});
    }
  }
  trail.clear();
  if (found.empty()) return;
  // The second sort decides and, being stable, keeps this one's order among equal kinds: higher
  // kinds first, then the farthest first. Kind 4 at distance 0, kind 4 at 2 and kind 9 at 1 come
  // out as 9, 4 at 2, 4 at 0.
  std::stable_sort(found.begin(), found.end(),
                   [](const found_t& a, const found_t& b) { return a.distance > b.distance; });
  std::stable_sort(found.begin(), found.end(),
                   [](const found_t& a, const found_t& b) { return object_kind(*a.lower) > object_kind(*b.lower); });
  auto lowers = std::make_shared<lowers_t>();
  for (const found_t& f : found) lowers->entries.push_back({f.lower, f.stopped});
  pending_lowers = lowers->entries.empty() ? nullptr : lowers;
}

// Handles at most one object per call; the loop goes round again only for objects whose record
// lets them be passed over.
void main_t::step_lowers() {
  if (!system->has_player()) {
    pending_lowers.reset();
    return;
  }
  std::vector<lowers_t::entry_t>& entries = pending_lowers->entries;
  while (!entries.empty()) {
    // The entry is copied and erased before it is handled, so an early return cannot leave it to
    // be handled twice.
    const lowers_t::entry_t entry = entries.front();
    entries.erase(entries.begin());
    const std::shared_ptr<unit::lower_t> lower = entry.lower.lock();
    // An object that has gone meanwhile uses up this call; the next one takes the following entry
    // or drops the empty list.
    if (!lower) return;
    if (lower->record() && (lower->record().flags71() & object_passes_flag) != 0) continue;
    log_batch_t batch(&system->state(), interface);
    const std::int32_t kind = object_kind(*lower);
    batch.add_for_object(*lower);
    lower_result_t result;
    if (auto* item = dynamic_cast<unit::litem_t*>(lower.get())) {
      // An item passed over, or stopped on with skip held, stays on the floor.
      if (entry.stopped && !input::is_skip_held()) result = pick_up_item(*item, entry.stopped, batch);
    } else if (auto* trap = dynamic_cast<unit::ltrap_t*>(lower.get())) {
      // Kinds 4 and 5 act even when the player only passes through the cell; other traps need a
      // stop.
      if (entry.stopped || kind == 4 || kind == 5) {
        last_trap_id = trap->id();
        result = trigger_trap(*trap, entry.stopped, batch);
      }
    }
    batch.finish(batch.show(std::static_pointer_cast<driver::node_t>(result.node), {}));
    // step() sets no phase after this method, so the 0 stands and the next call collects again
    // from the trail. The cleared list is dropped below.
    if (result.restart) {
      entries.clear();
      step_phase = 0;
    }
    break;
  }
  if (pending_lowers && pending_lowers->entries.empty()) pending_lowers.reset();
}

void main_t::finish_turn() {
  const bool repeat = player_repeat_flag();
  inputter::state_t& state = current_input(*system);
  std::shared_ptr<unit::player_unit_t> pc = player(*system);
  // While the turn count lags behind the step count, the player passes and nothing is acknowledged
  // yet.
  if (system->turn < system->step) {
    if (pc) on_pass(*pc, repeat, state, 1);
    return;
  }
  // These two copies acknowledge the turn: is_idle and waiting_for_player need both to match, and
  // step_pending stops reporting the turn as open.
  system->turn_extra_a = system->step;
  system->turn_extra_b = system->turn;
  if (interface != nullptr) interface->sweep_actors();
  // The player's turn starts before the battle waits for its input: its upkeep, and the valets' and
  // enemies' upkeep made due for the coming turn.
  const act::order_list upkeep = logic::begin_player_turn(*system);
  if (!upkeep.empty() && interface != nullptr) act::run_orders(*interface, upkeep);
  pc = player(*system);  // the upkeep may have cost the player its life
  if (!pc) return;
  const int kind = logic::passive25_target(*pc);
  const std::int32_t counter = pc->passive28_counter();
  // A running counter skips the check and counts as 0, so the messages below can still appear.
  const int test = counter != 0 ? 0 : pc->check_passive_28_27();
  if (test == 0 && kind >= 3 && kind <= 5) {
    std::vector<std::int32_t> messages;
    // Kind 3 logs message 159, kind 4 logs 158, and kind 5 logs both in that order.
    if (kind == 3 || kind == 5) messages.push_back(message_159);
    if (kind == 4 || kind == 5) messages.push_back(message_158);
    for (const std::int32_t message : messages) {
      const std::string line = bt_message_t(message).fill_unit(*pc).to_string().str();
      if (interface != nullptr) driver::push(interface->secondary_driver(), interface->log(line));
    }
    on_pass(*pc, repeat, state, 0);
    return;
  }
  // Any other nonzero kind, or kinds 3 to 5 with a nonzero test, passes without a message. With
  // kind 0 the player passes only if the counter runs and no repeat is on.
  if (kind != 0 || (counter != 0 && !repeat)) on_pass(*pc, repeat, state, 0);
}

bool main_t::player_repeat_flag() {
  // The repeat lasts only while the player still holds passive 27: a lost passive ends it now.
  const std::shared_ptr<unit::player_unit_t> pc = player(*system);
  return pc && logic::turn_log_flag(*pc);
}

lower_result_t main_t::pick_up_item(unit::litem_t& item, bool /*stopped*/, log_batch_t& batch) {
  lower_result_t result;
  const std::int32_t slot = take_into_belongings(item.item);
  // A refused item stays on the floor, and the lines step_lowers gathered for it are still shown.
  if (slot < 0) return result;
  result.picked = slot;
  if (interface != nullptr) {
    auto erased = driver::push(interface->secondary_driver(), interface->erase_actor(item.id()));
    driver::push(erased, interface->play_se("sb050", 1.0));
  }
  system->lowers.remove(item);
  // The pick-up line replaces the lines gathered for the object. The item may still be read after
  // its removal from the floor because step_lowers holds a shared pointer to it.
  batch.clear();
  batch.add(picked_message, item);
  return result;
}

// Items are gathered before anything is taken, so an object that stops the player leaves every
// item in the cell untouched, whatever the order they are listed in.
cell_pick_up_t pick_up_at_cells(system_t& battle, horizontal_t<int> cell) {
  cell_pick_up_t result;
  std::vector<std::shared_ptr<unit::lower_t>> items;
  bool stopped = false;
  for (const auto& lower : battle.lowers.lowers_at(stratum::to_grid_no(cell))) {
    if (!lower) continue;
    if (std::dynamic_pointer_cast<unit::litem_t>(lower)) {
      items.push_back(lower);
    } else if (!lower->record() || (lower->record().flags71() & object_passes_flag) == 0) {
      stopped = true;
      break;
    }
  }
  if (stopped) {
    result.stopped = true;
    return result;
  }
  const stratum::grid_no here = stratum::to_grid_no(cell);
  if (!battle.main() || items.empty() || here == battle.player_cell) return result;
  // Recording the cell here makes a second call for it do nothing, and step_collect adds no trail
  // entry if the player is still on it.
  battle.player_cell = here;
  const bool skip = input::is_skip_held();
  for (const auto& lower : items) {
    // The static cast holds because only objects that passed the dynamic cast to litem_t above
    // were put in the list.
    auto* item = static_cast<unit::litem_t*>(lower.get());
    if (!skip && take_into_belongings(item->item) >= 0) {
      battle.lowers.remove(*item);
      result.picked.push_back(lower);
    } else {
      result.left.push_back(lower);
    }
  }
  return result;
}

}  // namespace sorvane::battle
