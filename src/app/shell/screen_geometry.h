// The virtual screen is 1280 × 720; it is scaled by min(width / 1280, height / 720) into the client
// area and centred with black borders.
#pragma once

#include "platform/win_types.h"

constexpr int kVirtualWidth = 1280;
constexpr int kVirtualHeight = 720;

struct screen_geometry_t {
  int client_width = kVirtualWidth;
  int client_height = kVirtualHeight;
  double scale = 1.0;
  RECT game_rect{0, 0, kVirtualWidth, kVirtualHeight};  // letter-boxed area in client pixels
  int text_size = 25;                                   // trunc(25 × scale)
};

screen_geometry_t compute_screen_geometry(int client_width, int client_height);

// The current values, set at start-up and on every screen mode change.
extern int ScreenWidth;
extern int ScreenHeight;
extern double ScreenScale;
extern RECT GameRect;
extern int GlobalTextSize;
void SetClientSize(int client_width, int client_height);
// Virtual (1280 × 720) coordinates to client pixels and back.
POINT VirtualToClient(double x, double y);
// False when the client pixel lies outside the game's rectangle.
bool ClientToVirtual(int x, int y, double* vx, double* vy);
// The client pixel lies on the client area: the pointer there is the game's.
bool OnClientArea(int x, int y);
