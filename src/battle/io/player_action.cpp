// How a skill or item chosen in the camp becomes the player's action: an instant action is used at
// once and its orders played; any other runs the player's whole action turn through the scene node.
#include "battle/act/order_run.h"
#include "battle/io/battle_io.h"
#include "battle/logic/action_use.h"
#include "battle/logic/context.h"
#include "battle/logic/restrictions.h"
#include "battle/logic/unit_operations.h"
#include "battle/scene/main.h"
#include "battle/scene/scene_state.h"
#include "battle/system/system.h"
#include "battle/unit/player_unit.h"

namespace sorvane::battle {
namespace {

constexpr std::size_t instant_flags_offset = 83;  // btSkill: bit 1, an action that takes no turn
constexpr std::int32_t after_turn_phase = 4;

bool is_instant(const logic::context_t& context) {
  return context.skill != nullptr && *context.skill &&
         (context.skill->at<std::uint8_t>(instant_flags_offset) & 0x02) != 0 && context.holder.expired();
}

}  // namespace

camp::io_t::result_id io_t::perform_player_action(unit::player_unit_t& player, input_t* input,
                                                  logic::context_t& context) {
  inputter::state_t none;
  inputter::state_t& in = input != nullptr ? *input : none;
  if (!is_instant(context)) return run_action_turn(player, input, context);

  logic::begin_step(nullptr);
  act::order_list orders;
  logic::use_action(orders, player, context, nullptr, 0, false);
  if (orders.empty()) return done_turn_taken;
  // The battle as it stands before the action's orders play is the one a resume restores.
  take_resume_snapshot();
  state_dirty() = 0;
  if (system_t* b = player.owner(); b != nullptr && b->interface) act::run_orders(b->ui(), orders);
  in.fresh = 0;
  if (const auto main = scene()) {
    main->step_phase = after_turn_phase;
    main->update_situation(in);
  }
  // The rules engine hands back no relocation of units yet; without one, a player whose passive-25
  // restrictions leave it a target takes a step for the action, and the step machine starts over so
  // that the end of the turn passes that step and the player acts again.
  if (system_t* b = player.owner(); b != nullptr && logic::passive25_target(player) != 0) {
    ++b->step;
    if (const auto main = scene()) main->step_phase = 0;
  }
  return done_turn_taken;
}

camp::io_t::result_id io_t::run_action_turn(unit::player_unit_t& player, input_t* input, logic::context_t& context) {
  const auto main = scene();
  if (!main) return not_possible;
  inputter::state_t none;
  const bool flag = logic::turn_log_flag(player);
  main->on_action(player, flag, input != nullptr ? *input : none, context);
  return done_turn_taken;
}

}  // namespace sorvane::battle
