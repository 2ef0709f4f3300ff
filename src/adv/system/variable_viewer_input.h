// The player scrolling the variable viewer. The viewer lies over the running game, so it takes
// input only where the player points at it: with the pointer over its box, Up and Down (and 8 and 2
// of the number pad) move the list a row, Page Up and Page Down a screen, Home and End to its first
// and last rows, repeating while held, and each notch of the wheel moves it three rows. A key the
// viewer took stays its own until it is let go, and neither it nor the wheel over the box reaches
// the game. Elsewhere every key and the wheel are the game's as before.
#pragma once

#include <array>

#include "adv/backlog/key_repeat.h"
#include "adv/system/variable_viewer_layout.h"

class DIApplication;
class VariableViewer;

class VariableViewerInput {
 public:
  // One frame's input, after the poll and before anything else reads it.
  void Take(VariableViewer& viewer, DIApplication& in, double dt, const VariableViewerLayout& layout);

  static constexpr int kKeyCount = 8;

 private:
  std::array<bool, kKeyCount> owned_{};
  KeyRepeat repeat_;
  long wheel_ = 0;  // wheel movement over the box short of a whole notch
};

// Takes the viewer's input in every frame from now on, with the viewer laid out on the screen.
void TakeVariableViewerInputEachFrame();
