// The button bar of the lower message window: eight buttons (SKIP, AUTO, LOG, MENU, SAVE, QSAVE,
// LOAD, QLOAD) drawn from the window's frame sprite. Here is the bar's logic without drawing: each
// button's state and enabled flag and the pattern they select, the rules that enable a button, the
// edge the bar docks to, the zone where the pointer brings it in, how far it has slid in, and the
// way left and right move along it. message_frame.h joins it to the sprites and the input.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/win_types.h"

enum MessageButton : int {
  kSkipButton,
  kAutoButton,
  kLogButton,
  kMenuButton,
  kSaveButton,
  kQSaveButton,
  kLoadButton,
  kQLoadButton,
  kButtonCount,
  kNoButton = kButtonCount
};
enum ButtonState : int { kButtonNormal = 0, kButtonOver = 1, kButtonPressed = 2, kButtonActive = 3 };
// Dock sides: 0 undecided, 1 top, 2 bottom, -1 right, -2 left.
enum DockSide : int { kDockUndecided = 0, kDockTop = 1, kDockBottom = 2, kDockRight = -1, kDockLeft = -2 };

constexpr LONG kRectUnknown = 0x7FFFFFFF;

const char* ButtonName(int button);
// "<NAME>_ENABLE", "_OVER", "_DOWN" (pressed and active) or "_DISABLE".
std::string ButtonPattern(int button, int state, bool enabled);

// What the enable rules look at. "free": the scenario on top, no script menu, no top-level menu.
struct ButtonConditions {
  bool free = false;
  bool skipOn = false, autoOn = false;
  bool interfaceLock = false;     // system flag 8
  bool skipForbidden = false;     // system flag 4
  bool backlogForbidden = false;  // system flag 5
  bool savingEnabled = false;     // system flag 1
  bool loadingEnabled = false;    // system flag 0
  bool backlogOpen = false;
  bool scriptMenusClosed = true;
  bool hasPages = false;
  bool systemMenuAvailable = false;
  bool quickSaveExists = false;
};
bool IsButtonEnabled(int button, const ButtonConditions& c);

bool RectEmpty(const RECT& r);
// The edge a bar docks to: a bar taller than wide to the left or right by its centre against the
// screen's middle, otherwise the top when its centre lies above the reference line, else the bottom.
int DockSideOf(const RECT& bar, int screen_width, int reference_line);
// The zone where the pointer brings the bar in: the whole screen along the dock edge (16 × scale
// beyond each end), the bar's extent across it widened by 16 × scale, reaching 16 × scale past the
// screen edge when the bar lies within 32 × scale of it.
RECT HoverZoneOf(const RECT& bar, int dock, int screen_width, int screen_height, double scale);
// How far the bar's origin moves toward its dock edge at a slide amount below 1.
POINT SlideOffset(const RECT& bar, int dock, double slide);
// The button that left (-1) or right (+1) moves to from `from` along the dock edge, comparing
// centres; past the end it wraps to the far end (`wrapped` says so). kNoButton when no rectangle is
// known.
int NeighbourButton(const std::array<RECT, kButtonCount>& rects, int from, int direction, int dock, bool* wrapped);
// The button whose centre is nearest to a point (kNoButton when no rectangle is known).
int NearestButton(const std::array<RECT, kButtonCount>& rects, POINT at);

// A mouse press and release: the command runs only when both happen on the same enabled button.
struct ButtonPress {
  int pressed = kNoButton;
  // A new press over `over`; true when it was taken (enabled).
  bool Press(int over, bool enabled);
  // The release over `over`: the button whose command runs, or kNoButton.
  int Release(int over);
};
