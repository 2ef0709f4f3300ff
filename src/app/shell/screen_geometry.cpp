/*
 * Fits the virtual screen into the client area and converts points between the two. SetClientSize
 * copies one computed result into the globals. The conversions and the hit test read those
 * globals, so a new size must go through it first.
 */
#include "app/shell/screen_geometry.h"

#include <algorithm>
#include <cmath>

int ScreenWidth = kVirtualWidth;
int ScreenHeight = kVirtualHeight;
double ScreenScale = 1.0;
RECT GameRect{0, 0, kVirtualWidth, kVirtualHeight};
int GlobalTextSize = 25;

screen_geometry_t compute_screen_geometry(int client_width, int client_height) {
  screen_geometry_t g;
  // At least 1 keeps the scale above zero; ClientToVirtual divides by it.
  g.client_width = std::max(client_width, 1);
  g.client_height = std::max(client_height, 1);
  // The smaller ratio makes both sides fit: 1920 × 1200 gives min(1.5, 1.67) = 1.5, a 1920 × 1080
  // picture with top 60 and text size 37.
  g.scale = std::min(static_cast<double>(g.client_width) / kVirtualWidth,
                     static_cast<double>(g.client_height) / kVirtualHeight);
  LONG w = static_cast<LONG>(std::lround(kVirtualWidth * g.scale));
  LONG h = static_cast<LONG>(std::lround(kVirtualHeight * g.scale));
  LONG left = (g.client_width - w) / 2;
  LONG top = (g.client_height - h) / 2;
  g.game_rect = RECT{left, top, left + w, top + h};
  g.text_size = static_cast<int>(25.0 * g.scale);
  return g;
}

void SetClientSize(int client_width, int client_height) {
  screen_geometry_t g = compute_screen_geometry(client_width, client_height);
  ScreenWidth = g.client_width;
  ScreenHeight = g.client_height;
  ScreenScale = g.scale;
  GameRect = g.game_rect;
  GlobalTextSize = g.text_size;
}

POINT VirtualToClient(double x, double y) {
  return POINT{static_cast<LONG>(std::floor(x * ScreenScale + GameRect.left)),
               static_cast<LONG>(std::floor(y * ScreenScale + GameRect.top))};
}

// Both results are written even when it returns false, so neither pointer may be null.
bool ClientToVirtual(int x, int y, double* vx, double* vy) {
  *vx = (x - GameRect.left) / ScreenScale;
  *vy = (y - GameRect.top) / ScreenScale;
  return x >= GameRect.left && x < GameRect.right && y >= GameRect.top && y < GameRect.bottom;
}

// The black borders count here, unlike in ClientToVirtual's answer.
bool OnClientArea(int x, int y) { return x >= 0 && x < ScreenWidth && y >= 0 && y < ScreenHeight; }
