/*
 * Collects input events between polls and turns them into one stable state per frame. FeedEvent
 * changes only the live and pending values, apart from clearing the selected pad's record pointer
 * when that pad goes; Poll moves the old state into the "previous" arrays, then builds the new one
 * from what was fed. A trigger is the difference between the two, so Poll must run once per frame,
 * before the game reads its input. UsePresses removes that difference by making both states equal.
 */
#include "device/input/di_application.h"

#include <algorithm>
#include <cstring>

using sorvane::platform::InputEvent;
using sorvane::platform::InputEventKind;
using sorvane::platform::PadKind;

// What is known of one connected pad: `live` is what is held now, `tapped` remembers a press until
// the next poll, and `raw` holds axis values from -32768 to 32767. Each Pad has its own heap
// allocation, so the address of `record` stays valid when the pad list grows.
struct DIApplication::Pad {
  int id = 0;
  PadKind kind = PadKind::XInput;
  XInputPadRecord record;
  BYTE live[kPadButtonCount] = {};
  bool tapped[kPadButtonCount] = {};
  int raw[sorvane::platform::kPadAxisCount] = {};
};

DIApplication::DIApplication() {
  // The window system does not say whether the mouse has a wheel; wheel events are simply absent
  // without one, so the wheel values of a wheel mouse are right either way.
  SetHasWheel(true);
}

// Defined here because destroying the pad list needs the complete Pad type, which the header only
// declares.
DIApplication::~DIApplication() = default;

DIApplication& DIApplication::Instance() {
  static DIApplication instance;
  return instance;
}

void DIApplication::SetHasWheel(bool has_wheel) {
  hasWheel = has_wheel;
  wheelStep = has_wheel ? 60 : 0;
  wheelReload = has_wheel ? 59 : 0;
}

DIApplication::Pad* DIApplication::FindPad(int id) {
  for (auto& pad : pads_)
    if (pad->id == id) return pad.get();
  return nullptr;
}

void DIApplication::FeedEvent(const InputEvent& event) {
  switch (event.kind) {
    case InputEventKind::KeyDown:
      // Code 0 is dropped on a press, so feeding it never marks entry 0 as down.
      if (InRange(event.code, kKeyCount) && event.code != 0) {
        liveKeys_[event.code] = kDown;
        // A release before the next poll clears the live byte but not this flag, so the short
        // press still reads as down in that poll.
        keyTapped_[event.code] = true;
      }
      break;
    case InputEventKind::KeyUp:
      if (InRange(event.code, kKeyCount)) liveKeys_[event.code] = 0;
      break;
    case InputEventKind::MouseButtonDown:
      if (InRange(event.code, kMouseButtonCount)) {
        liveMouse_[event.code] = kDown;
        mouseTapped_[event.code] = true;
      }
      livePointer_ = {event.x, event.y};
      break;
    case InputEventKind::MouseButtonUp:
      if (InRange(event.code, kMouseButtonCount)) liveMouse_[event.code] = 0;
      livePointer_ = {event.x, event.y};
      break;
    case InputEventKind::MouseMove:
      livePointer_ = {event.x, event.y};
      // Movement adds up until the poll, while the position keeps only the latest value: moves of
      // 3 and -1 are reported as 2.
      pendingMoveX_ += event.dx;
      pendingMoveY_ += event.dy;
      break;
    case InputEventKind::MouseWheel:
      pendingWheel_ += event.value;
      break;
    case InputEventKind::PadAdded:
      // A second arrival with a known id is ignored and the existing pad keeps its state.
      if (!FindPad(event.pad)) {
        auto pad = std::make_unique<Pad>();
        pad->id = event.pad;
        pad->kind = event.code == static_cast<int>(PadKind::DirectInput) ? PadKind::DirectInput : PadKind::XInput;
        // A negative index would turn into a huge unsigned number, so it is raised to 0.
        pad->record.userIndex = static_cast<DWORD>(std::max(0, event.value));
        pads_.push_back(std::move(pad));
      }
      break;
    case InputEventKind::PadRemoved:
      // The other pads keep their order; when the first one goes, the next in line is selected at
      // the following poll.
      pads_.erase(std::remove_if(pads_.begin(), pads_.end(), [&](const auto& p) { return p->id == event.pad; }),
                  pads_.end());
      // Never leave a pointer to a removed record until the next poll selects again.
      if (std::none_of(pads_.begin(), pads_.end(), [&](const auto& p) { return &p->record == xinputPad; }))
        xinputPad = nullptr;
      break;
    case InputEventKind::PadButtonDown:
      if (Pad* pad = FindPad(event.pad); pad && InRange(event.code, kPadButtonCount)) {
        pad->live[event.code] = kDown;
        pad->tapped[event.code] = true;
      }
      break;
    case InputEventKind::PadButtonUp:
      if (Pad* pad = FindPad(event.pad); pad && InRange(event.code, kPadButtonCount)) pad->live[event.code] = 0;
      break;
    case InputEventKind::PadAxis:
      if (Pad* pad = FindPad(event.pad); pad && InRange(event.code, sorvane::platform::kPadAxisCount))
        pad->raw[event.code] = std::clamp(event.value, -32768, 32767);
      break;
    case InputEventKind::ReleaseAll:
      ReleaseAll();
      break;
  }
}

// Lets go of everything held but leaves the tap flags, so a press fed since the last poll is still
// seen once.
void DIApplication::ReleaseAll() {
  std::memset(liveKeys_, 0, sizeof(liveKeys_));
  std::memset(liveMouse_, 0, sizeof(liveMouse_));
  for (auto& pad : pads_) std::memset(pad->live, 0, sizeof(pad->live));
}

// -32768..32767 to axisMin..axisMax.
LONG DIApplication::ScaleAxis(int raw) const {
  // The two halves are scaled apart because the raw range is uneven: with the default range 32767
  // gives 1000 and -32768 gives -1000.
  if (raw >= 0) return static_cast<LONG>(static_cast<long long>(raw) * axisMax / 32767);
  return static_cast<LONG>(static_cast<long long>(raw) * -static_cast<long long>(axisMin) / 32768);
}

// Inside the dead zone 0; outside it the rest of the travel is stretched back to the full range.
LONG DIApplication::ApplyDeadZone(LONG v) const {
  // With range 1000 and dead zone 240, a value of 620 becomes (620 - 240) * 1000 / 760 = 500, and
  // 1000 stays 1000. A dead zone as large as the range returns 0 before the division.
  const LONG limit = v >= 0 ? axisMax : -axisMin;
  const LONG magnitude = v >= 0 ? v : -v;
  if (magnitude <= deadZone || limit <= deadZone) return 0;
  const LONG scaled = static_cast<LONG>(static_cast<long long>(magnitude - deadZone) * limit / (limit - deadZone));
  return v >= 0 ? scaled : -scaled;
}

void DIApplication::Poll() {
  // Must come before the new state is built; otherwise both arrays would match and no key would
  // ever trigger.
  std::memcpy(prevKeyState, keyState, sizeof(keyState));
  for (int i = 0; i < kKeyCount; ++i) keyState[i] = liveKeys_[i] | (keyTapped_[i] ? kDown : 0);
  std::memset(keyTapped_, 0, sizeof(keyTapped_));

  std::memcpy(prevMouseButton, mouseButton, sizeof(mouseButton));
  for (int i = 0; i < kMouseButtonCount; ++i) mouseButton[i] = liveMouse_[i] | (mouseTapped_[i] ? kDown : 0);
  std::memset(mouseTapped_, 0, sizeof(mouseTapped_));

  mouseMoveX = pendingMoveX_;
  mouseMoveY = pendingMoveY_;
  wheelMove = pendingWheel_;
  wheelTotal += wheelMove;
  pendingMoveX_ = pendingMoveY_ = pendingWheel_ = 0;
  pointer = livePointer_;

  // Copied before the early return below, so buttons held when the last pad disappears read as
  // released.
  std::memcpy(prevPadButton, padButton, sizeof(padButton));
  Pad* selected = pads_.empty() ? nullptr : pads_.front().get();
  if (!selected) {
    padType = PAD_NONE;
    xinputPad = nullptr;
    std::memset(padButton, 0, sizeof(padButton));
    std::memset(padAxis, 0, sizeof(padAxis));
    stickX = stickY = 0;
    return;
  }
  padType = selected->kind == PadKind::XInput ? PAD_XINPUT : PAD_DIRECTINPUT;
  xinputPad = selected->kind == PadKind::XInput ? &selected->record : nullptr;
  for (int i = 0; i < kPadButtonCount; ++i) padButton[i] = selected->live[i] | (selected->tapped[i] ? kDown : 0);
  // Cleared on all pads, so an old tap on an unselected pad does not show up once that pad is
  // selected.
  for (auto& pad : pads_) std::memset(pad->tapped, 0, sizeof(pad->tapped));
  for (int i = 0; i < sorvane::platform::kPadAxisCount; ++i) padAxis[i] = ScaleAxis(selected->raw[i]);
  stickX = ApplyDeadZone(padAxis[sorvane::platform::kPadAxisLeftX]);
  stickY = ApplyDeadZone(padAxis[sorvane::platform::kPadAxisLeftY]);
  // The direction pad steers like a full stick deflection while the stick rests.
  if (stickX == 0 && stickY == 0) {
    using namespace sorvane::platform;
    // Opposite directions do not cancel: the later line wins, so left with right steers right and
    // up with down steers down.
    if (padButton[kPadButtonDpadLeft] & kDown) stickX = axisMin;
    if (padButton[kPadButtonDpadRight] & kDown) stickX = axisMax;
    if (padButton[kPadButtonDpadUp] & kDown) stickY = axisMin;
    if (padButton[kPadButtonDpadDown] & kDown) stickY = axisMax;
  }
}

// The order matters: Poll takes in the waiting events first, and UsePresses then cancels the
// triggers they caused.
void DIApplication::Refresh() {
  Poll();
  UsePresses();
}

void DIApplication::UsePresses() {
  std::memcpy(prevKeyState, keyState, sizeof(keyState));
  std::memcpy(prevMouseButton, mouseButton, sizeof(mouseButton));
  std::memcpy(prevPadButton, padButton, sizeof(padButton));
  // The pointer position and wheelTotal are kept; only this poll's movement is dropped.
  mouseMoveX = mouseMoveY = 0;
  wheelMove = 0;
}
