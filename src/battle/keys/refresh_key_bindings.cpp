#include "battle/keys/refresh_key_bindings.h"

#include "battle/keys/key_latch.h"
#include "battle/keys/key_table.h"

namespace sorvane::battle {

void refresh_key_bindings(data::KEYCFG& table, bool on) {
  const key_latch_t latch = key_latch_t::set(on);
  // The table's order is the refresh order: the primaries, then the secondaries, then the shortcuts.
  for (data::overlapable_t& binding : table.bindings()) binding.refresh(latch);
}

void refresh_key_bindings(bool on) { refresh_key_bindings(data::KEYCFG::instance(), on); }

}  // namespace sorvane::battle
