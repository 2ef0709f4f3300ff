// `_find_file` and `_find_dir`: the names of the files (or folders) of the game folder that match a
// pattern such as "bmp\\*.png" or "save*". Only the last component may hold the wildcards "*" and
// "?", matched without regard to case; the folder part must stay inside the game folder. Hidden
// entries (names beginning with ".") and "." and ".." are never listed. Names come sorted.
#pragma once

#include <string>
#include <vector>

#include "script/lua_api.h"

std::vector<std::string> FindFiles(const std::string& pattern, bool directories);
bool WildcardMatch(const std::string& mask, const std::string& name);

// The Lua globals: the last argument (a text) is the pattern, "*" without one; one table result.
int LuaFindFile(lua_State* L);
int LuaFindDir(lua_State* L);
