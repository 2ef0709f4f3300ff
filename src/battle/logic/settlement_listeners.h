// The listener through which the defeat settlement reports what a defeated unit gave (experience,
// youriki, money, DP, the valet gauge, level changes, dropped items, conditions), and its three
// standard sets: into the action being composed (log), into an order list (play), and the reduced
// set of an action that itself defeats a unit. A report a set does not take is dropped.
#pragma once

#include <cstdint>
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

// What the settlement reports, one call each; a report a set does not take does nothing.
class settlement_listeners_t {
 public:
  virtual ~settlement_listeners_t() = default;
  virtual void experience(const unit::unit_t& gainer, const unit::unit_t& source, std::int32_t amount) const;
  virtual void youriki(const unit::unit_t& gainer, const unit::unit_t& source, std::int32_t amount) const;
  virtual void money(const unit::unit_t& source, std::int32_t amount) const;
  virtual void dp(std::int32_t dp) const;
  virtual void valet_gauge(std::int32_t valet, std::int32_t gauge, std::int32_t second) const;
  virtual void level(const unit::unit_t& unit, const unit::unit_t& source, const data::level_change_t& result,
                     std::int32_t level_before, bool first) const;
  virtual void item(const unit::unit_t& source, std::shared_ptr<unit::litem_t> item,
                    std::shared_ptr<driver::has_push_t> node, std::shared_ptr<void>&& chain) const;
  virtual void conditions(const unit::unit_t& source, unit::unit_t& unit,
                          const std::vector<const data::conditioninf_t*>& records,
                          const std::vector<std::int32_t>& before, const std::vector<std::int32_t>& after) const;
};

// Into the action; position (may be null) places the learners' effects of a valet's level change.
std::unique_ptr<const settlement_listeners_t> log_listeners(act::action_t& action, const horizontal_t<int>* position);
// Into the list; DP and valet-gauge orders are bound to the defeated unit, every order also to the
// companion when one is given.
std::unique_ptr<const settlement_listeners_t> play_listeners(act::order_list& list, const unit::unit_t& defeated,
                                                             const unit::unit_t* companion);
// An action's own defeats: experience through log_gain_line, youriki and money lines as they come,
// level changes with no position; the other reports do nothing.
std::unique_ptr<const settlement_listeners_t> action_reward_listeners(act::action_t& action);

}  // namespace sorvane::battle::logic
