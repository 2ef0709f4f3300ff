// When the battle takes input again: every sharing entry of the key table whose key or button is
// still down is marked taken, so that a key held over does not count as a new press; the others
// become idle. on is false when the keys must not be honoured (then nothing counts as down).
#pragma once

namespace sorvane::data {
class KEYCFG;
}

namespace sorvane::battle {

void refresh_key_bindings(data::KEYCFG& table, bool on);
// The same on the program's table.
void refresh_key_bindings(bool on);

}  // namespace sorvane::battle
