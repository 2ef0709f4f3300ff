// The grid menu's drawing (frame, bars, arrows, cursor, cells and headers), its pointer warp and
// the default item drawer.
#include <algorithm>
#include <cmath>

#include "app/settings/main_settings.h"
#include "app/shell/pointer_glide.h"
#include "device/input/cursor_controller.h"
#include "menu2/grid/grid_menu.h"
#include "menu2/grid/grid_menu_owner.h"
#include "menu2/scope/clip_scope.h"
#include "menu2/scope/draw_state_scope.h"

namespace menu2 {

namespace {

// Draws a grid menu, moves the pointer onto its cursor cell and supplies the default item look. A
// drawing pass first brings layout and looks up to date and lets the owner veto it, then paints
// back to front: frame, bars, arrows, cursor bar, cells, row headers and column headers. A
// frame-only pass leaves out everything from the cursor bar on, except the owner's closing hook.
// Render states changed on the way are saved first and put back, so whatever draws next finds them
// as they were.
bool CursorAutoMove() { return sorvane::settings::MainSettingValues().GetInt("CursorAutoMove") != 0; }

IDirect3DDevice9* Device() { return sorvane::graphic::current_device(); }

void SetState(D3DRENDERSTATETYPE s, DWORD v) {
  if (IDirect3DDevice9* d = Device()) d->SetRenderState(s, v);
}

// Gives 0 without a device; SetState then does nothing either, so a save and restore pair stays
// harmless.
DWORD GetState(D3DRENDERSTATETYPE s) {
  DWORD v = 0;
  if (IDirect3DDevice9* d = Device()) d->GetRenderState(s, &v);
  return v;
}

}  // namespace

// With neither a request nor the automatic setting the pointer stays put, and the result is still
// true.
bool CMenu2::WarpMouse(bool force, bool wanted) {
  if (!wanted && !CursorAutoMove()) return true;
  AutoSize();
  SFloatRect r;
  // A cell with no clipped rectangle falls back to its full one, which is then cut to the cell
  // area. If nothing is left of it on an axis, the first cell position of the area stands in, so
  // the pointer still lands inside the menu.
  if (!GetCellRectClipped(cursor, &r)) r = GetCellRect(cursor);
  r.left = std::max(r.left, cellArea.left);
  r.right = std::min(r.right, cellArea.right);
  r.top = std::max(r.top, cellArea.top);
  r.bottom = std::min(r.bottom, cellArea.bottom);
  if (r.left >= r.right) {
    r.left = cellArea.left;
    r.right = std::min(cellArea.left + cell[0], cellArea.right);
  }
  if (r.top >= r.bottom) {
    r.top = cellArea.top;
    r.bottom = std::min(cellArea.top + cell[1], cellArea.bottom);
  }
  const float mx = (r.left + r.right) * 0.5f, my = (r.top + r.bottom) * 0.5f;
  // Aims near the lower right corner, so the pointer hides little of the text. A cell spanning 100
  // to 200 across and 40 to 60 down gives x = max(150, 194) = 194 and y = min(59, max(50, 57)) =
  // 57. In a cell under 12 wide the middle wins.
  const int x = static_cast<int>(std::max(mx, r.right - 6));
  const int y =
      std::min(static_cast<int>(r.bottom - 1), std::max(static_cast<int>(my), static_cast<int>(r.bottom - 3)));
  // A forced warp jumps at once, as does a requested one while automatic movement is off;
  // otherwise the point is only handed to the glide as its new target.
  if (force || (wanted && !CursorAutoMove())) {
    CursorController::Instance().WarpPointer(x, y);
  } else {
    PointerGlideTarget.x = x;
    PointerGlideTarget.y = y;
    PointerGlideTarget.start = -1.0;
  }
  hover.Reset();
  return true;
}

void CMenu2::Draw(bool frameOnly) {
  if (owner_) {
    AutoSize();
    UpdateAppearances();
    texture_scope_t keep;
    // A veto leaves before any render state is touched, so nothing needs restoring; the owner's
    // closing hook is skipped too.
    if (!owner_->draw_before_hook(*this, frameOnly)) return;
  }
  AutoSize();
  UpdateAppearances();
  // The raised reference value serves the frame, bars and arrows only. It goes back before the
  // cells, which set their own.
  const DWORD alpha_ref = GetState(D3DRS_ALPHAREF);
  SetState(D3DRS_ALPHAREF, 0x80);
  if (showFrame && frameLook) {
    // The mask pass draws the frame's shape only: the screen behind is blurred once, in the colour
    // pass.
    frameLook->noBackdrop = frameOnly;
    if (frameLook->changed) {
      frameLook->Update();
      frameLook->changed = false;
    }
    frameLook->Draw(framePlace);
  }
  if (showScrollBars || showArrows) {
    // At scale 1 texels match pixels and point sampling keeps edges sharp; any other scale needs
    // linear filtering to look smooth.
    sorvane::graphic::filter_scope_t filter(frameScale == 1.0f ? D3DTEXF_POINT : D3DTEXF_LINEAR);
    for (int i = 0; i < 2; ++i)
      if (barShown[i] && bars[i]) {
        if (bars[i]->changed) bars[i]->Update();
        bars[i]->Draw(barPlace[i]);
      }
    static constexpr int kOrder[4] = {1, 3, 0, 2};  // left, right, up, down
    for (int i : kOrder)
      if (arrowShown[i] && arrows[i]) arrows[i]->Draw(arrowPlace[i]);
  }
  SetState(D3DRS_ALPHAREF, alpha_ref);
  if (!frameOnly) {
    texture_scope_t keep;
    clip_scope_t clip;
    clip.SetClip(clipCells);
    const int state = State();
    // Skips a cursor scrolled off above or to the left (before the first visible cell) or starting
    // at or beyond the right or bottom edge.
    if (cursorVisible && cursorLook && cursor.column >= firstVisible.column && cursor.row >= firstVisible.row &&
        cursorTarget[0] < rightEdge && cursorTarget[1] < bottomEdge) {
      // The bar is resized here, on demand, ahead of the check for a changed look below. A
      // full-row bar spans from the origin to the right edge whatever the cell width: origin 20
      // and edge 320 give 300.
      if (flags & kDirtyCursorSize) {
        flags &= ~kDirtyCursorSize;
        cursorSize[0] = cursorLook->fullRow ? rightEdge - origin[0] : cell[0];
        cursorSize[1] = cell[1];
        cursorLook->SetSize(cursorSize[0], cursorSize[1]);
      }
      if (cursorLook->changed) cursorLook->Update();
      ::menu2::SDrawParam at;
      at.x = cursorLook->fullRow ? origin[0] : cursorTarget[0];
      at.y = cursorTarget[1];
      cursorLook->Draw(at);
    }
    // Items through the owner's item drawer, else the default one.
    auto draw_item = [this](const SDrawParam& param) {
      if (owner_)
        owner_->item_draw_hook(*this, param);
      else
        DefaultItemDraw(*this, param);
    };
    // Cells and headers draw without writing depth and drop pixels whose alpha is 0. All four
    // states are read first because they are restored one by one after the headers.
    const DWORD z = GetState(D3DRS_ZWRITEENABLE), test = GetState(D3DRS_ALPHATESTENABLE),
                func = GetState(D3DRS_ALPHAFUNC), ref = GetState(D3DRS_ALPHAREF);
    SetState(D3DRS_ZWRITEENABLE, FALSE);
    SetState(D3DRS_ALPHATESTENABLE, TRUE);
    SetState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    SetState(D3DRS_ALPHAREF, 0);
    for (int c = firstVisible.column; c < ColumnCount(); ++c) {
      // Positions count from the first visible column: with origin 10, width 80 and first column
      // 2, column 4 starts at 170. They only grow, so the first one past the edge ends the loop.
      const float left = origin[0] + static_cast<float>(c - firstVisible.column) * cell[0];
      if (left >= rightEdge) break;
      const std::deque<CMenu2Item>& items = ColumnItems(c);
      // The bound is this column's own item count, as columns may differ in length.
      for (int r = firstVisible.row; r < static_cast<int>(items.size()); ++r) {
        const float top = origin[1] + static_cast<float>(r - firstVisible.row) * cell[1];
        if (top >= bottomEdge) break;
        draw_item(SDrawParam{&items[static_cast<std::size_t>(r)], c, r, {left, top, cell[0], cell[1]}, state});
      }
    }
    // Row headers keep a fixed x and follow the rows vertically only. They lie outside the cells'
    // clip, hence the change of clip, and column -1 tells the drawer that the item is a row
    // header.
    if (rowHeaderWidth != 0 && cell[0] > 0 && firstVisible.row < static_cast<int>(defaults_.size())) {
      clip.ChangeClip(clipRowHeaders);
      for (int r = firstVisible.row; r < static_cast<int>(defaults_.size()); ++r) {
        const float top = origin[1] + static_cast<float>(r - firstVisible.row) * cell[1];
        if (top >= bottomEdge) break;
        draw_item(SDrawParam{
            &defaults_[static_cast<std::size_t>(r)], -1, r, {position[0], top, rowHeaderWidth, cell[1]}, state});
      }
    }
    // The counterpart for columns: fixed y, sideways scrolling, and row -1 as the mark of a column
    // header.
    if (columnHeaderHeight != 0 && cell[1] > 0) {
      clip.ChangeClip(clipColumnHeaders);
      for (int c = firstVisible.column; c < ColumnCount(); ++c) {
        const float left = origin[0] + static_cast<float>(c - firstVisible.column) * cell[0];
        if (left >= rightEdge) break;
        draw_item(SDrawParam{&columns_[static_cast<std::size_t>(c)].header,
                             c,
                             -1,
                             {left, position[1], cell[0], columnHeaderHeight},
                             state});
      }
    }
    SetState(D3DRS_ZWRITEENABLE, z);
    SetState(D3DRS_ALPHATESTENABLE, test);
    SetState(D3DRS_ALPHAFUNC, func);
    SetState(D3DRS_ALPHAREF, ref);
  }
  if (owner_) {
    texture_scope_t keep;
    owner_->draw_after_hook(*this, frameOnly);
  }
}

// The state is the whole menu's, so all items of a pass pick the same kind of colour. The item
// must not be null here; DefaultItemDraw checks that before calling.
D3DCOLOR ItemDrawColor(const CMenu2&, const CMenu2::SDrawParam& param) {
  const CMenu2Item& item = *param.item;
  switch (param.state) {
    case 1:
      return item.selectedColour;
    case 2:
      return item.dimColour;
    default:
      return item.colour;
  }
}

void DefaultItemDraw(const CMenu2& menu, const CMenu2::SDrawParam& param) {
  const CMenu2Item* item = param.item;
  if (!item || item->caption.empty() || !menu.font) return;
  const D3DCOLOR colour = ItemDrawColor(menu, param);
  // Text at the cell's top left corner is placed without measuring: such an item keeps no cache.
  if (!item->drawCache && (item->flags & kItemPlacementMask) != kItemTop)
    const_cast<CMenu2Item*>(item)->drawCache = std::make_unique<item_text_cache_t>();
  const item_cell_t cell{param.rect[0], param.rect[1], param.rect[2], param.rect[3]};
  DrawItemText(cell, static_cast<DWORD>(item->flags), item->revision, menu.font.get(), colour,
               static_cast<D3DCOLOR>(item->userValue), 0.0f, 0.0f, item->caption.c_str(),
               static_cast<int>(item->caption.size()), item->drawCache.get());
}

// The returned id is what UpdateHoverTip keeps for the hovered cell; 0 means there is no item to
// describe.
unsigned DefaultItemBalloon(const CMenu2&, const CMenu2::SBalloonParam& param) {
  if (!param.item) return 0;
  const item_cell_t cell{param.rect[0], param.rect[1], param.rect[2], param.rect[3]};
  return RequestItemTip(param.item->help, cell, param.state);
}

}  // namespace menu2
