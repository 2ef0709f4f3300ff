// Which mouse pointer shows: the requested cursor type (a program-wide value screens set with
// `SetCursorType` or write directly), applied at once for type 4 and otherwise when `UpdateCursor`
// runs with the next frame. A type with a picture in the cursor table is drawn by the game (through
// the output, with the system pointer hidden); type 0 hides the pointer; type 4 (dialogs) shows
// no system pointer; any other type without a picture, or whose picture the output cannot draw,
// falls back to the system pointer.
#pragma once

#include "device/input/cursor_table.h"
#include "platform/win_types.h"

// Where the cursor shows: the game's pictures, the system pointer and its moves.
class CursorOutput {
 public:
  virtual ~CursorOutput() = default;
  // Makes a cursor picture ready to draw; false when it cannot be drawn (the system pointer then
  // shows in its place). Asked whenever its type is applied, so an output loads a picture once.
  virtual bool LoadPicture(const CursorPicture& picture) = 0;
  // Draws a loaded cursor picture's cell with its top-left corner at (x, y) in client pixels,
  // `scale` client pixels to a picture pixel (the virtual screen's scale).
  virtual void DrawPicture(const CursorPicture& picture, float x, float y, float scale) = 0;
  virtual void ShowSystemPointer(bool visible) = 0;
  virtual void WarpPointer(int x, int y) = 0;
};

// The window system's pointer, shown, hidden and moved; it draws no pictures.
class SystemCursorOutput : public CursorOutput {
 public:
  bool LoadPicture(const CursorPicture& picture) override;
  void DrawPicture(const CursorPicture& picture, float x, float y, float scale) override;
  void ShowSystemPointer(bool visible) override;
  void WarpPointer(int x, int y) override;
};

class CursorController {
 public:
  static constexpr int kHidden = 0;
  static constexpr int kArrow = 1;
  static constexpr int kClickable = 2;
  static constexpr int kDialog = 4;

  // The program's cursor.
  static CursorController& Instance();

  CursorController() = default;
  CursorController(const CursorController&) = delete;  // the output may be its own member
  CursorController& operator=(const CursorController&) = delete;

  // A new table; the next `UpdateCursor` applies the requested type from it.
  void SetTable(CursorTable table);
  const CursorTable& Table() const { return table_; }
  // The output the cursor shows on, which outlives its use; null: the window system's pointer. The
  // next `UpdateCursor` applies the requested type on it afresh.
  void SetOutput(CursorOutput* output);

  void SetCursorType(int type);

  // Once per frame, after everything else is drawn: applies a changed request and draws the picture
  // of the applied type with its hot spot on the pointer (client pixels). The picture belongs to the
  // virtual screen, so it is scaled as the game's pictures are in the letter-boxed client area.
  void UpdateCursor(POINT pointer);

  // Moves the pointer (the pointer glide) on the output.
  void WarpPointer(int x, int y) { output_->WarpPointer(x, y); }

  int AppliedType() const { return applied_; }
  // The picture drawn for the applied type, null when the game draws none.
  const CursorPicture* CurrentPicture() const { return picture_; }
  bool SystemPointerVisible() const { return systemVisible_; }

  // The requested type; screens may write it directly.
  int requestedType = kArrow;

 private:
  void Apply(int type);

  CursorTable table_;
  SystemCursorOutput system_output_;
  CursorOutput* output_ = &system_output_;
  int applied_ = -1;  // nothing applied yet
  const CursorPicture* picture_ = nullptr;
  bool systemVisible_ = true;
  bool shown_once_ = false;  // the output has been told once whether the system pointer shows
};

// The program-wide operations on `CursorController::Instance()`; `UpdateCursor` takes the pointer
// position from the input state.
void SetCursorType(int type);
void UpdateCursor();
