// The effects that change the party's belongings once per use, in their step before the targets:
// refining the piece of equipment the user wears (type 14), appending a value to the weapon it wears
// (type 15) and burning one item of the remains group with a chance (type 18). None has a step per
// target or touches the target list.
#pragma once

#include "battle/actions/effect_action.h"

namespace sorvane::battle::logic {

// The object group whose items cremation burns.
inline constexpr std::int32_t remains_group = 0x21000062;

// Type 14. Raises (or lowers) the level of the first piece of the kind param1 the user wears by
// param0, at most to btConfig int 9 (99); a rise shows text 132 with the rise. False when the user
// wears no such piece.
class refine_t final : public action_t, public has_global_before_compute_t {
 public:
  using action_t::action_t;
  bool global_before_compute(target_list& targets) override;
};

// Type 15. Appends param0 to every weapon the user wears (nothing when param1 is 0): text 104 for
// the curse, 133 for the extra passive, else 134 naming the weapon before and after.
class append_t final : public action_t, public has_global_before_compute_t {
 public:
  using action_t::action_t;
  bool global_before_compute(target_list& targets) override;
};

// Type 18. The player's use burns, with the chance fparam0, one piece of the remains group, drawn
// by count; the last piece of the item being used is spared.
class cremation_t final : public action_t, public has_global_before_compute_t {
 public:
  using action_t::action_t;
  bool global_before_compute(target_list& targets) override;
};

}  // namespace sorvane::battle::logic
