// Input of the save and load screen: paging with keys, tabs and the wheel, moving the focus between
// the tab bar, the page, the mode menu and the command menu, leaving a page at its edges into the
// neighbouring page, deciding and cancelling, and the digit keys that pick a page.
#include "device/input/di_application.h"
#include "saveload/save_load_screen.h"
#include "system/system_services.h"

using namespace saveload;
using menu2::Input_ID;

namespace {

// Routes the toolkit's input among the tab bar, the slot pages and the two small menus, and turns
// decisions into loading, saving, editing or leaving. The input handlers return kHandled when they
// have dealt with an input and kInputNone to let the toolkit go on with it; paging inputs from all
// the menus meet in HandleCommonInput. After ShowPage the page menu has to be fetched again, since
// page_menu() then gives another menu. OnAdvance adds the keys and the mouse drag, which are
// polled and do not come as menu inputs.
constexpr Input_ID kHandled = static_cast<Input_ID>(-1);
constexpr int kPageKeys[11] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};  // 1 ... 9, 0, minus

// Gives -1 both for a missing item and for one without a number, so callers need a single test.
int ItemValue(const menu2::CMenu2Item* item) {
  if (!item) return -1;
  const std::int64_t* v = item->value.get_int64();
  return v ? static_cast<int>(*v) : -1;
}

}  // namespace

// Moves the mouse to the menu's cursor unless the input came from the pointer itself, which must
// not be pulled away from the player's hand.
void save_load_menu2_t::Warp(menu2::CMenu2& m, bool pointer) {
  if (!pointer) m.WarpMouse(false, true);
}

void save_load_menu2_t::FocusMenu(menu2::CMenu2* m, bool pointer) {
  if (!m) return;
  m->Focus();
  Warp(*m, pointer);
}

// Serves the inputs that mean the same in all the menus. A step sets delta and a jump sets target;
// both end in the same page change below.
Input_ID save_load_menu2_t::HandleCommonInput(Input_ID id, bool repeat, bool pointer) {
  int delta = 0, target = -1;
  switch (id) {
    case menu2::kInputPageUp:
    case menu2::kInputPageLeft:
    case menu2::kInputWheelUp:
      delta = -1;
      break;
    case menu2::kInputPageDown:
    case menu2::kInputPageRight:
    case menu2::kInputWheelDown:
      delta = 1;
      break;
    case menu2::kInputTop:
    case menu2::kInputFirstColumn:
      target = 0;
      break;
    case menu2::kInputBottom:
    case menu2::kInputLastColumn:
      // The tab bar has one column per page, so its last column is the last page.
      target = menu().ColumnCount() - 1;
      break;
    case menu2::kInputPreviousMenu:
      // Falls back to the other small menu when the preferred one does not exist; FocusMenu
      // ignores a null if both are missing.
      FocusMenu(mode_menu_ ? mode_menu_.get() : command_menu_.get(), pointer);
      return kHandled;
    case menu2::kInputNextMenu:
      FocusMenu(command_menu_ ? command_menu_.get() : mode_menu_.get(), pointer);
      return kHandled;
    default:  // deciding, cancelling and the mouse buttons go on as usual
      return menu2::kInputNone;
  }
  if (delta != 0) {
    // Only the page keys wrap, and only on a fresh press; the wheel stops at the ends.
    const bool wheel = id == menu2::kInputWheelUp || id == menu2::kInputWheelDown;
    const std::optional<int> p = StepPage(current_page_, delta, page_count_, !wheel && !repeat);
    // No result means that the step would leave the range without being allowed to wrap. The input
    // still counts as handled.
    if (!p) return kHandled;
    target = *p;
  }
  if (target < 0 || target >= page_count_) return kHandled;
  if (target != current_page_) {
    const menu2::CMenu2* old = page_menu();
    // The cursor is carried over, so paging from row 3 of one page lands on row 3 of the next.
    const menu2::Cell cursor = old ? old->cursor : menu2::Cell{0, 0};
    ShowPage(target);
    if (menu2::CMenu2* shown = page_menu()) {
      shown->SetCursor(cursor, false);
      shown->Focus();
      Warp(*shown, pointer);
    }
  }
  return kHandled;
}

// Up and Down enter the page, Left and Right change it while the focus stays on the tabs.
Input_ID save_load_menu2_t::OnTabBarInput(menu2::CMenu2& m, Input_ID id, bool repeat, bool pointer) {
  switch (id) {
    case menu2::kInputUp:
    case menu2::kInputDown: {
      // A held key is swallowed here, so the cursor stops at the tab bar instead of running round
      // the page.
      if (repeat) return kHandled;
      menu2::CMenu2* page = page_menu();
      if (!page) return kHandled;
      // Up enters at the bottom row and Down at row 0, which closes the vertical circle that
      // OnPageInput opens at the page's edges.
      const int row = id == menu2::kInputUp ? page->MaxRowCount() - 1 : 0;
      page->SetCursor(menu2::Cell{page->cursor.column, row}, false);
      page->Focus();
      Warp(*page, pointer);
      return kHandled;
    }
    case menu2::kInputLeft:
    case menu2::kInputRight: {
      const std::optional<int> p = StepPage(current_page_, id == menu2::kInputLeft ? -1 : 1, page_count_, !repeat);
      if (!p || *p == current_page_) return kHandled;
      const menu2::CMenu2* old = page_menu();
      const menu2::Cell cursor = old ? old->cursor : menu2::Cell{0, 0};
      ShowPage(*p);
      if (menu2::CMenu2* shown = page_menu()) shown->SetCursor(cursor, false);
      // The new page gets the old cursor, but the focus goes back to the tab bar, whose cursor
      // must follow the current page.
      m.Focus();
      m.SetCursor(menu2::Cell{current_page_, 0}, false);
      Warp(m, pointer);
      return kHandled;
    }
    default:
      break;
  }
  // This range test relies on the paging and menu-changing inputs lying together in the
  // enumeration from kInputPageUp to kInputWheelDown.
  if (id >= menu2::kInputPageUp && id <= menu2::kInputWheelDown) return HandleCommonInput(id, repeat, pointer);
  return menu2::kInputNone;
}

Input_ID save_load_menu2_t::OnPageInput(int page, menu2::CMenu2& m, Input_ID id, bool repeat, bool pointer) {
  const menu2::Cell c = m.cursor;
  const int last_row = m.MaxRowCount() - 1, last_column = m.ColumnCount() - 1;
  // Leaving at the top or bottom goes to the tab bar. A repeat is swallowed, so a held key rests
  // at the edge.
  if ((id == menu2::kInputUp && c.row == 0) || (id == menu2::kInputDown && c.row >= last_row)) {
    if (repeat) return kHandled;
    menu2::CMenu2& tabs = menu();
    tabs.Focus();
    tabs.SetCursor(menu2::Cell{current_page_, 0}, false);
    Warp(tabs, pointer);
    return kHandled;
  }
  if ((id == menu2::kInputLeft && c.column == 0) || (id == menu2::kInputRight && c.column >= last_column)) {
    const bool left = id == menu2::kInputLeft;
    const std::optional<int> p = StepPage(page, left ? -1 : 1, page_count_, !repeat);
    if (!p) return kHandled;
    ShowPage(*p);
    if (menu2::CMenu2* shown = page_menu()) {
      // Enters the neighbour from the side that was crossed: going left from column 0 lands in the
      // last column, going right from the last column lands in column 0, in the same row.
      shown->SetCursor(menu2::Cell{left ? shown->ColumnCount() - 1 : 0, c.row}, false);
      shown->Focus();
      Warp(*shown, pointer);
    }
    return kHandled;
  }
  if (id >= menu2::kInputPageUp && id <= menu2::kInputWheelDown) return HandleCommonInput(id, repeat, pointer);
  return menu2::kInputNone;
}

// The menu-changing inputs are taken first, because a small menu has its own neighbours; passed on
// to HandleCommonInput, they would lead where they lead from a page.
Input_ID save_load_menu2_t::SmallMenuInput(Input_ID id, bool repeat, bool pointer, menu2::CMenu2* previous,
                                           menu2::CMenu2* next) {
  if (id == menu2::kInputPreviousMenu || id == menu2::kInputNextMenu) {
    FocusMenu(id == menu2::kInputPreviousMenu ? previous : next, pointer);
    return kHandled;
  }
  if (id >= menu2::kInputPageUp && id <= menu2::kInputWheelDown) return HandleCommonInput(id, repeat, pointer);
  return menu2::kInputNone;
}

// The next-menu order is page, command menu, mode menu and page again, and the previous-menu order
// is its reverse. A missing command menu is skipped. OnCommandMenuInput must keep to the same
// ring.
Input_ID save_load_menu2_t::OnModeMenuInput(menu2::CMenu2&, Input_ID id, bool repeat, bool pointer) {
  return SmallMenuInput(id, repeat, pointer, command_menu_ ? command_menu_.get() : page_menu(), page_menu());
}

Input_ID save_load_menu2_t::OnCommandMenuInput(menu2::CMenu2&, Input_ID id, bool repeat, bool pointer) {
  return SmallMenuInput(id, repeat, pointer, page_menu(), mode_menu_ ? mode_menu_.get() : page_menu());
}

// A call with decided false is a cancel. In normal mode the chosen slot goes to Execute; in an
// edit mode it goes to ActOnSlot, with -1 because there is no mode to return to.
void save_load_menu2_t::OnPageDecide(int, menu2::CMenu2& m, bool decided, const menu2::Cell* cell) {
  if (!decided) {
    OnCancel();
    return;
  }
  const menu2::CMenu2Item* item = cell ? m.GetItem(*cell) : nullptr;
  const int slot = ItemValue(item);
  if (slot < 0 || !record(slot)) {
    Play("se003");
    return;
  }
  if (mode_ == kModeNormal)
    Execute(slot);
  else
    ActOnSlot(slot, -1);
}

// An empty result means that the cancel or the refusal has already been dealt with, sound
// included, so the caller just returns.
std::optional<int> save_load_menu2_t::SmallMenuValue(menu2::CMenu2& m, bool decided, const menu2::Cell* cell) {
  if (!decided) {
    OnCancel();
    return std::nullopt;
  }
  const int value = ItemValue(cell ? m.GetItem(*cell) : nullptr);
  if (value < 0) {
    Play("se003");
    return std::nullopt;
  }
  return value;
}

// Value 2 acts as cancel, and another value that differs from kind_ switches to that screen.
// Choosing the present kind leaves an edit mode, and is refused when there is none to leave.
void save_load_menu2_t::OnModeMenuDecide(menu2::CMenu2& m, bool decided, const menu2::Cell* cell) {
  const std::optional<int> value = SmallMenuValue(m, decided, cell);
  if (!value) return;
  if (*value == 2) {
    OnCancel();
    return;
  }
  if (*value != kind_) {
    SwitchScreen(*value);
    return;
  }
  if (mode_ == kModeNormal) {
    Play("se003");
    return;
  }
  Play("se001");
  ReturnTo(kModeNormal, false);
}

void save_load_menu2_t::OnCommandMenuDecide(menu2::CMenu2& m, bool decided, const menu2::Cell* cell) {
  const std::optional<int> value = SmallMenuValue(m, decided, cell);
  if (!value) return;
  // Choosing the active command again switches it off. The refusal below is then reached just when
  // the screen is in normal mode and the item stands for normal mode too.
  const int next = *value == mode_ ? kModeNormal : *value;
  if (next == mode_) {
    Play("se003");
    return;
  }
  ReturnTo(next, false);
  Play("se001");
}

// Goes back one step at a time: from a target to choosing the source, from there to normal mode,
// and from normal mode out through Execute(-1). It is refused during a drag, whose mode must hold
// until the drop.
void save_load_menu2_t::OnCancel() {
  if (drag_.slot >= 0) {
    Play("se003");
    return;
  }
  Play("se002");
  switch (mode_) {
    case kModeNormal:
      Execute(-1);
      return;
    case kModeCopyTarget:
      ReturnTo(kModeCopySource, false);
      return;
    case kModeMoveTarget:
      SetMode(kModeMoveSource, false, -1);
      return;
    default:
      ReturnTo(kModeNormal, false);
      return;
  }
}

// During a drag, passing over a tab turns to its page, which lets a cell be dropped on a slot of
// another page.
void save_load_menu2_t::OnTabBarHover(const menu2::Cell& cell) {
  if (drag_.slot < 0) return;
  if (cell.column >= 0 && cell.column < page_count_ && cell.column != current_page_) ShowPage(cell.column);
}

// Page keys come first, so Delete and the drag already see the page that a key has just opened.
void save_load_menu2_t::OnAdvance(double) {
  PageKeys();
  DeleteKey();
  Drag();
}

void save_load_menu2_t::PageKeys() {
  const DIApplication& in = DIApplication::Instance();
  menu2::CMenu2& tabs = menu();
  for (int i = 0; i < 11; ++i) {
    const bool down = in.KeyDown(kPageKeys[i]);
    const bool fresh = down && !previous_keys_[static_cast<std::size_t>(i)];
    // Stored even when the key is then ignored. A key pressed under a question and still held when
    // the question closes is therefore not taken for a fresh press.
    previous_keys_[static_cast<std::size_t>(i)] = down;
    // Only while the screen's menus are the front group (whichever of them has the focus): under a
    // question or a notice the keys leave the pages alone.
    if (!fresh || !tabs.visible || !tabs.enabled || !tabs.inFront || i >= page_count_) continue;
    if (i != current_page_) {
      const menu2::CMenu2* old = page_menu();
      const menu2::Cell cursor = old ? old->cursor : menu2::Cell{0, 0};
      ShowPage(i);
      if (menu2::CMenu2* shown = page_menu()) shown->SetCursor(cursor, false);
    }
    // Done even when the page was already showing, so a digit key also brings the focus back from
    // the tabs or a small menu.
    if (menu2::CMenu2* shown = page_menu()) menu2::CWidgets::Root().SetFocus(shown);
    Play("se001");
  }
}
