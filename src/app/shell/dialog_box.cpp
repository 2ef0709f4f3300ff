#include "app/shell/dialog_box.h"

#include "app/shell/messages.h"
#include "core/log.h"
#include "platform/d3d9/error_text.h"

namespace {
int depth = 0;
}  // namespace

dialog_box_hooks_t& DialogBoxHooks() {
  static dialog_box_hooks_t hooks;
  return hooks;
}

int DialogBoxDepth() { return depth; }

HRESULT EnableDialogBox(bool on) {
  dialog_box_hooks_t& h = DialogBoxHooks();
  HRESULT hr = S_OK;
  if (on) {
    if (depth++ != 0) return S_OK;
    ModalDialogOpen = true;
    FramesSuspended = true;
    if (h.device_dialog_mode) hr = h.device_dialog_mode(true);
    if (h.disguise_marks) h.disguise_marks(true);
    if (h.set_cursor_type) h.set_cursor_type(4);
  } else {
    if (depth == 0) return S_OK;
    if (--depth != 0) return S_OK;
    ModalDialogOpen = false;
    if (!(h.disguise_exists && h.disguise_exists())) FramesSuspended = false;
    if (h.device_dialog_mode) hr = h.device_dialog_mode(false);
    if (h.disguise_marks) h.disguise_marks(false);
  }
  if (hr < 0 || hr == S_FALSE)
    DebugPrintf("EnableDialogBox(%s): %s: %s", on ? "true" : "false", hr < 0 ? "error" : "warning", D3DErrorText(hr));
  return hr;
}
