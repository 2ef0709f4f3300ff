/*
 * Starts one AI turn by packing the arguments into a request for the enemy's or the valet's
 * procedure, and gives those procedures try_ai_action as the way to reach an action chooser.
 */
#include "battle/ai/ai_turn.h"

#include "battle/ai/warpable.h"
#include "battle/system/system.h"
#include "battle/unit/enemy_unit.h"
#include "battle/unit/valet_unit.h"

namespace sorvane::battle::logic {

int try_ai_action(const ai_request_t& request, warpable_t& placement, bool keep_facing) {
  unit::unit_t* target = request.target.get();
  // Both tests are needed: the pointer may be null, and calling an empty std::function throws.
  if (request.chooser != nullptr && *request.chooser)
    return (*request.chooser)(request.unit, target, request.mode, placement, keep_facing, request.orders,
                              request.context);
  return npc_try_action(request.unit, target, request.mode, placement, keep_facing, request.orders, request.context);
}

int run_ai_turn(act::order_list& orders, ai_step_context_t& context, unit::unit_t& unit, int mode,
                const std::shared_ptr<unit::unit_t>& target, int budget, bool may_act, bool may_move) {
  // Counted before the type tests, so a unit of neither type advances it too.
  ++action_serial();
  const ai_request_t request{orders, context, unit, mode, target, budget, may_act, may_move};
  if (dynamic_cast<unit::enemy_unit_t*>(&unit) != nullptr) return enemy_ai(request);
  if (dynamic_cast<unit::valet_unit_t*>(&unit) != nullptr) return valet_ai(request);
  return 0;
}

}  // namespace sorvane::battle::logic
