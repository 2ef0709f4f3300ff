// The effects that act on the floor's detection and on what lies there, once per use before the
// targets: the detector switches detection bits on (for good or for some turns) and may reveal hidden
// traps, jamming switches them off again, removal clears floor objects and may take enemies off the
// floor, and retreat starts leaving the floor. check_detector is the AI's test of a detector.
#pragma once

#include "battle/actions/effect_action.h"
#include "battle/logic/check_result.h"

namespace sorvane::battle::logic {

// Type 16. Switches detection on.
class detector_t final : public action_t, public has_global_before_compute_t {
 public:
  using action_t::action_t;
  bool global_before_compute(target_list& targets) override;
};

// Type 17. Leaves the dungeon.
class retreat_t final : public action_t, public has_global_before_compute_t {
 public:
  using action_t::action_t;
  bool global_before_compute(target_list& targets) override;
};

// Type 19. Removes units and floor objects.
class remove_t final : public action_t, public has_global_before_compute_t {
 public:
  using action_t::action_t;
  bool global_before_compute(target_list& targets) override;
  bool compute(act::subject_t& subject, target_t& target) override;
};

// Type 67. Switches detection off.
class jamming_t final : public action_t, public has_global_before_compute_t {
 public:
  using action_t::action_t;
  bool global_before_compute(target_list& targets) override;
};

// The AI's test of a detector: no gain when the permanent detection already holds every bit it
// would switch on.
check_result check_detector(unit::unit_t& user, unit::unit_t* target, effect_record_t record);

}  // namespace sorvane::battle::logic
