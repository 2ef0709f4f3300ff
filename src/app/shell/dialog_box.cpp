#include "app/shell/dialog_box.h"

#include "app/shell/messages.h"

namespace {
int depth = 0;
bool disguise_exists = false;
bool disguise_black = false;
bool dialog_marks = false;
}  // namespace

dialog_box_hooks_t& DialogBoxHooks() {
  static dialog_box_hooks_t hooks;
  return hooks;
}

int DialogBoxDepth() { return depth; }

void NoteDisguise(bool exists, bool black) {
  disguise_exists = exists;
  disguise_black = exists && black;
}

bool BlackScreenMarked() { return dialog_marks || disguise_black; }

HRESULT EnableDialogBox(bool on) {
  dialog_box_hooks_t& h = DialogBoxHooks();
  if (on) {
    if (depth++ != 0) return S_OK;
    ModalDialogOpen = true;
    FramesSuspended = true;
    dialog_marks = true;
    if (h.set_cursor_type) h.set_cursor_type(4);
  } else {
    if (depth == 0) return S_OK;
    if (--depth != 0) return S_OK;
    ModalDialogOpen = false;
    if (!disguise_exists) FramesSuspended = false;
    dialog_marks = false;
  }
  return S_OK;
}
