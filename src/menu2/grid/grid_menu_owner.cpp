// The hooks a grid menu's owner leaves alone: what the menu does without them.
#include "menu2/grid/grid_menu_owner.h"

namespace menu2 {

void grid_menu_owner_t::decide_hook(CMenu2&, bool, const Cell*, bool) {}

bool grid_menu_owner_t::pointer_hook(CMenu2&, POINT, Cell, int) { return true; }

Input_ID grid_menu_owner_t::input_filter_hook(CMenu2&, Input_ID, bool, bool, bool) { return kInputNone; }

// Only a thumb drag asks as a query: an owner without an input hook of its own answers through its
// filter, as the menu asks the filter when it has no input hook.
Input_ID grid_menu_owner_t::input_hook(CMenu2& menu, Input_ID id, bool repeat, bool mouse, bool query) {
  return query ? input_filter_hook(menu, id, repeat, mouse, true) : kInputNone;
}

bool grid_menu_owner_t::vets_input() const { return false; }

void grid_menu_owner_t::cursor_hook(CMenu2&, const Cell&) {}

void grid_menu_owner_t::destroy_hook(CMenu2&) {}

bool grid_menu_owner_t::cell_filter_hook(CMenu2&, const Cell&, const SFloatRect&, POINT) { return true; }

void grid_menu_owner_t::scroll_hook(CMenu2&, const float*, const float*) {}

void grid_menu_owner_t::refresh_hook(CMenu2&, bool) {}

void grid_menu_owner_t::active_hook(CMenu2&, bool) {}

void grid_menu_owner_t::advance_hook(CMenu2&, double) {}

void grid_menu_owner_t::item_draw_hook(const CMenu2& menu, const CMenu2::SDrawParam& param) {
  DefaultItemDraw(menu, param);
}

unsigned grid_menu_owner_t::balloon_hook(const CMenu2& menu, const CMenu2::SBalloonParam& param) {
  return DefaultItemBalloon(menu, param);
}

bool grid_menu_owner_t::draw_before_hook(const CMenu2&, bool) { return true; }

void grid_menu_owner_t::draw_after_hook(const CMenu2&, bool) {}

void grid_menu_owner_t::reach_row_hook(CMenu2&, std::int64_t) {}

}  // namespace menu2
