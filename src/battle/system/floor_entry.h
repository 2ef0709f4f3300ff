// Entering a floor: the battle's own reading of a dungeon id's maze kind (which differs from the
// floor holder's, read by the data model).
#pragma once

#include <cstdint>

namespace sorvane::battle {

// 1 for 0x25100004, 2 for 0x25100005, 3 for 0x25100006 and 0x25100007, else 0.
int maze_kind(std::int32_t dungeon_id);

}  // namespace sorvane::battle
