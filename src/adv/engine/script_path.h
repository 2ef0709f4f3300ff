// Paths of scenario scripts. Script names come from scripts and saves, so a name becomes a path
// only inside the game folder: a name that leaves it (or lies in the user folder) gives no path.
#pragma once

#include <string>

// The path of the script `name` (kind 7: "script\<name>.scb", falling back to kind 8, ".lua"), or
// an empty string when the name is refused.
std::string ScriptPath(const std::string& name);

// Whether a path names a file inside the game folder. Logs "Path refused: <path>" when not.
bool IsContentPath(const std::string& path);
