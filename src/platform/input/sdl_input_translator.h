// Turns SDL events into the game's input events (`InputEvent`): keys by DirectInput code, mouse
// buttons, movement and wheel, and game controllers, which it opens when SDL reports them (at start
// and when plugged in while running) and closes when they go away.
#pragma once

#include <SDL_events.h>
#include <SDL_gamecontroller.h>

#include <map>

#include "platform/input/input_event.h"

namespace sorvane::platform {

// Where the translated input events go (the input state, or a test's record).
class InputEventSink {
 public:
  virtual ~InputEventSink() = default;
  virtual void Feed(const InputEvent& event) = 0;
};

class SdlInputTranslator {
 public:
  // `sink` outlives the translator.
  explicit SdlInputTranslator(InputEventSink& sink);
  ~SdlInputTranslator();
  SdlInputTranslator(const SdlInputTranslator&) = delete;
  SdlInputTranslator& operator=(const SdlInputTranslator&) = delete;

  // Hands the input events made from one SDL event to the sink; false when the event is not input.
  bool Translate(const SDL_Event& event);

  // Number of controllers currently open.
  int OpenPadCount() const { return static_cast<int>(pads_.size()); }

 private:
  struct Pad {
    SDL_GameController* controller = nullptr;
    int user_index = 0;
    bool trigger_down[2] = {false, false};
  };

  void AddController(int device_index);
  void RemoveController(SDL_JoystickID id);
  void Axis(SDL_JoystickID id, int axis, int value);
  int FreeUserIndex() const;
  void Emit(InputEvent event) { sink_.Feed(event); }

  InputEventSink& sink_;
  std::map<SDL_JoystickID, Pad> pads_;
};

}  // namespace sorvane::platform
