// The title screen on the process stack: the "Title" process over the title view and the gallery
// tables, its drawing, its per-item menu, and the script functions that steer it. The state is
// program-wide, as the title script expects: one view (made by InitTitle), one title process at a
// time, one tooltip balloon, one item menu.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "adv/backlog/key_repeat.h"
#include "app/shell/process.h"
#include "title/gallery.h"
#include "title/title_cursor.h"
#include "title/title_view.h"

class CBalloon;
class CMenu;

class CTitleProcess : public CProcess {
 public:
  static constexpr const char* kName = "Title";
  CTitleProcess();
  ~CTitleProcess() override;

  int Update(double dt) override;
  int Draw() override;
  int WindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;
};

// What the process and the script functions share.
struct title_state_t {
  std::unique_ptr<title::TitleView> view;  // none before the first InitTitle
  CTitleProcess* process = nullptr;        // the current title process
  CBalloon* balloon = nullptr;             // the tooltip balloon
  CMenu* item_menu = nullptr;              // the gallery's per-item menu while it is shown
  double mouse_lock = 0;                   // seconds while keys and left presses are ignored
  bool drawn = false;                      // the scene was drawn in this update
  title::PadKeys pad;
  KeyRepeat arrow_repeat;  // the held arrow key
  POINT pointer{0, 0};     // where the title last saw the pointer (client pixels)
  POINT polled{-1, -1};    // the input state's pointer at the last update: a change is a move
  bool left_down = false, right_down = false;
  bool exit_requested = false;  // ExitTitle: the process ends at its next update
};

title_state_t& TitleState();
title::Gallery& TitleGallery();

// The layout loader behind _AddTitleItem: appends the buttons of the layout (and the tracks of the
// animation file, when one is named and exists) to the view. False when the layout can't be read,
// the animation file exists but reads as nothing, or a button's picture does not load (the buttons
// made before it stay).
bool LoadTitleLayout(const std::string& layout, const std::string& animation);
// Draws one button in a look (0 normal, 1 hover, 2 pressed) at hover time `time` with the glow's
// alpha; the result of the last draw, 0 when nothing was drawn.
int DrawTitleButton(const title::TitleButton& button, int look, double time, int alpha);
// Draws every button and the hover and pressed looks.
void DrawTitleScene();
// Releases the pictures no button uses any more.
void ReleaseUnusedTitleTextures();
void ReleaseTitleTextures();

// The bytes of a data file (data-kind path of the name); nothing when it is missing or unreadable.
std::optional<std::vector<std::uint8_t>> ReadTitleDataFile(const std::string& name);
// Plays an interface sound of the title once.
void PlayTitleSound(const char* cue);

// Deletes the tooltip balloon.
void DeleteTitleBalloon();
// Closes the item menu: its choice is gone too.
void CloseTitleItemMenu();

// Fills the script functions of the title, the gallery and the staff roll.
void InstallTitleScreen();
// Fills _BeginStaffroll (the staff roll's process).
void InstallStaffRoll();
// Ends the title process and empties the view (at a reset and at exit).
void ReleaseTitleScreen();
