/*
 * Resets the player's progress, the belongings and the dungeon seeds in three independent steps.
 * The status and item resets edit the shared containers in place and drop the passive index. The
 * seed reset stores new words and deletes the dungeon records.
 */
#include "adv/data_commands/reset_commands.h"

#include <algorithm>

#include "core/random/xorshift.h"
#include "data/items/passive_index.h"
#include "data/levels.h"
#include "data/state/containers.h"
#include "data/state/dungeon.h"
#include "data/state/game_variables.h"
#include "data/state/player_records.h"

namespace sorvane::data::lua {

bool reset_status(bool full) {
  int_map_t& best = best_exp().get_mutable();
  const std::int32_t exp = player_record().exp;
  // Indexing creates a missing entry as 0, so this runs only for positive experience. With 500
  // recorded and 300 now, 500 stays; a full reset leaves that record alone, so a later partial
  // reset brings the player back to 500, within the level limit.
  if (exp > 0) best[0] = std::max(best[0], exp);

  delete_status();
  reset_passive_index();

  player_record_t& player = player_record_mutable();
  if (full) {
    player.level = 1;
    player.exp = 0;
    player.best_level = std::max(player.best_level, 1);
  } else {
    const auto it = best.find(0);
    const std::int32_t best_exp_value = it == best.end() ? 0 : it->second;
    player.set_exp(std::max(player.exp, best_exp_value), level_limit(0));
  }
  active_valets().get_mutable().clear();
  return true;
}

bool reset_item() {
  const id_set_t& existing = players().get();
  for (item_t& item : belongings().get_mutable().items) {
    if (item.id() == 0) continue;
    item.set_identified(true);
    if (!item.is_equipment()) continue;
    item.set_flags(item.flags() & ~item_t::cursed_bit);
    // Wearer 0 means unworn. The owner is cleared only on equipment, since on other items the same
    // field holds the stack count.
    if (item.wearer() != 0 && existing.count(item.wearer()) == 0) item.set_owner(0);
  }
  if (has_dungeon() && !dungeon_knowledge().get().empty()) {
    dungeon().mark_changed();
    dungeon_knowledge().get_mutable().clear();
  }
  // Dropped after the loop, because curses and wearers may have changed.
  reset_passive_index();
  return true;
}

bool reset_game_data() {
  // Seeded from the shared seed source on the first call and kept for the rest of the program.
  static Xorshift::xorshift_t<128> generator;
  // The generator is static, so a second call goes on with its fifth word instead of repeating the
  // first four.
  for (std::size_t i = 0; i < 4; ++i) {
    const std::uint32_t word = generator.next();
    set_int_var(static_cast<std::int64_t>(var::seed_word_0 + i), static_cast<std::int32_t>(word));
  }
  delete_dungeon();
  delete_dung2();
  return true;
}

}  // namespace sorvane::data::lua
