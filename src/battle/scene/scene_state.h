// The battle scene's process-wide flag that a player command's orders are running: set by every turn
// handler, consumed by the scene's idle routine (a game-data snapshot, a zero-time advance, the
// actors' marks cleared) and by the in-dungeon item use that takes its own snapshot.
#pragma once

#include <cstdint>

namespace sorvane::battle {

std::uint8_t& state_dirty();

}  // namespace sorvane::battle
