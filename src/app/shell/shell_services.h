// The parts above the shell that its message handler reaches, one interface each, held in a
// ServiceSlot: the disguise screens (src/disguise), the system screens and their flows (src/system)
// and the scenario's reading modes, backlog and save-state dump (src/adv). Each part puts its object
// in its slot when it starts and takes it out when it stops; until then the null object answers
// that nothing is there and logs once that the part is not in this run.
#pragma once

#include "core/absent_part_notice.h"
#include "core/service_slot.h"
#include "platform/win_types.h"

// The disguise screen shown over everything (F1): it sees every message first.
class ShellDisguise {
 public:
  virtual ~ShellDisguise() = default;
  // The current disguise screen's handling of a message: 0 ends the message's handling.
  virtual int Message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) = 0;
  virtual bool Shown() = 0;
  // Asked on a close while a disguise is shown: 1 refuses, 0 quits at once.
  virtual int ConfirmQuit() = 0;
  virtual bool Enabled() = 0;
  virtual void Toggle() = 0;
  // The show command the disguise (the current one, else the one being made) gives a window that
  // is to be shown with `command`; -1 when there is no disguise.
  virtual int FilterShowCommand(int command) = 0;
  // Shows the game's window with a show command (0 hidden, 2 minimised).
  virtual void ShowWindow(int command) = 0;
};

class NullShellDisguise : public ShellDisguise {
 public:
  int Message(HWND, UINT, WPARAM, LPARAM) override { return notice.Answer(1); }
  bool Shown() override { return notice.Answer(false); }
  int ConfirmQuit() override { return notice.Answer(0); }
  bool Enabled() override { return notice.Answer(false); }
  void Toggle() override { notice.Note(); }
  int FilterShowCommand(int) override { return notice.Answer(-1); }
  void ShowWindow(int) override { notice.Note(); }
  AbsentPartNotice notice{"disguise screens"};
};

// The system screens: the window commands that ask the player or open a menu.
class ShellSystemCommands {
 public:
  virtual ~ShellSystemCommands() = default;
  // A save or load command id (40400 + slot, 40200 + slot) with its ask and notice modes.
  virtual void RunSaveLoadCommand(int command, int ask, int notice) = 0;
  // Whether the window menu's quick load (41000) or quick save (41001) entry would be enabled now.
  virtual bool QuickEntryEnabled(int command) = 0;
  // Asks before returning to the title.
  virtual void RunRestartFlow() = 0;
  // Asks before quitting; false when nothing asks (the program then ends at once).
  virtual bool RunQuitFlow() = 0;
  // Resets the game and runs the script "trial" at "restart".
  virtual void RestartGame() = 0;
  // Opens the display settings for the window command.
  virtual void DisplaySettings(int command) = 0;
  // Opens or closes the system menu: false when refused.
  virtual bool ToggleSystemMenu() = 0;
  // Plays an interface sound cue ("se001" decide, "se003" refused).
  virtual void PlaySound(const char* cue) = 0;
};

class NullShellSystemCommands : public ShellSystemCommands {
 public:
  void RunSaveLoadCommand(int, int, int) override { notice.Note(); }
  bool QuickEntryEnabled(int) override { return notice.Answer(false); }
  void RunRestartFlow() override { notice.Note(); }
  bool RunQuitFlow() override { return notice.Answer(false); }
  void RestartGame() override { notice.Note(); }
  void DisplaySettings(int) override { notice.Note(); }
  bool ToggleSystemMenu() override { return notice.Answer(false); }
  void PlaySound(const char*) override { notice.Note(); }
  AbsentPartNotice notice{"system screens"};
};

// The scenario's commands of the window menu: skip (F3), auto (F4), the backlog (F5), the save
// state's dump on Shift+PrintScreen and the screen image on PrintScreen, which the scenario's system
// flag 13 allows.
class ShellScenarioCommands {
 public:
  virtual ~ShellScenarioCommands() = default;
  virtual bool CanSkip() = 0;
  virtual void ToggleSkip() = 0;
  virtual bool CanAuto() = 0;
  virtual void ToggleAuto() = 0;
  virtual bool CanOpenBacklog() = 0;
  virtual void OpenBacklog() = 0;
  // PrintScreen was released: with Shift held the save state is dumped, otherwise the screen image
  // command (41006) is posted.
  virtual void PrintScreenReleased() = 0;
  // The screen image command: the screen is saved and posted while system flag 13 allows it.
  virtual void ScreenImage() = 0;
  // A disguise screen started (true) or ended: the looping sounds stop, or play again from their
  // start; the background voices stop when it starts.
  virtual void DisguiseChanged(bool shown) = 0;
};

class NullShellScenarioCommands : public ShellScenarioCommands {
 public:
  bool CanSkip() override { return notice.Answer(false); }
  void ToggleSkip() override { notice.Note(); }
  bool CanAuto() override { return notice.Answer(false); }
  void ToggleAuto() override { notice.Note(); }
  bool CanOpenBacklog() override { return notice.Answer(false); }
  void OpenBacklog() override { notice.Note(); }
  void PrintScreenReleased() override { notice.Note(); }
  void ScreenImage() override { notice.Note(); }
  void DisguiseChanged(bool) override { notice.Note(); }
  AbsentPartNotice notice{"scenario commands"};
};

ServiceSlot<ShellDisguise, NullShellDisguise>& ShellDisguiseSlot();
ServiceSlot<ShellSystemCommands, NullShellSystemCommands>& ShellSystemCommandsSlot();
ServiceSlot<ShellScenarioCommands, NullShellScenarioCommands>& ShellScenarioCommandsSlot();
