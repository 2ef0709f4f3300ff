// Regrouping the valets around the player: the formation routine (the formation saved in the
// dungeon run, a line that trails behind the leader, or a fill of the cells of a range shape) and the
// effect of type 55 that moves every valet to its new cell and facing and presents the moves. The
// routine tries its cells by really moving the valets it has placed, so that later valets see them,
// and puts every valet back where it stood before it answers; only the map keeps the result.
#pragma once

#include <array>
#include <cstdint>
#include <map>

#include "battle/actions/effect_action.h"

namespace sorvane::battle::logic {

// A valet's new placement while the party regroups.
struct valet_placement_t {
  std::int32_t facing = 0;  // 0 to 7
  std::int32_t x = 0;
  std::int32_t y = 0;
};
using valet_placements_t = std::map<std::int32_t, valet_placement_t>;

// param0 of a regroup that restores the formation saved in the dungeon run.
inline constexpr std::int32_t saved_formation_id = 0x220000FB;

// The penalty of the line formation for taking the rank-th direction of its rotation order: the
// square of floor((rank + 1) / 2) x 0.25 x sqrt(4.1), in double.
const std::array<double, 8>& line_turn_penalties();

// Fills out with the new placement of every valet placed around the leader, by unit id; false
// only when the range fill finds no cell at all (nothing moved then).
bool reposition_valets(valet_placements_t& out, unit::unit_t& leader, const effect_record_t& record);

// Type 55. Regroups the valets around the player.
class repos_valet_t final : public action_t, public has_global_before_compute_t, public has_global_after_compute_t {
 public:
  using action_t::action_t;
  bool global_before_compute(target_list& targets) override;
  bool compute(act::subject_t& subject, target_t& target) override;
  void global_after_compute(target_list& targets, std::int32_t eligible) override;

  // The new placement of each unit by id, filled by the step before the targets.
  valet_placements_t placements;
};

}  // namespace sorvane::battle::logic
