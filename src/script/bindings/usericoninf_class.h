// The tolua++ class USERICONINF: its three fields as variables with getters and setters, and the
// collector that deletes an object Lua owns.
#pragma once

#include "script/lua_api.h"

namespace sorvane::script {

// Registers the class into the current module (the global table).
void RegisterUSERICONINFClass(lua_State* L);

}  // namespace sorvane::script
