// menu2::grid_menu_owner_t: the calls a grid menu makes up to the object that owns it (its hooks).
// An owner overrides the hooks it fills; each default is what the menu does without that hook, so
// a menu behaves the same with an owner that overrides nothing, but for two things an owner brings
// whatever it overrides: a decide or cancel at a cell looks its item up (which marks the items for
// the next layout) before the decide hook runs, and a drag of a scroll-bar thumb asks the input
// hook, row by row, whether to go on, and acts only once it covers half a row (the default input
// hook lets the input filter answer such a query; the default filter grants every row).
//
// The menu holds its owner as a plain pointer (CMenu2::SetOwner). An owner that can end while its
// menu lives on (someone else holds the menu) takes itself off with SetOwner(nullptr) in its
// destructor.
#pragma once

#include <cstdint>

#include "menu2/grid/grid_menu.h"

namespace menu2 {

class grid_menu_owner_t {
 public:
  // A decide (true) or a cancel, with the cursor cell or none (decide or cancel anywhere, or an
  // item that reports none), from the mouse or not.
  virtual void decide_hook(CMenu2& menu, bool decide, const Cell* cell, bool mouse);
  // A pointer move over the menu: the cell hit and its kind (0 none, 1 a cell, 2 a scroll part).
  // False drops the menu's press and has the root send a fresh pointer move next frame.
  virtual bool pointer_hook(CMenu2& menu, POINT point, Cell hit, int kind);
  // An input event first seen by the filter, then by the input hook: a non-zero result replaces
  // the event's id. A query (last argument true) asks whether a thumb drag may move a row that
  // way: 0 or the same id grants it.
  virtual Input_ID input_filter_hook(CMenu2& menu, Input_ID id, bool repeat, bool mouse, bool query);
  virtual Input_ID input_hook(CMenu2& menu, Input_ID id, bool repeat, bool mouse, bool query);
  // Whether the owner fills the input hook or the input filter, so that a thumb drag asks it row by
  // row; without them a drag always acts. False by default: an owner that overrides either says so.
  virtual bool vets_input() const;
  // The cursor moved to a new cell.
  virtual void cursor_hook(CMenu2& menu, const Cell& cursor);
  // The widget root made the menu the active widget (true) or another one (false).
  virtual void active_hook(CMenu2& menu, bool active);
  // Once a frame, with the frame's step.
  virtual void advance_hook(CMenu2& menu, double step);
  // Draws one item, row header or column header (DefaultItemDraw by default).
  virtual void item_draw_hook(const CMenu2& menu, const CMenu2::SDrawParam& param);
  // The help balloon of the item under the pointer; its tip id (DefaultItemBalloon by default).
  virtual unsigned balloon_hook(const CMenu2& menu, const CMenu2::SBalloonParam& param);
  // Before the standard drawing; false ends the drawing there.
  virtual bool draw_before_hook(const CMenu2& menu, bool frame_only);
  // After the standard drawing.
  virtual void draw_after_hook(const CMenu2& menu, bool frame_only);
  // The menu is being destroyed (called first in its destructor).
  virtual void destroy_hook(CMenu2& menu);
  // Whether a point over a cell counts as over that cell (`rect` the cell's rectangle); false makes
  // it count as over no cell. True by default.
  virtual bool cell_filter_hook(CMenu2& menu, const Cell& cell, const SFloatRect& rect, POINT point);
  // After every change of the raw scroll offset, with the raw and the snapped offsets.
  virtual void scroll_hook(CMenu2& menu, const float* scroll, const float* snapped);
  // The widget root refreshed the menu (CMenu2::Refresh).
  virtual void refresh_hook(CMenu2& menu, bool in_front);
  // A thumb drag goes to a row of the owner's whole list (counted from its first row, the rows the
  // menu does not hold included, CMenu2::SetRowsOutside): the owner brings it among the items it
  // holds (shifting them with CMenu2::ShiftRows) where it can. By default nothing.
  virtual void reach_row_hook(CMenu2& menu, std::int64_t whole_row);

 protected:
  grid_menu_owner_t() = default;
  grid_menu_owner_t(const grid_menu_owner_t&) = default;
  grid_menu_owner_t& operator=(const grid_menu_owner_t&) = default;
  // Owners are never destroyed through this interface.
  ~grid_menu_owner_t() = default;
};

}  // namespace menu2
