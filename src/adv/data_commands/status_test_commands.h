// The developer's test commands that write a whole status in one call: the player's level, HP as a
// share of the maximum, MP, DP and TP, and the party valets' levels and HP.
#pragma once

#include <cstdint>

namespace sorvane::data::lua {

// HP from the base HP of unit record 10 at the level; every party valet gets valet_level.
void test_status(std::int32_t level, double hp_ratio, std::int32_t mp, double dp, double ignored1, double ignored2,
                 std::int32_t tp, std::int32_t valet_level, double valet_hp_ratio);
// HP from the player's maximum as the game-data queries report it (plus 0.5); the first three party
// valets each get their own HP share; the gauge (0 to 511) goes to the current valet slot.
void test_status2(std::int32_t level, double hp_ratio, std::int32_t mp, std::int32_t dp, std::int32_t tp,
                  double valet_hp1, double valet_hp2, double valet_hp3, std::int32_t gauge);

}  // namespace sorvane::data::lua
