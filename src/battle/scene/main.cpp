/*
 * Turns player commands into battle steps. Each turn handler gives handle a command kind and a
 * callback that lets the rules engine fill an order list; handle opens the step, runs the
 * callback, presents the orders, and then resets the after-turn state and boosts the core. Around
 * this, the code creates the scene node and registers it with the battle, answers the battle's
 * questions about it, and adapts the cell pick-up for the rules engine.
 */
#include "battle/scene/main.h"

#include "app/clock/clock.h"
#include "app/shell/typed_word.h"
#include "battle/act/order_run.h"
#include "battle/interface/msgbox.h"
#include "battle/logic/action_use.h"
#include "battle/logic/context.h"
#include "battle/logic/proximity_hiding.h"
#include "battle/logic/proximity_walks.h"
#include "battle/scene/scene_state.h"
#include "battle/system/party_queries.h"
#include "battle/system/system.h"
#include "battle/text/bt_message.h"
#include "battle/turn/turn_entries.h"
#include "battle/turn/turn_steps.h"
#include "battle/unit/lower.h"
#include "battle/unit/npc_unit.h"
#include "battle/unit/player_unit.h"
#include "core/scene/debugdraw.h"

namespace sorvane::battle {

namespace {

constexpr std::int32_t monster_floor_type = 1;
constexpr std::int32_t monster_floor_message = 6;
constexpr std::int32_t finish_phase = 2;  // the step machine's end of the turn

}  // namespace

logic::pick_up_result_t pick_up_for_turn(unit::unit_t& player) {
  logic::pick_up_result_t result;
  system_t* battle = player.owner();
  // A unit without a battle gets the empty result: nothing taken, nothing left.
  if (battle == nullptr) return result;
  cell_pick_up_t picked = pick_up_at_cells(*battle, {player.x, player.z});
  result.hold_turn = picked.stopped;
  result.taken.assign(picked.picked.begin(), picked.picked.end());
  result.left.assign(picked.left.begin(), picked.left.end());
  return result;
}

// One flag for the whole program, not one per battle. It is raised after the turn callback even
// when there is no interface.
std::uint8_t& state_dirty() {
  static std::uint8_t dirty = 0;
  return dirty;
}

// The overlay callbacks capture this, so the node keeps their handles as members and they do not
// outlive it.
main_t::main_t(system_t& battle) : system(&battle), interface(battle.interface.get()) {
  overlay_handles.push_back(
      debugdraw::debug_t::push(battle, [this](std::string& text) { text += overlay_pointer_line(pick); }));
  overlay_handles.push_back(
      debugdraw::debug_t::push(battle, [this](std::string& text) { text += overlay_grid_line(pick); }));
  overlay_handles.push_back(
      debugdraw::debug_t::push(battle, [this](std::string& text) { text += overlay_cell_line(pick, *system); }));
}

main_t::~main_t() { detach_hold_providers(); }

std::shared_ptr<main_t> make_main(system_t& battle) {
  // The console takes the words typed in this battle only: characters still waiting from before it
  // (a word typed while the battle that a load replaced was busy) are dropped.
  CheckTypedWord(nullptr);
  // Registration needs an owning shared pointer, which does not exist yet inside the constructor,
  // so it is done here.
  auto node = std::make_shared<main_t>(battle);
  battle.inputters().push(std::shared_ptr<inputter::node_t>(node));
  battle.suicides().adopt(std::shared_ptr<suicider::node_t>(node));
  battle.register_node(node);
  battle.scene_link = node;
  if (battle.floor && battle.floor->record && battle.floor->record.type() == monster_floor_type) {
    const std::string text = bt_message_t(monster_floor_message).to_string().str();
    if (!text.empty() && node->interface != nullptr) {
      driver::push(node->interface->secondary_driver(), node->interface->log(text));
      std::weak_ptr<Interface::notice_msgbox_t> notice = Interface::notice(battle, text, [] {});
      // This entry in the wait list is what holds back the player's commands until the box closes.
      node->modal_nodes.push_back(notice);
    }
  }
  return node;
}

// The cast is unchecked, so scene_link must only ever be given a main_t. The result is null once
// the node is gone.
std::shared_ptr<main_t> system_t::main() const { return std::static_pointer_cast<main_t>(scene_link.lock()); }

// The search for the player runs only when the cached one has expired.
bool system_t::has_player() { return !player_cache.expired() || player(*this) != nullptr; }

// True while a relocation is pending; false without a scene node.
bool system_t::main_flag() const {
  const std::shared_ptr<main_t> node = main();
  return node && node->relocation;
}

bool system_t::main_idle() const {
  const std::shared_ptr<main_t> node = main();
  if (!node) return false;
  // Both halves of the pair must match: with step 8 and turn 7, an acknowledged 7 and 7 is not
  // idle yet. The clock must be past the deadline, not just equal to it.
  return turn_extra_a == step && turn_extra_b == turn && !node->busy() && GetClockSeconds() > node->input_deadline;
}

// The order matters: the step is opened before the rules engine makes orders, and all orders are
// made before any is presented.
void main_t::handle(std::int32_t kind, inputter::state_t& input, const std::function<void(act::order_list&)>& turn,
                    std::int32_t phase) {
  {
    // The block lets go of this reference to the player before the turn runs.
    const std::shared_ptr<unit::player_unit_t> pc = player(*system);
    logic::begin_step(pc.get());
  }
  act::order_list orders;
  turn(orders);
  state_dirty() = 1;
  // Without an interface the turn is still worked out; only the presentation is skipped.
  if (interface != nullptr) act::run_orders(*interface, orders);
  last_action = kind;
  action_streak = 0;
  // Phase 0 handles the entered cells first; a caller may pass a later phase to skip that.
  step_phase = phase;
  command_frame = frame_serial;
  // A pass only makes the core's next advance count no time; the other commands consume the input
  // and run the after-action step.
  if (kind == command_pass) {
    system->state().zero_step = 1;
  } else {
    // The press is marked used first, so update_situation already gets the consumed input.
    input.fresh = 0;
    update_situation(input);
  }
  core::stepping::core_t::boost_advance(*system, command_boost);
}

// The callback captures by reference, here and in the handlers below; this holds because handle
// calls it before returning and does not keep it.
void main_t::on_move(unit::unit_t& unit, bool turn_flag, inputter::state_t& input, std::int32_t direction) {
  handle(command_move, input,
         [&](act::order_list& orders) { logic::run_turn_move(orders, unit, turn_flag, direction); });
}

void main_t::on_still(unit::unit_t& unit, bool turn_flag, inputter::state_t& input, std::int32_t direction) {
  handle(command_still, input,
         [&](act::order_list& orders) { logic::run_turn_still(orders, unit, turn_flag, direction); });
}

void main_t::on_attack(unit::unit_t& unit, bool turn_flag, inputter::state_t& input, std::uint8_t /*value*/) {
  handle(command_attack, input, [&](act::order_list& orders) { logic::run_turn_attack(orders, unit, turn_flag); });
}

void main_t::on_action(unit::unit_t& unit, bool turn_flag, inputter::state_t& input, logic::context_t& context) {
  handle(command_use, input,
         [&](act::order_list& orders) { logic::run_turn_action(orders, unit, turn_flag, context); });
}

// Being a pass, this leaves fresh as it was, unlike the other commands.
void main_t::on_pass(unit::unit_t& unit, bool turn_flag, inputter::state_t& input, std::uint8_t catch_up) {
  handle(command_pass, input,
         [&](act::order_list& orders) { logic::run_turn_pass(orders, unit, turn_flag, catch_up != 0); });
}

void main_t::run_equip_turn(unit::unit_t& unit, bool turn_flag, inputter::state_t& input) {
  handle(
      command_use, input,
      [&](act::order_list& orders) {
        // run_turn_action needs a context by reference, so an empty one stands for the player
        // doing nothing.
        logic::context_t no_action(nullptr, nullptr, nullptr, {}, false);
        logic::run_turn_action(orders, unit, turn_flag, no_action);
      },
      finish_phase);
}

void main_t::proximity_pass(act::order_list& orders, unit::unit_t& player) {
  logic::for_each_watched([&orders, &player](unit::npc_unit_t& npc) {
    npc.watch_proximity();
    // The state is read once, after the unit's watch is updated, so a unit is either hidden or
    // shown in one pass, never both. Values other than 1 and 2 leave it alone.
    const std::int32_t state = logic::proximity_state(npc, true);
    if (state == 1) logic::hide_near_player(npc, orders, &player);
    if (state == 2) logic::show_after_leave(npc, orders, true, false);
  });
}

}  // namespace sorvane::battle
