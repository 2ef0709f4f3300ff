// What the page machinery calls in the parts of the scenario built around it: skip and auto modes,
// voices, the backlog and its speaker-name table, the button bar and window frame, layers and the
// scenario screen, links and script menus, the system screens, effects and Live2D, movies and
// sounds, the save snapshot and the read-text table. Each member starts as the do-nothing answer
// (nothing open, nothing playing, no mode on) and is replaced by the part that owns it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "app/settings/key_custom.h"
#include "platform/win_types.h"

// The speaker-name style of a name: a format with one "%s", an offset in line pitches and a colour.
struct SpeakerNameStyle {
  std::string format = "%s";
  int offset = 0;
  D3DCOLOR colour = 0xFFFFFFFFu;
};

// The window layout used while a window has no frame (the current record, when not laid out yet).
void WriteDefaultWindowLayout();

struct scenario_services_t {
  // Skip and auto modes.
  std::function<bool()> skipping = [] { return false; };
  std::function<bool()> auto_mode = [] { return false; };
  // Decides whether skipping is active this frame; true when that changed.
  std::function<bool()> update_skipping = [] { return false; };
  std::function<void()> toggle_skip_mode = [] {};
  std::function<void()> skip_auto_off = [] {};
  std::function<void()> auto_off = [] {};
  std::function<void()> skip_off = [] {};
  // The fast-advance test after a click revealed the page: true asks for one more advance.
  std::function<bool()> fast_advance_test = [] { return false; };
  // The auto-mode mark of the enter cursor.
  std::function<void()> start_auto_mark = [] {};
  std::function<void(bool)> show_mode = [](bool) {};  // begin (true) or end the mode pattern

  // Voices.
  std::function<bool()> voice_playing = [] { return false; };
  std::function<bool()> first_voice_playing = [] { return false; };
  std::function<void()> stop_voices = [] {};
  std::function<void()> release_voices = [] {};
  std::function<void()> request_voice_stop = [] {};
  std::function<void(double)> update_sound_fades = [](double) {};
  std::function<void(double)> update_back_voices = [](double) {};

  // Backlog and the speaker-name table.
  std::function<bool()> backlog_open = [] { return false; };
  std::function<void()> backlog_close = [] {};
  std::function<bool()> backlog_input = [] { return false; };  // true: input consumed
  std::function<void()> backlog_draw = [] {};
  std::function<void()> backlog_commit = [] {};
  std::function<void(const std::string& name, const std::string& text)> backlog_add =
      [](const std::string&, const std::string&) {};
  std::function<SpeakerNameStyle(const std::string& name)> speaker_style = [](const std::string&) {
    return SpeakerNameStyle{};
  };

  // Window frame and button bar.
  // Loads the current window's frame (writing its default layout first when it has none); true
  // when the frame is loaded.
  std::function<bool()> load_message_frame = [] {
    WriteDefaultWindowLayout();
    return false;
  };
  std::function<void(double)> slide_bar = [](double) {};
  std::function<bool()> button_bar_input = [] { return false; };
  std::function<void()> move_cursor_to_bar = [] {};
  std::function<void()> refresh_button_states = [] {};
  std::function<void(float)> draw_button_bar = [](float) {};
  std::function<void()> delete_message_buttons = [] {};

  // Layers, the scenario screen, pictures.
  std::function<void(double)> update_layers = [](double) {};
  // Draws the scenario screen under the windows; empty: the screen is cleared to the background
  // colour (opaque black) with no layers.
  std::function<void()> draw_scenario_screen;
  std::function<void(const std::string& top_process)> clear_scenario_screen = [](const std::string&) {};
  std::function<int(const std::string& layer)> layer_wait_state = [](const std::string&) { return 0; };
  std::function<void(double)> update_effects = [](double) {};
  std::function<void(double)> update_pictures = [](double) {};
  std::function<void()> remove_face = [] {};
  std::function<void(bool closed, double seconds)> curtain = [](bool, double) {};

  // Links, script menus, system screens.
  std::function<bool()> links_exist = [] { return false; };
  std::function<bool()> link_choice_open = [] { return false; };
  std::function<void(int virtual_key)> link_key = [](int) {};  // Enter decides, Escape/Space cancel, arrows move
  std::function<void(int x, int y)> link_hover = [](int, int) {};
  std::function<void()> link_decide = [] {};
  std::function<void(int wheel)> link_wheel = [](int) {};
  std::function<bool()> disguise_active = [] { return false; };
  std::function<bool()> variable_viewer_open = [] { return false; };
  std::function<void()> open_variable_viewer = [] {};
  std::function<bool()> script_menus_closed = [] { return true; };
  std::function<bool()> top_menu_open = [] { return false; };
  std::function<bool()> blocking_menu_shown = [] { return false; };

  // Movies and sounds.
  std::function<bool()> movie_playing = [] { return false; };
  std::function<void()> stop_movie = [] {};
  // A sound the script waits for: true while one is waited for and still plays.
  std::function<bool()> waited_sound_done = [] { return false; };
  std::function<void(const char* cue)> play_sound = [](const char*) {};

  // Save snapshot, read-text table, saving.
  std::function<void()> request_save_snapshot = [] {};
  std::function<void(const std::string&)> snapshot_text = [](const std::string&) {};
  std::function<void()> snapshot_restart_text = [] {};
  std::function<void()> save_read_text_if_needed = [] {};
  std::function<void(const std::string& path, int page)> mark_page_read = [](const std::string&, int) {};
  std::function<bool()> replaying = [] { return false; };
  std::function<void()> clear_decisions = [] {};
  std::function<void(const std::string& label, const char* title, bool flag)> push_save_point =
      [](const std::string&, const char*, bool) {};

  // The key of a key-configuration entry (0: none).
  std::function<int(int entry)> key_custom = [](int entry) { return GetKeyCustom(entry); };
  // The configured pad buttons for cancel and for toggling skip (-1: none).
  std::function<int()> cancel_pad_button = [] { return 1; };
  std::function<int()> skip_pad_button = [] { return -1; };
  // The game window is the active window.
  std::function<bool()> window_active = [] { return true; };
};

scenario_services_t& Scenario();
