#include "device/input/cursor_controller.h"

#include "device/input/di_application.h"
#include "platform/input/sdl_pointer.h"

CursorController& CursorController::Instance() {
  static CursorController& instance = []() -> CursorController& {
    static CursorController c;
    c.SetSystemPointerCallback(sorvane::platform::ShowSystemPointer);
    c.SetWarpCallback(sorvane::platform::WarpPointer);
    return c;
  }();
  return instance;
}

void CursorController::SetCursorType(int type) {
  requestedType = type;
  // Dialogs suspend frames, so their type cannot wait for the next one.
  if (type == kDialog) Apply(type);
}

void CursorController::Apply(int type) {
  applied_ = type;
  picture_ = type == kHidden ? nullptr : table_.Find(type);
  const bool system_visible = type != kHidden && type != kDialog && picture_ == nullptr;
  if (system_visible != systemVisible_ || !shown_once_) {
    systemVisible_ = system_visible;
    shown_once_ = true;
    if (show_) show_(system_visible);
  }
}

void CursorController::UpdateCursor(POINT pointer) {
  if (requestedType != applied_) Apply(requestedType);
  if (picture_ && draw_) draw_(*picture_, pointer.x - picture_->hotSpot.x, pointer.y - picture_->hotSpot.y);
}

void SetCursorType(int type) { CursorController::Instance().SetCursorType(type); }

void UpdateCursor() { CursorController::Instance().UpdateCursor(DIApplication::Instance().pointer); }
