/*
 * Connects the condition effects to the shared condition rules by supplying the user, the order
 * and the effect's own rate, and holds the bodies of the sure hit.
 */
#include "battle/actions/effect_classes.h"

#include "battle/logic/condition_hold.h"

namespace sorvane::battle::logic {

bool base_add_condition_t::can_take_hold(target_t& target, const condition_view_t& condition) {
  // A hold on either side counts, whether the unit is holding or being held; an expired hugged
  // reference does not.
  const auto in_hold = [](const unit::unit_t& unit) { return unit.hug != nullptr || !unit.hugged.expired(); };
  return logic::can_take_hold(target.unit(), condition, in_hold(target.unit()) || in_hold(user->unit()));
}

bool base_add_condition_t::takes_hold(target_t& target, const condition_view_t& condition, bool rate_only) {
  // The rate is passed as a callback, so it is worked out only if the shared rule asks for it.
  return logic::takes_hold(target.unit(), condition, &user->unit(), rate_only,
                           [&] { return rate(target, condition.id()); });
}

bool base_add_condition_t::add_condition(act::subject_t& subject, target_t& target, const condition_view_t& condition,
                                         const condition_use_t& use) {
  return logic::add_condition(*order, subject, *user, target, condition, use);
}

bool hit_t::compute(act::subject_t& /*subject*/, target_t& /*target*/) { return true; }

bool hit_t::is_hit(target_t& /*target*/) { return true; }

}  // namespace sorvane::battle::logic
