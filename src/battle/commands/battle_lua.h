// The battle's own script globals, registered once per Lua state: the saved party and valets, the
// camp screens, the valets' youriki ranks and the special stops of a floor.
#pragma once

#include "script/lua_api.h"

namespace sorvane::battle {

// Registers the nine globals unless the state already carries the battle's bind-once mark.
void bind_battle_lua(lua_State* state);
// Registers them unconditionally.
void register_battle_lua(lua_State* state);

// Fills the scenario's battle slot (its Lua binding and its busy test) with the battle's.
void use_battle_for_scenario();

}  // namespace sorvane::battle
