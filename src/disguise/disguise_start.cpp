/*
 * Puts the disguise's takeover and shell hooks in their slots at the start, and takes them out
 * again at the stop.
 */
#include "disguise/disguise_start.h"

#include "app/shell/frame.h"
#include "disguise/disguise.h"
#include "disguise/disguise_draw.h"
#include "disguise/disguise_frame.h"
#include "disguise/disguise_shell.h"

namespace {

// The disguise shown takes the whole frame.
class disguise_takeover_t final : public shell::FrameTakeover {
 public:
  bool RunFrame(double dt) override { return RunDisguiseFrame(dt); }
};

}  // namespace

void StartDisguiseScreens() {
  static disguise_takeover_t takeover;
  shell::FrameTakeoverSlot().Use(&takeover);
  InstallDisguiseShellHooks();
}

// Disguises end first, while the hooks and the takeover are still in place; the fonts go last,
// once the takeover can no longer draw a frame.
void StopDisguiseScreens() {
  EndDisguises();
  RemoveDisguiseShellHooks();
  shell::FrameTakeoverSlot().Use(nullptr);
  ReleaseDisguiseFonts();
}
