/*
 * Measures squared distances between cells and uses them to pick the nearest or best entry of a
 * list, and filters cell lists against a floor grid or another list. squared_distance is the one
 * measure behind nearest_point, sort_by_distance and the ranking in best_candidate. The two
 * searches replace their current choice only on a strictly smaller result, so the earliest of
 * equals stays. cells_not_in depends on both its lists already being in the order of before.
 */
#include "battle/scene/cell_searches.h"

#include <limits>

#include "battle/system/system.h"
#include "battle/unit/unit.h"
#include "stratum/grid.h"
#include "stratum/stratum.h"

namespace sorvane::battle {
namespace {

// (z, x) order.
bool before(cell_pos_t a, cell_pos_t b) { return a.y != b.y ? a.y < b.y : a.x < b.x; }

// The largest double exceeds any squared int distance, so a candidate with others beats one
// without, and two without are equal. The emptiness test also keeps nullopt from being
// dereferenced.
double nearest_listed(const candidate_t& candidate, cell_pos_t target) {
  if (candidate.others.empty()) return std::numeric_limits<double>::max();
  return static_cast<double>(squared_distance(*nearest_point(candidate.others, target), target));
}

// The three-level order of best_candidate: true when a is strictly better than b.
bool better(const candidate_t& a, const candidate_t& b, cell_pos_t target) {
  const std::int32_t first_a = squared_distance(a.first, target);
  const std::int32_t first_b = squared_distance(b.first, target);
  if (first_a != first_b) return first_a < first_b;
  const std::int32_t second_a = squared_distance(a.second, target);
  const std::int32_t second_b = squared_distance(b.second, target);
  if (second_a != second_b) return second_a < second_b;
  return nearest_listed(a, target) < nearest_listed(b, target);
}

// The far edges are outside: x0 = 3 and x1 = 5 cover x = 3 and 4.
bool contains(const stratum::cell_rect_t& area, cell_pos_t p) {
  return p.x >= area.x0 && p.x < area.x1 && p.y >= area.y0 && p.y < area.y1;
}

}  // namespace

// The sum must fit 32 bits; differences up to 32767 on both axes do, giving at most 2147352578.
std::int32_t squared_distance(cell_pos_t a, cell_pos_t b) {
  const std::int32_t dx = a.x - b.x;
  const std::int32_t dz = a.y - b.y;
  return dx * dx + dz * dz;
}

std::optional<cell_pos_t> nearest_point(const std::vector<cell_pos_t>& positions, cell_pos_t target) {
  const auto found =
      min_by_key(positions.begin(), positions.end(), [target](cell_pos_t p) { return squared_distance(p, target); });
  if (found == positions.end()) return std::nullopt;
  return *found;
}

void sort_by_distance(std::vector<cell_pos_t>& positions, cell_pos_t target) {
  // std::sort is not stable, so equally distant positions may end up in any order.
  std::sort(positions.begin(), positions.end(),
            [target](cell_pos_t a, cell_pos_t b) { return squared_distance(a, target) < squared_distance(b, target); });
}

// The result points into the vector and is valid only until the vector changes or goes away.
const candidate_t* best_candidate(const std::vector<candidate_t>& candidates, cell_pos_t target) {
  const candidate_t* best = nullptr;
  for (const candidate_t& candidate : candidates) {
    if (best == nullptr || better(candidate, *best, target)) best = &candidate;
  }
  return best;
}

void exactly_one(std::vector<candidate_t>& candidates) {
  if (candidates.empty())
    candidates.emplace_back();
  else
    candidates.resize(1);
}

std::vector<cell_pos_t> keep_marked_cells(const stratum::stratum_t& grid, const std::vector<cell_pos_t>& positions) {
  std::vector<cell_pos_t> kept;
  for (const cell_pos_t p : positions) {
    if (grid.cell(stratum::to_grid_no(p)).floor != 0) kept.push_back(p);
  }
  return kept;
}

std::vector<cell_pos_t> cells_not_in(const std::vector<cell_pos_t>& from, const std::vector<cell_pos_t>& taken) {
  std::vector<cell_pos_t> out;
  // Repeats are counted: three copies in from and one in taken leave two.
  std::set_difference(from.begin(), from.end(), taken.begin(), taken.end(), std::back_inserter(out), before);
  return out;
}

std::shared_ptr<unit::unit_t> first_hidden_at(const system_t& battle, cell_pos_t position) {
  for (const auto& [id, unit] : battle.units) {
    if (unit && unit->hidden_near_player() && contains(unit->area(), position)) return unit;
  }
  return nullptr;
}

}  // namespace sorvane::battle
