// The system mouse pointer: shown or hidden over the game window, and moved by the program (the
// pointer glide and the title screen's keyboard play move it onto buttons).
#pragma once

namespace sorvane::platform {

void ShowSystemPointer(bool visible);

// Moves the pointer to client pixel (x, y) of the window that has the mouse focus.
void WarpPointer(int x, int y);

}  // namespace sorvane::platform
