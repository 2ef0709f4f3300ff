// Dialog-box mode around system dialogs and message boxes: frames stand still and the pointer shows
// while one is open. Nested calls count; only the outermost pair switches. While the mode is on, and
// while the black screen disguise exists, the black screen marks are set: the script process then
// leaves every window message alone.
//
// The device has no dialog-box mode of its own to switch: the boxes are drawn by the game like any
// other screen.
#pragma once

#include "core/absent_part_notice.h"
#include "core/service_slot.h"
#include "platform/win_types.h"

// The mouse cursor of the device's input, which shows the pointer (type 4) when a dialog box opens.
class dialog_box_cursor_t {
 public:
  virtual ~dialog_box_cursor_t() = default;
  virtual void SetCursorType(int type) = 0;
};

class null_dialog_box_cursor_t : public dialog_box_cursor_t {
 public:
  void SetCursorType(int) override { notice_.Note(); }

 private:
  AbsentPartNotice notice_{"the mouse cursor of the dialog boxes"};
};

ServiceSlot<dialog_box_cursor_t, null_dialog_box_cursor_t>& DialogBoxCursor();

HRESULT EnableDialogBox(bool on);
int DialogBoxDepth();

// The disguise screens report here whether one exists (frames stay suspended when the last dialog
// box closes) and whether it is the black screen (which holds the marks). A disguise that starts or
// ends is told to the window procedure (OnDisguiseChanged).
void NoteDisguise(bool exists, bool black);
// The black screen marks are set.
bool BlackScreenMarked();
