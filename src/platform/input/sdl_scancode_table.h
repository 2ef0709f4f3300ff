// The keyboard code the game uses (DirectInput numbering) for each SDL scancode. Both name physical
// key positions, so the mapping does not depend on the keyboard layout.
#pragma once

#include <SDL_scancode.h>

#include "platform/win_types.h"

namespace sorvane::platform {

// 0 for keys the game has no code for. The scancode is taken as a number: values outside SDL's
// enumeration are answered (with 0), not held in the enum type, where they would be undefined.
BYTE DikFromSdlScancode(int scancode);

}  // namespace sorvane::platform
