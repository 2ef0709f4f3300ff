/*
 * Checks the valet named by the active slot and looks for a replacement in the party list when it
 * fails.
 */
#include "battle/system/active_valet.h"

#include <limits>

#include "battle/system/party_queries.h"
#include "battle/system/system.h"
#include "data/record_tables.h"
#include "data/state/containers.h"
#include "data/state/dungeon.h"
#include "data/state/player_records.h"

namespace sorvane::battle {

data::unit_record_t valid_valet(system_t& battle, std::int32_t valet_id) {
  if (valet_present(battle, valet_id, true)) return {};
  if (data::valet_hp(valet_id) < 1.0) {
    if (valet_present(battle, valet_id, false)) return {};
    // Asks for the largest double and leaves it to set_valet_hp to bring that down to full HP. The
    // revival stands even if a check below refuses the valet.
    data::set_valet_hp(valet_id, std::numeric_limits<double>::max());
  }
  if (data::valets().count(valet_id) == 0) return {};
  const data::unit_record_t record = data::find_unit_record(valet_id);
  return record && record.id() == valet_id ? record : data::unit_record_t{};
}

void choose_active_valet(system_t& battle, bool floor_flag) {
  data::dung2_t::valet_slot_t& slot = data::current_valet_slot();
  if (slot.has_valet()) {
    if (valid_valet(battle, slot.id)) return;
    slot.clear();
  }
  slot.id = data::dung2_t::valet_slot_t::blocked;
  if (!floor_flag) {
    for (const std::int32_t id : data::party()) {
      const data::unit_record_t record = valid_valet(battle, id);
      if (!record) continue;
      slot.id = id;
      // Only the low ten bits are replaced: a field of 0x1234 stores 0x234.
      slot.packed = (slot.packed & ~0x3FFu) | (record.at<std::uint16_t>(38) & 0x3FFu);
      return;
    }
  }
  // Reached with floor_flag set or no valid member: the id stays blocked and bits 10 to 29 are
  // cleared.
  slot.packed &= ~0x3FFFFC00u;
}

}  // namespace sorvane::battle
