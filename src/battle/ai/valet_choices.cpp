#include "battle/ai/valet_choices.h"

#include <algorithm>
#include <cstdlib>

#include "battle/logic/orderings.h"
#include "battle/logic/placement.h"
#include "battle/logic/reach.h"
#include "battle/logic/unit_lift.h"
#include "battle/logic/unit_sides.h"
#include "battle/system/system.h"
#include "battle/unit/party_chain.h"
#include "battle/unit/unit.h"

namespace sorvane::battle::logic {

namespace {

// 0 for the facing itself, then 1, 2 ... for the turns clockwise and 1.5, 2.5 ... counter-clockwise,
// in halves so that the key stays an integer.
int turn_key(int direction, int facing) {
  const int clockwise = ((direction - facing) % 8 + 8) % 8;
  return clockwise <= 4 ? 2 * clockwise : 2 * (8 - clockwise) + 1;
}

}  // namespace

void sort_cluster_directions(std::vector<int>& directions, int target_facing) {
  const int behind = (target_facing + 4) % 8;
  std::stable_sort(directions.begin(), directions.end(),
                   [behind](int a, int b) { return turn_key(a, behind) < turn_key(b, behind); });
}

void sort_attack_cells(std::vector<horizontal_t<int>>& cells, horizontal_t<int> from) {
  const auto key = [from](horizontal_t<int> c) {
    const int dx = c.x - from.x;
    const int dy = c.y - from.y;
    return dx * dx + dy * dy;
  };
  std::stable_sort(cells.begin(), cells.end(),
                   [&](horizontal_t<int> a, horizontal_t<int> b) { return key(a) < key(b); });
}

bool walkable_trail_cell(const unit::unit_t& valet, horizontal_t<int> cell) {
  const system_t& battle = *valet.owner();
  if (!cell_walkable(floor_of(battle), cell) || cell_is_wall(floor_of(battle), cell)) return false;
  const unit_ptr there = find_unit_at_cell(battle, cell);
  return !there || there.get() == &valet || enemy_flags(*there) == 0;
}

bool attack_possible_from(unit::unit_t& valet, horizontal_t<int> cell) {
  const unit_place_t saved = save_unit_place(valet);
  restore_unit_place(valet, {saved.facing, cell});
  const bool possible = first_in_attack_reach(valet, 5, true, nullptr) != nullptr;
  restore_unit_place(valet, saved);
  return possible;
}

std::vector<std::shared_ptr<unit::unit_t>> push_chain(unit::unit_t& valet, horizontal_t<int> cell) {
  std::vector<std::shared_ptr<unit::unit_t>> chain;
  unit_ptr next = find_unit_overlapping(*valet.owner(), {cell.x, cell.y, cell.x + 1, cell.y + 1},
                                        [&valet](const unit::unit_t& u) { return &u != &valet; });
  while (next && next.get() != &valet && std::find(chain.begin(), chain.end(), next) == chain.end()) {
    chain.push_back(next);
    auto* member = dynamic_cast<unit::has_unit_chain_t*>(next.get());
    next = member != nullptr && ally_flags(*next) != 0 ? member->chain_ahead() : nullptr;
  }
  return chain;
}

bool near_facing(const step_entry_t& step, int facing) {
  const int turn = ((step.direction - facing) % 8 + 8) % 8;
  return turn <= 2 || turn >= 6;
}

}  // namespace sorvane::battle::logic
