// The Live2D control list: requests that make Live2D layers follow the cursor with their eyes
// (`_l2d_eyes`), react to clicks in a hit area (`_l2d_touch`) and play idle motions after a while
// without input (`_l2d_free`). Each frame the list is carried out; a request whose model layer is
// gone leaves the list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum Live2DControlKind : std::int32_t { kControlEyes = 1, kControlTouch = 2, kControlFree = 3 };

struct Live2DControl {
  std::string model;  // the Live2D layer's name
  std::int32_t kind = kControlEyes;
  double time = 0.0;      // seconds
  double interval = 0.0;  // seconds (idle requests)
  std::string area;       // hit area (touch requests)
  std::string group;      // motion group
  std::string motions;    // motion names separated by spaces, commas or slashes
};

std::vector<Live2DControl>& Live2DControls();

void CmdL2dEyes(bool flag, const char* model);
void CmdL2dTouch(const char* area, const char* group, const char* motions, const char* model);
void CmdL2dFree(double interval, const char* group, const char* motions, const char* model);

// The names of a motion list.
std::vector<std::string> SplitMotionList(const std::string& list);

// What a frame's carrying out of the list reads of the player.
struct live2d_input_t {
  bool clicked = false;      // the left button went down this frame
  bool idle = true;          // no pointer, wheel, button or key activity this frame
  float x = 0.0f, y = 0.0f;  // the cursor (client pixels, held inside the game rectangle)
};
// One frame of the list, while no motion of the model plays: eyes follow an active player's cursor
// and look ahead again 3 s after the player went idle; a click in the named hit area starts a
// motion; an idle player's wait of the interval starts one too. Motions come from the list (chosen
// with the shared random source) or are the group. Requests of vanished layers go.
void UpdateLive2DControls(double dt, const live2d_input_t& input);
