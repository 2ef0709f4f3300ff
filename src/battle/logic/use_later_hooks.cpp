// The slots of an action use and their empty answers.
#include "battle/logic/use_later_hooks.h"

#include "battle/act/action.h"
#include "battle/system/system.h"
#include "battle/unit/unit.h"
#include "core/not_built_notice.h"

namespace sorvane::battle::logic {
namespace {

NotBuiltNotice defeats_notice{"defeat handling of an action use"};
NotBuiltNotice reactions_notice{"target reactions of an action use"};

// The fallen unit's record in the action shows its fall, unless the rules gave it a fate already:
// taken off the field for a defeat of kind 5 (an unset cause), else gone down. The presentation
// reads the fate for the defeat line, the death and the script's "kill" or "seize" label.
void mark_fall(act::action_t& action, const unit::unit_t& unit, int kind) {
  const act::doa fate = kind == 5 ? act::doa_removed : 1;
  if (action.user && action.user->unit == unit.id()) {
    if (action.user->fate == 0) action.user->fate = fate;
    return;
  }
  for (act::subject_t& subject : action.targets) {
    if (subject.unit != unit.id()) continue;
    if (subject.fate == 0) subject.fate = fate;
    return;
  }
}

}  // namespace

use_later_hooks_t& use_later_hooks() {
  static use_later_hooks_t hooks;
  return hooks;
}

bool settle_defeated(act::action_t& action, defeat_batch_t& batch, unit::unit_t& unit, int kind) {
  mark_fall(action, unit, kind);
  batch.defeated.push_back(unit.shared_unit());
  if ((unit.type & 0x200u) != 0) batch.aftermath = true;
  if ((unit.type & 0x2u) != 0) batch.valet_down = true;
  action.push_erase_actor(unit.id());
  if (system_t* battle = unit.owner(); battle != nullptr && battle->units_depth == 0) battle->units.erase(unit.id());
  return run_defeat_handling(action, batch, unit, kind);
}

bool run_defeat_handling(act::action_t& action, defeat_batch_t& batch, unit::unit_t& unit, int kind) {
  const auto& hook = use_later_hooks().defeat_handling;
  return hook ? hook(action, batch, unit, kind) : defeats_notice.Answer(false);
}

std::shared_ptr<unit::unit_t> run_target_reactions(act::action_t& action, act::subject_t& subject, target_t& target) {
  const auto& hook = use_later_hooks().target_reactions;
  return hook ? hook(action, subject, target) : reactions_notice.Answer(std::shared_ptr<unit::unit_t>());
}

}  // namespace sorvane::battle::logic
