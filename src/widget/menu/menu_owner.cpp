// What a widget menu does for the owner calls its owner leaves alone.
#include "widget/menu/menu_owner.h"

namespace sorvane::widget::menu {

void menu_owner_t::on_layout(menu2::CMenu2&) {}

void menu_owner_t::on_cursor(menu2::CMenu2& grid, const menu2::Cell& cell, int) { grid.SetCursor(cell, true); }

void menu_owner_t::on_advance(menu2::CMenu2&, double) {}

void menu_owner_t::on_active(menu2::CMenu2&, bool) {}

void menu_owner_t::on_cursor_moved(menu2::CMenu2&, const menu2::Cell&) {}

menu2::Input_ID menu_owner_t::on_filter(menu2::CMenu2&, menu2::Input_ID, bool, bool, bool) { return menu2::kInputNone; }

bool menu_owner_t::on_grid_decide(menu2::CMenu2&, bool, const menu2::Cell*, bool) { return false; }

bool menu_owner_t::on_grid_cursor(menu2::CMenu2&, const menu2::Cell&) { return false; }

}  // namespace sorvane::widget::menu
