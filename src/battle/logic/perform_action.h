// One use of an action by one unit (a skill, an item, a plain attack or a throw): the confusion
// roll and turn, the presentation action with its shown skill and "used" line, the targets and the
// action area, one effect object per effect row (and the automatic inflict, bad-condition and hug
// objects), the stages over the targets with the hit gate, dodge lines, counters and defeats, then
// the costs and aftermath of the use and the hand-over of the presentation action.
//
// What the use reads of the compute context: `skill` is the main row, `skill_b` the override row
// (an item's effect row), `extra` the shown row (a skill record, or null); the held object is
// `object_id` with the weak `holder` and the belongings index `value_c` (a floor object when the
// holder is one lying on the floor); `target` names the aimed unit by id (0x80000000: none);
// `flag_a` asks for the plain "used" line 151; `record_b` is the linked row and `flag_b` its
// companion byte; `shared_b` the source object; `shared_a` the follow-up handed to the extra orders;
// `hook` runs at the end of the stages.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "battle/act/action.h"
#include "battle/act/toppable.h"
#include "battle/logic/condition_hold.h"

namespace sorvane::battle::unit {
class unit_t;
}

namespace sorvane::battle::logic {

class context_t;

// What the caller learns of the use besides the presentation action: an object completed in the
// aftermath (its presence makes the use forced) and a value passed through.
struct use_report_t {
  std::shared_ptr<unit::unit_t> object;
  std::int32_t value = 0;
};

// The inputs of one use besides the user and the context.
struct use_request_t {
  std::int32_t user_mode = 0;              // handed to the presentation's user record
  const confusion_t* confusion = nullptr;  // null: rolled here
  bool forced = false;                     // the use counts as performed even when nothing is reached
  std::int32_t user_flag = 0;
  std::int32_t* flick_out = nullptr;  // receives the weapon-flick result
  std::uint8_t flags = 0;             // bit 0: the "used" line; bits 0 and 2 together: no costs
  std::vector<std::shared_ptr<void>>* extra_orders = nullptr;
  std::shared_ptr<unit::unit_t> explicit_target;  // the only target, no collection
  use_report_t* report = nullptr;
  std::int32_t condition_mode = 0;  // 0: passive 116's required condition; 1: even without it
};

// Results of a use.
inline constexpr int use_not_performed = 0;
inline constexpr int use_performed = 1;
inline constexpr int use_performed_special = 2;  // a defeat settlement reported the special result

int perform_action(act::order_list& orders, std::shared_ptr<act::action_t>& out, unit::unit_t& user, context_t& context,
                   const use_request_t& request);

}  // namespace sorvane::battle::logic
