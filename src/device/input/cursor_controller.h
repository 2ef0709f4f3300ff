// Which mouse pointer shows: the requested cursor type (a program-wide value screens set with
// `SetCursorType` or write directly), applied at once for type 4 and otherwise when `UpdateCursor`
// runs with the next frame. A type with a picture in the cursor table is drawn by the game (through
// the draw callback, with the system pointer hidden); type 0 hides the pointer; type 4 (dialogs) shows
// no system pointer; any other type without a picture falls back to the system pointer.
#pragma once

#include <functional>
#include <utility>

#include "device/input/cursor_table.h"
#include "platform/win_types.h"

class CursorController {
 public:
  // Draws a cursor picture with the cell's top-left corner at (x, y) in client pixels.
  using DrawFn = std::function<void(const CursorPicture& picture, int x, int y)>;
  using ShowSystemPointerFn = std::function<void(bool visible)>;
  using WarpFn = std::function<void(int x, int y)>;

  static constexpr int kHidden = 0;
  static constexpr int kArrow = 1;
  static constexpr int kClickable = 2;
  static constexpr int kDialog = 4;

  // The program's cursor.
  static CursorController& Instance();

  void SetTable(CursorTable table) { table_ = std::move(table); }
  const CursorTable& Table() const { return table_; }
  void SetDrawCallback(DrawFn draw) { draw_ = std::move(draw); }
  void SetSystemPointerCallback(ShowSystemPointerFn show) { show_ = std::move(show); }
  void SetWarpCallback(WarpFn warp) { warp_ = std::move(warp); }

  void SetCursorType(int type);

  // Once per frame, after everything else is drawn: applies a changed request and draws the picture
  // of the applied type at the pointer.
  void UpdateCursor(POINT pointer);

  // Moves the pointer (the pointer glide): through the warp callback.
  void WarpPointer(int x, int y) {
    if (warp_) warp_(x, y);
  }

  int AppliedType() const { return applied_; }
  // The picture drawn for the applied type, null when the game draws none.
  const CursorPicture* CurrentPicture() const { return picture_; }
  bool SystemPointerVisible() const { return systemVisible_; }

  // The requested type; screens may write it directly.
  int requestedType = kArrow;

 private:
  void Apply(int type);

  CursorTable table_;
  DrawFn draw_;
  ShowSystemPointerFn show_;
  WarpFn warp_;
  int applied_ = -1;  // nothing applied yet
  const CursorPicture* picture_ = nullptr;
  bool systemVisible_ = true;
  bool shown_once_ = false;  // the system pointer callback has been told once
};

// The program-wide operations on `CursorController::Instance()`; `UpdateCursor` takes the pointer
// position from the input state.
void SetCursorType(int type);
void UpdateCursor();
