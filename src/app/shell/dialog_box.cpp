#include "app/shell/dialog_box.h"

#include "app/shell/messages.h"
#include "core/log.h"

namespace {
int depth = 0;

const char* result_text(HRESULT hr) {
  switch (hr) {
    case S_FALSE: return "S_FALSE";
    case E_FAIL: return "E_FAIL";
    case E_OUTOFMEMORY: return "E_OUTOFMEMORY";
    case E_INVALIDARG: return "E_INVALIDARG";
    case E_NOTIMPL: return "E_NOTIMPL";
    default: return "unknown result";
  }
}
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
    DebugPrintf("EnableDialogBox(%s): %s: %s", on ? "true" : "false", hr < 0 ? "error" : "warning",
                result_text(hr));
  return hr;
}
