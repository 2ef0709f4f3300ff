// Dialog-box mode around system dialogs and message boxes: frames stand still and the pointer shows
// while one is open. Nested calls count; only the outermost pair switches. While the mode is on, and
// while the black screen disguise exists, the black screen marks are set: the script process then
// leaves every window message alone.
//
// The device has no dialog-box mode of its own to switch: the boxes are drawn by the game like any
// other screen.
#pragma once

#include <functional>

#include "platform/win_types.h"

struct dialog_box_hooks_t {
  std::function<void(int type)> set_cursor_type;
};

dialog_box_hooks_t& DialogBoxHooks();

HRESULT EnableDialogBox(bool on);
int DialogBoxDepth();

// The disguise screens report here whether one exists (frames stay suspended when the last dialog
// box closes) and whether it is the black screen (which holds the marks).
void NoteDisguise(bool exists, bool black);
// The black screen marks are set.
bool BlackScreenMarked();
