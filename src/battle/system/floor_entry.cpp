#include "battle/system/floor_entry.h"

namespace sorvane::battle {

int maze_kind(std::int32_t dungeon_id) {
  switch (dungeon_id) {
    case 0x25100004:
      return 1;
    case 0x25100005:
      return 2;
    case 0x25100006:
    case 0x25100007:
      return 3;
    default:
      return 0;
  }
}

}  // namespace sorvane::battle
