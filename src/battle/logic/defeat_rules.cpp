#include "battle/logic/defeat_rules.h"

#include "battle/act/action.h"
#include "battle/logic/condition_changes.h"
#include "battle/logic/defeat_settlement.h"
#include "battle/logic/departure.h"
#include "battle/logic/target.h"
#include "battle/system/system.h"
#include "battle/unit/unit.h"

namespace sorvane::battle::logic {
namespace {

// The unit whose use it is, while it is still in the battle.
unit::unit_t* user_of(const act::action_t& action, system_t* battle) {
  if (!action.user || battle == nullptr) return nullptr;
  return battle->find_unit(action.user->unit).get();
}

}  // namespace

// A valet's departure releases its hug and presents the change.
bool class_defeat_handling(act::action_t& action, defeat_batch_t& batch, unit::unit_t& unit, int kind) {
  unit::unit_t* killer = &unit == batch.user ? batch.user_cause.get() : user_of(action, unit.owner());
  if ((unit.type & 0x1u) != 0) {
    record_player_defeat(killer, unit, kind, nullptr);
  } else if ((unit.type & 0x2u) != 0) {
    depart_log(action, unit);
  } else if ((unit.type & 0xFFu) == 0) {
    const data::skill_record_t cause = batch.record;
    reward_listeners_log(action, killer, unit, cause ? &cause : nullptr, kind, nullptr);
  }
  return false;
}

// The acting unit fell in its own use (a retaliation, damage turned back): it is settled with the
// first target it met as the cause, unless it already left the field.
bool defeat_check(act::action_t& action, defeat_batch_t& batch, unit::unit_t& user) {
  system_t* battle = user.owner();
  if (user.hp() >= 1.0 || battle == nullptr || battle->find_unit(user.id()).get() != &user) return false;
  return settle_defeated(action, batch, user, batch.user_kind);
}

// A target's conditions as they are now against those last presented: the changes go into the
// action (end lines at the default timing), and what is presented becomes the new before-state.
void present_stat_changes(act::action_t& action, target_t& target) {
  unit::unit_t& unit = target.unit();
  std::vector<std::int32_t> after = unit.condition_ids();
  apply_stat_changes(action, unit, target.conditions_before, after, {}, false, 0);
  target.conditions_before = std::move(after);
}

void use_reward_listeners(act::action_t& action, unit::unit_t& unit, std::int32_t value) {
  reward_listeners_play(action, user_of(action, unit.owner()), unit, value);
}

}  // namespace sorvane::battle::logic
