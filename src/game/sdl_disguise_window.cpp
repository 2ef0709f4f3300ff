#include "game/sdl_disguise_window.h"

#include <SDL.h>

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

void sdl_disguise_window_t::Hide(bool hidden) {
  if (SDL_Window* w = game_window()) hidden ? SDL_HideWindow(w) : SDL_ShowWindow(w);
}

void sdl_disguise_window_t::ShowSystemPointer(bool shown) {
  if (!shown) {
    if (saved_pointer_ >= 0) SDL_ShowCursor(saved_pointer_);
    saved_pointer_ = -1;
    return;
  }
  if (saved_pointer_ >= 0 || !SDL_WasInit(SDL_INIT_VIDEO)) return;
  saved_pointer_ = SDL_ShowCursor(SDL_QUERY);
  SDL_ShowCursor(SDL_ENABLE);
}
