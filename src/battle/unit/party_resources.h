// The party's resources kept in the player's status record: MP, TP and DP with their maximums.
// Every setter marks the status changed.
#pragma once

#include <cstdint>

namespace sorvane::battle {

class system_t;

void set_player_mp(std::int32_t value);
void set_player_tp(std::int32_t value);
inline void store_player_tp(std::int32_t value) { set_player_tp(value); }
void set_player_dp(std::int32_t value);
std::int32_t player_raw_mp();
std::int32_t player_raw_tp();
std::int32_t player_raw_dp();

// Integer game variable 14; btConfig int 3 (default 1).
std::int32_t player_max_mp();
std::int32_t player_max_tp();

// The stored value limited to its maximum and not below 0 (DP: to the party-count value).
std::int32_t player_mp();
std::int32_t player_tp();
std::int32_t player_dp_capped(system_t& battle);

// min(stored, limit), not below 0.
std::int32_t player_mp_upto(std::int32_t limit);
std::int32_t player_tp_upto(std::int32_t limit);
std::int32_t player_dp(std::int32_t limit);

}  // namespace sorvane::battle
