// The two steps of an action use that it reaches through slots: the defeat handling of a fallen
// unit's class and the target reactions (transformation, giving way, splitting). The rules engine
// fills them when a battle is made; tests put recording ones in. An empty slot does nothing,
// reports nothing special and logs once that its part is not built.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "battle/actions/effect_record.h"

namespace sorvane::battle {
class system_t;
}
namespace sorvane::battle::act {
class action_t;
class subject_t;
}  // namespace sorvane::battle::act
namespace sorvane::battle::unit {
class unit_t;
}

namespace sorvane::battle::logic {

class target_t;

// The defeats of one use: the settled units and what they call for afterwards.
struct defeat_batch_t {
  std::vector<std::shared_ptr<unit::unit_t>> defeated;
  bool aftermath = false;   // a unit whose enemy_flags has bit 1 went down
  bool valet_down = false;  // a valet went down
  system_t* system = nullptr;
  effect_record_t record;  // the effective record of the use
  // The acting unit and the cause of its own defeat: the first target the use met, the unit that
  // answered it (a retaliation, damage turned back); the defeat kind a settled cause gives (0 or 4).
  unit::unit_t* user = nullptr;
  std::shared_ptr<unit::unit_t> user_cause;
  int user_kind = 0;
};

// Settles the unit as defeated in the use: it joins the batch (the aftermath and valet flags
// follow its flags), leaves the field (its actor erased, out of the battle's units) and goes to the
// defeat handling of its class; true for the special result.
bool settle_defeated(act::action_t& action, defeat_batch_t& batch, unit::unit_t& unit, int kind);

struct use_later_hooks_t {
  // The defeat handling of the unit's class (player, valet or enemy) with the defeat kind (0, 4 or
  // 5), after the use took the unit off the field; true for the special result of the settlement.
  std::function<bool(act::action_t&, defeat_batch_t&, unit::unit_t&, int kind)> defeat_handling;
  // The target reactions recorded on the target (transformation by passive 81, the passive-48 and
  // passive-49 reactions), in that order; answers the unit that replaces the target, or null.
  std::function<std::shared_ptr<unit::unit_t>(act::action_t&, act::subject_t&, target_t&)> target_reactions;
};

use_later_hooks_t& use_later_hooks();

// The slots called, each an empty slot noted once.
bool run_defeat_handling(act::action_t& action, defeat_batch_t& batch, unit::unit_t& unit, int kind);
std::shared_ptr<unit::unit_t> run_target_reactions(act::action_t& action, act::subject_t& subject, target_t& target);

}  // namespace sorvane::battle::logic
