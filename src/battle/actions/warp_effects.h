// Ousting and warping: the ousting conditions of a target taken over by the user (type 23), and
// every target sent elsewhere on the floor (type 7): behind the party member ahead of it, to chosen
// floor objects, or to a random free place away from where it stood, the party warped along in chain
// order; and the AI's checks of the two.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "battle/actions/effect_action.h"
#include "battle/logic/check_result.h"
#include "stratum/grid.h"

namespace sorvane::battle::logic {

// Type 23. The user takes over the target's ousting conditions.
class oust_t final : public action_t, public has_is_hit_t {
 public:
  using action_t::action_t;
  // A hit when the target is not protected (record flag 2) and holds a condition that may be ousted.
  bool is_hit(target_t& target) override;
  bool compute(act::subject_t& subject, target_t& target) override;
};

// Type 7. Sends every target elsewhere: param1 1 to the floor's exit object, 2 to the traps of kind 4,
// else a random place; param0 2 or 3 chooses the line of a unit that warps itself.
class warp_t final : public action_t, public has_global_before_compute_t {
 public:
  using action_t::action_t;
  // With a party member among the targets the whole party joins, ordered along the party chain.
  bool global_before_compute(target_list& targets) override;
  bool compute(act::subject_t& subject, target_t& target) override;
  // Moves the unit to the cell: its hug ends, its area and its subject's area copy move, its hold
  // partner follows, and a unit of the enemy side loses its marker.
  void move_to(act::subject_t& subject, target_t& target, horizontal_t<int> cell);
  // The order of targets along the party chain (the player first, units without a place last).
  static bool rank_less(const target_t* a, const target_t* b);

 private:
  // The destinations the record names for the target, filtered by distance.
  std::vector<horizontal_t<int>> destinations(const target_t& target) const;

  std::vector<std::unique_ptr<target_t>> added_;  // party members that joined the targets
  std::set<std::int32_t> landed_;                 // units a later party member may land behind
};

check_result check_oust(unit::unit_t& acting, unit::unit_t& candidate, const effect_record_t& record);
check_result check_warp(unit::unit_t& acting, unit::unit_t& candidate, const effect_record_t& record);

}  // namespace sorvane::battle::logic
