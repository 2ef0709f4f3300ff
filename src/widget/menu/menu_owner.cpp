// What a widget menu does for the owner calls its owner leaves alone.
#include "widget/menu/menu_owner.h"

namespace sorvane::widget::menu {

void menu_owner_t::on_layout(menu2::CMenu2&) {}

void menu_owner_t::on_cursor(menu2::CMenu2& grid, const menu2::Cell& cell, int) { grid.SetCursor(cell, true); }

void menu_owner_t::on_advance(menu2::CMenu2&, double) {}

}  // namespace sorvane::widget::menu
