// The grid menu's items, its lazy layout stages, scrolling, cursor placement and hit testing.
#include "menu2/grid/grid_menu.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/settings/main_settings.h"
#include "app/shell/pointer_glide.h"
#include "app/shell/screen_geometry.h"
#include "menu2/appearance/frame_images.h"
#include "menu2/font/make_font.h"
#include "menu2/grid/grid_menu_owner.h"
#include "menu2/scope/clip_scope.h"

namespace menu2 {

namespace {

// The nearest integer: 0.5 added with the sign of the value, then truncated.
float Nearest(float v) { return std::trunc(v + (v < 0 ? -0.5f : 0.5f)); }

// A target with a negative x means that no glide is running.
bool GlideUnderWay() {
  return sorvane::settings::MainSettingValues().GetInt("CursorAutoMove") != 0 && PointerGlideTarget.x >= 0.0;
}

}  // namespace

// The menu starts with one column, and SetColumnCount never goes below one, so column 0 exists
// throughout.
CMenu2::CMenu2(float x, float y, float w, float h, grid_menu_owner_t* owner)
    : CWidget(x, y), size{w, h}, owner_(owner) {
  CAdvancables::Add(this);
  columns_.emplace_back();
  frameLook = CStandardFrameAppearance::Make(w, h);
  cursorLook = CStandardCursorAppearance::Make();
  for (int i = 0; i < 2; ++i) bars[i] = CStandardScrollBarAppearance::Make(0.0f, i);
  for (int i = 0; i < 4; ++i) arrows[i] = CStandardButtonAppearance::Make(i);
}

// The owner's hook comes first, while the items are still there for it to read.
CMenu2::~CMenu2() {
  if (owner_) owner_->destroy_hook(*this);
  Clear();
  hover.Reset();
}

void CMenu2::Advance(double step) {
  cursorTime += step;
  if (owner_) owner_->advance_hook(*this, step);
}

// Being in front is part of what State reports, so the cursor stage has to run again.
void CMenu2::Refresh(bool in_front) {
  flags |= kStage3 | kDirtyAppearances;
  if (owner_) {
    // Keeps the menu alive if the hook drops the last outside reference. For a menu not owned by a
    // shared_ptr, lock() gives null instead of throwing.
    std::shared_ptr<CWidget> hold = weak_from_this().lock();
    owner_->refresh_hook(*this, in_front);
  }
}

void CMenu2::SetActive(bool on) {
  if (on != active) flags |= kStage3;
  active = on;
  if (owner_) {
    std::shared_ptr<CWidget> hold = weak_from_this().lock();
    owner_->active_hook(*this, on);
  }
}

// ---- Items ----

std::deque<CMenu2Item>& CMenu2::ColumnItems(int column) {
  return column < 0 ? defaults_ : columns_[static_cast<std::size_t>(column)].items;
}

// Column -1 holds the defaults, whose captions serve as row headers; indexes outside the range
// give null, where ColumnItems checks nothing.
const std::deque<CMenu2Item>* CMenu2::ColumnItemsIf(int column) const {
  if (column < -1 || column >= ColumnCount()) return nullptr;
  return column < 0 ? &defaults_ : &columns_[static_cast<std::size_t>(column)].items;
}

// The caller may change the list through the reference, so the layout is marked stale in advance.
// Changes made through a reference kept past the next RunStages are not noticed; call this again
// instead.
std::deque<CMenu2Item>& CMenu2::Items() {
  flags |= kStage1 | kStage2 | 0xC000000;
  return ColumnItems(currentColumn_);
}

std::deque<CMenu2Item>::iterator CMenu2::ItemsBegin() { return Items().begin(); }
std::deque<CMenu2Item>::iterator CMenu2::ItemsEnd() { return Items().end(); }
// An index past the end throws std::out_of_range, as deque::at does.
CMenu2Item& CMenu2::ItemAt(std::size_t n) { return Items().at(n); }

CMenu2::Column* CMenu2::ColumnAt(int n) {
  return n >= 0 && n < ColumnCount() ? &columns_[static_cast<std::size_t>(n)] : nullptr;
}

// The column count may have shrunk while the scope was open, in which case the saved column is not
// restored.
void CMenu2::GroupScope::Restore() {
  if (saved_ >= -1 && saved_ < menu_.ColumnCount()) menu_.currentColumn_ = saved_;
}

void CMenu2::ClearItems(std::deque<CMenu2Item>& items) { items.clear(); }

bool CMenu2::SelectColumn(int n) {
  if (n < -1 || n >= ColumnCount()) return false;
  currentColumn_ = n;
  return true;
}

// Marks flags because the caller may alter the item, but does not ask for a new layout. It runs no
// stages either, which lets UpdateCursor call it.
CMenu2Item* CMenu2::GetItem(const Cell& c) {
  const std::deque<CMenu2Item>* items = ColumnItemsIf(c.column);
  if (!items || c.row < 0 || c.row >= static_cast<int>(items->size())) return nullptr;
  flags |= 0xC000000;
  return &const_cast<std::deque<CMenu2Item>&>(*items)[static_cast<std::size_t>(c.row)];
}

// The stages run first, since they can move the cursor, for instance when rows have gone.
CMenu2Item* CMenu2::GetCursorItem() {
  RunStages();
  return GetItem(cursor);
}

Cell CMenu2::GetCursor() {
  RunStages();
  return cursor;
}

// The defaults count too, so row headers alone can make the grid taller than its longest column.
int CMenu2::MaxRowCount() const {
  std::size_t most = defaults_.size();
  for (const Column& c : columns_) most = std::max(most, c.items.size());
  return static_cast<int>(most);
}

// 0 is taken as 1. A count that would cut off the current column is refused: with column 2
// current, 3 is accepted and 2 is not. Shrinking destroys the items of the dropped columns.
bool CMenu2::SetColumnCount(int n) {
  if (n == 0) n = 1;
  if (n < 0 || (currentColumn_ >= 0 && currentColumn_ >= n)) return false;
  if (n != ColumnCount()) {
    columns_.resize(static_cast<std::size_t>(n));
    flags |= kStage1;
  }
  return true;
}

// The header itself may be passed in, and then nothing happens.
bool CMenu2::SetColumnHeader(const CMenu2Item& item, int n) {
  if (n < 0 || n >= ColumnCount()) return false;
  CMenu2Item& header = columns_[static_cast<std::size_t>(n)].header;
  if (&header != &item) {
    header = item;
    flags |= kStage1;
  }
  return true;
}

bool CMenu2::SetColumnHeaderMove(CMenu2Item&& item, int n) {
  if (n < 0 || n >= ColumnCount()) return false;
  CMenu2Item& header = columns_[static_cast<std::size_t>(n)].header;
  if (&header != &item) {
    header = std::move(item);
    flags |= kStage1;
  }
  return true;
}

bool CMenu2::HasColumnHeaders() const {
  for (const Column& c : columns_)
    if (!c.header.caption.empty()) return true;
  return false;
}

void CMenu2::SetCellSize(float w, float h) {
  if (cellConf[0] == w && cellConf[1] == h) return;
  cellConf[0] = w;
  cellConf[1] = h;
  flags |= 0x1000001;
}

void CMenu2::SetCellHeight(float h) {
  if (cellConf[1] == h && !std::isnan(cellConf[0])) return;
  cellConf[1] = h;
  flags |= 0x1000001;
}

void CMenu2::SetFont(int height, float outlineWeight) { font = MakeFont(height, 2, false, outlineWeight); }

// A null look is allowed and leaves the cursor without one. A new look takes over the cursor's
// size and cell here, because SetCursor passes the cell on only when the cursor moves.
void CMenu2::SetCursorAppearance(std::shared_ptr<CCursorAppearance> look) {
  if (look == cursorLook) return;
  cursorLook = std::move(look);
  flags |= 0xE000000;
  if (!cursorLook) return;
  cursorLook->SetSize(cursorSize[0], cursorSize[1]);
  if (cursorLook->cell[0] != cursor.column || cursorLook->cell[1] != cursor.row) {
    cursorLook->cell[0] = cursor.column;
    cursorLook->cell[1] = cursor.row;
    cursorLook->Reset();
  }
}

// Empties the defaults and every column but keeps the number of columns and the current one.
// Headers with neither caption nor flags are left as they are.
void CMenu2::Clear() {
  flags |= 0x7010001;
  hover.Reset();
  for (int c = -1; c < ColumnCount(); ++c) ClearItems(ColumnItems(c));
  widthCaptions.clear();
  SetRowsOutside(0, 0);
  for (Column& c : columns_) {
    if (c.header.caption.empty() && c.header.flags == 0) continue;
    c.header = CMenu2Item();
    flags |= kStage1;
  }
}

// Renumbers rows after a change at the front of the list: old row d becomes row 0, and the view
// stays on the same contents. With d = 10 and cells 24 high, cursor row 15 becomes 5 and a scroll
// of 480 becomes 240. A negative d makes room in front.
void CMenu2::ShiftRows(int d) {
  if (d == 0) return;
  // The cell height used below has to be current before rows are turned into pixels.
  RunStages();
  const float dy = static_cast<float>(d) * cell[1];
  cursor.row -= d;
  previousCursor.row -= d;
  scroll[1] -= dy;
  snapped[1] -= dy;
  // The cursor stands where it stood: its look follows the cell without starting again.
  if (cursorLook) cursorLook->cell[1] = cursor.row;
  // A press in progress remembers rows and offsets too; left alone, it would compare old numbers
  // with new ones.
  if (press) {
    press->cursor.row -= d;
    press->scroll[1] -= dy;
    if (press->onCell) press->cell.row -= d;
    // For targets other than cells the row field holds the index of an arrow or bar, which must
    // not shift.
    if (press->hit.column >= 0) press->hit.row -= d;
  }
  hover.Reset();
  flags |= kStage2 | kStage3 | kDirtyAppearances;
}

// Affects the scroll bars alone, so the appearances are marked and the layout is not.
void CMenu2::SetRowsOutside(std::int64_t before, std::int64_t after) {
  if (rowsOutside_[0] == before && rowsOutside_[1] == after) return;
  rowsOutside_[0] = before;
  rowsOutside_[1] = after;
  flags |= kDirtyAppearances;
}

// ---- Layout ----

const std::shared_ptr<D3DFont>& CMenu2::Font() {
  if (!font) font = MakeFont(20, 1, false, NAN);
  return font;
}

// 1.2 times the font's pixel height, rounded: 20 gives 24, which is also the fallback without a
// usable font.
float CMenu2::FontCellHeight() {
  Font();
  if (!font || !font->Shared()) return 24.0f;
  return std::trunc(static_cast<float>(std::abs(font->Shared()->PixelHeight())) * 1.2f + 0.5f);
}

// Brings the stale stages up to date in the order they depend on each other: sizes, then scroll
// position and visible area, then cursor. UpdateView may raise the cursor stage, so that one is
// tested last. The layout gets two tries at most, which rules out an endless loop.
void CMenu2::RunStages() {
  for (int i = 0; i < 2 && (flags & kStage1); ++i) UpdateLayout();
  if (flags & (kStage2 | kDirtyPosition)) UpdateView();
  if (flags & kStage3) UpdateCursor();
}

// Works out cell, header, view and content sizes from the configured values, with unset ones
// derived. Further stages are marked only if a result differs from the last one.
void CMenu2::UpdateLayout() {
  flags &= ~kStage1;
  bool changed = false;
  auto store = [&changed](float& field, float v) {
    if (field != v) changed = true;
    field = v;
  };
  const int g0 = ColumnCount(), g1 = MaxRowCount();
  if (grid[0] != g0 || grid[1] != g1) changed = true;
  grid[0] = g0;
  grid[1] = g1;
  const float W = size[0], H = size[1];
  float cellW, rowHeaderW, remainingW;
  if (headerConf[0] > 0 && !IsAuto(headerConf[0])) {
    rowHeaderW = headerConf[0];
    remainingW = std::max(0.0f, W - rowHeaderW);
    cellW = cellConf[0] > 0 ? cellConf[0] : std::max(1.0f, remainingW / std::max(1, grid[0]));
  } else {
    // Without a configured width the row headers take one more cell. A width of 400 with three
    // columns and captions among the defaults gives cells of 400 / 4 = 100, a header of 100 and
    // 300 for the view.
    bool has_rows = false;
    for (const CMenu2Item& i : defaults_) has_rows |= !i.caption.empty();
    const int h = has_rows ? 1 : 0;
    cellW = cellConf[0] > 0 ? cellConf[0] : std::max(1.0f, W / std::max(1, grid[0] + h));
    rowHeaderW = static_cast<float>(h) * cellW;
    remainingW = std::max(0.0f, W - rowHeaderW);
  }
  const float cellH = cellConf[1] > 0 && !IsAuto(cellConf[1]) ? cellConf[1] : FontCellHeight();
  const float columnHeaderH =
      headerConf[1] > 0 && !IsAuto(headerConf[1]) ? headerConf[1] : (HasColumnHeaders() ? cellH : 0.0f);
  const float remainingH = std::max(0.0f, H - columnHeaderH);
  store(view[0], remainingW);
  store(view[1], remainingH);
  store(cell[0], cellW);
  store(cell[1], cellH);
  store(rowHeaderWidth, rowHeaderW);
  store(columnHeaderHeight, columnHeaderH);
  // The content is never smaller than the view, so the scroll range content - view cannot be
  // negative.
  store(content[0], std::max(view[0], static_cast<float>(std::max(1, grid[0])) * cellW));
  store(content[1], std::max(view[1], static_cast<float>(std::max(1, grid[1])) * cellH));
  // An overflow of less than one pixel, such as a content of 300.5 in a view of 300, does not make
  // the menu scrollable.
  const bool h_ok = std::trunc(content[0] - view[0]) > 0, v_ok = std::trunc(content[1] - view[1]) > 0;
  if (h_ok != canScrollH || v_ok != canScrollV) changed = true;
  canScrollH = h_ok;
  canScrollV = v_ok;
  flags |= kDirtyCursorSize;
  if (changed) flags |= 0x6000F30;
}

// Clamps the scroll offset to the current sizes and derives the first visible cell, its place on
// the screen and the clip rectangles.
void CMenu2::UpdateView() {
  if (flags & kDirtyPosition) flags |= kDirtyAppearances;
  flags &= ~(kStage2 | kDirtyPosition);
  ScrollTo(scroll[0], scroll[1]);
  // Cleared again because ScrollTo may raise flags, directly or through the owner's hook, and the
  // rest of this method does that work anyway.
  flags &= ~(kStage2 | kDirtyPosition);
  // Takes the cell whose edge is nearest to the view's, not necessarily the topmost one showing.
  // With cells of 24, an offset of 30 gives row 1 and an origin 6 above the cell area; an offset
  // of 48 gives row 2 exactly at its top.
  const Cell first{std::min(static_cast<int>(std::trunc(snapped[0] / cell[0] + 0.5f)), grid[0]),
                   std::min(static_cast<int>(std::trunc(snapped[1] / cell[1] + 0.5f)), grid[1])};
  const float x = position[0], y = position[1];
  // size - view is the room taken by the headers, so the origin is where the first visible cell's
  // corner is drawn.
  const float o0 = x + (size[0] - view[0]) - snapped[0] + static_cast<float>(first.column) * cell[0];
  const float o1 = y + (size[1] - view[1]) - snapped[1] + static_cast<float>(first.row) * cell[1];
  const bool moved = first != firstVisible || o0 != origin[0] || o1 != origin[1];
  firstVisible = first;
  origin[0] = o0;
  origin[1] = o1;
  rightEdge = x + rowHeaderWidth + view[0] - 1;
  bottomEdge = y + columnHeaderHeight + view[1] - 1;
  cellArea = SFloatRect{x + rowHeaderWidth, y + columnHeaderHeight, x + size[0], y + size[1]};
  // Clip rectangles lie within the client area: a menu partly off the screen clips to its visible part.
  auto r = [](float l, float t, float rr, float b) {
    return ClampClipRect(RECT{static_cast<LONG>(l), static_cast<LONG>(t), static_cast<LONG>(rr), static_cast<LONG>(b)},
                         ScreenWidth, ScreenHeight);
  };
  clipCells = r(cellArea.left, cellArea.top, cellArea.right, cellArea.bottom);
  clipRowHeaders = r(x, cellArea.top, cellArea.left, y + size[1]);
  clipColumnHeaders = r(cellArea.left, y, x + size[0], cellArea.top);
  if (moved) flags |= kStage3;
}

// 0 is in front and active, 1 in front but inactive, 2 not in front; being behind outweighs the
// active flag.
int CMenu2::State() const {
  const bool front = CWidgets::Root().IsFront(this);
  return !front ? 2 : active ? 0 : 1;
}

// Settles the cursor after a change of layout, view or state. SetCursor with the present cell
// clamps it into the grid and moves it off an unselectable item.
void CMenu2::UpdateCursor() {
  SetCursor(cursor, false);
  // Cleared after SetCursor, which raises this flag whenever the cursor moves.
  flags &= ~kStage3;
  // The place is counted from the first visible cell, whose corner is the origin. A new place
  // starts cursorTime again at 0.
  const float tx = static_cast<float>(cursor.column - firstVisible.column) * cell[0] + origin[0];
  const float ty = static_cast<float>(cursor.row - firstVisible.row) * cell[1] + origin[1];
  if (tx != cursorTarget[0] || ty != cursorTarget[1]) {
    cursorTarget[0] = tx;
    cursorTarget[1] = ty;
    cursorTime = 0.0;
  }
  const CMenu2Item* item = GetItem(cursor);
  // The cursor stays on a dimmed item but is not shown there.
  cursorVisible = showCursor && !(item && (item->flags & kItemDimmed));
  if (!cursorLook) return;
  const int state = State();
  const bool dimmed = state != 0;
  if (cursorLook->dimmed != dimmed) {
    cursorLook->dimmed = dimmed;
    cursorLook->Reset();
  }
  if (cursorLook->state != state) {
    cursorLook->state = state;
    cursorLook->Reset();
  }
  cursorLook->Reset();
}

// Cells without an item count as selectable.
bool CMenu2::Unselectable(const Cell& c) const {
  const std::deque<CMenu2Item>* items = ColumnItemsIf(c.column);
  return items && c.row >= 0 && c.row < static_cast<int>(items->size()) &&
         ((*items)[static_cast<std::size_t>(c.row)].flags & kItemUnselectable);
}

// Moves the cursor to a cell, clamped to the grid, passing over unselectable items. Returns false
// if the cursor ends up where it was or no cell is left to stand on. It brings layout and view up
// to date but not the cursor stage, which calls this method itself.
bool CMenu2::SetCursor(Cell c, bool ensure) {
  for (int i = 0; i < 2 && (flags & kStage1); ++i) UpdateLayout();
  if (flags & (kStage2 | kDirtyPosition)) UpdateView();
  c.column = std::clamp(c.column, 0, std::max(1, grid[0]) - 1);
  c.row = std::clamp(c.row, 0, std::max(1, grid[1]) - 1);
  if (Unselectable(c)) {
    // The search runs along the row only for a purely sideways move; in all other cases it goes
    // along the column. It continues in the direction of the move, or forwards when there is none.
    const bool horizontal = c.row == cursor.row && c.column != cursor.column;
    const int axis_size = horizontal ? grid[0] : grid[1];
    int step = (horizontal ? c.column - cursor.column : c.row - cursor.row) < 0 ? -1 : 1;
    int reversals = 0;
    Cell at = c;
    for (;;) {
      int& v = horizontal ? at.column : at.row;
      v += step;
      // At an edge the search turns round once; a second edge ends it without moving. With rows 0
      // to 4, the cursor on 2 and an unselectable row 4 as target, v reaches 5, the step becomes
      // -1 and v goes to 3, which is taken.
      if (v < 0 || v >= axis_size) {
        if (++reversals == 2) return false;
        step = -step;
        v += 2 * step;
        if (v < 0 || v >= axis_size) return false;
      }
      const std::deque<CMenu2Item>* items = ColumnItemsIf(at.column);
      // A cell beyond the end of a short column has no item and ends the search as well.
      if (!items || at.row >= static_cast<int>(items->size()) || !Unselectable(at)) break;
    }
    c = at;
  }
  if (c == cursor) return false;
  flags |= kStage3;
  // The new cell is stored before the hook runs, so the owner sees the finished move.
  previousCursor = cursor;
  cursor = c;
  if (cursorLook && (cursorLook->cell[0] != c.column || cursorLook->cell[1] != c.row)) {
    cursorLook->cell[0] = c.column;
    cursorLook->cell[1] = c.row;
    cursorLook->Reset();
  }
  if (owner_) {
    std::shared_ptr<CWidget> hold = weak_from_this().lock();
    owner_->cursor_hook(*this, cursor);
  }
  // Uses the member and not c, since the hook may have moved the cursor on.
  if (ensure) EnsureVisible(cursor);
  return true;
}

// Clamps the offset and returns whether it changed. It may run the layout but not UpdateView,
// which calls this method. An axis that cannot scroll is held at 0.
bool CMenu2::ScrollTo(float x, float y) {
  for (int i = 0; i < 2 && (flags & kStage1); ++i) UpdateLayout();
  x = canScrollH ? std::max(0.0f, std::min(x, content[0] - view[0])) : 0.0f;
  y = canScrollV ? std::max(0.0f, std::min(y, content[1] - view[1])) : 0.0f;
  if (x == scroll[0] && y == scroll[1]) return false;
  scroll[0] = x;
  scroll[1] = y;
  SnapScroll();
  return true;
}

// scroll keeps the exact offset and snapped the one used for placing cells, so small steps add up
// even when the view moves by whole cells. For an offset of 40 and cells of 24, snapping gives 48;
// without it 40 is just rounded to a pixel.
void CMenu2::SnapScroll() {
  const float sx = snapH && cell[0] > 0 ? Nearest(scroll[0] / cell[0]) * cell[0] : Nearest(scroll[0]);
  const float sy = snapV && cell[1] > 0 ? Nearest(scroll[1] / cell[1]) * cell[1] : Nearest(scroll[1]);
  if (sx != snapped[0] || sy != snapped[1]) {
    snapped[0] = sx;
    snapped[1] = sy;
    flags |= 0x6000F30;
    CWidgets::Root().pointerPoke = true;
  }
  // The hook is called even if the snapped offset stayed the same, as the exact one has changed.
  if (owner_) {
    std::shared_ptr<CWidget> hold = weak_from_this().lock();
    owner_->scroll_hook(*this, scroll, snapped);
  }
}

// Points at the menu's own array, so later layouts change the values behind it.
const float* CMenu2::CellSize() {
  RunStages();
  return cell;
}

// Neither clipped nor checked against the grid: a cell outside the view gets the place it would
// have there.
SFloatRect CMenu2::GetCellRect(const Cell& c) {
  RunStages();
  const float left = position[0] + (size[0] - view[0]) - snapped[0] + static_cast<float>(c.column) * cell[0];
  const float top = position[1] + (size[1] - view[1]) - snapped[1] + static_cast<float>(c.row) * cell[1];
  return SFloatRect{left, top, left + cell[0], top + cell[1]};
}

// Returns false if no part of the cell shows; the rectangle is then empty or inverted and not fit
// for drawing.
bool CMenu2::GetCellRectClipped(const Cell& c, SFloatRect* clipped) {
  const SFloatRect r = GetCellRect(c);
  *clipped = SFloatRect{std::max(r.left, cellArea.left), std::max(r.top, cellArea.top),
                        std::min(r.right, cellArea.right), std::min(r.bottom, cellArea.bottom)};
  return clipped->left < clipped->right && clipped->top < clipped->bottom;
}

// Scrolls by the least amount that shows the cell, with one pixel of tolerance against rounding. A
// cell whose bottom is at 340 in an area ending at 300 adds 40 to the offset. For a cell larger
// than the view, the left and top edges are looked at first.
void CMenu2::EnsureVisible(const Cell& c) {
  const SFloatRect r = GetCellRect(c);
  float x = scroll[0], y = scroll[1];
  if (r.left + 1 < cellArea.left)
    x -= cellArea.left - r.left;
  else if (r.right - 1 > cellArea.right)
    x += r.right - cellArea.right;
  if (r.top + 1 < cellArea.top)
    y -= cellArea.top - r.top;
  else if (r.bottom - 1 > cellArea.bottom)
    y += r.bottom - cellArea.bottom;
  ScrollTo(x, y);
}

// Keeps the cell at least the given fraction of the view away from the edges, as far as the scroll
// range allows. With a view of 240 and a fraction of 0.25 the margin is 60; a cell 24 below the
// top is too close and ends up about 120 below it.
bool CMenu2::ScrollWithMargin(const Cell& c, float fraction) {
  const float before[2] = {scroll[0], scroll[1]};
  EnsureVisible(c);
  for (int axis = 0; axis < 2; ++axis) {
    // Read anew for each axis, because the pass before may have scrolled.
    const SFloatRect r = GetCellRect(c);
    const float margin = view[axis] * fraction;
    const float near_gap = axis == 0 ? r.left - cellArea.left : r.top - cellArea.top;
    const float far_gap = axis == 0 ? cellArea.right - r.right : cellArea.bottom - r.bottom;
    const bool near_edge = near_gap < margin, far_edge = far_gap < margin;
    if (!near_edge && !far_edge) continue;
    // Scroll to the opposite extreme, bring the cell in (it now sits at the edge it approached),
    // then move half a view towards the far side, in whole cells.
    float target[2] = {scroll[0], scroll[1]};
    // content lies beyond the largest offset, and ScrollTo clamps it to the end.
    target[axis] = near_edge ? content[axis] : 0.0f;
    ScrollTo(target[0], target[1]);
    EnsureVisible(c);
    const float cells = cell[axis] > 0 ? Nearest(view[axis] * 0.5f / cell[axis]) * cell[axis] : view[axis] * 0.5f;
    target[0] = scroll[0];
    target[1] = scroll[1];
    target[axis] += near_edge ? -cells : cells;
    ScrollTo(target[0], target[1]);
    // Snapping and clamping may have pushed the cell partly out again.
    EnsureVisible(c);
  }
  return scroll[0] != before[0] || scroll[1] != before[1];
}

// Skips the cursor stage, so asking for the offset does not settle the cursor.
const float* CMenu2::ScrollOffset() {
  for (int i = 0; i < 2 && (flags & kStage1); ++i) UpdateLayout();
  if (flags & (kStage2 | kDirtyPosition)) UpdateView();
  return scroll;
}

bool CMenu2::ScrollCursorWithMargin(float fraction) {
  RunStages();
  return ScrollWithMargin(cursor, fraction);
}

// Made with make_shared so that weak_from_this works and the hooks can hold the menu.
std::shared_ptr<CMenu2> MakeMenu(grid_menu_owner_t* owner) {
  return std::make_shared<CMenu2>(FLT_MIN, FLT_MIN, FLT_MIN, FLT_MIN, owner);
}

// A configured page size wins on each axis separately. Otherwise it is the number of whole cells
// in the view, at least 1: a view of 250 with cells of 24 gives 10.
GridT<int, int> CMenu2::PageSize() {
  RunStages();
  if (pageConf[0] > 0 && pageConf[1] > 0) return {pageConf[0], pageConf[1]};
  GridT<int, int> p{};
  for (int axis = 0; axis < 2; ++axis) {
    int& v = axis == 0 ? p.column : p.row;
    v = pageConf[axis] > 0 ? pageConf[axis]
        : cell[axis] > 0   ? std::max(1, static_cast<int>(view[axis] / cell[axis]))
                           : 1;
  }
  return p;
}

// Tells what lies under a point. A cell comes back as its own address; for arrows and scroll bars
// the column names the kind of target and the row its index. Cells are tried first, then arrows,
// then bars, so an arrow drawn over a cell loses to it.
Cell CMenu2::HitTest(POINT p, bool outsideCounts) {
  // While the pointer is being moved by the program, it hits nothing.
  if (GlideUnderWay()) {
    CWidgets::Root().pointerPoke = true;
    return Cell{-1, 0};
  }
  RunStages();
  const auto x = static_cast<float>(p.x), y = static_cast<float>(p.y);
  if (x >= cellArea.left && x < cellArea.right && y >= cellArea.top && y < cellArea.bottom && cell[0] > 0 &&
      cell[1] > 0) {
    const Cell c{firstVisible.column + static_cast<int>((x - origin[0]) / cell[0]),
                 firstVisible.row + static_cast<int>((y - origin[1]) / cell[1])};
    // The owner can refuse a cell, and the search then goes on with arrows and bars.
    if (c.column < grid[0] && c.row < grid[1] && (!owner_ || owner_->cell_filter_hook(*this, c, GetCellRect(c), p)))
      return c;
  }
  // The places and visibility of arrows and bars may be stale up to this point.
  UpdateAppearances();
  for (int i = 0; i < 4; ++i)
    if (arrowShown[i] && arrows[i] && arrows[i]->HitTest(p, arrowPlace[i])) return Cell{kHitArrow, i};
  for (int i = 0; i < 2; ++i) {
    if (!barShown[i] || !bars[i]) continue;
    if (bars[i]->HitThumb(p, barPlace[i])) return Cell{kHitThumb, i};
    if (bars[i]->HitAfterThumb(p, barPlace[i])) return Cell{kHitAfterThumb, i};
    if (bars[i]->HitBeforeThumb(p, barPlace[i])) return Cell{kHitBeforeThumb, i};
  }
  return Cell{outsideCounts ? kHitOutside : kHitNothing, 0};
}

// Replaces the automatic values by measured ones. The order matters: the size includes the
// headers, and the centred position needs the size. Each result overwrites its marker, so later
// calls do not follow changed captions.
void CMenu2::AutoSize() {
  const bool any_auto = IsAuto(headerConf[0]) || IsAuto(headerConf[1]) || IsAuto(size[0]) || IsAuto(size[1]) ||
                        IsAuto(position[0]) || IsAuto(position[1]);
  if (!any_auto) return;
  Font();
  auto width = [this](const std::string& s) {
    if (!font || s.empty()) return 0.0f;
    return font->GetTextSize(s.data(), s.data() + s.size()).x;
  };
  const float font_h = font && font->Shared() ? static_cast<float>(std::abs(font->Shared()->PixelHeight())) : 20.0f;
  if (IsAuto(headerConf[0])) {
    float widest = 0;
    for (const CMenu2Item& i : defaults_) widest = std::max(widest, width(i.caption));
    headerConf[0] = widest;
    flags |= 0x1000001;
  }
  if (IsAuto(headerConf[1])) {
    headerConf[1] = HasColumnHeaders() ? std::trunc(font_h * 1.2f + 0.5f) : 0.0f;
    flags |= 0x1000001;
  }
  if (IsAuto(size[0])) {
    float widest = 0;
    for (const Column& c : columns_) {
      widest = std::max(widest, width(c.header.caption));
      for (const CMenu2Item& i : c.items) widest = std::max(widest, width(i.caption));
    }
    // Captions that are to widen the menu without being items of it.
    for (const std::string& caption : widthCaptions) widest = std::max(widest, width(caption));
    // Adding 0.9 and truncating rounds up, except for a fraction below 0.1: 151.3 becomes 152.
    size[0] = std::trunc(widest + headerConf[0] + 0.9f);
    flags |= 0x1000001;
  }
  if (IsAuto(size[1])) {
    const float r = std::trunc(font_h * 1.2f + 0.5f);
    std::size_t most = defaults_.size();
    for (const Column& c : columns_) most = std::max(most, c.items.size());
    // Every row counts as the rounded 1.2 font height: ten rows at font height 20 without headers
    // make 240.
    size[1] = std::trunc(headerConf[1] + static_cast<float>(most) * r + 0.9f);
    flags |= 0x1000001;
  }
  if (IsAuto(position[0]) || IsAuto(position[1])) {
    // Centres on the screen: a width of 200 on a screen of 640 gives 220.
    if (IsAuto(position[0])) position[0] = std::trunc((static_cast<float>(ScreenWidth) - size[0]) * 0.5f + 0.5f);
    if (IsAuto(position[1])) position[1] = std::trunc((static_cast<float>(ScreenHeight) - size[1]) * 0.5f + 0.5f);
    flags |= kDirtyPosition;
  }
}

// Places the frame, scroll bars and arrows for drawing and hit testing, after the layout stages.
// The frame is first because its scale applies to the offsets of all the others.
void CMenu2::UpdateAppearances() {
  RunStages();
  if (flags & kDirtyFrame) {
    flags &= ~kDirtyFrame;
    float scale = 1.0f;
    if (showFrame && frameLook) {
      frameLook->SetSize(size[0], size[1]);
      framePlace.x = Round(position[0]);
      framePlace.y = Round(position[1]);
      scale = frameLook->scale;
    }
    // A new scale marks the appearances, and the part below handles them in the same call.
    if (scale != frameScale) flags |= kDirtyAppearances;
    frameScale = scale;
  }
  if (!(flags & kDirtyAppearances)) return;
  bool has_rows = false;
  // Only items in the columns count; the defaults alone bring up no vertical bar.
  for (const Column& c : columns_) has_rows |= !c.items.empty();
  has_rows = has_rows && view[1] > 0;
  const bool sideways = view[0] > 0 && (has_rows || ColumnCount() >= 2);
  barShown[0] = showScrollBars && has_rows && canScrollV;
  barShown[1] = showScrollBars && sideways && canScrollH;
  const bool front = CWidgets::Root().IsFront(this);
  const bool arrows_on = front && showArrows;
  // An arrow shows if at least one pixel is hidden on its side.
  bool up = arrows_on && canScrollV && has_rows && snapped[1] >= 1;
  bool down = arrows_on && content[1] - view[1] - snapped[1] >= 1;
  bool left = arrows_on && sideways && canScrollH && snapped[0] >= 1;
  bool right = arrows_on && content[0] - view[0] - snapped[0] >= 1;
  // In a wrapping menu both directions lead somewhere, so one arrow brings its opposite along.
  if (wrapVertical && (up || down)) up = down = true;
  if (wrapHorizontal && (left || right)) left = right = true;
  arrowShown[0] = up;
  arrowShown[1] = left;
  arrowShown[2] = down;
  arrowShown[3] = right;
  const main_frame_data_t& w = MainFrameData();
  const float s = frameScale;
  const float x = position[0], y = position[1];
  for (int i = 0; i < 2; ++i) {
    if (!bars[i]) continue;
    const int axis = i == 0 ? 1 : 0;  // bar 0 is the vertical one
    // The rows the owner does not hold count as standing before and after the items, so that the
    // thumb shows the view's place in the whole list (without them: the items' own values).
    const double before = axis == 1 ? static_cast<double>(rowsOutside_[0]) * cell[1] : 0.0;
    const double after = axis == 1 ? static_cast<double>(rowsOutside_[1]) * cell[1] : 0.0;
    // With 100 rows before, 50 after, ten held rows of 24 and a view of 120, the whole is 3840. At
    // offset 0 the view stands at 2400 of a range of 3720, which gives the value 645 and a page of
    // 0.03.
    const auto whole = static_cast<float>(content[axis] + before + after);
    const auto at = static_cast<float>(snapped[axis] + before);
    const float range = whole - view[axis];
    bars[i]->SetRange();
    bars[i]->SetValue(range > 0 ? static_cast<int>(at * 1000.0f / range) : 0);
    bars[i]->SetPage(whole > 0 ? view[axis] / whole : 1.0f);
  }
  if (bars[0]) {
    bars[0]->length = size[1];
    // A bar on the left is the right one mirrored about the menu's middle, its offset too.
    const float dx = static_cast<float>(w[6]) * s;
    barPlace[0].x = Round(barOnLeft ? x - dx : x + size[0] + dx);
    barPlace[0].y = Round(y + static_cast<float>(w[7]) * s);
    barPlace[0].scale = s;
  }
  if (bars[1]) {
    bars[1]->length = size[0];
    const float by = barOnTop ? y : y + size[1];
    barPlace[1].x = Round(x + static_cast<float>(w[7]) * s);
    barPlace[1].y = Round(by + static_cast<float>(w[6]) * s);
    barPlace[1].scale = s;
  }
  // The middles of the top, left, bottom and right edges, in the order of arrowShown.
  const float at[4][2] = {{x + size[0] * 0.5f, y},
                          {x, y + size[1] * 0.5f},
                          {x + size[0] * 0.5f, y + size[1]},
                          {x + size[0], y + size[1] * 0.5f}};
  // Each entry is the index of an arrow's x offset in the frame data; its y offset follows
  // directly.
  const int word[4] = {8, 12, 10, 14};
  for (int i = 0; i < 4; ++i) {
    arrowPlace[i].x = Round(at[i][0] + static_cast<float>(w[static_cast<std::size_t>(word[i])]) * s);
    arrowPlace[i].y = Round(at[i][1] + static_cast<float>(w[static_cast<std::size_t>(word[i]) + 1]) * s);
    arrowPlace[i].scale = s;
  }
  // Cleared at the end, so a flag raised by the frame part above is used up as well.
  flags &= ~kDirtyAppearances;
}

}  // namespace menu2
