/*
 * Holds the base behaviour that effect objects fall back on, and the lookup that ties a unit to
 * its record in the presentation. The constructor takes the system from the acting unit's owner,
 * which can be null, so effects test it before use. By default execute hands over to compute, and
 * compute does nothing.
 */
#include "battle/actions/effect_action.h"

#include <algorithm>

#include "battle/act/action.h"
#include "battle/logic/context.h"
#include "battle/unit/unit.h"

namespace sorvane::battle::logic {

action_t::action_t(act::action_t& order_, target_t& user_, context_t* context_, effect_record_t record_,
                   effect_record_t attack_record_)
    : system(user_.unit().owner()),
      order(&order_),
      user(&user_),
      context(context_),
      record(record_),
      attack_record(attack_record_) {}

bool action_t::compute(act::subject_t& /*subject*/, target_t& /*target*/) { return false; }

bool action_t::execute(act::subject_t& subject, target_t& target, target_list& /*targets*/) {
  return compute(subject, target);
}

act::subject_t& action_t::subject_of(const unit::unit_t& unit) { return subject_in(*order, unit); }

act::subject_t& subject_in(act::action_t& order, const unit::unit_t& unit) {
  auto& targets = order.targets;
  const auto found =
      std::find_if(targets.begin(), targets.end(), [&unit](const act::subject_t& s) { return s.unit == unit.id(); });
  // The match is by unit id, so repeated calls for one unit share a record.
  if (found != targets.end()) return *found;
  return targets.emplace_back(unit);
}

bool action_t::reflected(const target_t& target) const {
  if ((record.flags80() & 0x20) == 0) return false;
  const data::skill_record_t* main = context != nullptr ? context->skill : nullptr;
  // Without a context or a valid main record this exemption is skipped and the effect can still
  // turn back.
  if (main != nullptr && *main && (main->at<std::uint8_t>(79) & 0x01) != 0) return false;
  return &target.unit() != &user->unit() && target.unit().has_passive(101);
}

}  // namespace sorvane::battle::logic
