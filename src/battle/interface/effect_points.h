// Where and when the effect of a btEffect entry runs: its timing toward a target, and the pairs of
// world points (source point, target point) it runs between, one pair per target. Cell positions
// are float cells (a target's centre); world points come from the floor grid's conversion.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "battle/services/interface.h"
#include "data/effect_records.h"
#include "platform/d3dx9_math.h"
#include "stratum/grid.h"

namespace sorvane::Interface {

// Source point first, target point second, in world coordinates.
using point_pair_t = std::pair<D3DXVECTOR3, D3DXVECTOR3>;

// The entry's timing from the source cells toward the target point: all zero without an entry; by
// distance (flags_a 0x01), the travel time per cell times the cells between the source centre and the
// target, added to the three time marks.
effect_timing_t effect_record_timing(std::int32_t key, const stratum::cell_rect_t& source, horizontal_t<float> target);
// The timing toward the target nearest to the source centre (the first of equally near ones); with
// no target, toward the source centre itself.
effect_timing_t effect_record_timing_at(std::int32_t key, const stratum::cell_rect_t& source,
                                        const std::vector<horizontal_t<float>>& targets);

// The pair of one target: the direction from s to t (or the facing `dir` when t is within 0.1 cells
// of s, or in source-only mode), the displacements and heights of the entry, the target placed from
// the source (flags_b 0x08), the points swapped (flags_a 0x02).
point_pair_t effect_point_pair(const data::effect_record_t& entry, horizontal_t<float> s, horizontal_t<float> t,
                               int dir, bool source_only);
// The pairs of the entry: one at the source alone (flags_a 0x10), else one per cell (flags_b 0x10),
// per second target (flags_b 0x20) or per target. A cell coordinate of INT_MIN is read as NaN.
std::vector<point_pair_t> effect_point_pairs(const data::effect_record_t& entry, const stratum::cell_rect_t& source,
                                             int dir, const std::vector<horizontal_t<float>>& targets,
                                             const std::vector<horizontal_t<float>>& alt_targets,
                                             const std::vector<horizontal_t<int>>& cells);

}  // namespace sorvane::Interface
