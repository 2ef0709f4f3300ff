// The btDeviltry record of exactly an id.
#pragma once

#include <cstdint>

#include "data/deviltry.h"

namespace sorvane::battle {

// A null view when no record has the id.
data::deviltry_record_t find_deviltry_by_id(std::int32_t id);

}  // namespace sorvane::battle
