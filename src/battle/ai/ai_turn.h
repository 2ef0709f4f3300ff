// One AI turn of a unit the player does not control: the request the turn flow hands over and the
// dispatch to the enemy's or the valet's procedure. Each procedure either performs one action, moves
// the unit one cell, or does nothing; its result says which (0 nothing, -1 moved, else the action's
// result).
#pragma once

#include <functional>
#include <memory>

#include "battle/act/toppable.h"
#include "battle/ai/ai_chooser.h"

namespace sorvane::battle::unit {
class unit_t;
}

namespace sorvane::battle::logic {

class warpable_t;

// The action chooser an AI turn asks (npc_try_action unless the request names another).
using action_chooser_t = std::function<int(unit::unit_t& unit, unit::unit_t* target, int mode, warpable_t& placement,
                                           bool keep_facing, act::order_list& orders, ai_step_context_t& context)>;

// What the turn flow asks of one AI turn. mode 2 marks the second half of a double-speed turn; the
// unit acts only with a budget of at least 1 and moves only with one above 1 (3: a chained valet
// turn).
struct ai_request_t {
  act::order_list& orders;
  ai_step_context_t& context;
  unit::unit_t& unit;
  int mode = 0;
  std::shared_ptr<unit::unit_t> target;
  int budget = 0;
  bool may_act = false;
  bool may_move = false;
  const action_chooser_t* chooser = nullptr;
};

// The request's chooser (npc_try_action by default) for the request's unit, target and mode.
int try_ai_action(const ai_request_t& request, warpable_t& placement, bool keep_facing);

// Counts the action serial up, then runs the enemy's or the valet's procedure; 0 for other units.
int run_ai_turn(act::order_list& orders, ai_step_context_t& context, unit::unit_t& unit, int mode,
                const std::shared_ptr<unit::unit_t>& target, int budget, bool may_act, bool may_move);

int enemy_ai(const ai_request_t& request);
int valet_ai(const ai_request_t& request);

}  // namespace sorvane::battle::logic
