/*
 * Turns SDL events into the game's input events and hands them to the sink one at a time.
 * Translate picks the case by event type; keys, mouse and focus loss need no memory, while
 * controllers go through pads_, which holds the open handle, the user index and the last trigger
 * states by SDL instance id. A pad enters that map when SDL reports it added and leaves it when
 * removed, and events of pads outside it are dropped. So the sink sees a pad's buttons and axes
 * only between its PadAdded and PadRemoved.
 */
#include "platform/input/sdl_input_translator.h"

#include <SDL_log.h>

#include <set>
#include <utility>

#include "platform/input/sdl_scancode_table.h"

namespace sorvane::platform {
namespace {

// A trigger counts as a pressed button beyond this pull (30 of 255, the usual trigger threshold).
constexpr int kTriggerThreshold = 30 * 32767 / 255;

// The two numberings differ, so a cast would not do: Back is 4 in SDL but 8 here, where 4 is the
// left shoulder. The triggers are missing because SDL reports them as axes; Axis makes buttons 6
// and 7 of them. A button without a counterpart gives -1, which the caller drops.
int PadButtonFromSdl(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      return kPadButtonA;
    case SDL_CONTROLLER_BUTTON_B:
      return kPadButtonB;
    case SDL_CONTROLLER_BUTTON_X:
      return kPadButtonX;
    case SDL_CONTROLLER_BUTTON_Y:
      return kPadButtonY;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return kPadButtonLeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return kPadButtonRightShoulder;
    case SDL_CONTROLLER_BUTTON_BACK:
      return kPadButtonBack;
    case SDL_CONTROLLER_BUTTON_START:
      return kPadButtonStart;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
      return kPadButtonLeftStick;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
      return kPadButtonRightStick;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return kPadButtonDpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return kPadButtonDpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return kPadButtonDpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return kPadButtonDpadRight;
    case SDL_CONTROLLER_BUTTON_GUIDE:
      return kPadButtonGuide;
    case SDL_CONTROLLER_BUTTON_MISC1:
      return kPadButtonMisc;
    case SDL_CONTROLLER_BUTTON_PADDLE1:
      return kPadButtonPaddle1;
    case SDL_CONTROLLER_BUTTON_PADDLE2:
      return kPadButtonPaddle2;
    case SDL_CONTROLLER_BUTTON_PADDLE3:
      return kPadButtonPaddle3;
    case SDL_CONTROLLER_BUTTON_PADDLE4:
      return kPadButtonPaddle4;
    case SDL_CONTROLLER_BUTTON_TOUCHPAD:
      return kPadButtonTouchpad;
    default:
      return -1;
  }
}

// SDL numbers left 1, middle 2, right 3, X1 4, X2 5; the game left 0, right 1, middle 2, X1 3, X2 4.
int MouseButtonFromSdl(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    case SDL_BUTTON_X1:
      return 3;
    case SDL_BUTTON_X2:
      return 4;
    default:
      // Further buttons move down by one, so SDL's 6, 7 and 8 become 5, 6 and 7; 0 and anything
      // above 8 are refused.
      return (button >= 6 && button <= 8) ? button - 1 : -1;
  }
}

}  // namespace

SdlInputTranslator::SdlInputTranslator(InputEventSink& sink) : sink_(sink) {}

// The handles in pads_ are owned here. Closing them at the end sends no PadRemoved to the sink.
SdlInputTranslator::~SdlInputTranslator() {
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad.controller);
}

// True means the event was an input event and is dealt with, even when nothing was emitted for it
// (a repeat, an unmapped key, an unknown pad); false leaves it to the caller.
bool SdlInputTranslator::Translate(const SDL_Event& event) {
  InputEvent out;
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (event.key.repeat) return true;  // the state is unchanged by auto-repeat
      const BYTE code = DikFromSdlScancode(event.key.keysym.scancode);
      // Code 0 stands for a key without a DirectInput code; valid codes start at 1.
      if (code == 0) return true;
      out.kind = event.type == SDL_KEYDOWN ? InputEventKind::KeyDown : InputEventKind::KeyUp;
      out.code = code;
      Emit(out);
      return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const int button = MouseButtonFromSdl(event.button.button);
      if (button < 0) return true;
      out.kind = event.type == SDL_MOUSEBUTTONDOWN ? InputEventKind::MouseButtonDown : InputEventKind::MouseButtonUp;
      out.code = button;
      out.x = event.button.x;
      out.y = event.button.y;
      Emit(out);
      return true;
    }
    case SDL_MOUSEMOTION:
      out.kind = InputEventKind::MouseMove;
      out.x = event.motion.x;
      out.y = event.motion.y;
      out.dx = event.motion.xrel;
      out.dy = event.motion.yrel;
      Emit(out);
      return true;
    case SDL_MOUSEWHEEL: {
      int notches = event.wheel.y;
      // With flipped scrolling SDL reports the opposite sign, so it is turned back to keep
      // positive as away from the user. A flipped y of -2 becomes 2 notches and a value of 240.
      if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      // A purely horizontal scroll has y 0 and sends nothing.
      if (notches == 0) return true;
      out.kind = InputEventKind::MouseWheel;
      out.value = notches * 120;
      Emit(out);
      return true;
    }
    case SDL_CONTROLLERDEVICEADDED:
      // In the added event `which` is a device index, good only for opening; the removed, button
      // and axis events carry the instance id that keys pads_. The two must not be mixed.
      AddController(event.cdevice.which);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      RemoveController(event.cdevice.which);
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      if (!pads_.count(event.cbutton.which)) return true;
      const int button = PadButtonFromSdl(event.cbutton.button);
      if (button < 0) return true;
      out.kind = event.type == SDL_CONTROLLERBUTTONDOWN ? InputEventKind::PadButtonDown : InputEventKind::PadButtonUp;
      out.pad = event.cbutton.which;
      out.code = button;
      Emit(out);
      return true;
    }
    case SDL_CONTROLLERAXISMOTION:
      Axis(event.caxis.which, event.caxis.axis, event.caxis.value);
      return true;
    case SDL_WINDOWEVENT:
      // Other window events return false, so the caller can still handle them.
      if (event.window.event != SDL_WINDOWEVENT_FOCUS_LOST) return false;
      out.kind = InputEventKind::ReleaseAll;
      Emit(out);
      return true;
    default:
      return false;
  }
}

void SdlInputTranslator::AddController(int device_index) {
  SDL_GameController* controller = SDL_GameControllerOpen(device_index);
  if (!controller) {
    SDL_LogWarn(SDL_LOG_CATEGORY_INPUT, "SDL_GameControllerOpen: %s", SDL_GetError());
    return;
  }
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  // SDL counts the opens of one device, so this close undoes only the second open and the stored
  // handle stays valid.
  if (pads_.count(id)) {  // already open (reported twice): keep the first handle
    SDL_GameControllerClose(controller);
    return;
  }
  Pad pad;
  pad.controller = controller;
  // Taken before the pad enters pads_, so that it does not count itself among the used indices.
  pad.user_index = FreeUserIndex();
  pads_[id] = pad;
  InputEvent out;
  out.kind = InputEventKind::PadAdded;
  out.pad = id;
  out.value = pad.user_index;
  out.code = static_cast<int>(PadKind::XInput);
  Emit(out);
}

void SdlInputTranslator::RemoveController(SDL_JoystickID id) {
  auto it = pads_.find(id);
  if (it == pads_.end()) return;
  SDL_GameControllerClose(it->second.controller);
  // The entry goes before the event is sent, so pads_ no longer lists the pad when the sink hears
  // of it, and its user index is free for the next one.
  pads_.erase(it);
  InputEvent out;
  out.kind = InputEventKind::PadRemoved;
  out.pad = id;
  Emit(out);
}

// Sticks pass their value on unchanged at each motion, with no dead zone, while triggers become
// button presses.
void SdlInputTranslator::Axis(SDL_JoystickID id, int axis, int value) {
  auto it = pads_.find(id);
  if (it == pads_.end()) return;
  InputEvent out;
  out.pad = id;
  if (axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
    const int side = axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT ? 0 : 1;
    // The threshold works out as 983010 / 255 = 3854 in whole numbers, so 3854 still counts as
    // released and 3855 as pressed.
    const bool down = value > kTriggerThreshold;
    // A trigger sends many values during one pull; only a crossing of the threshold is passed on.
    // Pulls of 1000, 5000 and 9000 give a single PadButtonDown, at 5000.
    if (down == it->second.trigger_down[side]) return;
    it->second.trigger_down[side] = down;
    out.kind = down ? InputEventKind::PadButtonDown : InputEventKind::PadButtonUp;
    out.code = side == 0 ? kPadButtonLeftTrigger : kPadButtonRightTrigger;
    Emit(out);
    return;
  }
  switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX:
      out.code = kPadAxisLeftX;
      break;
    case SDL_CONTROLLER_AXIS_LEFTY:
      out.code = kPadAxisLeftY;
      break;
    case SDL_CONTROLLER_AXIS_RIGHTX:
      out.code = kPadAxisRightX;
      break;
    case SDL_CONTROLLER_AXIS_RIGHTY:
      out.code = kPadAxisRightY;
      break;
    default:
      return;
  }
  out.kind = InputEventKind::PadAxis;
  out.value = value;
  Emit(out);
}

// The lowest user index no open pad holds.
int SdlInputTranslator::FreeUserIndex() const {
  std::set<int> used;
  for (const auto& [id, pad] : pads_) used.insert(pad.user_index);
  int index = 0;
  while (used.count(index)) ++index;
  // With indices 0 and 2 in use this gives 1, so a gap left by a removed pad is filled before a
  // higher index is handed out.
  return index;
}

}  // namespace sorvane::platform
