// The effects that change floor-wide state once per use before the targets: the player forgets the
// explored map with every running detection and found trap, the floor goes on alert or its alert
// rises, the alert ends, and the floor's loss state starts or rises. Each presents what it changed
// on the use's presentation; a derived use without targets leaves the floor as it is.
#pragma once

#include "battle/actions/effect_action.h"

namespace sorvane::battle::logic {

// The base of the effects that raise the floor's alert or loss, both steps before the targets.
class global_bad_t : public action_t, public has_global_before_compute_t {
 public:
  using action_t::action_t;
};

// Type 27. Forgets the explored map.
class forget_map_t final : public action_t, public has_global_before_compute_t {
 public:
  using action_t::action_t;
  bool global_before_compute(target_list& targets) override;
};

// Type 31. Raises the floor's alert.
class alert_t final : public global_bad_t {
 public:
  using global_bad_t::global_bad_t;
  bool global_before_compute(target_list& targets) override;
};

// Type 52. Calms the floor's alert.
class dealert_t final : public action_t, public has_global_before_compute_t {
 public:
  using action_t::action_t;
  bool global_before_compute(target_list& targets) override;
};

// Type 56. Raises the floor's loss level.
class loss_t final : public global_bad_t {
 public:
  using global_bad_t::global_bad_t;
  bool global_before_compute(target_list& targets) override;
};

}  // namespace sorvane::battle::logic
