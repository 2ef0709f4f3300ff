// The owner of a widget menu (menu_t): what it hears of the menu's events, of its layout, of the
// placement of a pending cursor row and of its grid's frame step; and the menu's view of its grid
// (grid_view_t) that the events pass along.
#pragma once

#include "menu2/grid/grid_menu.h"
#include "widget/menu/menu_events.h"

namespace sorvane::widget::menu {

class menu_t;

// The menu's view of its grid for the event queues.
struct grid_view_t {
  using item_t = menu2::CMenu2Item;
  menu2::CMenu2& menu;
  menu_t& widget;
  item_t* label_at(int row) { return menu.GetItem(menu2::Cell{0, row}); }
  const std::int64_t* index_of(const item_t& item) { return item.ValuePointer(); }
  bool dispatch(menu2::Input_ID id, bool repeat, bool from_mouse) { return menu.DispatchInput(id, repeat, from_mouse); }
  void mark_decided() { menu.flags |= 0xC000000; }
  // After each input the grid performed and the decides it queued were read: the widget menu
  // follows the cursor (a run's window moves).
  void after_input();
};

// Each default is what the menu does without an owner. The menu holds its owner as a plain pointer
// (menu_t::set_owner): see menu_events_owner_t for how long it must live.
class menu_owner_t : public menu_events_owner_t<grid_view_t> {
 public:
  // At the end of every layout.
  virtual void on_layout(menu2::CMenu2& grid);
  // Places the cursor for a pending row (cell: its column and the row); by default on that cell,
  // brought into view.
  virtual void on_cursor(menu2::CMenu2& grid, const menu2::Cell& cell, int row);
  // Once a frame, with the frame's step (the grid's advance).
  virtual void on_advance(menu2::CMenu2& grid, double step);
  // The grid became the active widget of the widget root (true) or stopped being it.
  virtual void on_active(menu2::CMenu2& grid, bool active);
  // The cursor rests on a new cell (in a menu of several columns, once it is in the last column).
  virtual void on_cursor_moved(menu2::CMenu2& grid, const menu2::Cell& cursor);
  // An input event as the grid first sees it: a non-zero id replaces it; none leaves the menu's own
  // mapping (two-column menus fold left and right into paging). A query asks about a thumb drag.
  virtual menu2::Input_ID on_filter(menu2::CMenu2& grid, menu2::Input_ID id, bool repeat, bool from_mouse, bool query);
  // An owner whose cells are its rows (a grid it filled column by column) hears the grid's decide
  // or cancel (the cell, none for a decide or cancel anywhere) and its cursor at once: true takes
  // the event, which then is not queued (decide) or kept in the last column (cursor).
  virtual bool on_grid_decide(menu2::CMenu2& grid, bool decide, const menu2::Cell* cell, bool from_mouse);
  virtual bool on_grid_cursor(menu2::CMenu2& grid, const menu2::Cell& cursor);

 protected:
  menu_owner_t() = default;
  menu_owner_t(const menu_owner_t&) = default;
  menu_owner_t& operator=(const menu_owner_t&) = default;
  ~menu_owner_t() = default;
};

}  // namespace sorvane::widget::menu
