// The words of the dungeon record the turn rules keep between turns: the pending word that the
// player's condition advance, the trap regrowth and the weapon-flick test clear, and the danger value at which the
// traps regrow next (0 for none). They are the record's first counter pair.
#pragma once

#include <cstdint>

#include "data/state/dungeon.h"

namespace sorvane::battle::logic {

inline std::int32_t& regrowth_mark(data::dungeon_value_t& run) { return run.counter_a; }
inline std::int32_t regrowth_mark(const data::dungeon_value_t& run) { return run.counter_a; }
inline std::uint32_t& pending_word(data::dungeon_value_t& run) { return run.counter_a2; }
inline std::uint32_t pending_word(const data::dungeon_value_t& run) { return run.counter_a2; }

}  // namespace sorvane::battle::logic
