/*
 * Works out the window's DPI by comparing its drawable height with its height in window units.
 */
#include "platform/window_dpi.h"

#include <SDL.h>

#include <algorithm>

namespace platform {

int DpiOfScale(int window_units, int drawable_pixels) {
  if (window_units <= 0 || drawable_pixels <= 0) return kStandardDpi;
  // Multiplied in 64 bits before dividing, to avoid overflow: 720 units with 1440 pixels gives 96
  // * 1440 / 720 = 192.
  const long long dpi = static_cast<long long>(kStandardDpi) * drawable_pixels / window_units;
  return static_cast<int>(std::clamp<long long>(dpi, 1, 1 << 20));
}

int WindowVerticalDpi() {
  SDL_Window* w = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GL_GetCurrentWindow() : nullptr;
  if (!w) return kStandardDpi;
  int units = 0, pixels = 0;
  SDL_GetWindowSize(w, nullptr, &units);
  SDL_GL_GetDrawableSize(w, nullptr, &pixels);
  return DpiOfScale(units, pixels);
}

}  // namespace platform
