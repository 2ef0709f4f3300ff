// The btUnit record key of a battle's player unit, for the parts that only hold the battle's core
// (the battle interface's effects name the player by it).
#pragma once

#include <cstdint>

namespace sorvane::core {
class core_t;
}

namespace sorvane::battle {

// The key of the btUnit record in force of the player unit of the battle whose core this is; 0 when
// the core is no running battle or the battle has no player.
std::int32_t player_record_id(core::core_t& battle_core);

}  // namespace sorvane::battle
