// The effect object: one per effect record of a use, made by make_action and driven by the use
// through fixed stages: a hit test per target, a step once before the targets, a step per target and
// a step once after them. A class takes part in a stage by replacing compute or execute, or by
// deriving, after action_t, from the mix-in of the stage (the hit mix-in has_is_hit_t, the before
// mix-in, the after mix-in); the use finds the mix-ins by dynamic cast. A stage a class does not
// replace answers as the base does: nothing was done.
#pragma once

#include <cstdint>
#include <vector>

#include "battle/actions/effect_record.h"
#include "battle/logic/target.h"

namespace sorvane::battle {
class system_t;
}
namespace sorvane::battle::act {
class action_t;
class subject_t;
}  // namespace sorvane::battle::act

namespace sorvane::battle::logic {

class context_t;
using target_list = std::vector<target_t*>;

class action_t {
 public:
  // order: the presentation of the use; user: the acting unit's target record; the record is this
  // object's row, attack_record the use's main row when it is a plain attack (else a null view).
  // None is owned.
  action_t(act::action_t& order, target_t& user, context_t* context, effect_record_t record,
           effect_record_t attack_record);
  virtual ~action_t() = default;
  action_t(const action_t&) = delete;
  action_t& operator=(const action_t&) = delete;

  // The effect on one target, presented on its subject; true when it did something.
  virtual bool compute(act::subject_t& subject, target_t& target);
  // The per-target step of the use: compute with the same subject and target.
  virtual bool execute(act::subject_t& subject, target_t& target, target_list& targets);

  // The record of the unit in the presentation, added at the end of its list when there is none.
  act::subject_t& subject_of(const unit::unit_t& unit);
  // Whether the effect turns back onto the user: the target has passive 101, the record has bit 5 of
  // flags80, the context's main record lacks bit 0 of flags79, and the target is not the user.
  bool reflected(const target_t& target) const;

  system_t* system;  // of the acting unit
  act::action_t* order;
  target_t* user;
  context_t* context;
  effect_record_t record;
  effect_record_t attack_record;
};

// The record of the unit in the presentation, added at the end of its list when there is none.
act::subject_t& subject_in(act::action_t& order, const unit::unit_t& unit);

// The before mix-in: a step once before the per-target steps, which may change the target list.
class has_global_before_compute_t {
 public:
  virtual ~has_global_before_compute_t() = default;
  virtual bool global_before_compute(target_list& /*targets*/) { return false; }
  // Whether the step counts towards the use's outcome.
  virtual bool affects_outcome() const { return true; }
};

// The after mix-in: a step once after the per-target steps; eligible is 2 when some target passed
// the use's eligibility gate, else 1.
class has_global_after_compute_t {
 public:
  virtual ~has_global_after_compute_t() = default;
  virtual void global_after_compute(target_list& /*targets*/, std::int32_t /*eligible*/) {}
};

}  // namespace sorvane::battle::logic
