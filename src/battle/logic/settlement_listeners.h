// The callbacks through which the defeat settlement reports what a defeated unit gave (experience,
// youriki, money, DP, the valet gauge, level changes, dropped items, conditions), and their three
// standard sets: into the action being composed (log), into an order list (play), and the reduced
// set of an action that itself defeats a unit. Calling an empty listener throws bad_function_call.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "battle/act/action.h"
#include "battle/act/toppable.h"
#include "data/levels.h"
#include "data/records.h"
#include "stratum/horizontal.h"

namespace sorvane::driver {
class has_push_t;
}
namespace sorvane::battle::unit {
class litem_t;
class unit_t;
}  // namespace sorvane::battle::unit

namespace sorvane::battle::logic {

struct settlement_listeners_t {
  std::function<void(const unit::unit_t& gainer, const unit::unit_t& source, std::int32_t amount)> experience;
  std::function<void(const unit::unit_t& gainer, const unit::unit_t& source, std::int32_t amount)> youriki;
  std::function<void(const unit::unit_t& source, std::int32_t amount)> money;
  std::function<void(std::int32_t dp)> dp;
  std::function<void(std::int32_t valet, std::int32_t gauge, std::int32_t second)> valet_gauge;
  std::function<void(const unit::unit_t& unit, const unit::unit_t& source, const data::level_change_t& result,
                     std::int32_t level_before, bool first)>
      level;
  std::function<void(const unit::unit_t& source, std::shared_ptr<unit::litem_t> item,
                     std::shared_ptr<driver::has_push_t> node, std::shared_ptr<void>&& chain)>
      item;
  std::function<void(const unit::unit_t& source, unit::unit_t& unit,
                     const std::vector<const data::conditioninf_t*>& records, const std::vector<std::int32_t>& before,
                     const std::vector<std::int32_t>& after)>
      conditions;
};

// Into the action; position (may be null) places the learners' effects of a valet's level change.
settlement_listeners_t log_listeners(act::action_t& action, const horizontal_t<int>* position);
// Into the list; DP and valet-gauge orders are bound to the defeated unit, every order also to the
// companion when one is given.
settlement_listeners_t play_listeners(act::order_list& list, const unit::unit_t& defeated,
                                      const unit::unit_t* companion);
// An action's own defeats: experience through log_gain_line, youriki and money lines as they come,
// level changes with no position; the other listeners are empty.
settlement_listeners_t action_reward_listeners(act::action_t& action);

}  // namespace sorvane::battle::logic
