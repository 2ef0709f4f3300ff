// The keys the message window's bar and page read from this frame's key state: Left or numpad 4
// and Right or numpad 6 held (moving along the bar), and Down or numpad 2 newly pressed (the page's
// advance).
#pragma once

bool IsLeftKeyDown();
bool IsRightKeyDown();
// Down or numpad 2 is down in this frame and was up in the previous one.
bool IsDownKeyPressed();
