/*
 * Sends the turn's action use and AI turn through one program-wide set of replaceable callables: a
 * filled slot gets every argument and its result goes back unchanged, an empty one falls through
 * to perform_action or run_ai_turn.
 */
#include "battle/turn/turn_hooks.h"

#include "battle/ai/ai_turn.h"
#include "battle/logic/context.h"

namespace sorvane::battle::logic {

turn_hooks_t& turn_hooks() {
  // Built on the first call and shared by all callers, so a callable put into a slot stays in
  // effect until it is cleared.
  static turn_hooks_t hooks;
  return hooks;
}

int perform_turn_action(act::order_list& orders, std::shared_ptr<act::action_t>& made, unit::unit_t& user,
                        context_t& context, const use_request_t& request) {
  const turn_hooks_t& hooks = turn_hooks();
  if (hooks.perform) return hooks.perform(orders, made, user, context, request);
  return perform_action(orders, made, user, context, request);
}

int run_turn_ai(act::order_list& orders, ai_step_context_t& context, unit::unit_t& unit, int mode,
                const std::shared_ptr<unit::unit_t>& target, int budget, bool may_act, bool may_move) {
  const turn_hooks_t& hooks = turn_hooks();
  if (hooks.ai_turn) return hooks.ai_turn(orders, context, unit, mode, target, budget, may_act, may_move);
  return run_ai_turn(orders, context, unit, mode, target, budget, may_act, may_move);
}

}  // namespace sorvane::battle::logic
