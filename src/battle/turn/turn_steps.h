// The steps the turn flow reaches outside itself: the action use of the rules engine, the AI turn of a
// unit and the battle scene's floor-item pick-up. They are one small interface whose object is the
// battle's own; a test puts steps of its own in the slot.
#pragma once

#include <memory>
#include <vector>

#include "battle/act/action.h"
#include "battle/act/toppable.h"
#include "battle/ai/ai_chooser.h"
#include "battle/logic/perform_action.h"
#include "core/service_slot.h"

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

// The steps of the turn flow that lie outside it.
class turn_steps_t {
 public:
  virtual ~turn_steps_t() = default;
  virtual int perform(act::order_list& orders, std::shared_ptr<act::action_t>& made, unit::unit_t& user,
                      context_t& context, const use_request_t& request) = 0;
  // (orders, context, unit, mode, target, budget, may_act, may_move) as run_ai_turn.
  virtual int ai_turn(act::order_list& orders, ai_step_context_t& context, unit::unit_t& unit, int mode,
                      const std::shared_ptr<unit::unit_t>& target, int budget, bool may_act, bool may_move) = 0;
  virtual pick_up_result_t pick_up(unit::unit_t& player) = 0;
};

// The battle's own: the rules engine's action use, the AI turn and the scene's pick-up at the
// player's cell.
class battle_turn_steps_t : public turn_steps_t {
 public:
  int perform(act::order_list& orders, std::shared_ptr<act::action_t>& made, unit::unit_t& user, context_t& context,
              const use_request_t& request) override;
  int ai_turn(act::order_list& orders, ai_step_context_t& context, unit::unit_t& unit, int mode,
              const std::shared_ptr<unit::unit_t>& target, int budget, bool may_act, bool may_move) override;
  pick_up_result_t pick_up(unit::unit_t& player) override;
};

using turn_steps_slot_t = ServiceSlot<turn_steps_t, battle_turn_steps_t>;
turn_steps_slot_t& turn_steps();

// One AI turn through the turn's steps.
int run_turn_ai(act::order_list& orders, ai_step_context_t& context, unit::unit_t& unit, int mode,
                const std::shared_ptr<unit::unit_t>& target, int budget, bool may_act, bool may_move);

// One action use through the turn's steps.
int perform_turn_action(act::order_list& orders, std::shared_ptr<act::action_t>& made, unit::unit_t& user,
                        context_t& context, const use_request_t& request);

}  // namespace sorvane::battle::logic
