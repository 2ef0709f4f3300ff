// Moves the window system's events into the game: input events to the input state, the close
// button, Pause, Space, Print Screen and typed characters to the message bus, size changes (the
// window's, or a "resize" of the input file) to the screen geometry and the device's back buffer,
// the window's focus (or a "focus" of the input file) to its activity. An automated run's input file
// is fed here too, frame by frame; while it has events to come, every pass brings input, so that
// frames suspended (Pause, an inactive window) still run, with a step of 0, and its frames come.
#pragma once

#include <memory>
#include <optional>

#include "device/input/input_script.h"
#include "platform/input/sdl_input_translator.h"

// The client area has a new size: the layout and the device's back buffer follow it; with
// `windowed` given (a screen-mode switch) the device also takes that mode. False when the device
// could not be reset.
bool ApplyClientSize(int width, int height, std::optional<bool> windowed = std::nullopt);

class event_pump_t final : private sorvane::platform::InputEventSink {
 public:
  // with_sdl: SDL's event queue exists (a window was opened); window_focus: the window's focus
  // gained and lost become its activity (WM_ACTIVATE).
  event_pump_t(bool with_sdl, bool window_focus);
  ~event_pump_t() override;
  event_pump_t(const event_pump_t&) = delete;
  event_pump_t& operator=(const event_pump_t&) = delete;

  void set_script(InputScript script) { script_ = std::move(script); }
  // Before frame `frame` (1-based) at `game_time` seconds of steps run; blocks for the next event
  // when asked. True when new input arrived.
  bool pump(bool block, long frame, double game_time);

 private:
  bool handle_sdl_event(const void* event);
  // The window system's input goes where the input file's does.
  void Feed(const sorvane::platform::InputEvent& event) override;
  std::unique_ptr<sorvane::platform::SdlInputTranslator> translator_;
  std::optional<InputScript> script_;
  bool window_focus_ = false;
};
