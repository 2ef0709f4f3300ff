/*
 * Answers the shell's window commands by passing them to the scenario's reading modes, backlog,
 * sounds and voices. Parts fetched through a Current function may be null: the command then does
 * nothing or answers false. The shell reaches this object through a slot that is filled at the
 * start and emptied at the stop.
 */
#include "adv/engine/scenario_shell_commands.h"

#include "adv/backlog/backlog_screen.h"
#include "adv/backlog/backlog_start.h"
#include "adv/process/scenario_state.h"
#include "adv/process/system_flags.h"
#include "adv/replay/save_state_dump.h"
#include "adv/skip/reading_modes_start.h"
#include "adv/skip/skip_auto_modes.h"
#include "adv/sound/scenario_sounds.h"
#include "adv/voice/scenario_voices.h"
#include "app/shell/messages.h"
#include "app/shell/shell_services.h"
#include "core/log.h"
#include "device/input/di_application.h"
#include "device/screenshot/screen_image.h"
#include "platform/input/dik_codes.h"

namespace {

class scenario_shell_commands_t final : public ShellScenarioCommands {
 public:
  bool CanSkip() override {
    SkipAutoModes* m = CurrentSkipAutoModes();
    return m && m->CanSkip();
  }
  void ToggleSkip() override { ScenarioServices().skipAuto->ToggleSkipMode(); }
  bool CanAuto() override {
    SkipAutoModes* m = CurrentSkipAutoModes();
    return m && m->CanAuto();
  }
  void ToggleAuto() override {
    if (SkipAutoModes* m = CurrentSkipAutoModes()) m->ToggleAutoMode();
  }
  bool CanOpenBacklog() override { return ScenarioServices().backlog->CanOpen(); }
  void OpenBacklog() override {
    if (BacklogScreen* b = CurrentBacklog()) b->Toggle();
  }
  void PrintScreenReleased() override {
    // Shift is read when PrintScreen is released, not when it was pressed. Without Shift the
    // picture is only requested by a posted message, so it is taken once the window handles that
    // command, after this call.
    const DIApplication& input = DIApplication::Instance();
    if (input.KeyDown(DIK_LSHIFT) || input.KeyDown(DIK_RSHIFT))
      DumpSaveState();
    else
      PostMessage(MainWindow(), WM_COMMAND, kCmdScreenImage, 0);
  }
  void ScreenImage() override {
    // The flag is tested when the command is carried out, so it holds for every caller of
    // ScreenImage.
    if (!GetSystemFlag(kFlagImagePosting)) {
      DebugPrintf("Screen image: not taken; system flag %d does not allow it now.", kFlagImagePosting);
      return;
    }
    SaveAndPostScreenImage();
  }
  void DisguiseChanged(bool shown) override {
    PauseLoopSounds(shown);
    // Hiding the disguise resumes the loops above and ends here; the background voices stopped
    // below are not started again by this method.
    if (!shown) return;
    if (ScenarioVoices* voices = CurrentVoices()) voices->StopBackVoiceSounds();
  }
};

}  // namespace

void StartScenarioShellCommands() {
  // Static, because the slot keeps a pointer to it after this function returns.
  static scenario_shell_commands_t commands;
  ShellScenarioCommandsSlot().Use(&commands);
}

void StopScenarioShellCommands() { ShellScenarioCommandsSlot().Use(nullptr); }
