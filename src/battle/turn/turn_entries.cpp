#include "battle/turn/turn_entries.h"

#include "battle/act/rule_orders.h"
#include "battle/ai/ai_movement.h"
#include "battle/logic/condition_hold.h"
#include "battle/logic/context.h"
#include "battle/system/system.h"
#include "battle/turn/turn_steps.h"
#include "battle/unit/unit.h"
#include "data/state/player_records.h"

namespace sorvane::battle::logic {
namespace {

// Option bits of the uses: the single use 0x1 | 0x2, the double use's first 0x1 | 0x4 and second
// 0x2 | 0x4.
constexpr std::uint8_t single_use = 0x3;
constexpr std::uint8_t first_of_two = 0x5;
constexpr std::uint8_t second_of_two = 0x6;
constexpr int passive_double_item = 64;

bool false_action(act::order_list&, std::shared_ptr<act::action_t>&, FLICK_WEAPON&) { return false; }

// The one order the use added when it added exactly one and that order is a basic-attack action of
// the unit; else null.
act::action_t* single_basic_action(act::order_list& orders, std::size_t before, const unit::unit_t& unit) {
  if (orders.size() != before + 1) return nullptr;
  auto* action = dynamic_cast<act::action_t*>(orders.back().get());
  if (action == nullptr || !action->user || action->user->unit != unit.id()) return nullptr;
  return action->motion_id == act::action_t::basic_motion ? action : nullptr;
}

// The record the context acts with: its first record slot, else its second.
const data::skill_record_t* action_record(const context_t& context) {
  if (context.skill != nullptr && *context.skill) return context.skill;
  if (context.skill_b != nullptr && *context.skill_b) return context.skill_b;
  return nullptr;
}

}  // namespace

player_action_t use_twice_action(unit::unit_t& unit, context_t& context) {
  return [&unit, &context](act::order_list& orders, std::shared_ptr<act::action_t>& action, FLICK_WEAPON&) {
    use_request_t first;
    first.flags = first_of_two;
    std::size_t before = orders.size();
    if (perform_turn_action(orders, action, unit, context, first) == use_not_performed) return false;
    bool relabelled = false;
    if (act::action_t* made = single_basic_action(orders, before, unit)) {
      made->motion_id = made->evade_a && made->evade_b ? double_first_evaded : double_first;
      relabelled = true;
    }
    if (unit.hp() < 1.0 || data::latest_result().result != -1) return true;
    const confusion_t confusion = roll_confusion(unit, context);
    use_request_t second;
    second.flags = second_of_two;
    second.confusion = &confusion;
    before = orders.size();
    perform_turn_action(orders, action, unit, context, second);
    if (relabelled) {
      if (act::action_t* made = single_basic_action(orders, before, unit)) made->motion_id = double_second;
    }
    return true;
  };
}

void run_turn_pass(act::order_list& out, unit::unit_t& unit, bool hold, bool catch_up) {
  ++action_serial();
  run_turn(out, unit, player_action_t{}, hold, catch_up);
}

void run_turn_move(act::order_list& out, unit::unit_t& unit, bool hold, std::int32_t direction) {
  ++action_serial();
  const player_action_t action = [&unit, direction](act::order_list& orders, std::shared_ptr<act::action_t>&,
                                                    FLICK_WEAPON&) {
    if (static_cast<std::uint32_t>(direction) <= 8u) step_unit(orders, unit, 0, direction, false);
    return false;
  };
  run_turn(out, unit, action, hold, false);
}

void run_turn_still(act::order_list& out, unit::unit_t& unit, bool hold, std::int32_t direction) {
  ++action_serial();
  const player_action_t action = [&unit, direction](act::order_list& orders, std::shared_ptr<act::action_t>&,
                                                    FLICK_WEAPON&) {
    orders.push_back(act::new_still_t(unit.id(), direction));
    return false;
  };
  run_turn(out, unit, action, hold, false);
}

namespace {

// The callable of one use of the context's action.
player_action_t use_once_action(unit::unit_t& unit, context_t& context) {
  return [&unit, &context](act::order_list& orders, std::shared_ptr<act::action_t>& made, FLICK_WEAPON& flick) {
    std::int32_t flicked = flick;
    use_request_t request;
    request.flags = single_use;
    request.flick_out = &flicked;
    const int result = perform_turn_action(orders, made, unit, context, request);
    flick = flicked == flick_knocked ? flick_knocked : flick_none;
    return result != use_not_performed;
  };
}

// Whether the action's record asks for the double use: always, or for a holder of passive 64.
bool uses_twice(unit::unit_t& unit, const data::skill_record_t& record) {
  return (record.at<std::uint8_t>(78) & 0x80u) != 0 ||
         ((record.at<std::uint8_t>(80) & 0x80u) != 0 && unit.has_passive(passive_double_item));
}

}  // namespace

void run_turn_use(act::order_list& out, unit::unit_t& unit, bool hold, context_t& context) {
  ++action_serial();
  run_turn(out, unit, use_once_action(unit, context), hold, false);
}

void run_turn_use_twice(act::order_list& out, unit::unit_t& unit, bool hold, context_t& context) {
  ++action_serial();
  run_turn(out, unit, use_twice_action(unit, context), hold, false);
}

// The action entry counts its own step of the serial and hands over to the plain or the double
// use, which counts another.
void run_turn_action(act::order_list& out, unit::unit_t& unit, bool hold, context_t& context) {
  ++action_serial();
  const data::skill_record_t* record = action_record(context);
  if (record == nullptr) {
    run_turn(out, unit, false_action, hold, false);
  } else if (uses_twice(unit, *record)) {
    run_turn_use_twice(out, unit, hold, context);
  } else {
    run_turn_use(out, unit, hold, context);
  }
}

void run_turn_attack(act::order_list& out, unit::unit_t& unit, bool hold) {
  ++action_serial();
  const data::skill_record_t record = unit.attack_override().record;
  if (!record) {
    run_turn(out, unit, false_action, hold, false);
    return;
  }
  context_t context(&record, nullptr, nullptr, {}, false);
  run_turn_action(out, unit, hold, context);
}

}  // namespace sorvane::battle::logic
