// The battle's script functions: fills the slots of the floor, battle-process, set-up, run and
// result functions with the battle's operations (at start-up, before the first script runs).
#pragma once

namespace sorvane::battle {

void fill_battle_script_operations();

}  // namespace sorvane::battle
