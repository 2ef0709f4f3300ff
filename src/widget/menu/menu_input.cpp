/*
 * Two stateless lookups on the input id: queue_input in menu_events_t drops an event the first
 * reports as a duplicate, and the second names the paging or edge move that replaces a sideways
 * one.
 */
#include "widget/menu/menu_input.h"

namespace sorvane::widget::menu {

bool pad_duplicate(menu2::Input_ID id, bool from_mouse, const pad_buttons_t& pad) {
  // With the pad not in use its held buttons are not looked at, so key events pass.
  if (from_mouse || !pad.in_use) return false;
  const auto& b = pad.held;
  switch (id) {
    case menu2::kInputPageUp:
      return b[4];
    case menu2::kInputPageDown:
      return b[5];
    case menu2::kInputDecide:
      return b[0] || b[3];
    case menu2::kInputCancel:
      return b[1] || b[2];
    default:
      return false;
  }
}

menu2::Input_ID fold_direction(menu2::Input_ID id) {
  switch (id) {
    case menu2::kInputLeft:
    case menu2::kInputPageLeft:
      return menu2::kInputPageUp;
    case menu2::kInputRight:
    case menu2::kInputPageRight:
      return menu2::kInputPageDown;
    case menu2::kInputFirstColumn:
      return menu2::kInputTop;
    case menu2::kInputLastColumn:
      return menu2::kInputBottom;
    default:
      return menu2::kInputNone;
  }
}

}  // namespace sorvane::widget::menu
