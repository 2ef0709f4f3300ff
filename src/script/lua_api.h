// The Lua 5.1 and tolua++ C interfaces, with C linkage for C++ code. Include this instead of the
// library headers: lua.hpp wraps lua.h, lauxlib.h and lualib.h, and tolua++.h wraps itself.
#pragma once

#include <tolua++.h>

#include <lua.hpp>
