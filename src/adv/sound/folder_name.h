// Names that scripts give for files of one folder (sounds, movies): a name may reach into a
// sub-folder but never out of the folder its kind stands for.
#pragma once

#include <string_view>

// True when `name` stays inside its folder: not empty, not absolute (no leading separator, no
// drive letter), no ".." component and no zero byte. A refused name is logged with `command`.
bool NameStaysInFolder(std::string_view name, const char* command);
