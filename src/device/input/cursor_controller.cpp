#include "device/input/cursor_controller.h"

#include <utility>

#include "app/shell/screen_geometry.h"
#include "device/input/di_application.h"
#include "platform/input/sdl_pointer.h"

// The window system's pointer has no pictures: a type with one shows the system pointer.
bool SystemCursorOutput::LoadPicture(const CursorPicture& /*picture*/) { return false; }

void SystemCursorOutput::DrawPicture(const CursorPicture& /*picture*/, float /*x*/, float /*y*/, float /*scale*/) {}

void SystemCursorOutput::ShowSystemPointer(bool visible) { sorvane::platform::ShowSystemPointer(visible); }

void SystemCursorOutput::WarpPointer(int x, int y) { sorvane::platform::WarpPointer(x, y); }

CursorController& CursorController::Instance() {
  static CursorController instance;
  return instance;
}

void CursorController::SetTable(CursorTable table) {
  table_ = std::move(table);
  applied_ = -1;
  picture_ = nullptr;  // it pointed into the old table
}

void CursorController::SetOutput(CursorOutput* output) {
  output_ = output ? output : &system_output_;
  applied_ = -1;
  picture_ = nullptr;
  shown_once_ = false;
}

void CursorController::SetCursorType(int type) {
  requestedType = type;
  // Dialogs suspend frames, so their type cannot wait for the next one.
  if (type == kDialog) Apply(type);
}

void CursorController::Apply(int type) {
  applied_ = type;
  picture_ = type == kHidden ? nullptr : table_.Find(type);
  // A picture the output cannot draw leaves the system pointer in its place, never no pointer.
  if (picture_ && !output_->LoadPicture(*picture_)) picture_ = nullptr;
  const bool system_visible = type != kHidden && type != kDialog && picture_ == nullptr;
  if (system_visible != systemVisible_ || !shown_once_) {
    systemVisible_ = system_visible;
    shown_once_ = true;
    output_->ShowSystemPointer(system_visible);
  }
}

void CursorController::UpdateCursor(POINT pointer) {
  if (requestedType != applied_) Apply(requestedType);
  if (!picture_) return;
  // The hot spot sits on the pointer in the virtual screen; over the letter-box borders too, where the
  // pointer is still the game's.
  double vx = 0.0;
  double vy = 0.0;
  ClientToVirtual(pointer.x, pointer.y, &vx, &vy);
  const double x = GameRect.left + ((vx - picture_->hotSpot.x) * ScreenScale);
  const double y = GameRect.top + ((vy - picture_->hotSpot.y) * ScreenScale);
  output_->DrawPicture(*picture_, static_cast<float>(x), static_cast<float>(y), static_cast<float>(ScreenScale));
}

void SetCursorType(int type) { CursorController::Instance().SetCursorType(type); }

void UpdateCursor() { CursorController::Instance().UpdateCursor(DIApplication::Instance().pointer); }
