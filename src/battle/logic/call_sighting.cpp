/*
 * Looks at one unit with the player's near view and turns the outcome into sub-orders. The
 * constructor runs the look, handle_of reads the hide handles it left, and present flushes the
 * record to an action and then copies the marks back to the player.
 */
#include "battle/logic/call_sighting.h"

#include "battle/logic/records.h"
#include "battle/logic/view_state.h"
#include "battle/unit/player_unit.h"
#include "battle/unit/unit.h"

namespace sorvane::battle::logic {

std::optional<std::uint32_t> sighting_record(unit::player_unit_t& player) {
  const pc_t& pc = pc_of(player);
  if (!pc.actor) return std::nullopt;
  return *std::static_pointer_cast<const std::uint32_t>(pc.actor);
}

call_rec_t::call_rec_t(unit::player_unit_t& player, std::uint32_t sight, unit::unit_t& unit)
    : pc_(pc_of(player)), shown_(pc_.marker), record_(shown_) {
  record_.marked = shown_.marked;
  view_near_object(record_, player, static_cast<std::int32_t>(sight), unit);
}

call_rec_t::~call_rec_t() {
  record_.hides.clear();
  record_.marked.clear();
  record_.objects.clear();
}

std::shared_ptr<void> call_rec_t::handle_of(gameid::UNIT_ID id) const {
  // An entry whose handle has expired is passed over, so a later entry of the same id can still
  // answer.
  for (const hidden_entry_t& entry : record_.hides)
    if (entry.unit == id)
      if (std::shared_ptr<void> handle = entry.watch.lock()) return handle;
  return nullptr;
}

void call_rec_t::present(act::action_t& action, bool hide, std::int32_t blind_mode, bool force) {
  // The marks go out only when the unit changed them (or with force).
  record_.dirty = false;
  flush_view(action, record_, hide, blind_mode, force);
  pc_.marker.marked = shown_.marked;
}

}  // namespace sorvane::battle::logic
