// The effects that move units across the floor as part of a use: the walk the user plans straight
// ahead through its allies (type 51), the user's rush until something stops it (type 20), the push
// of the hit targets with chain pushes and collision damage (type 21) and the exchange of places
// with an adjacent target (type 49); with the AI's checks of the push and the exchange.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "battle/actions/effect_action.h"
#include "battle/logic/check_result.h"
#include "stratum/grid.h"

namespace sorvane::battle::logic {

// The walk a use planned: its length, its flag, the final cell and the cell of every ally it
// displaces, by unit id. The rules engine carries it out.
struct walk_plan_t {
  std::int32_t distance = 0;
  std::uint8_t flag = 1;
  horizontal_t<int> final_cell{};
  std::map<std::int32_t, horizontal_t<int>> displaced;
};

// What one push did: the units that moved with their first area, the units that ended against a
// wall (no unit) or an immovable unit, the units that struck others and handed the push on (with
// those others in order), and the units still blocked at the end.
struct push_results_t {
  std::map<unit::unit_t*, stratum::cell_rect_t> moved;
  std::map<unit::unit_t*, unit::unit_t*> stopped;
  std::map<unit::unit_t*, std::vector<unit::unit_t*>> struck;
  std::set<unit::unit_t*> blocked;
};

// While a push is worked out every unit of the battle stands: its HP is 1 and the units downed
// earlier in the use are back in the units map. Both are undone when the guard ends, however it ends.
class standing_guard_t {
 public:
  standing_guard_t(system_t& battle, const std::vector<std::shared_ptr<unit::unit_t>>& downed);
  ~standing_guard_t();
  standing_guard_t(const standing_guard_t&) = delete;
  standing_guard_t& operator=(const standing_guard_t&) = delete;

 private:
  system_t& battle_;
  std::vector<std::pair<std::shared_ptr<unit::unit_t>, double>> saved_hp_;
  std::vector<std::int32_t> put_back_;
};

// Pushes the target away from the user (param0 0) or in the user's facing by param1 cells (at least
// 1), in passes over a queue of one entry per cell still to go; the direction of the push. moved is
// set when some unit moved.
int knockback_push(unit::unit_t& user, unit::unit_t& target, const effect_record_t& record, push_results_t& results,
                   bool& moved);

// The damage of a collision on the unit, by the rate of its class (btConfig 58 the player, 59 a
// valet, 60 an enemy, 61 a boss; 0.01 each): at least 1. Lowers its HP and shows the line and the
// change, and a unit with reaction cues gets the collision kind of its side.
std::int32_t collision_damage(action_t& action, unit::unit_t& unit);

// Type 51.
class walk_t final : public action_t, public has_global_before_compute_t {
 public:
  using action_t::action_t;
  // Plans the walk; true when the user would move.
  bool global_before_compute(target_list& targets) override;
};

// Carries out the walk the user's record plans, once: the displaced allies step onto their cells,
// then the user onto the final cell, each move presented in the action.
void carry_out_walk(act::action_t& order, target_t& user);

// Type 20.
class dash_t final : public action_t, public has_global_before_compute_t {
 public:
  using action_t::action_t;
  // Rushes the user; whether the target list is non-empty.
  bool global_before_compute(target_list& targets) override;
};

// The party units on the player's new corner step back along the dash line to the first floor.
void follow_dash(act::action_t& order, unit::unit_t& player, horizontal_t<int> step, std::int32_t steps);

// Type 21.
class knockback_t final : public action_t, public has_global_after_compute_t {
 public:
  using action_t::action_t;
  void global_after_compute(target_list& targets, std::int32_t eligible) override;
  bool push_target(act::subject_t& subject, target_t& target, const std::vector<std::shared_ptr<unit::unit_t>>& downed);
};

// The cells a swap would give the user and the target, and whether both fit there.
struct swap_cells_t {
  horizontal_t<int> user;
  horizontal_t<int> target;
  bool placeable = false;
};
swap_cells_t swap_cells(unit::unit_t& user, unit::unit_t& target);

// Type 49.
class swap_t final : public action_t {
 public:
  using action_t::action_t;
  bool compute(act::subject_t& subject, target_t& target) override;
};

check_result check_knockback(unit::unit_t& user, unit::unit_t& target, const effect_record_t& record);
check_result check_swap(unit::unit_t& user, unit::unit_t& target, const effect_record_t& record);

}  // namespace sorvane::battle::logic
