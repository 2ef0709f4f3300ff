// The grid menu's input: the event pipeline of Update (pointer, buttons, wheel, keys, hooks),
// DispatchInput, the move primitives with and without wrap-around, and the thumb drag.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/clock/clock.h"
#include "device/input/di_application.h"
#include "menu2/grid/grid_menu.h"
#include "menu2/grid/grid_menu_owner.h"

namespace menu2 {

namespace {

// Turns input events into cursor moves, scrolling and owner calls for a grid menu. Pointer events
// drive hovering and thumb drags; button, wheel and key events are reduced to one input id, which
// passes the owner's filter and then its input hook before DispatchInput acts on it. The moves all
// try candidate cells through one shared routine until one is accepted. The press record ties a
// button's press, repeats, drag and release together, holding the cursor and scroll to return to
// when the pointer strays.
constexpr int kDragDistance = 4;  // the system drag distance (pixels, each axis)
constexpr int kThumbReach = 96;   // how far beside the bar a thumb drag still holds

// Rounds halves away from zero, so both drag directions behave alike: 2.5 gives 3 and -2.5 gives
// -3.
float Nearest(float v) { return std::trunc(v + (v < 0 ? -0.5f : 0.5f)); }

bool AnyDown(const DIApplication& in, std::initializer_list<int> keys, int pad) {
  for (int k : keys)
    if (in.KeyDown(k)) return true;
  return in.PadButtonDown(pad);
}

}  // namespace

// ---- Moves ----

std::pair<bool, bool> CMenu2::TryMoveTo(const Cell& c, bool warp, bool keepOffset, int scrollMode) {
  // The first value of the result says whether the cell was accepted, the second whether SetCursor
  // reported a move. Callers stop at the first accepted cell, even when the second value is false.
  const int rows = MaxRowCount();
  // In a menu without rows, row 0 still counts as valid, so the cursor can change column there.
  if (c.column < 0 || c.column >= ColumnCount() || c.row < 0 || c.row >= std::max(rows, 1) || (rows == 0 && c.row != 0))
    return {false, false};
  if (Unselectable(c)) return {false, false};
  bool moved;
  // Scrolls by as much as the cursor moved, which keeps it at the same spot in the view: from row
  // 5 to row 8 with cells 20 high adds 60 to the scroll.
  if (keepOffset) {
    const Cell before = cursor;
    moved = SetCursor(c, false);
    ScrollTo(scroll[0] + static_cast<float>(cursor.column - before.column) * cell[0],
             scroll[1] + static_cast<float>(cursor.row - before.row) * cell[1]);
  } else {
    moved = SetCursor(c, false);
  }
  // Mode 1, used when wrapping upwards, asks for the offset of the last row; mode 2, used when
  // wrapping downwards, goes to the top; -1 leaves the scroll alone. EnsureVisible comes after and
  // has the final say, and the warp comes last because it needs the cell's final place.
  if (scrollMode == 1)
    ScrollTo(scroll[0], static_cast<float>(static_cast<int>(Items().size()) - 1) * cell[1]);
  else if (scrollMode == 2)
    ScrollTo(scroll[0], 0.0f);
  EnsureVisible(cursor);
  if (warp) WarpMouse(true, true);
  return {true, moved};
}

// Reveals unselectable rows, such as captions, above the topmost cell the cursor can reach. It
// scrolls to the top only if all rows above r exist and are unselectable, and returns false in
// every case because the cursor itself has not moved.
bool CMenu2::MovesStuckUp(int r, bool warp) {
  if (scroll[1] <= 0) return false;
  for (int row = 0; row < r; ++row) {
    const CMenu2Item* item = GetItem(Cell{cursor.column, row});
    if (!item || !(item->flags & kItemUnselectable)) return false;
  }
  ScrollTo(scroll[0], 0.0f);
  EnsureVisible(cursor);
  if (warp) WarpMouse(true, true);
  return false;
}

// The downward counterpart: it scrolls towards the end when no selectable row follows r. If r is
// the last row, the loop has nothing to check and the scroll still happens.
bool CMenu2::MovesStuckDown(int r, bool warp) {
  const int keep = currentColumn_;
  // The current column is switched only for the lookup and put back before either return.
  currentColumn_ = cursor.column;
  const std::deque<CMenu2Item>& items = ColumnItems(cursor.column);
  const int count = static_cast<int>(items.size());
  bool all = true;
  for (int row = r + 1; row < count; ++row)
    all = all && (items[static_cast<std::size_t>(row)].flags & kItemUnselectable);
  currentColumn_ = keep;
  if (!all) return false;
  ScrollTo(scroll[0], static_cast<float>(count - 1) * cell[1]);
  EnsureVisible(cursor);
  if (warp) WarpMouse(true, true);
  return false;
}

// Tries the wanted row, then the rows beyond it, and only then the ones skipped, farthest first.
// From row 10 by 4 that is 6, 5, down to 0, then 7, 8, 9. A step past the top is cut to row 0. If
// nothing accepts the cursor, the view may still scroll to show leading rows.
bool CMenu2::MoveUp(int n, bool warp, bool keep, bool stuck) {
  if (n < 0) return MoveDown(-n, warp, keep, stuck);
  if (n == 0) return false;
  // Pending stages run before the cursor is read, so the search starts from a settled position.
  RunStages();
  const int c = cursor.column, r = cursor.row;
  for (int row = std::max(0, r - n); row >= 0; --row)
    if (auto res = TryMoveTo(Cell{c, row}, warp, keep, -1); res.first) return res.second;
  for (int row = r - n + 1; row <= r - 1; ++row)
    if (row >= 0)
      if (auto res = TryMoveTo(Cell{c, row}, warp, keep, -1); res.first) return res.second;
  return stuck && MovesStuckUp(r, warp);
}

// Mirrors MoveUp: from row 3 by 5 with last row 6 it tries 6 first, then falls back towards row 4.
// Rows past the end are skipped in the fallback.
bool CMenu2::MoveDown(int n, bool warp, bool keep, bool stuck) {
  if (n < 0) return MoveUp(-n, warp, keep, stuck);
  if (n == 0) return false;
  RunStages();
  const int c = cursor.column, r = cursor.row, last = MaxRowCount() - 1;
  for (int row = std::min(r + n, last); row <= last; ++row)
    if (auto res = TryMoveTo(Cell{c, row}, warp, keep, -1); res.first) return res.second;
  for (int row = r + n - 1; row >= r + 1; --row)
    if (row <= last)
      if (auto res = TryMoveTo(Cell{c, row}, warp, keep, -1); res.first) return res.second;
  return stuck && MovesStuckDown(r, warp);
}

// Searches columns in the same order as MoveUp does rows. The stuck flag is only handed on when a
// negative count reverses the direction; no scrolling to the edge happens sideways.
bool CMenu2::MoveLeft(int n, bool warp, bool keep, bool stuck) {
  if (n < 0) return MoveRight(-n, warp, keep, stuck);
  if (n == 0) return false;
  RunStages();
  const int c = cursor.column, r = cursor.row;
  for (int col = std::max(0, c - n); col >= 0; --col)
    if (auto res = TryMoveTo(Cell{col, r}, warp, keep, -1); res.first) return res.second;
  for (int col = c - n + 1; col <= c - 1; ++col)
    if (col >= 0)
      if (auto res = TryMoveTo(Cell{col, r}, warp, keep, -1); res.first) return res.second;
  return false;
}

// Same search to the right, with the wanted column cut to the last one.
bool CMenu2::MoveRight(int n, bool warp, bool keep, bool stuck) {
  if (n < 0) return MoveLeft(-n, warp, keep, stuck);
  if (n == 0) return false;
  RunStages();
  const int c = cursor.column, r = cursor.row, last = ColumnCount() - 1;
  for (int col = std::min(c + n, last); col <= last; ++col)
    if (auto res = TryMoveTo(Cell{col, r}, warp, keep, -1); res.first) return res.second;
  for (int col = c + n - 1; col >= c + 1; --col)
    if (col <= last)
      if (auto res = TryMoveTo(Cell{col, r}, warp, keep, -1); res.first) return res.second;
  return false;
}

// Here the target is not cut to row 0: overshooting the top leaves the first loop empty and starts
// again from the last row. From row 1 by 3 in 10 rows it tries 9, 8, down to 2. Rows between the
// cursor and the target are not tried, and the stuck flag matters only if wrapping is off.
bool CMenu2::MoveUpWrap(int n, bool warp, bool keep, bool stuck) {
  if (!wrapVertical) return MoveUp(n, warp, keep, stuck);
  if (n < 0) return MoveDownWrap(-n, warp, keep, stuck);
  if (n == 0) return false;
  RunStages();
  const int c = cursor.column, r = cursor.row;
  for (int row = r - n; row >= 0; --row)
    if (auto res = TryMoveTo(Cell{c, row}, warp, keep, -1); res.first) return res.second;
  for (int row = MaxRowCount() - 1; row >= r + 1; --row)
    if (auto res = TryMoveTo(Cell{c, row}, warp, keep, 1); res.first) return res.second;
  return false;
}

// The downward counterpart, which resumes at row 0 and scrolls to the top when it wraps.
bool CMenu2::MoveDownWrap(int n, bool warp, bool keep, bool stuck) {
  if (!wrapVertical) return MoveDown(n, warp, keep, stuck);
  if (n < 0) return MoveUpWrap(-n, warp, keep, stuck);
  if (n == 0) return false;
  RunStages();
  const int c = cursor.column, r = cursor.row;
  for (int row = r + n; row <= MaxRowCount() - 1; ++row)
    if (auto res = TryMoveTo(Cell{c, row}, warp, keep, -1); res.first) return res.second;
  for (int row = 0; row <= r - 1; ++row)
    if (auto res = TryMoveTo(Cell{c, row}, warp, keep, 2); res.first) return res.second;
  return false;
}

// Wraps to the last column. The scroll modes concern rows only, so -1 is passed even after
// wrapping and EnsureVisible brings the column into view.
bool CMenu2::MoveLeftWrap(int n, bool warp, bool keep, bool stuck) {
  if (!wrapHorizontal) return MoveLeft(n, warp, keep, stuck);
  if (n < 0) return MoveRightWrap(-n, warp, keep, stuck);
  if (n == 0) return false;
  RunStages();
  const int c = cursor.column, r = cursor.row;
  for (int col = c - n; col >= 0; --col)
    if (auto res = TryMoveTo(Cell{col, r}, warp, keep, -1); res.first) return res.second;
  for (int col = ColumnCount() - 1; col >= c + 1; --col)
    if (auto res = TryMoveTo(Cell{col, r}, warp, keep, -1); res.first) return res.second;
  return false;
}

// Wraps to the first column, otherwise as MoveLeftWrap.
bool CMenu2::MoveRightWrap(int n, bool warp, bool keep, bool stuck) {
  if (!wrapHorizontal) return MoveRight(n, warp, keep, stuck);
  if (n < 0) return MoveLeftWrap(-n, warp, keep, stuck);
  if (n == 0) return false;
  RunStages();
  const int c = cursor.column, r = cursor.row;
  for (int col = c + n; col <= ColumnCount() - 1; ++col)
    if (auto res = TryMoveTo(Cell{col, r}, warp, keep, -1); res.first) return res.second;
  for (int col = 0; col <= c - 1; ++col)
    if (auto res = TryMoveTo(Cell{col, r}, warp, keep, -1); res.first) return res.second;
  return false;
}

// The sign of n picks the direction, and the step is passed on as a positive count. Wrapping needs
// both the caller's consent and the menu's own setting.
bool CMenu2::MoveRows(int n, bool keep, bool wrap, bool warp, bool stuck) {
  if (wrap && wrapVertical) return n < 0 ? MoveUpWrap(-n, warp, keep, stuck) : MoveDownWrap(n, warp, keep, stuck);
  return n < 0 ? MoveUp(-n, warp, keep, stuck) : MoveDown(n, warp, keep, stuck);
}

bool CMenu2::MoveColumns(int n, bool keep, bool wrap, bool warp, bool stuck) {
  if (wrap && wrapHorizontal) return n < 0 ? MoveLeftWrap(-n, warp, keep, stuck) : MoveRightWrap(n, warp, keep, stuck);
  return n < 0 ? MoveLeft(-n, warp, keep, stuck) : MoveRight(n, warp, keep, stuck);
}

// Some items ask that their cell be withheld; the owner then gets null, the same as for a decide
// or cancel that belongs to no cell.
void CMenu2::CallDecideHook(bool decide, const Cell* c, bool mouse) {
  if (!owner_) return;
  if (c) {
    const CMenu2Item* item = GetItem(*c);
    if (item && (item->flags & (decide ? kItemDecideNoCell : kItemCancelNoCell))) c = nullptr;
  }
  // The hook may drop the last outside reference to the menu; this one keeps a shared menu alive
  // until the call returns.
  std::shared_ptr<CWidget> hold = weak_from_this().lock();
  owner_->decide_hook(*this, decide, c, mouse);
}

bool CMenu2::DispatchInput(Input_ID id, bool repeat, bool mouse) {
  // Mouse input must not pull the pointer away from where the user holds it, so only other input
  // warps. A held key does not wrap, which makes it stop at the edge rather than cycle.
  const bool warp = !mouse, wrap = !repeat;
  switch (id) {
    case kInputUp:
    case kInputDown:
      return MoveRows(id == kInputUp ? -1 : 1, false, wrap, warp, true);
    case kInputLeft:
    case kInputRight:
      return MoveColumns(id == kInputLeft ? -1 : 1, false, wrap, warp, true);
    case kInputUpKeep:
    case kInputDownKeep:
      return MoveRows(id == kInputUpKeep ? -1 : 1, true, false, warp, true);
    case kInputLeftKeep:
    case kInputRightKeep:
      return MoveColumns(id == kInputLeftKeep ? -1 : 1, true, false, warp, true);
    case kInputPageUp:
    case kInputPageDown: {
      // A page moves the cursor by the rows that fit and shifts the view equally, so the cursor
      // keeps its place on screen. Pages do not wrap.
      const int rows = PageSize().row;
      return MoveRows(id == kInputPageUp ? -rows : rows, true, false, warp, true);
    }
    case kInputPageLeft:
    case kInputPageRight: {
      const int cols = PageSize().column;
      return MoveColumns(id == kInputPageLeft ? -cols : cols, true, false, warp, true);
    }
    case kInputTop:
    case kInputBottom:
      // The full row count is at least the distance to either end from any row.
      return MoveRowsNoWrap(id == kInputTop ? -MaxRowCount() : MaxRowCount(), warp);
    case kInputFirstColumn:
    case kInputLastColumn:
      return MoveColumnsNoWrap(id == kInputFirstColumn ? -ColumnCount() : ColumnCount(), warp);
    case kInputPreviousMenu:
    case kInputNextMenu: {
      CWidgets& root = CWidgets::Root();
      const bool moved = id == kInputNextMenu ? root.FocusNext(this) : root.FocusPrevious(this);
      // After a focus change by key, the widget now in front is asked to take the pointer; a
      // mouse-driven change leaves it alone.
      if (moved && !mouse)
        if (CWidget* front = root.FrontWidget(); front && front != this) front->WarpMouse(false, true);
      return true;
    }
    case kInputDecide:
    case kInputCancel: {
      const bool decide = id == kInputDecide;
      // A copy, so the cell handed to the hook stays as it was even if the hook moves the cursor.
      const Cell at = GetCursor();
      CallDecideHook(decide, (decide ? decideAnywhere : cancelAnywhere) ? nullptr : &at, mouse);
      return false;
    }
    default:
      return false;
  }
}

// ---- Pointer presses ----

CMenu2::SPressRecord* CMenu2::GetPressRecord() {
  // Stale presses go first, so a caller gets either a live record or null. The menu keeps
  // ownership.
  DropStalePress();
  return press.get();
}

// A press belongs to the menu while it stays in the front group and enabled.
void CMenu2::DropStalePress() {
  if (press && (!enabled || !inFront)) press.reset();
}

void CMenu2::UpdateHoverTip(const Cell& c) {
  // Staying on one cell costs nothing: the tip is requested once, on entry. A hit without an item
  // is remembered as well, so it is not looked up again with each pointer event.
  if (hover.item == c.column && hover.extra == c.row) return;
  hover.Reset();
  hover.item = c.column;
  hover.extra = c.row;
  const CMenu2Item* item = c.column >= 0 ? GetItem(c) : nullptr;
  if (!item) return;
  const SFloatRect r = GetCellRect(c);
  const SBalloonParam param{item, {r.left, r.top, r.right - r.left, r.bottom - r.top}, State()};
  hover.tipId = owner_ ? owner_->balloon_hook(*this, param) : DefaultItemBalloon(*this, param);
}

// The drag of the thumb of bar i; true when it acted (state 0xB), false to snap back.
bool CMenu2::ThumbDrag(POINT p, std::uint32_t* state) {
  // For a bar hit the row holds the bar's index: 0 is the vertical bar, 1 the horizontal one. The
  // caller guarantees that a press exists; on false it restores the press's cursor and scroll.
  const int i = press->hit.row;
  if (i < 0 || i > 1 || !barShown[i] || !bars[i]) return false;
  const SFloatRect track = bars[i]->GetTrackRect(barPlace[i]), thumb = bars[i]->GetThumbRect(barPlace[i]);
  // The distance the thumb can travel: a 200 long track with a 50 long thumb leaves 150.
  const float track_len = (i == 0 ? (track.bottom - track.top) - (thumb.bottom - thumb.top)
                                  : (track.right - track.left) - (thumb.right - thumb.left));
  const float middle = i == 0 ? (track.left + track.right) * 0.5f : (track.top + track.bottom) * 0.5f;
  const float across = static_cast<float>(i == 0 ? p.x : p.y);
  if (std::fabs(across - middle) > kThumbReach) return false;
  // (In 64 bits: the pointer of an inactive window is the smallest int.)
  const float along =
      static_cast<float>(i == 0 ? std::int64_t{p.y} - press->press.y : std::int64_t{p.x} - press->press.x);
  // A thumb as long as its track leaves nothing to drag over: no offset rather than a division by 0.
  const int axis = i == 0 ? 1 : 0;
  // The track stands for the owner's whole list, the rows it does not hold included.
  const double outside = axis == 1 ? static_cast<double>(rowsOutside_[0] + rowsOutside_[1]) * cell[1] : 0.0;
  // Pointer travel scaled to content: with 1000 of content, a view of 200 and 160 of travel, 40
  // pixels of drag give 800 * 40 / 160 = 200. It is measured from the press rather than from the
  // last event, so moving back to the start restores the start.
  float offset = track_len > 0 ? static_cast<float>((content[axis] + outside - view[axis]) * along / track_len) : 0.0f;
  const float step = cell[axis];
  // An owner with an input hook or filter vets the drag row by row through its input hook (which
  // hands a query to its filter when it has no input hook of its own), over as many rows as the
  // menu holds: past them a drag it granted so far goes on. Without those hooks the drag acts.
  if (owner_ && owner_->vets_input() && step != 0) {
    const Input_ID forward = i == 0 ? kInputDown : kInputRight, back = i == 0 ? kInputUp : kInputLeft;
    const float vetted = step * static_cast<float>(std::max(MaxRowCount(), 1));
    float granted = 0, remain = offset;
    bool refused = false;
    // One query is sent per whole row. An answer of 0 or the same id grants the row, any other id
    // refuses it. With rows of 20 and an offset of 50, two grants leave 10 over and the full 50 is
    // used; a refusal on the second query leaves 20.
    while (!refused && remain >= step && granted < vetted) {
      const Input_ID r = owner_->input_hook(*this, forward, false, true, true);
      refused = r != 0 && r != forward;
      if (refused) break;
      granted += step;
      remain -= step;
    }
    while (!refused && remain <= -step && -granted < vetted) {
      const Input_ID r = owner_->input_hook(*this, back, false, true, true);
      refused = r != 0 && r != back;
      if (refused) break;
      granted -= step;
      remain += step;
    }
    // A refused row ends the drag at the rows granted before it (none when the first is refused);
    // otherwise the part of a row left over goes with them, once a row is granted.
    offset = refused || granted == 0 ? granted : granted + remain;
    // Under half a row granted counts as no drag, and the caller snaps back.
    if (std::fabs(offset) < step * 0.5f) return false;
  }
  const auto cells = step != 0 ? static_cast<std::int64_t>(Nearest(offset / step)) : 0;
  Cell target = press->cursor;
  if (i == 0 && (rowsOutside_[0] != 0 || rowsOutside_[1] != 0)) {
    // A row of the owner's whole list: the owner brings it among its items first (the press moves
    // with them), and the view keeps the cursor where it stood in it.
    if (std::isnan(press->cursorInView))
      press->cursorInView = static_cast<float>(press->cursor.row) * step - press->scroll[1];
    // Row number in the owner's whole list: pressed on row 4 with 100 rows before the held ones, a
    // drag of 30 rows asks for 134. The hook may shift the held rows, so the local row is worked
    // out afterwards from the new count: with 120 now before them it is 14.
    const std::int64_t whole = press->cursor.row + rowsOutside_[0] + cells;
    if (owner_) owner_->reach_row_hook(*this, whole);
    target.row = static_cast<int>(std::clamp<std::int64_t>(whole - rowsOutside_[0], 0, std::max(MaxRowCount() - 1, 0)));
    SetCursor(target, false);
    // The rounded row count loses a part of the offset, which is added back so that the view
    // follows the thumb smoothly: offset 50 with rows of 20 rounds to 3 rows and leaves -10.
    ScrollTo(press->scroll[0],
             static_cast<float>(target.row) * step - press->cursorInView + (offset - static_cast<float>(cells) * step));
  } else {
    (i == 0 ? target.row : target.column) += static_cast<int>(cells);
    SetCursor(target, false);
    ScrollTo(press->scroll[0] + (i == 1 ? offset : 0.0f), press->scroll[1] + (i == 0 ? offset : 0.0f));
  }
  if (cursorLook) cursorLook->Reset();
  *state |= 0xB;
  return true;
}

// ---- The event pipeline ----

std::uint32_t CMenu2::Update(const SInputEvent& e, std::uint32_t state) {
  CWidgets& root = CWidgets::Root();
  const POINT p{e.x, e.y};
  const bool resent = (e.flags & kEventSynthetic) != 0;
  auto forget_pointer = [&root] { root.lastPointer = POINT{CWidgets::kNoPointer, CWidgets::kNoPointer}; };
  if (e.id == kInputPointer && (!(state & kStateOffered) || resent)) {
    const Cell hit = HitTest(p);
    UpdateHoverTip(hit);
    if (owner_) {
      // The kind tells the owner what lies under the pointer: 1 for a cell, 2 for an arrow or a
      // part of a bar, 0 for anything else.
      const int kind = hit.column >= 0 ? 1 : (hit.column >= kHitArrow && hit.column <= kHitThumb) ? 2 : 0;
      std::shared_ptr<CWidget> hold = weak_from_this().lock();
      // A refusal ends any press. A thumb drag may have scrolled the cursor out of view, so it is
      // brought back first.
      if (!owner_->pointer_hook(*this, p, hit, kind)) {
        DropStalePress();
        if (press && press->hit.column == kHitThumb) EnsureVisible(cursor);
        press.reset();
        forget_pointer();
        return state;
      }
    }
  }
  // Another widget has already taken the event, so a press here can no longer complete.
  if (state & kStateHandledBefore) {
    press.reset();
    return e.id == kInputPointer ? state : state | 0x3;
  }
  if (e.id == kInputPointer) {
    DropStalePress();
    // A held thumb takes pointer events before any hit test. Straying too far restores the view
    // but keeps the press, so the drag resumes when the pointer comes back.
    if (press && press->hit.column == kHitThumb) {
      if (!ThumbDrag(p, &state)) {
        SetCursor(press->cursor, false);
        ScrollTo(press->scroll[0], press->scroll[1]);
        return state | kStateHandledBefore;
      }
      return state;
    }
    Cell hit = HitTest(p);
    if (!press || resent) {
      if (hit.column == kHitNothing) return state;
      // An offered event reaches a menu without the focus; it takes the focus and tests the hit
      // again, as the first result dates from before the change.
      if ((state & kStateOffered) && !resent) {
        root.SetFocus(this);
        root.pointerPoke = true;
        hit = HitTest(p);
        if (hit.column == kHitNothing) return state;
      }
      if (hit.column < 0) return state | kStatePointerOver;
      const CMenu2Item* item = GetItem(hit);
      if (item && (item->flags & kItemUnselectable)) return state;
      // Hovering moves the cursor, but a resent event only reports what is under the pointer.
      if (!resent) SetCursor(hit, true);
      item = GetItem(hit);
      return item && !(item->flags & kItemNotOver) ? state | kStatePointerOver : state;
    }
    if (hit == press->hit) {
      const CMenu2Item* item = press->onCell ? GetItem(press->cell) : nullptr;
      if (press->hit.column == kHitNothing || (item && (item->flags & kItemNotOver))) return state;
      if (cursorLook) cursorLook->Reset();
      return state | kStatePointerOver;
    }
    // The pointer has left the part it pressed, so the cursor and scroll return to where the press
    // found them.
    SetCursor(press->cursor, false);
    ScrollTo(press->scroll[0], press->scroll[1]);
    return state | kStateHandledBefore;
  }
  // More than 4 pixels on either axis makes it a drag, exactly 4 does not. The mark stays for the
  // rest of the press, even if the pointer returns. The differences are taken in 64 bits so that
  // extreme coordinates cannot overflow.
  if (press && !press->dragged &&
      (std::llabs(std::int64_t{e.x} - press->press.x) > kDragDistance ||
       std::llabs(std::int64_t{e.y} - press->press.y) > kDragDistance))
    press->dragged = true;

  Input_ID id = e.id;
  bool mouse = false, from_buttons = false;
  const bool repeat = e.IsRepeat();
  if (id == kInputMouse1 || id == kInputMouse2) {
    const bool left = id == kInputMouse1;
    const bool anywhere = left ? decideAnywhere : cancelAnywhere;
    const Cell hit = HitTest(p, anywhere);
    if (e.flags & kEventPressed) {
      if (!repeat) {
        DropStalePress();
        // A fresh press on another part or with another button replaces the old record.
        if (press && (press->hit != hit || press->button != id)) press.reset();
      }
      if (repeat && hit.column > kHitThumb) return state;
      if (!press) {
        // A repeat without a record belongs to a press that began elsewhere or was dropped, so it
        // starts nothing.
        if (repeat) return state;
        RunStages();
        press = std::make_unique<SPressRecord>();
        press->onCell = hit.column >= 0;
        press->cell = press->onCell ? hit : Cell{-1, -1};
        press->press = p;
        press->hit = hit;
        press->button = id;
        // Saved after the stages have run, so that a later snap back returns to a settled cursor
        // and scroll.
        press->cursor = cursor;
        press->scroll[0] = snapped[0];
        press->scroll[1] = snapped[1];
        press->firstRepeat = ReadClock() + DIApplication::Instance().keyRepeatDelay;
      } else if (press->hit != hit || press->button != id) {
        // While the button is held away from the pressed part, repeats pause; they go on once the
        // pointer is back.
        return state;
      }
      if (!left) return state | 0x3;
      if (hit.column == kHitArrow) {
        // In the order of the arrow indices used for drawing: up, left, down, right.
        static constexpr Input_ID kArrowIds[4] = {kInputUp, kInputLeft, kInputDown, kInputRight};
        id = kArrowIds[std::clamp(hit.row, 0, 3)];
      } else if (hit.column == kHitAfterThumb) {
        id = hit.row == 0 ? kInputPageDown : kInputPageRight;
      } else if (hit.column == kHitBeforeThumb) {
        id = hit.row == 0 ? kInputPageUp : kInputPageLeft;
      } else {
        // A press on a cell or the thumb is only recorded; the click is judged on release and the
        // drag by pointer events.
        return state | 0x3;
      }
      mouse = true;
      from_buttons = true;
    } else {
      DropStalePress();
      bool click = false;
      if (press) {
        // Where a click counts anywhere, an undragged press is enough; the left button must also
        // be released over a cell or outside the menu.
        if (anywhere && !press->dragged && (!left || hit.column >= 0 || hit.column == kHitOutside)) click = true;
        if (press->button == id) {
          if (press->hit.column == kHitThumb) {
            EnsureVisible(cursor);
            // Otherwise a click needs press and release on the same cell, with the cursor still
            // there.
            click = false;
          } else if (!anywhere && hit.column >= 0 && hit == press->cell) {
            // A cursor bar over the whole row stands for the row: a click on any of its cells is one.
            const bool full_row = cursorLook && cursorLook->fullRow;
            const bool same = cursor.row == hit.row && (full_row || cursor.column == hit.column);
            if (same && GetItem(hit)) click = true;
          }
        }
        press.reset();
        forget_pointer();
      }
      if (!click) return state;
      // From here a click is treated like the matching key, and passes the same filter and hooks.
      id = left ? kInputDecide : kInputCancel;
      mouse = true;
      from_buttons = true;
    }
  }
  if ((e.id == kInputWheelUp || e.id == kInputWheelDown) && (e.flags & kEventPressed)) {
    mouse = true;
    from_buttons = true;
  }
  // Key releases end here; a click made from a button release goes on because of its flag.
  if (!(e.flags & kEventPressed) && !from_buttons) return state;
  if (repeat && (id < 1 || id > highestRepeat)) return state;
  if (repeat && id == kInputDecide) {
    const CMenu2Item* item = GetCursorItem();
    if (item && (item->flags & kItemNoRepeatDecide)) return state;
  }
  std::shared_ptr<CWidget> hold = weak_from_this().lock();
  bool skip_filter = false;
  if (!mouse) {
    const DIApplication& in = DIApplication::Instance();
    // The input is replaced by -1 unless one of the listed keys or the pad button is down. That
    // value skips the filter but still reaches the input hook, which may replace it; DispatchInput
    // ignores it.
    if (id == kInputDecide && decideNeedsKey && !AnyDown(in, {0x1C, 0x9C}, 0)) id = static_cast<Input_ID>(-1);
    if (id == kInputCancel && cancelNeedsKey && !AnyDown(in, {0x01, 0x0E, 0x39}, 1)) id = static_cast<Input_ID>(-1);
    skip_filter = id == -1;
  }
  if (!skip_filter) {
    Input_ID filtered = owner_ ? owner_->input_filter_hook(*this, id, repeat, mouse, false) : kInputNone;
    // An answer from the filter wins and also bypasses the mapping below, which turns sideways
    // input into vertical moves when there is at most one column.
    if (filtered != kInputNone) {
      id = filtered;
    } else if (ColumnCount() <= 1) {
      switch (id) {
        case kInputLeft:
        case kInputPageLeft:
          id = kInputPageUp;
          break;
        case kInputRight:
        case kInputPageRight:
          id = kInputPageDown;
          break;
        case kInputLeftKeep:
          id = kInputUpKeep;
          break;
        case kInputRightKeep:
          id = kInputDownKeep;
          break;
        case kInputFirstColumn:
          id = kInputTop;
          break;
        case kInputLastColumn:
          id = kInputBottom;
          break;
        default:
          break;
      }
    }
  }
  if (id == kInputWheelDown || id == kInputWheelUp) {
    const double t = ReadClock();
    const bool down = id == kInputWheelDown;
    const int last = MaxRowCount() - 1;
    // The sign of the stored time keeps the last direction: positive for down, negative for up.
    // With wrapping on, a steady roll halts at the last row and wraps only after a pause of more
    // than 0.3 or a change of direction. Notches at 10.0, 10.2 and 10.4 stay there, one at 10.8
    // wraps.
    const bool steps =
        down ? (!wrapVertical || cursor.row < last || lastWheelTime <= 0.0 || t - lastWheelTime > 0.3)
             : (!wrapVertical || cursor.row > 0 || lastWheelTime >= 0.0 || t - std::fabs(lastWheelTime) > 0.3);
    // Stored for a refused notch too, so continued rolling keeps extending the halt.
    lastWheelTime = down ? t : -t;
    if (!steps) return state | 0x3;
    id = down ? kInputDown : kInputUp;
    // The wheel now acts as a key step, so the pointer is warped along with the cursor.
    mouse = false;
  }
  // The input hook comes last and sees the id after all mapping; a nonzero answer replaces it.
  if (owner_)
    if (const Input_ID r = owner_->input_hook(*this, id, repeat, mouse, false); r != kInputNone) id = r;
  DispatchInput(id, repeat, mouse);
  return state | 0x3;
}

}  // namespace menu2
