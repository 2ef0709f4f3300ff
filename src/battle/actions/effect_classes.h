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
#include "battle/actions/effect_action.h"
#include "battle/actions/gauge_effects.h"
#include "battle/actions/level_effects.h"
#include "battle/actions/movement_effects.h"
#include "battle/actions/small_effects.h"
#include "battle/actions/summon_effects.h"
#include "battle/actions/theft_effects.h"
#include "battle/actions/valet_regroup.h"
#include "battle/actions/warp_effects.h"
#include "battle/logic/condition_apply.h"

namespace sorvane::battle::logic {

// The base of the effects that raise the floor's alert or loss, both steps before the targets.
class global_bad_t : public action_t, public has_global_before_compute_t {
 public:
  using action_t::action_t;
};

// The base of the trap-laying effects with a step before the targets.
class add_trap_b_t : public action_t, public has_global_before_compute_t {
 public:
  using action_t::action_t;
};

// Type 16. Switches detection on.
class detector_t final : public action_t, public has_global_before_compute_t {
 public:
  using action_t::action_t;
};

// Type 17. Leaves the dungeon.
class retreat_t final : public action_t, public has_global_before_compute_t {
 public:
  using action_t::action_t;
};

// Type 19. Removes units and floor objects.
class remove_t final : public action_t, public has_global_before_compute_t {
 public:
  using action_t::action_t;
};

// Type 24. A mutant's mark: no stage, nothing done during a use.
class mutant_t final : public action_t {
 public:
  using action_t::action_t;
};

// Type 27. Forgets the explored map.
class forget_map_t final : public action_t, public has_global_before_compute_t {
 public:
  using action_t::action_t;
};

// Type 29. Forgets identified items.
class forget_item_t final : public action_t {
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

// Type 31. Raises the floor's alert.
class alert_t final : public global_bad_t {
 public:
  using global_bad_t::global_bad_t;
};

// Type 32. Makes the target drop items.
class drop_items_t final : public action_t {
 public:
  using action_t::action_t;
};

// Type 35. Lays a zone on the target's cells.
class add_zone_t final : public action_t, public has_is_hit_t {
 public:
  using action_t::action_t;
};

// Type 52. Calms the floor's alert.
class dealert_t final : public action_t, public has_global_before_compute_t {
 public:
  using action_t::action_t;
};

// Type 56. Raises the floor's loss level.
class loss_t final : public global_bad_t {
 public:
  using global_bad_t::global_bad_t;
};

// Type 59. Lays a trap.
class add_trap_t final : public action_t, public has_global_before_compute_t {
 public:
  using action_t::action_t;
};

// Type 63. Lays traps around the user.
class add_trap_fr_t final : public add_trap_b_t {
 public:
  using add_trap_b_t::add_trap_b_t;
};

// Type 65. The AI's usage-rate check of the data: no stage, nothing done during a use.
class usage_rate_t final : public action_t {
 public:
  using action_t::action_t;
};

// Type 66. Lays a trap from the deliverable table.
class add_trap_ex_t final : public add_trap_b_t {
 public:
  using add_trap_b_t::add_trap_b_t;
};

// Type 67. Switches detection off.
class jamming_t final : public action_t, public has_global_before_compute_t {
 public:
  using action_t::action_t;
};

// Type 68. Makes the party drop equipment.
class drop_equip_t final : public action_t, public has_global_before_compute_t {
 public:
  using action_t::action_t;
};

// Type 70. Takes the target's equipment off.
class unequip_t final : public action_t, public has_is_hit_t {
 public:
  using action_t::action_t;
};

// The object of the record's type, made with all six base members, or empty: types 0, 1 (a plain
// attack has no object), 10, 12, 33, 39, 40, 43 to 46, 48, 50, 57, 60, 64, every type outside 2 to
// 70, and an allocation that fails.
std::unique_ptr<action_t> make_action(act::action_t& order, target_t& user, context_t* context, effect_record_t record,
                                      effect_record_t attack_record);

}  // namespace sorvane::battle::logic
