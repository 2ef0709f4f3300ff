/*
 * Routes the turn flow's action uses and AI turns through one replaceable steps object, whose
 * default implementation forwards each call with its arguments unchanged. The free functions look
 * the object up in a shared slot at every call, so a replacement takes effect from the next call
 * on.
 */
#include "battle/turn/turn_steps.h"

#include "battle/ai/ai_turn.h"
#include "battle/logic/context.h"
#include "battle/scene/main.h"

namespace sorvane::battle::logic {

int battle_turn_steps_t::perform(act::order_list& orders, std::shared_ptr<act::action_t>& made, unit::unit_t& user,
                                 context_t& context, const use_request_t& request) {
  return perform_action(orders, made, user, context, request);
}

int battle_turn_steps_t::ai_turn(act::order_list& orders, ai_step_context_t& context, unit::unit_t& unit, int mode,
                                 const std::shared_ptr<unit::unit_t>& target, int budget, bool may_act, bool may_move) {
  return run_ai_turn(orders, context, unit, mode, target, budget, may_act, may_move);
}

pick_up_result_t battle_turn_steps_t::pick_up(unit::unit_t& player) { return pick_up_for_turn(player); }

turn_steps_slot_t& turn_steps() {
  // The slot is built on the first call and then shared by the whole program, so whatever is put
  // in it stays for later callers.
  static turn_steps_slot_t slot;
  return slot;
}

int perform_turn_action(act::order_list& orders, std::shared_ptr<act::action_t>& made, unit::unit_t& user,
                        context_t& context, const use_request_t& request) {
  return turn_steps()->perform(orders, made, user, context, request);
}

int run_turn_ai(act::order_list& orders, ai_step_context_t& context, unit::unit_t& unit, int mode,
                const std::shared_ptr<unit::unit_t>& target, int budget, bool may_act, bool may_move) {
  return turn_steps()->ai_turn(orders, context, unit, mode, target, budget, may_act, may_move);
}

}  // namespace sorvane::battle::logic
