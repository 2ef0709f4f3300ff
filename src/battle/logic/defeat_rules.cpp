#include "battle/logic/defeat_rules.h"

#include "battle/act/action.h"
#include "battle/logic/defeat_settlement.h"
#include "battle/logic/use_later_hooks.h"
#include "battle/system/system.h"
#include "battle/unit/unit.h"

namespace sorvane::battle::logic {
namespace {

// The unit whose use it is, while it is still in the battle.
unit::unit_t* user_of(const act::action_t& action, system_t* battle) {
  if (!action.user || battle == nullptr) return nullptr;
  return battle->find_unit(action.user->unit).get();
}

// A fallen unit of an action use: the battle result for the player, the settlement with the use's
// record as cause for a unit outside the party. A valet's fall belongs to the condition rules.
bool defeat_handling(act::action_t& action, defeat_batch_t& batch, unit::unit_t& unit, int kind) {
  unit::unit_t* killer = user_of(action, unit.owner());
  if ((unit.type & 0x1u) != 0) {
    record_player_defeat(killer, unit, kind, nullptr);
  } else if ((unit.type & 0xFFu) == 0) {
    const data::skill_record_t cause = batch.record;
    reward_listeners_log(action, killer, unit, cause ? &cause : nullptr, kind, nullptr);
  }
  return false;
}

}  // namespace

void install_defeat_rules() {
  use_later_hooks_t& hooks = use_later_hooks();
  // Slots a test filled before stay as they are.
  if (!hooks.defeat_handling) hooks.defeat_handling = defeat_handling;
  if (!hooks.reward_listeners) {
    hooks.reward_listeners = [](act::action_t& action, unit::unit_t& unit, std::int32_t value) {
      reward_listeners_play(action, user_of(action, unit.owner()), unit, value);
    };
  }
}

}  // namespace sorvane::battle::logic
