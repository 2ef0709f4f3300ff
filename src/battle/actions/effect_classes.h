// The effect classes, one per effect type the program knows, each declared with the stages it takes
// part in (its mix-ins) and the members it keeps. Bodies come with the rules of each type; until then
// a class answers every stage as the base does (nothing done, no target hit, rate 0), never as if it
// had worked. make_action turns an effect record into the object of its type.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>

#include "battle/actions/attack.h"  // type 2
#include "battle/actions/belongings_effects.h"
#include "battle/actions/condition_effects.h"
#include "battle/actions/detection_effects.h"
#include "battle/actions/effect_action.h"
#include "battle/actions/floor_state_effects.h"
#include "battle/actions/gauge_effects.h"
#include "battle/actions/item_loss_effects.h"
#include "battle/actions/level_effects.h"
#include "battle/actions/movement_effects.h"
#include "battle/actions/small_effects.h"
#include "battle/actions/summon_effects.h"
#include "battle/actions/theft_effects.h"
#include "battle/actions/trap_effects.h"
#include "battle/actions/valet_regroup.h"
#include "battle/actions/warp_effects.h"
#include "battle/logic/condition_apply.h"

namespace sorvane::battle::logic {

// Type 24. A mutant's mark: no stage, nothing done during a use.
class mutant_t final : public action_t {
 public:
  using action_t::action_t;
};

// Type 30. A sure hit: every target is hit and the effect always did something.
class hit_t final : public action_t, public has_is_hit_t {
 public:
  using action_t::action_t;
  bool compute(act::subject_t& subject, target_t& target) override;
  bool is_hit(target_t& target) override;
};

// Type 65. The AI's usage-rate check of the data: no stage, nothing done during a use.
class usage_rate_t final : public action_t {
 public:
  using action_t::action_t;
};

// The object of the record's type, made with all six base members, or empty: types 0, 1 (a plain
// attack has no object), 10, 12, 33, 39, 40, 43 to 46, 48, 50, 57, 60, 64, every type outside 2 to
// 70, and an allocation that fails.
std::unique_ptr<action_t> make_action(act::action_t& order, target_t& user, context_t* context, effect_record_t record,
                                      effect_record_t attack_record);

}  // namespace sorvane::battle::logic
