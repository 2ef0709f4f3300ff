// The keyboard keys that may not be bound to a game action: Escape, the Alt, Windows and lock keys,
// the function keys, SysRq, Pause, Applications (the developer console's key) and the device's
// other system keys. Sorted ascending, built once.
#pragma once

#include <cstdint>
#include <vector>

namespace sorvane::battle {

const std::vector<std::uint8_t>& reserved_keys();
// Binary search of the list.
bool is_reserved_key(int code);

}  // namespace sorvane::battle
