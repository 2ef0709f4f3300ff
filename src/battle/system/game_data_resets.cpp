/*
 * Registers one floor-table reset for both the field and the room table, and the sound cache's
 * clearing for the step that drops caches.
 */
#include "battle/system/game_data_resets.h"

#include "data/record_tables.h"
#include "data/state/game_state.h"
#include "device/sound/sound_cache.h"
#include "stratum/floor_tables.h"

namespace sorvane::battle {

void install_game_data_resets() {
  data::set_full_reset_hook(data::table_id::field, data::reset_floor_tables);
  data::set_full_reset_hook(data::table_id::room, data::reset_floor_tables);
  data::add_reset_hook_once(data::reset_step::drop_caches, sound::clear_cache);
}

}  // namespace sorvane::battle
