// The keyboard code the game uses (DirectInput numbering) for each SDL scancode. Both name physical
// key positions, so the mapping does not depend on the keyboard layout.
#pragma once

#include <SDL_scancode.h>

#include "platform/win_types.h"

namespace sorvane::platform {

// 0 for keys the game has no code for.
BYTE DikFromSdlScancode(SDL_Scancode scancode);

}  // namespace sorvane::platform
