// The scenario commands of the user icon sheet, from which the text drawer takes the icons that
// message texts insert, and the script functions over them: _LoadUserIcon, _ReleaseUserIcon,
// _GetUserIconPath and _GetUserIconInfo.
#pragma once

#include <cstdint>
#include <string>

// Loads the sheet: an empty or missing file releases it and gives 0; a relative name is taken in
// the picture folder (an absolute one as it is, inside the game's folders). 1 when a sheet is in
// place afterwards (a failed load keeps the sheet there was).
std::int32_t CmdLoadUserIcon(const char* file, std::int32_t div_x, std::int32_t div_y, std::int32_t size);
// The texture name of the loaded sheet; empty when none is loaded.
std::string CmdGetUserIconPath();

// Fills the operation slots of the four script functions.
void FillUserIconOperations();
