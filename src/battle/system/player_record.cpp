/*
 * Casts a bare core to its battle at run time and reads the record key from the unit that player()
 * finds or has cached.
 */
#include "battle/system/player_record.h"

#include "battle/system/party_queries.h"
#include "battle/system/system.h"
#include "battle/unit/player_unit.h"

namespace sorvane::battle {

std::int32_t player_record_id(core::core_t& battle_core) {
  auto* battle = dynamic_cast<system_t*>(&battle_core);
  if (battle == nullptr) return 0;
  const std::shared_ptr<unit::player_unit_t> unit = player(*battle);
  return unit ? unit->record_id() : 0;
}

}  // namespace sorvane::battle
