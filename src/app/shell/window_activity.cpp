/*
 * Turns changes of window activation into a pause of the frames and its release, with a flag that
 * remembers whether losing the window started a pause.
 */
#include "app/shell/window_activity.h"

#include "app/settings/main_settings.h"
#include "app/shell/main_loop.h"
#include "app/shell/messages.h"
#include "core/scene/core.h"
#include "core/scene/core_stack.h"

namespace {

bool window_active = true;
bool inactive_pause = false;

}  // namespace

bool MainWindowActive() { return window_active; }

bool InactivePause() { return inactive_pause; }

void NoteWindowActivation(bool active) {
  // A repeated report ends here, so the scene is not notified twice.
  if (active == window_active) return;
  window_active = active;
  if (!active) {
    if (sorvane::settings::MainSettingValues().Get("PauseInactive") != 0) {
      inactive_pause = true;
      FramesSuspended = true;
    }
    return;
  }
  // Goes by the flag and not by PauseInactive, which may have changed since the pause began.
  if (inactive_pause) {
    inactive_pause = false;
    RefreshFramesSuspended();
  }
  if (const std::shared_ptr<sorvane::core::core_t> scene = sorvane::core::core_stack().front())
    scene->on_window_reactivated();
}

void ResetWindowActivity() {
  window_active = true;
  inactive_pause = false;
}
