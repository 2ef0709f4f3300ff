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
#include "battle/actions/detection_effects.h"
#include "battle/actions/effect_action.h"
#include "battle/actions/floor_state_effects.h"
#include "battle/actions/item_loss_effects.h"
#include "battle/actions/trap_effects.h"
#include "battle/logic/condition_apply.h"

namespace sorvane::battle::logic {

// The base of the condition-adding classes: how a condition takes hold on a target (1 for certain,
// 0 it takes hold, -1 it fails).
class base_add_condition_t : public action_t {
 public:
  using action_t::action_t;
  virtual std::int32_t rate(target_t& /*target*/, std::int32_t /*condition*/) { return 0; }

  // The condition rules with this effect's user: whether the condition can take hold on the target
  // (the hold not while the target or the user is in a hold), whether it does, and its application.
  bool can_take_hold(target_t& target, const condition_view_t& condition);
  bool takes_hold(target_t& target, const condition_view_t& condition, bool rate_only);
  bool add_condition(act::subject_t& subject, target_t& target, const condition_view_t& condition,
                     const condition_use_t& use);
};

// The base of the effects that bring units onto the floor.
class base_call_t : public action_t {
 public:
  using action_t::action_t;
};

// A valet's new placement while the party regroups.
struct valet_placement_t {
  std::int32_t facing = 0;  // 0 to 7
  std::int32_t x = 0;
  std::int32_t y = 0;
};

// Type 3. Restores a gauge of the target.
class repair_t final : public action_t {
 public:
  using action_t::action_t;

  const std::uint8_t* params = record.params();  // from param0 on
};

// Type 4. Puts the record's condition on the target.
class condition_t final : public base_add_condition_t, public has_is_hit_t {
 public:
  using base_add_condition_t::base_add_condition_t;

  const std::uint8_t* params = record.params();  // from param0 on
};

// Type 5. Cures conditions.
class refresh_t final : public action_t, public has_global_after_compute_t {
 public:
  using action_t::action_t;
};

// Type 6. Shows the condition icons of the target.
class balloon_t final : public action_t {
 public:
  using action_t::action_t;
};

// Type 7. Sends the target elsewhere on the floor.
class warp_t final : public action_t, public has_global_before_compute_t {
 public:
  using action_t::action_t;
};

// Type 8. Changes the target's level.
class level_t final : public action_t, public has_is_hit_t {
 public:
  using action_t::action_t;
};

// Type 9. Makes equipment stuck, or frees it.
class curse_t final : public action_t, public has_is_hit_t {
 public:
  using action_t::action_t;
};

// Type 11. Turns a weakened enemy into a valet.
class capture_t final : public action_t, public has_is_hit_t {
 public:
  using action_t::action_t;
};

// Type 13. Calls enemies of the floor around a target.
class call_t final : public base_call_t {
 public:
  using base_call_t::base_call_t;
};

// Type 14. Raises the level of a piece of equipment.
class refine_t final : public action_t, public has_global_before_compute_t {
 public:
  using action_t::action_t;
};

// Type 15. Appends a value to a piece of equipment.
class append_t final : public action_t, public has_global_before_compute_t {
 public:
  using action_t::action_t;
};

// Type 18. Burns the remains on the floor.
class cremation_t final : public action_t, public has_global_before_compute_t {
 public:
  using action_t::action_t;
};

// Type 20. Rushes the user forward.
class dash_t final : public action_t, public has_global_before_compute_t {
 public:
  using action_t::action_t;
};

// Type 21. Pushes the targets away.
class knockback_t final : public action_t, public has_global_after_compute_t {
 public:
  using action_t::action_t;
};

// Type 22. Combines the target with another unit.
class combine_t final : public action_t {
 public:
  using action_t::action_t;
};

// Type 23. Drives the target off the floor.
class oust_t final : public action_t, public has_is_hit_t {
 public:
  using action_t::action_t;
};

// Type 24. A mutant's mark: no stage, nothing done during a use.
class mutant_t final : public action_t {
 public:
  using action_t::action_t;
};

// Type 25. Makes the target lose its bearings.
class rev_log_t final : public action_t {
 public:
  using action_t::action_t;
};

// Type 26. Lowers a gauge of the target.
class down_mtg_t final : public action_t {
 public:
  using action_t::action_t;

  const std::uint8_t* params = record.params();  // from param0 on
};

// Type 28. The conditions the attacker's passives add to its hits; its step before the targets leaves the outcome
// alone.
class inflict_t final : public base_add_condition_t, public has_global_before_compute_t {
 public:
  using base_add_condition_t::base_add_condition_t;
  bool affects_outcome() const override { return false; }

  // Bytes 16 to 43 of the passive row in use, filled before each use.
  std::array<std::uint8_t, 28> passive_block{};
};

// Type 30. A sure hit: every target is hit and the effect always did something.
class hit_t final : public action_t, public has_is_hit_t {
 public:
  using action_t::action_t;
  bool compute(act::subject_t& subject, target_t& target) override;
  bool is_hit(target_t& target) override;
};

// Type 34. Gives the user's HP away.
class sacrifice_t final : public action_t {
 public:
  using action_t::action_t;
};

// Type 36. Identifies items.
class appraise_t final : public action_t, public has_is_hit_t {
 public:
  using action_t::action_t;
};

// Type 37. Steals one item.
class steal_t final : public action_t, public has_is_hit_t {
 public:
  using action_t::action_t;
};

// Type 38. Asks the target for an extra step.
class req_step_t final : public action_t {
 public:
  using action_t::action_t;
};

// Type 41. An enemy summons units around the player.
class e_summon_t final : public base_call_t {
 public:
  using base_call_t::base_call_t;

  const std::uint8_t* params = record.params();  // from param0 on
};

// Type 42. Drains HP into the user.
class absorb_t final : public action_t, public has_global_after_compute_t {
 public:
  using action_t::action_t;

  double absorbed = 0.0;
};

// Type 47. Takes a condition from the target.
class greed_t final : public base_add_condition_t {
 public:
  using base_add_condition_t::base_add_condition_t;
};

// Type 49. Swaps places with the target.
class swap_t final : public action_t {
 public:
  using action_t::action_t;
};

// Type 51. Walks the user a number of cells.
class walk_t final : public action_t, public has_global_before_compute_t {
 public:
  using action_t::action_t;
};

// Type 53. Recalls the party.
class recall_t final : public action_t, public has_global_before_compute_t {
 public:
  using action_t::action_t;
};

// Type 54. Brings fallen valets back.
class restorative_t final : public base_call_t, public has_global_before_compute_t {
 public:
  using base_call_t::base_call_t;
};

// Type 55. Regroups the valets around the user.
class repos_valet_t final : public action_t, public has_global_before_compute_t, public has_global_after_compute_t {
 public:
  using action_t::action_t;

  // The new placement of each unit by id, filled by the step before the targets.
  std::map<std::int32_t, valet_placement_t> placements;
};

// Type 58. Adds to the party TP.
class add_tp_t final : public action_t, public has_global_after_compute_t {
 public:
  using action_t::action_t;
};

// Type 61. Copies the target's conditions.
class copy_conditions_t final : public action_t {
 public:
  using action_t::action_t;
};

// Type 62. Takes money.
class take_t final : public action_t, public has_is_hit_t {
 public:
  using action_t::action_t;
};

// Type 65. The AI's usage-rate check of the data: no stage, nothing done during a use.
class usage_rate_t final : public action_t {
 public:
  using action_t::action_t;
};

// Type 69. Writes a battle-log line.
class message_t final : public action_t, public has_global_before_compute_t {
 public:
  using action_t::action_t;
};

// The two condition effects a use adds by itself with its built-in records (passives 114 and 120).
class bad_condition_t final : public base_add_condition_t, public has_global_after_compute_t {
 public:
  using base_add_condition_t::base_add_condition_t;
};

class hug_condition_t final : public base_add_condition_t, public has_global_after_compute_t {
 public:
  using base_add_condition_t::base_add_condition_t;
};

// The object of the record's type, made with all six base members, or empty: types 0, 1 (a plain
// attack has no object), 10, 12, 33, 39, 40, 43 to 46, 48, 50, 57, 60, 64, every type outside 2 to
// 70, and an allocation that fails.
std::unique_ptr<action_t> make_action(act::action_t& order, target_t& user, context_t* context, effect_record_t record,
                                      effect_record_t attack_record);

}  // namespace sorvane::battle::logic
