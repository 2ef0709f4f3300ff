// Units made back from their saved records in the battle state document.
#pragma once

#include <cstdint>
#include <memory>

#include "battle/unit/unit.h"
#include "vlib/vdl_node.h"

namespace sorvane::battle::unit {

// A unit made back with a new id, and the id it was saved under (for the loader's id map).
struct loaded_unit_t {
  std::shared_ptr<unit_t> unit;
  std::int32_t saved_id = 0;
};

// The class follows the low byte of "type": odd the player, other non-zero values a valet, 0 an
// enemy. A record whose "race" names no btUnit record makes nothing.
loaded_unit_t load_unit(system_t& battle, const vdl::node_t& record);

}  // namespace sorvane::battle::unit
