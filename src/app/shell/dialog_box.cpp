/*
 * Tracks open dialog boxes and the disguise as two separate reasons for the black screen marks, so
 * closing the last box can't clear a mark the disguise still holds.
 */
#include "app/shell/dialog_box.h"

#include "app/shell/main_loop.h"
#include "app/shell/messages.h"

namespace {
int depth = 0;
bool disguise_exists = false;
bool disguise_black = false;
bool dialog_marks = false;
}  // namespace

ServiceSlot<dialog_box_cursor_t, null_dialog_box_cursor_t>& DialogBoxCursor() {
  static ServiceSlot<dialog_box_cursor_t, null_dialog_box_cursor_t> slot;
  return slot;
}

int DialogBoxDepth() { return depth; }

void NoteDisguise(bool exists, bool black) {
  const bool changed = exists != disguise_exists;
  disguise_exists = exists;
  disguise_black = exists && black;
  if (changed) OnDisguiseChanged(exists);
}

bool BlackScreenMarked() { return dialog_marks || disguise_black; }

HRESULT EnableDialogBox(bool on) {
  if (on) {
    if (depth++ != 0) return S_OK;
    ModalDialogOpen = true;
    FramesSuspended = true;
    dialog_marks = true;
    DialogBoxCursor()->SetCursorType(4);
  } else {
    // An unmatched close changes nothing, so the depth never falls below zero.
    if (depth == 0) return S_OK;
    if (--depth != 0) return S_OK;
    ModalDialogOpen = false;
    // While a disguise exists the suspension set on opening is left in place.
    if (!disguise_exists) RefreshFramesSuspended();
    dialog_marks = false;
  }
  return S_OK;
}
