// The battle's script functions: fills the slots of the floor, battle-process, set-up, run and
// result functions with the battle's operations (at start-up, before the first script runs).
#pragma once

#include <cstdint>

namespace sorvane::battle {

void fill_battle_script_operations();

// The boss flag of the latest result when one is stored; otherwise whether a boss still lives in
// the running battle (false without one).
bool is_boss_alive();
// A positive amount raises the saved status's MP; a running battle then shows the party's MP again.
void on_change_mp(std::int32_t amount);
// Brings the battle process to the top and starts the battle's opening; false without a battle
// process or when the opening fails.
bool run();
// Turns the battle camera to the boss; the yaw, pitch and view angles come in degrees (NaN stays
// NaN). False without a battle.
bool look_at_boss(std::int32_t mode, float x, float y, float z, float yaw, float pitch, float a, float view,
                  float level, float t);

}  // namespace sorvane::battle
