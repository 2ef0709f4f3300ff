// The two rules an action use hands a unit to: the defeat handling of a fallen unit's class and the
// target reactions (transformation, giving way, splitting). The use reaches them through one small
// interface whose object is the battle's own rules; a test that wants a fall or a reaction without
// building the whole cause puts an object of its own in the slot for its run and takes it out again.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "battle/actions/effect_record.h"
#include "core/service_slot.h"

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

class use_rules_t {
 public:
  virtual ~use_rules_t() = default;
  // The defeat handling of the unit's class (player, valet or enemy) with the defeat kind (0, 4 or
  // 5), after the use took the unit off the field; true for the special result of the settlement.
  virtual bool defeat_handling(act::action_t& action, defeat_batch_t& batch, unit::unit_t& unit, int kind) = 0;
  // The target reactions recorded on the target (transformation by passive 81, the passive-48 and
  // passive-49 reactions), in that order; answers the unit that replaces the target, or null.
  virtual std::shared_ptr<unit::unit_t> target_reactions(act::action_t& action, act::subject_t& subject,
                                                         target_t& target) = 0;
};

// The battle's own rules: the settlement of the fallen unit's class and the hit reactions.
class battle_use_rules_t : public use_rules_t {
 public:
  bool defeat_handling(act::action_t& action, defeat_batch_t& batch, unit::unit_t& unit, int kind) override;
  std::shared_ptr<unit::unit_t> target_reactions(act::action_t& action, act::subject_t& subject,
                                                 target_t& target) override;
};

using use_rules_slot_t = ServiceSlot<use_rules_t, battle_use_rules_t>;
// The rules every action use goes through (the battle's own unless a test put others in).
use_rules_slot_t& use_rules();

// Settles the unit as defeated in the use: it joins the batch (the aftermath and valet flags
// follow its flags), its record in the action shows the fall, it leaves the battle's units and goes
// to the defeat handling of its class; true for the special result. Its actor leaves with the
// death the action presents for the record; a unit without a record has its actor erased.
bool settle_defeated(act::action_t& action, defeat_batch_t& batch, unit::unit_t& unit, int kind);

}  // namespace sorvane::battle::logic
