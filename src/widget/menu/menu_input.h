// Input rules of the widget menus that do not depend on the grid: which key events a held pad
// button already produces (those are dropped so that one press does not act twice), and how
// two-column menus fold left and right into paging.
#pragma once

#include <array>

#include "menu2/widget/input_event.h"

namespace sorvane::widget::menu {

struct pad_buttons_t {
  bool in_use = false;
  std::array<bool, 8> held{};
};

// True for a key (not mouse) event that a held pad button also produces: page up with button 4,
// page down with 5, decide with 0 or 3, cancel with 1 or 2.
bool pad_duplicate(menu2::Input_ID id, bool from_mouse, const pad_buttons_t& pad);

// The id a two-column menu turns an event into (left and page left page up, right and page right
// page down, first column the top, last column the bottom); kInputNone leaves it unchanged (the
// offset-keeping left and right among the rest).
menu2::Input_ID fold_direction(menu2::Input_ID id);

}  // namespace sorvane::widget::menu
