// The rules an action use goes through and the settlement of a fallen unit.
#include "battle/logic/use_rules.h"

#include "battle/act/action.h"
#include "battle/actions/hit_reactions.h"
#include "battle/logic/defeat_rules.h"
#include "battle/system/system.h"
#include "battle/unit/unit.h"

namespace sorvane::battle::logic {

bool battle_use_rules_t::defeat_handling(act::action_t& action, defeat_batch_t& batch, unit::unit_t& unit, int kind) {
  return class_defeat_handling(action, batch, unit, kind);
}

std::shared_ptr<unit::unit_t> battle_use_rules_t::target_reactions(act::action_t& action, act::subject_t& subject,
                                                                   target_t& target) {
  return run_hit_reactions(action, subject, target);
}

namespace {

// The fallen unit's record in the action shows its fall, unless the rules gave it a fate already:
// taken off the field for a defeat of kind 5 (an unset cause), else gone down. The presentation
// reads the fate for the defeat line, the death and the script's "kill" or "seize" label. False when
// the action holds no record of the unit.
bool mark_fall(act::action_t& action, const unit::unit_t& unit, int kind) {
  const act::doa fate = kind == 5 ? act::doa_removed : 1;
  if (action.user && action.user->unit == unit.id()) {
    if (action.user->fate == 0) action.user->fate = fate;
    return true;
  }
  for (act::subject_t& subject : action.targets) {
    if (subject.unit != unit.id()) continue;
    if (subject.fate == 0) subject.fate = fate;
    return true;
  }
  return false;
}

}  // namespace

use_rules_slot_t& use_rules() {
  static use_rules_slot_t slot;
  return slot;
}

bool settle_defeated(act::action_t& action, defeat_batch_t& batch, unit::unit_t& unit, int kind) {
  const bool presented = mark_fall(action, unit, kind);
  batch.defeated.push_back(unit.shared_unit());
  if ((unit.type & 0x200u) != 0) batch.aftermath = true;
  if ((unit.type & 0x2u) != 0) batch.valet_down = true;
  // A fall the action records is presented as a death, whose command fades the figure out and then
  // takes the actor away (the player's stays for its DEAD motion after the action); erasing it
  // here would take it in the frame it falls. A unit the action does not show leaves at once.
  if (!presented) action.push_erase_actor(unit.id());
  if (system_t* battle = unit.owner(); battle != nullptr && battle->units_depth == 0) battle->units.erase(unit.id());
  return use_rules()->defeat_handling(action, batch, unit, kind);
}

}  // namespace sorvane::battle::logic
