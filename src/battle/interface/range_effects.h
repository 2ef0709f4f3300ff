// Range effects: one effect of a btSingly entry on every target rectangle of an area (or on the unit
// standing there), all created at once when the node runs. The entry decides how high each effect
// stands (a factor of the unit's height, an absolute height, or a random spot beside the centre on
// the side of the source) and how large it is (a factor of the unit's size, absolute, or 1), and
// whether the copies are made silent or at half volume.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "stratum/grid.h"

namespace gameid {
using UNIT_ID = std::int32_t;
}  // namespace gameid

namespace sorvane::core {
class core_t;
}

namespace sorvane::Interface {

class implement_t;

// The volume of a unit's figure in world units.
struct rs_volume_t {
  float size;
  float height;
};
inline constexpr rs_volume_t default_volume{2.5f, 7.5f};

// Fills the unit's volume and answers true, or answers false for a unit it does not know.
using volume_predicate_t = std::function<bool(rs_volume_t&, gameid::UNIT_ID)>;

// One effect of the range: where it stands and how large it is.
struct placed_effect_t {
  float x;
  float y;
  float z;
  float scale;
};

// The volume of the unit's live actor or residuum: the extent pair times the record's scale and
// width (or height), each 1 when NaN.
volume_predicate_t informer_volume(implement_t& impl);

// What the node of the range effect does when it runs; empty when there is nothing to do (no entry
// for the key, no targets). Unit ids missing from `units` are 0.
std::function<void()> build_range_effect(core::core_t& core, std::int32_t key, const stratum::cell_rect_t& source,
                                         const std::vector<gameid::UNIT_ID>& units,
                                         const std::vector<stratum::cell_rect_t>& targets,
                                         const volume_predicate_t& volume);

}  // namespace sorvane::Interface
