// Dialog-box mode around system dialogs and message boxes: frames stand still and the pointer shows
// while one is open. Nested calls count; only the outermost pair switches.
#pragma once

#include <functional>

#include "platform/win_types.h"

struct dialog_box_hooks_t {
  // Switches the device's dialog-box mode; a negative result is an error, 1 a warning.
  std::function<HRESULT(bool on)> device_dialog_mode;
  std::function<void(int type)> set_cursor_type;
  std::function<bool()> disguise_exists;
  std::function<void(bool on)> disguise_marks;
};

dialog_box_hooks_t& DialogBoxHooks();

HRESULT EnableDialogBox(bool on);
int DialogBoxDepth();
