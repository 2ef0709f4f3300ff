#include "device/input/cursor_controller.h"

#include "device/input/di_application.h"
#include "platform/input/sdl_pointer.h"

void SystemCursorOutput::DrawPicture(const CursorPicture& /*picture*/, int /*x*/, int /*y*/) {}

void SystemCursorOutput::ShowSystemPointer(bool visible) { sorvane::platform::ShowSystemPointer(visible); }

void SystemCursorOutput::WarpPointer(int x, int y) { sorvane::platform::WarpPointer(x, y); }

CursorController& CursorController::Instance() {
  static CursorController instance;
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
    output_->ShowSystemPointer(system_visible);
  }
}

void CursorController::UpdateCursor(POINT pointer) {
  if (requestedType != applied_) Apply(requestedType);
  if (picture_) output_->DrawPicture(*picture_, pointer.x - picture_->hotSpot.x, pointer.y - picture_->hotSpot.y);
}

void SetCursorType(int type) { CursorController::Instance().SetCursorType(type); }

void UpdateCursor() { CursorController::Instance().UpdateCursor(DIApplication::Instance().pointer); }
