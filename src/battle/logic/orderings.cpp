/*
 * Orders small lists of cells, units and AI records in place, and looks through the battle's units
 * for one on a cell or rectangle. Unit orderings reduce each unit to a float key, the squared
 * distance of its area centre, which is NaN for a null unit or an unset area and is compared
 * through key_less. Ring orderings compare distance from a centre first and angles around it after
 * that. Where the sort is stable, ties keep the caller's order, so an earlier ordering or shuffle
 * still shows through. Nothing is remembered between calls.
 */
#include "battle/logic/orderings.h"

#include <cmath>
#include <limits>

#include "battle/logic/placement.h"
#include "battle/system/system.h"
#include "battle/unit/unit.h"
#include "core/numbers.h"
#include "data/records.h"

namespace sorvane::battle::logic {
namespace {

constexpr float pi = 3.14159265358979f;

// A NaN key sorts after every number and equals every other NaN key.
bool key_less(float a, float b) {
  // A plain < would make NaN equal to every number at once, which breaks the consistent ordering
  // the standard sorts and heaps require.
  if (std::isnan(a)) return false;
  if (std::isnan(b)) return true;
  return a < b;
}

// Into [-pi, pi); an angle already there is kept as it is, so no rounding moves it.
float wrap_angle(float a) {
  if (a >= -pi && a < pi) return a;
  return float_modulo_t{2.0f * pi}(a + pi) - pi;
}

// The quarter turn puts angle 0 on the cell with the smaller y and pi/2 on the one with the larger
// x. Results reach up to 3pi/2, so callers wrap them. The centre itself has no direction and gives
// NaN.
float cell_angle(const cell_t& cell, const cell_t& centre) {
  if (cell.x == centre.x && cell.y == centre.y) return std::numeric_limits<float>::quiet_NaN();
  return std::atan2(static_cast<float>(cell.y - centre.y), static_cast<float>(cell.x - centre.x)) + pi / 2.0f;
}

// A diagonal step counts as one, so cells of equal value form a square ring: an offset of (3, 1)
// lies in ring 3.
int chebyshev(const cell_t& a, const cell_t& b) { return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y)); }

}  // namespace

bool row_less(const cell_t& a, const cell_t& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; }

// The end edges are exclusive: x0 = 3 and x1 = 6 cover cells 3 to 5 and give 4, while x1 = 5 gives
// 3.5. One NaN axis is enough to make a squared distance NaN.
horizontal_t<float> area_centre(const stratum::cell_rect_t& area) {
  constexpr int unset = std::numeric_limits<int>::min();
  const auto axis = [](int first, int end) {
    if (first == unset || end == unset + 1) return std::numeric_limits<float>::quiet_NaN();
    const float f = static_cast<float>(first);
    const float e = static_cast<float>(end - 1);
    return first == end - 1 ? f : f + (e - f) * 0.5f;
  };
  return {axis(area.x0, area.x1), axis(area.y0, area.y1)};
}

float squared_distance(horizontal_t<float> a, horizontal_t<float> b) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  return dx * dx + dy * dy;
}

// Equally distant cells stay in incoming order. A NaN point makes each comparison false and so
// leaves the list as it was.
void sort_cells_by_distance(std::vector<cell_t>& cells, horizontal_t<float> point) {
  std::stable_sort(cells.begin(), cells.end(), [point](const cell_t& a, const cell_t& b) {
    return squared_distance(stratum::to_float_pos(a), point) < squared_distance(stratum::to_float_pos(b), point);
  });
}

void sort_units_by_distance(std::vector<unit_ptr>& units, horizontal_t<float> point) {
  const auto key = [point](const unit_ptr& u) {
    return u ? squared_distance(area_centre(u->area()), point) : std::numeric_limits<float>::quiet_NaN();
  };
  std::stable_sort(units.begin(), units.end(),
                   [&](const unit_ptr& a, const unit_ptr& b) { return key_less(key(a), key(b)); });
}

void sort_units_by_distance(std::vector<unit::unit_t*>& units, horizontal_t<float> point) {
  const auto key = [point](const unit::unit_t* u) {
    return u != nullptr ? squared_distance(area_centre(u->area()), point) : std::numeric_limits<float>::quiet_NaN();
  };
  std::stable_sort(units.begin(), units.end(),
                   [&](const unit::unit_t* a, const unit::unit_t* b) { return key_less(key(a), key(b)); });
}

void sort_nearest_units(std::vector<unit_ptr>& units, horizontal_t<float> point, std::size_t k) {
  // The clamp keeps heap_end inside the list, and the early return keeps front() from being read
  // as the top of an empty heap.
  k = std::min(k, units.size());
  if (k == 0) return;
  const auto key = [point](const unit_ptr& u) {
    return u ? squared_distance(area_centre(u->area()), point) : std::numeric_limits<float>::quiet_NaN();
  };
  const auto less = [&key](const unit_ptr& a, const unit_ptr& b) { return key_less(key(a), key(b)); };
  const auto heap_end = units.begin() + static_cast<std::ptrdiff_t>(k);
  // The first k units form a heap with the farthest kept one at the front. With k = 2 and keys 5,
  // 3, 4, 1, the 4 displaces the 5, then the 1 displaces the 4, and the result starts 1, 3.
  std::make_heap(units.begin(), heap_end, less);
  for (auto it = heap_end; it != units.end(); ++it) {
    if (!less(*it, units.front())) continue;
    // pop_heap moves the farthest kept unit to the last heap slot, where it is swapped with the
    // nearer one. The swap keeps the displaced unit in the list, so no unit is lost.
    std::pop_heap(units.begin(), heap_end, less);
    std::iter_swap(heap_end - 1, it);
    std::push_heap(units.begin(), heap_end, less);
  }
  std::sort_heap(units.begin(), heap_end, less);
}

// Lets the header's sort_valets_first read the type although unit_t is only declared there.
std::uint32_t unit_type_of(const unit::unit_t& unit) { return unit.type; }

void sort_across_facing(std::vector<cell_t>& cells, int d) {
  // Keys per direction: {primary axis and sign, secondary axis and sign}; axis 0 x, 1 y, 2 none.
  struct key_t {
    int axis;
    int sign;
    int axis2;
    int sign2;
  };
  // Directions four apart have opposite signs. Axis 2 yields 0 for both cells, so such ties stay
  // in incoming order. For d = 3, cells (2,5), (4,5), (9,3) become (9,3), (4,5), (2,5): y rising,
  // then x falling.
  static constexpr key_t keys[8] = {{0, 1, 2, 0},  {0, 1, 1, 1},   {1, 1, 2, 0},  {1, 1, 0, -1},
                                    {0, -1, 2, 0}, {0, -1, 1, -1}, {1, -1, 2, 0}, {1, -1, 0, 1}};
  // An unknown direction leaves the cells untouched; the check must come before the table is
  // indexed.
  if (d < 0 || d > 7) return;
  const key_t k = keys[d];
  const auto value = [](const cell_t& c, int axis, int sign) {
    return axis == 0 ? c.x * sign : axis == 1 ? c.y * sign : 0;
  };
  std::stable_sort(cells.begin(), cells.end(), [&](const cell_t& a, const cell_t& b) {
    const int va = value(a, k.axis, k.sign);
    const int vb = value(b, k.axis, k.sign);
    if (va != vb) return va < vb;
    return value(a, k.axis2, k.sign2) < value(b, k.axis2, k.sign2);
  });
}

std::int32_t ring_bucket(const cell_t& cell, const cell_t& centre, float heading) {
  const float deviation = wrap_angle(wrap_angle(cell_angle(cell, centre)) - wrap_angle(heading));
  // Buckets are centred on multiples of 15 degrees and ignore the side: a cell 90 degrees to
  // either side of the heading falls into bucket 6, and one straight behind into 12.
  return round_half_even_int(std::fabs(deviation) / (pi / 12.0f));
}

bool ring_less(const cell_t& a, const cell_t& b, const cell_t& centre, float heading) {
  const int da = chebyshev(a, centre);
  const int db = chebyshev(b, centre);
  if (da != db) return da < db;
  const std::int32_t ba = ring_bucket(a, centre, heading);
  const std::int32_t bb = ring_bucket(b, centre, heading);
  if (ba != bb) return ba < bb;
  const float angle_a = wrap_angle(cell_angle(a, centre));
  const float angle_b = wrap_angle(cell_angle(b, centre));
  // With a heading of pi/2, the cells at angles 0 and -pi share bucket 6, and their difference
  // wraps to -pi whichever is taken first.
  const float difference = wrap_angle(angle_a - angle_b);
  // Two opposite cells would each come first by the sign alone; the smaller angle does.
  if (difference == -pi) return angle_a < angle_b;
  return difference < 0.0f;
}

void sort_in_rings(std::vector<cell_t>& cells, const cell_t& centre, float heading) {
  std::stable_sort(cells.begin(), cells.end(),
                   [&](const cell_t& a, const cell_t& b) { return ring_less(a, b, centre, heading); });
}

void sort_summon_cells(std::vector<summon_cell_t>& cells, std::size_t start) {
  std::sort(cells.begin(), cells.end(), [](const summon_cell_t& a, const summon_cell_t& b) {
    if (a.y != b.y) return a.y < b.y;
    if (a.x != b.x) return a.x < b.x;
    return a.value < b.value;
  });
  // The start counts positions after sorting: 2 in a list of five gives 2, 3, 4, 0, 1. A start
  // past the end, or an empty list, skips the rotation.
  if (start < cells.size()) std::rotate(cells.begin(), cells.begin() + static_cast<std::ptrdiff_t>(start), cells.end());
}

void sort_by_third(std::vector<std::array<std::int32_t, 3>>& records) {
  std::sort(records.begin(), records.end(), [](const auto& a, const auto& b) { return a[2] < b[2]; });
}

void sort_skill_variants(std::vector<data::skill_record_t>& rows) {
  std::stable_sort(rows.begin(), rows.end(),
                   [](const data::skill_record_t& a, const data::skill_record_t& b) { return a.row() < b.row(); });
}

void sort_direction_ranks(std::vector<direction_rank_t>& ranks) {
  std::stable_sort(ranks.begin(), ranks.end(),
                   [](const direction_rank_t& a, const direction_rank_t& b) { return a.distance > b.distance; });
}

void sort_approach_candidates(std::vector<approach_candidate_t>& candidates) {
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const approach_candidate_t& a, const approach_candidate_t& b) {
                     // The floor object flag outweighs any distance: a candidate with f3 = 0 and
                     // f2 = 5 comes before one with f3 = 1 and f2 = 1. The float distance only
                     // settles what the integers leave equal.
                     if (a.f3 != b.f3) return a.f3 < b.f3;
                     if (a.f2 != b.f2) return a.f2 < b.f2;
                     if (a.f1 != b.f1) return a.f1 < b.f1;
                     return key_less(a.f0, b.f0);
                   });
}

void sort_path_candidates(std::vector<path_candidate_t>& candidates) {
  std::stable_sort(candidates.begin(), candidates.end(), [](const path_candidate_t& a, const path_candidate_t& b) {
    // Threats decide only between cells with the same Chebyshev distance, so a nearer cell wins
    // even with more threats.
    if (a.chebyshev != b.chebyshev) return a.chebyshev < b.chebyshev;
    if (a.threats != b.threats) return a.threats < b.threats;
    return a.manhattan < b.manhattan;
  });
}

// Both keys are negated instead of swapping the arguments, because a swap would bring NaN
// distances to the front; negated, they still come last.
void sort_keep_away(std::vector<keep_away_t>& moves) {
  std::stable_sort(moves.begin(), moves.end(),
                   [](const keep_away_t& a, const keep_away_t& b) { return key_less(-a.distance, -b.distance); });
}

void unique_units(std::vector<unit_ptr>& units) {
  std::sort(units.begin(), units.end(), [](const unit_ptr& a, const unit_ptr& b) {
    return reinterpret_cast<std::uintptr_t>(a.get()) < reinterpret_cast<std::uintptr_t>(b.get());
  });
  // std::unique drops only neighbouring repeats, so the sort by address must come first. Several
  // null entries shrink to one.
  units.erase(std::unique(units.begin(), units.end()), units.end());
}

unit_ptr find_unit_at_cell(const system_t& system, const cell_t& cell) {
  for (const auto& [id, unit] : system.units)
    if (unit && cell_in_area(unit->area(), cell)) return unit;
  return nullptr;
}

unit_ptr find_unit_overlapping(const system_t& system, const stratum::cell_rect_t& rect,
                               const std::function<bool(const unit::unit_t&)>& filter) {
  // The filter runs only on units that already overlap, and the search stops at the first one
  // accepted.
  for (const auto& [id, unit] : system.units)
    if (unit && areas_overlap(rect, unit->area()) && (!filter || filter(*unit))) return unit;
  return nullptr;
}

}  // namespace sorvane::battle::logic
