// Showing and hiding the message windows with their 0.2 s fade, and the per-frame update of the
// window and text planes that carries the fade.
#pragma once

#include "device/plane/d3d_plane.h"

constexpr float kWindowFadeSeconds = 0.2f;

// Plane kinds of the fade: the text planes (shadow, mask, word) and the window picture.
enum MessagePlaneKind : int { kPlaneShadow = 0, kPlaneMask = 1, kPlaneWord = 2, kPlaneWindow = 5 };

// Shows the current window (and, in two-window mode, every window waiting to be shown again).
void ShowMessageWindow(bool immediate);
// Hides the windows (with their fade unless immediate) and the enter cursor with them.
void HideMessageWindow(bool immediate);
// Shows at once, with no fade.
void ShowMessageWindowNow();
// Runs the update step of the window and text planes of both records now.
void UpdateMessagePlanes();
// Sets the window colour setting on the window picture of both records at once.
void ApplyWindowColor();

// The fade ratio of a record's planes: 0 fully shown, 1 fully hidden.
float MessageFadeRatio(int record);
// The alpha (0..255) a record's window has in its fade.
int MessageFadeAlpha(int record);

// The offset the fade gives a text plane of a kind and record now (both axes).
float MessagePlaneFadeOffset(int kind, int record);
// Where the text planes are drawn while a text draw point is set: the draw point on the screen.
struct ScreenPoint {
  float x = 0.0f, y = 0.0f;
};
ScreenPoint TextDrawPointOnScreen();

// Gives a plane the fade step of its kind and record; (base_x, base_y) is where it rests.
void AttachMessagePlaneFade(D3DPlane* plane, int kind, int record, float base_x, float base_y);
// Moves where a text plane rests (the text draw point moves the planes for a draw).
void SetMessagePlaneBase(int kind, int record, float base_x, float base_y);
// The update step of the message planes.
HRESULT MessagePlaneFade(D3DPlane* plane, void* user);
// Runs a plane's update step; a failure logs "D3DPlane::Update: <error> "<name>"".
void UpdatePlaneLogged(D3DPlane* plane);
