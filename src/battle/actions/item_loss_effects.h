// The effects that cost the player belongings: dropping items onto the floor around the player,
// knocking worn pieces off and scattering them, taking worn pieces off, and forgetting what
// identified items are. Only the player is affected; any other target is left alone.
#pragma once

#include "battle/actions/effect_action.h"
#include "data/state/containers.h"

namespace sorvane::battle::logic {

// Type 32. Makes the target drop items.
class drop_items_t final : public action_t {
 public:
  using action_t::action_t;
  bool compute(act::subject_t& subject, target_t& target) override;
};

// Type 68. Makes the party drop equipment.
class drop_equip_t final : public action_t, public has_global_before_compute_t {
 public:
  using action_t::action_t;
  bool global_before_compute(target_list& targets) override;
};

// Type 70. Takes the target's equipment off.
class unequip_t final : public action_t, public has_is_hit_t {
 public:
  using action_t::action_t;
  bool compute(act::subject_t& subject, target_t& target) override;
  bool is_hit(target_t& target) override;
};

// Type 29. Forgets identified items.
class forget_item_t final : public action_t {
 public:
  using action_t::action_t;
  bool compute(act::subject_t& subject, target_t& target) override;
};

// Gives every forgettable live item without an identification mark the unidentified one; the number
// of forgettable live items marked identified.
int forget_item_marks(data::item_list_t& belongings);

}  // namespace sorvane::battle::logic
