// The effects that give or take conditions: a skill's condition (type 4) with its near and far
// rates and its turning back by passive 101, the conditions an attacker's passives add to its hits
// (type 28), greed (47), copying the user's conditions (61), cures (5) with the step that cures the
// units of a side, the condition icons (6), and the two effects a use adds by itself after a counted
// condition (passive 114) and after starting a hold (passive 120); the AI's checks of types 4, 5, 61.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "battle/actions/effect_action.h"
#include "battle/logic/attack_value.h"
#include "battle/logic/check_result.h"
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

// Type 4. Puts the record's condition (param0) on the target, for a length by the target's kind
// (param1 to param3, drawn when unset) grown by up to fparam2 turns; fparam0 is the rate next to the
// user, fparam1 the rate farther away.
class condition_t final : public base_add_condition_t, public has_is_hit_t {
 public:
  using base_add_condition_t::base_add_condition_t;

  // 1 certain, 0 takes hold, -1 fails: the rate near or far (0 when both are NaN), raised by the
  // user's passive-100 entries, rolled on the target's effect-rate stream between 0 and 1.
  std::int32_t rate(target_t& target, std::int32_t condition) override;
  bool is_hit(target_t& target) override;
  bool compute(act::subject_t& subject, target_t& target) override;

  // The take-hold step: on the target, or, turned back by passive 101, on the user. hit_state is the
  // subject's hit, raised from 0 to 1 when the target resisted; on_hold runs for a turned-back line.
  bool take_hold(act::subject_t& subject, std::int32_t& hit_state, target_t& target, bool hit,
                 const std::function<void()>& on_hold);
  // Puts the condition on the affected unit for the source; with a reflection subject the turning
  // back is reported first.
  bool apply(act::subject_t& subject, target_t& affected, target_t& source, const condition_view_t& condition,
             act::subject_t* reflection);
  // Marks the subject as turning the effect back and names the unit once per use (texts 246, 247).
  void report_reflection(act::subject_t& subject, const unit::unit_t& unit, const std::function<void()>& on_hold = {});

  // The record's condition row, null when it has none.
  condition_view_t condition() const;

  const std::uint8_t* params = record.params();  // from param0 on
};

// Type 28. The conditions the attacker's passives add to its hits; its step before the targets (the
// user's passive-62 conditions on itself) leaves the outcome alone.
class inflict_t final : public base_add_condition_t, public has_global_before_compute_t {
 public:
  using base_add_condition_t::base_add_condition_t;
  bool affects_outcome() const override { return false; }

  std::int32_t rate(target_t& target, std::int32_t condition) override;
  bool compute(act::subject_t& subject, target_t& target) override;
  bool global_before_compute(target_list& targets) override;

  // Bytes 16 to 43 of the passive row in use, filled before each use.
  std::array<std::uint8_t, 28> passive_block{};

 private:
  void fill_block(const data::passive_record_t& row);
  float block_value(int index) const;
  // The passive-2 rows the attack adds conditions with, each with its count: a thrown weapon's or
  // object's own (the whole stack), else the user's.
  std::vector<counted_passive_t> attacker_rows() const;
};

// Type 47. Puts the first of three conditions (param1 to param3, in a shuffled order) that takes
// hold on a target with passive 78, for param0 turns.
class greed_t final : public base_add_condition_t {
 public:
  using base_add_condition_t::base_add_condition_t;
  bool compute(act::subject_t& subject, target_t& target) override;
};

// Type 61. The target copies the user's conditions that may pass to its side.
class copy_conditions_t final : public action_t {
 public:
  using action_t::action_t;
  bool compute(act::subject_t& subject, target_t& target) override;
};

// Type 6. Shows the condition icons of the target (and, with param0, of the user).
class balloon_t final : public action_t {
 public:
  using action_t::action_t;
  bool compute(act::subject_t& subject, target_t& target) override;
};

// Type 5. Cures the condition param0 (any: every curable one). With param1 or param2 set it cures
// after the targets instead: the units of the user's side (param1) or of the other side (param2).
class refresh_t final : public action_t, public has_global_after_compute_t {
 public:
  using action_t::action_t;
  bool compute(act::subject_t& subject, target_t& target) override;
  void global_after_compute(target_list& targets, std::int32_t eligible) override;
  // Cures the target; with_marker shows its condition icons afterwards.
  bool cure(target_t& target, bool with_marker);

 private:
  // Target records this step added to the use's list.
  std::vector<std::unique_ptr<target_t>> added_;
};

// The two condition effects a use adds by itself with its built-in records: the further conditions
// of passive 114 after a counted condition, and the user's passive-120 conditions after it started a
// hold.
class bad_condition_t final : public base_add_condition_t, public has_global_after_compute_t {
 public:
  using base_add_condition_t::base_add_condition_t;
  void global_after_compute(target_list& targets, std::int32_t eligible) override;
};

class hug_condition_t final : public base_add_condition_t, public has_global_after_compute_t {
 public:
  using base_add_condition_t::base_add_condition_t;
  void global_after_compute(target_list& targets, std::int32_t eligible) override;
};

// The condition row (type 4) a retaliating unit puts on the unit that hit it, tried as the condition
// effect of the retaliating unit; on_hold runs when a turned-back line is shown.
bool retaliation_condition(act::action_t& order, target_t& retaliating, target_t& hitter, const effect_record_t& row,
                           bool hit, const std::function<void()>& on_hold);

// Shows the target's condition icons: its passives are taken as rebuilt and its sorted conditions
// and passive-95 values go to an actor-condition sub-order.
void push_condition_marker(act::action_t& order, target_t& target);

// Whether the unit has something the cure of the record would take: the condition param0, or for any
// a condition whose row has bit 0 of byte 44.
bool has_something_to_cure(const unit::unit_t& unit, const effect_record_t& record);

// The AI's checks of the acting unit's use on the candidate.
check_result check_condition(unit::unit_t& acting, unit::unit_t& candidate, const effect_record_t& record);
check_result check_refresh(unit::unit_t& acting, unit::unit_t& candidate, const effect_record_t& record);
check_result check_copy_conditions(unit::unit_t& acting, unit::unit_t& candidate, const effect_record_t& record);

}  // namespace sorvane::battle::logic
