/*
 * Turns an effect entry into the times and the world-space point pairs that its spawning needs.
 * Timing looks the entry up by key and may stretch it by the distance to a target, the nearest one
 * when a list is given. Points come from effect_point_pairs, which picks the list the flags ask
 * for and has effect_point_pair place both ends of each pair. Positions stay in grid cells until
 * the offsets are applied, then become world coordinates.
 */
#include "battle/interface/effect_points.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <numbers>

namespace sorvane::Interface {

namespace {

constexpr float pi = std::numbers::pi_v<float>;
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

// Height is left out, so a target straight above counts as distance 0.
float horizontal_distance(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
  const float dx = a.x - b.x;
  const float dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

// Cells of the entry's heights, in world units; NaN counts as 0.
float height_of(float cells) { return std::isnan(cells) ? 0.0f : cells * stratum::cell_size; }

horizontal_t<float> displaced(horizontal_t<float> p, float distance, float angle) {
  return {p.x + distance * std::cos(angle), p.y + distance * std::sin(angle)};
}

// INT_MIN marks a coordinate without a value. As NaN it fails the distance test in
// effect_point_pair, which then takes the angle from dir.
horizontal_t<float> float_cell(horizontal_t<int> cell) {
  return {cell.x == INT_MIN ? nan : static_cast<float>(cell.x), cell.y == INT_MIN ? nan : static_cast<float>(cell.y)};
}

}  // namespace

effect_timing_t effect_record_timing(std::int32_t key, const stratum::cell_rect_t& source, horizontal_t<float> target) {
  const std::optional<data::effect_record_t> entry = data::find_effect_record(key);
  if (!entry) return {};
  effect_timing_t timing{entry->travel, entry->time1, entry->time2, entry->time3};
  if ((entry->flags_a & data::effect_record_t::by_distance) != 0) {
    const float d = horizontal_distance(stratum::center_to_world(source), stratum::grid_to_world_f(target));
    // travel is a time per cell here and must be scaled before it is added to the others: 0.2 over
    // three cells becomes 0.6, and a time1 of 0.5 becomes 1.1.
    timing.travel *= static_cast<double>(d / stratum::cell_size);
    timing.time1 += timing.travel;
    timing.time2 += timing.travel;
    timing.time3 += timing.travel;
  }
  return timing;
}

effect_timing_t effect_record_timing_at(std::int32_t key, const stratum::cell_rect_t& source,
                                        const std::vector<horizontal_t<float>>& targets) {
  const horizontal_t<float> centre = stratum::center_of(source);
  horizontal_t<float> nearest = centre;
  float best = std::numeric_limits<float>::infinity();
  for (const horizontal_t<float>& t : targets) {
    const float d = std::hypot(t.x - centre.x, t.y - centre.y);
    // The strict comparison keeps the first of equally near targets and passes over NaN distances;
    // an empty list leaves the centre.
    if (d < best) {
      best = d;
      nearest = t;
    }
  }
  return effect_record_timing(key, source, nearest);
}

point_pair_t effect_point_pair(const data::effect_record_t& e, horizontal_t<float> s, horizontal_t<float> t, int dir,
                               bool source_only) {
  float a = 0.0f;
  // Points closer than a tenth of a cell give no usable direction, so dir decides in steps of 45
  // degrees: 0 gives -pi/2, 2 gives 0 and 4 gives pi/2. The unsigned cast sends negative values to
  // NaN together with those above 7.
  if (!source_only && std::hypot(t.x - s.x, t.y - s.y) > 0.1f)
    a = std::atan2(t.y - s.y, t.x - s.x);
  else
    a = static_cast<unsigned>(dir) < 8 ? static_cast<float>(dir) * 2.0f * pi * 0.125f - pi / 2.0f : nan;

  // Both offsets turn with the angle found before either end moved. Skipping a zero distance also
  // keeps a NaN angle from spoiling the point.
  if (e.source_distance != 0.0f) s = displaced(s, e.source_distance, a + e.source_angle);
  if (e.target_distance != 0.0f) t = displaced(t, e.target_distance, a + e.target_angle);

  const D3DXVECTOR3 source_point = stratum::grid_to_world_f(s, height_of(e.source_height));
  D3DXVECTOR3 target_point = stratum::grid_to_world_f(t, height_of(e.target_height));
  if ((e.flags_b & data::effect_record_t::target_from_source) != 0) {
    // Stretches the distance so that it reaches the edge of a square instead of a circle. At 45
    // degrees q is about 1.414, so with no target_angle a distance of 2 lands 2 cells away on both
    // axes. The divisor is never below about 0.707.
    const float q = 1.0f / std::max(std::fabs(std::cos(a)), std::fabs(std::sin(a)));
    const horizontal_t<float> g =
        displaced(stratum::world_to_grid(source_point), e.target_distance * q, a + e.target_angle);
    target_point = stratum::grid_to_world_f(g, height_of(e.target_height) + source_point.y);
  }
  // Swapping comes last, so the offsets above still refer to the unswapped ends.
  if ((e.flags_a & data::effect_record_t::swap_points) != 0) return {target_point, source_point};
  return {source_point, target_point};
}

std::vector<point_pair_t> effect_point_pairs(const data::effect_record_t& entry, const stratum::cell_rect_t& source,
                                             int dir, const std::vector<horizontal_t<float>>& targets,
                                             const std::vector<horizontal_t<float>>& alt_targets,
                                             const std::vector<horizontal_t<int>>& cells) {
  const horizontal_t<float> s = stratum::center_of(source);
  std::vector<point_pair_t> pairs;
  // source_only wins over the other flags and gives exactly one pair; in the other cases an empty
  // list gives no pairs.
  if ((entry.flags_a & data::effect_record_t::source_only) != 0) {
    pairs.push_back(effect_point_pair(entry, s, s, dir, true));
  } else if ((entry.flags_b & data::effect_record_t::targets_from_cells) != 0) {
    for (const horizontal_t<int>& cell : cells)
      pairs.push_back(effect_point_pair(entry, s, float_cell(cell), dir, false));
  } else {
    const bool second = (entry.flags_b & data::effect_record_t::targets_from_second) != 0;
    for (const horizontal_t<float>& t : second ? alt_targets : targets)
      pairs.push_back(effect_point_pair(entry, s, t, dir, false));
  }
  return pairs;
}

}  // namespace sorvane::Interface
