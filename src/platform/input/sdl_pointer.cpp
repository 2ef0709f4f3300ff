/*
 * Shows, hides and moves the mouse pointer through SDL, whose null window means the focused one.
 */
#include "platform/input/sdl_pointer.h"

#include <SDL_events.h>
#include <SDL_mouse.h>

namespace sorvane::platform {

void ShowSystemPointer(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

void WarpPointer(int x, int y) { SDL_WarpMouseInWindow(nullptr, x, y); }

}  // namespace sorvane::platform
