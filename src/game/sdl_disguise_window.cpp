/*
 * Carries out the disguise screens' window requests with SDL calls. The window is looked up afresh
 * on each request instead of being stored, so before video starts, or with no current GL window,
 * the title reads as empty and changes to the window are dropped. The only state kept between
 * calls is the saved pointer visibility.
 */
#include "game/sdl_disguise_window.h"

#include <SDL.h>

#include <vector>

#include "game/window_icons.h"
#include "platform/window_dpi.h"

namespace {

SDL_Window* game_window() { return SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GL_GetCurrentWindow() : nullptr; }

}  // namespace

std::string sdl_disguise_window_t::Title() {
  SDL_Window* w = game_window();
  return std::string(w ? SDL_GetWindowTitle(w) : "");
}

void sdl_disguise_window_t::SetTitle(const std::string& title) {
  if (SDL_Window* w = game_window()) SDL_SetWindowTitle(w, title.c_str());
}

void sdl_disguise_window_t::Hide(bool hidden) { Show(hidden ? kShowHide : kShowNormal); }

void sdl_disguise_window_t::Show(int command) {
  SDL_Window* w = game_window();
  if (!w) return;
  switch (command) {
    case kShowHide:
      SDL_HideWindow(w);
      break;
    case kShowMinimised:
      SDL_MinimizeWindow(w);
      break;
    case kShowRestore:
      SDL_RestoreWindow(w);
      break;
    default:
      SDL_ShowWindow(w);
      break;
  }
}

void sdl_disguise_window_t::SetIcon(int icon) {
  SDL_Window* w = game_window();
  if (!w) return;
  std::vector<std::uint32_t> pixels = window_icons::IconPixels(icon);
  constexpr int n = window_icons::kIconSize;
  // The surface borrows the vector's pixels without copying, so `pixels` must outlive it; a row is
  // n * 4 bytes.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), n, n, 32, n * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return;
  SDL_SetWindowIcon(w, surface);  // SDL copies the picture
  SDL_FreeSurface(surface);
}

void sdl_disguise_window_t::ShowSystemPointer(bool shown) {
  if (!shown) {
    if (saved_pointer_ >= 0) SDL_ShowCursor(saved_pointer_);
    saved_pointer_ = -1;
    return;
  }
  // A second show must not overwrite the saved state. With a hidden pointer the first call saves
  // 0; saving again would record 1, and the later hide would leave the pointer visible.
  if (saved_pointer_ >= 0 || !SDL_WasInit(SDL_INIT_VIDEO)) return;
  saved_pointer_ = SDL_ShowCursor(SDL_QUERY);
  SDL_ShowCursor(SDL_ENABLE);
}

int sdl_disguise_window_t::VerticalDpi() { return platform::WindowVerticalDpi(); }
