// What the turn flow reaches through slots: the action use of the rules engine (perform_action
// unless a test puts another in), the AI turn of a unit (run_ai_turn likewise) and the battle scene's
// floor-item pick-up, whose body comes with the
// scene's after-turn steps. An empty pick-up slot picks up nothing and holds no turn.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "battle/act/action.h"
#include "battle/act/toppable.h"
#include "battle/ai/ai_chooser.h"
#include "battle/logic/perform_action.h"

namespace sorvane::battle::unit {
class unit_t;
class object_t;
}  // namespace sorvane::battle::unit

namespace sorvane::battle::logic {

class context_t;

// The scene's pick-up at the player's cell: the floor items taken into the belongings, those left
// lying, and whether a floor object there holds the turn (the scene then asks the player).
struct pick_up_result_t {
  std::vector<std::shared_ptr<unit::object_t>> taken;
  std::vector<std::shared_ptr<unit::object_t>> left;
  bool hold_turn = false;
};

struct turn_hooks_t {
  std::function<int(act::order_list&, std::shared_ptr<act::action_t>&, unit::unit_t&, context_t&, const use_request_t&)>
      perform;
  // (orders, context, unit, mode, target, budget, may_act, may_move) as run_ai_turn.
  std::function<int(act::order_list&, ai_step_context_t&, unit::unit_t&, int, const std::shared_ptr<unit::unit_t>&, int,
                    bool, bool)>
      ai_turn;
  std::function<pick_up_result_t(unit::unit_t& player)> pick_up;
};

turn_hooks_t& turn_hooks();

// One AI turn through the slot (run_ai_turn when it is empty).
int run_turn_ai(act::order_list& orders, ai_step_context_t& context, unit::unit_t& unit, int mode,
                const std::shared_ptr<unit::unit_t>& target, int budget, bool may_act, bool may_move);

// One action use through the slot (perform_action when it is empty).
int perform_turn_action(act::order_list& orders, std::shared_ptr<act::action_t>& made, unit::unit_t& user,
                        context_t& context, const use_request_t& request);

}  // namespace sorvane::battle::logic
