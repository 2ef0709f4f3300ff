// What the system screens need beyond their own library. Sounds, the scenario's voices, the movie,
// the closing state and the screen mode are asked of their libraries directly (the helpers below);
// the program's window, which only the game reaches, through the SystemWindow slot.
#pragma once

#include <string>

#include "core/absent_part_notice.h"
#include "core/service_slot.h"

// The window the game runs in: a system dialog for a box that cannot be shown in the game, and
// hiding the window while the farewell voice ends.
class SystemWindow {
 public:
  virtual ~SystemWindow() = default;
  // Shows a system dialog and returns its answer.
  virtual int ShowDialog(const std::string& text, const std::string& caption, unsigned style) = 0;
  virtual void Hide() = 0;
};

// Without a window a dialog answers OK and nothing hides.
class NullSystemWindow : public SystemWindow {
 public:
  int ShowDialog(const std::string& text, const std::string& caption, unsigned style) override;
  void Hide() override { notice.Note(); }
  AbsentPartNotice notice{"system window"};
};

ServiceSlot<SystemWindow, NullSystemWindow>& SystemWindowSlot();

// Plays an interface sound cue ("se001" decide, "se002" cancel, "se003" refused).
void PlaySystemSound(const char* cue);
// True while no in-game box can be shown (the program closing, a movie playing).
bool UseSystemDialog();
// Seconds left of the voice playing now (0 when none).
double VoiceTimeLeft();
// True in full-screen mode.
bool FullScreen();

// The screens' own texts are written here in UTF-8; the toolkit shows the game's code page (CP932).
std::string GameText(const char* utf8);
