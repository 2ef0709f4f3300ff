// What the system screens need of the rest of the program: sounds, the system dialog, the
// scenario's voices and restart. The game fills it in; empty members do nothing. (The input, the
// closing state, the movie and the title are asked of their libraries directly.)
#pragma once

#include <functional>
#include <string>
#include <utility>

struct system_services_t {
  // Plays an interface sound cue ("se001" decide, "se002" cancel, "se003" refused).
  std::function<void(const char* cue)> play_se;
  // True while no in-game box can be shown (the program closing, a movie playing).
  std::function<bool()> use_system_dialog;
  // Shows a system dialog and returns its answer.
  std::function<int(const std::string& text, const std::string& caption, unsigned style)> system_dialog;
  // Resets the game and runs the script "trial" at "restart".
  std::function<void()> restart_game;
  // Seconds left of the voice playing now (0 when none).
  std::function<double()> voice_time_left;
  // Clips the window away while the farewell voice ends (window mode only).
  std::function<void()> hide_window;
  // True in full-screen mode.
  std::function<bool()> full_screen;
};

system_services_t& SystemServices();

// Calls a member when it is set.
template <class F, class... A>
void CallService(const F& f, A&&... a) {
  if (f) f(std::forward<A>(a)...);
}

// The screens' own texts are written here in UTF-8; the toolkit shows the game's code page (CP932).
std::string GameText(const char* utf8);
