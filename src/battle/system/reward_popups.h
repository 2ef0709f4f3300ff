// The pop-ups over the player when a kotodama or youkon is gained, each with its log line a quarter
// second later.
#pragma once

#include <cstdint>

namespace sorvane::battle {

class system_t;

// The kotodama of an encoded id; with the flag (and an id) line 260 names it.
void popup_kotodama(system_t& battle, std::int32_t kotodama, bool flag);
// The youkon gained; with the flag (and an amount) line 261 for one, else 262 with the amount.
void popup_youkon(system_t& battle, int amount, bool flag);

}  // namespace sorvane::battle
