// Where a script named relative to the scripts folder lives: the path of resource kind 7 for the
// name. Error reports (the Lua traceback) write this path for chunks loaded from files.
#pragma once

#include <string>

// The kind-7 path of a relative script name; the name itself when no path can be made for it.
std::string ResolveScriptSourcePath(const std::string& name);
