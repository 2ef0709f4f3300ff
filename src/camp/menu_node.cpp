/*
 * Runs the menu of a camp screen: builds it, passes its events to the screen, and closes or
 * replaces it. A derived screen's rebuild calls open_menu, directly or through a shorthand, and
 * the menu then reports back through hooks_ to the screen's virtual methods. The member
 * saved_cursor links the steps: poll and open_child fill it, open_menu consumes it to restore row
 * and scroll, and a row other than INT_MIN tells on_active that a rebuild is due. A menu often
 * closes from within its own callbacks, so old menus and focus objects are handed to the core for
 * later release.
 */
#include "camp/menu_node.h"

#include <cmath>
#include <exception>
#include <utility>

#include "camp/camp_sounds.h"
#include "camp/makers.h"
#include "camp/system.h"
#include "core/log.h"
#include "core/numbers.h"

namespace sorvane::camp {

namespace {

// Stands for a value that was not given. Comparisons with it are false, so a test such as scroll
// >= 0 fails without a separate check.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Keeps an object until the end of the core's current step (at once when no step is open): a node
// of the suicide list that leaves it as soon as it is in.
class step_keeper_t final : public suicider::node_t {
 public:
  explicit step_keeper_t(std::shared_ptr<void> object) : object_(std::move(object)) {}

 private:
  std::shared_ptr<void> object_;
};

void keep_until_step_end(core::core_t& core, std::shared_ptr<void> object) {
  if (!object) return;
  std::shared_ptr<suicider::node_t> keeper = std::make_shared<step_keeper_t>(std::move(object));
  core.suicides().adopt(keeper);
  keeper->suicide();
}

}  // namespace

D3DXVECTOR2 menu_corner(const widget::menu::menu_t& menu) {
  const auto w = static_cast<float>(menu.laid_out_width());
  // Turns the anchor into the left edge. With x = 400 and a width of 200, a centred menu (0)
  // starts at 300, a right-aligned one (1) at 200, and any other at 400.
  const float x = menu.horizontal == 0   ? menu.position.x - w * 0.5f
                  : menu.horizontal == 1 ? menu.position.x - w
                                         : menu.position.x;
  return D3DXVECTOR2(x, menu.position.y);
}

cursor_state_t menu_cursor_state(widget::menu::menu_t& menu) {
  menu2::CMenu2& grid = menu.grid();
  cursor_state_t state;
  // A row that is still pending wins over the cursor, which has not moved there yet. A negative
  // pending row counts from the end: -1 in a list of 10 rows is row 9.
  int row = menu.pending_row();
  if (row == widget::menu::kNoRow) {
    row = grid.GetCursor().row;
  } else if (row < 0) {
    const menu2::CMenu2::Column* labels = grid.ColumnAt(0);
    row += labels ? static_cast<int>(labels->items.size()) : 0;
  }
  state.row = row;
  state.scroll = std::isnan(menu.pending_scroll) ? grid.ScrollOffset()[1] : menu.pending_scroll;
  if (const widget::menu::row_run_t* run = menu.run(); run && run->windowed()) state.run_first = run->first_place;
  return state;
}

menu_node_t::menu_node_t(system_t& system, const chain_t& chain) : node_t(system, chain) {}

menu_node_t::~menu_node_t() {
  release_focus();
  // The menu may be held elsewhere and outlive the screen, while its hooks are a member of the
  // screen, so the link is cut first.
  if (menu) menu->set_owner(nullptr);
  menu.reset();
}

void menu_node_t::activate(bool first) {
  if (menu) {
    system->draws().push_derived(menu);
    system->inputters().push_derived(menu);
  }
  node_t::activate(first);
}

void menu_node_t::poll() {
  // Read before rebuild, because open_menu drops the old menu and takes the place to return to
  // from saved_cursor.
  saved_cursor = menu ? menu_cursor_state(*menu) : cursor_state_t{};
  if (saved_cursor.row == INT_MIN) drop_menu();
  rebuild();
}

void menu_node_t::notify_cursor() {
  if (menu) menu->notify_cursor();
}

float menu_node_t::offset(float x, float width, float adjust) { return x + width + adjust; }

menu2::Input_ID menu_node_t::filter_input(menu2::Input_ID, bool, bool) { return menu2::kInputNone; }

void menu_node_t::on_cancel(inputter::state_t& state, bool) {
  play_cue("se002");
  state.fresh = 0;
  suicide();
}

void menu_node_t::on_focus(const any::CAny*, focus_list_t&) {}

void menu_node_t::on_other(menu_node_t&, const menu_ptr_t&) {}

bool menu_node_t::on_grid_decide(menu2::CMenu2&, bool, const menu2::Cell*, bool) { return false; }

bool menu_node_t::on_grid_cursor(menu2::CMenu2&, const menu2::Cell&) { return false; }

void menu_node_t::on_grid_frame(menu2::CMenu2&) {}

void menu_node_t::on_switch_player(int) { notify_cursor(); }

void menu_node_t::on_suicide(bool by_teardown) {
  release_focus();
  // In a teardown the menu is let go at once, and drop_menu then finds nothing to do. Otherwise
  // drop_menu keeps it until the end of the step.
  if (by_teardown && menu) {
    menu->set_owner(nullptr);
    menu.reset();
  }
  drop_menu();
}

void menu_node_t::release_focus() {
  // With a live core the release is deferred; without one, the clear below drops the handles
  // immediately.
  if (core::core_t* core = live_core())
    for (std::shared_ptr<void>& object : focus_objects) core->defer_release(std::move(object));
  focus_objects.clear();
}

void menu_node_t::drop_menu() {
  if (!menu) return;
  menu->set_owner(nullptr);
  // The menu may be the one whose callback is running, so it is kept until the step ends. The
  // reset below matters when there is no live core and nothing was moved out.
  if (core::core_t* core = live_core()) keep_until_step_end(*core, std::move(menu));
  menu.reset();
}

// ---- Building the menu ----

menu_ptr_t menu_node_t::open_menu(int text_size, screen_point_t position, int rows, int width, bool second_column,
                                  const setup_t& setup) {
  // Registers the screen for player switches on its first build only, since later rebuilds would
  // add it again. The entry is weak and does not keep the screen alive.
  if (first_build) {
    first_build = false;
    system->switch_observers.push_back(std::weak_ptr<on_switch_player_t>(shared_from_this()));
  }
  // Taken and cleared in one go. If the row stayed set, on_active would build the screen again
  // each time it became active.
  const cursor_state_t saved = saved_cursor;
  saved_cursor = cursor_state_t{};
  const bool x_given = position.x != INT_MIN, y_given = position.y != INT_MIN;
  const D3DXVECTOR2 at(x_given ? static_cast<float>(position.x) : kNaN,
                       y_given ? static_cast<float>(position.y) : kNaN);
  const float w = width < 0 ? widget::menu::menu_t::kAutomatic : static_cast<float>(width);

  drop_menu();
  // A given axis places the menu's edge there, a default one centres it.
  menu = make_menu(0, text_size, second_column, at, w, rows, x_given ? 3 : 0, y_given ? 3 : 0);
  if (!menu) return menu;
  menu->order().set_priority(kCampMenuPriority);
  menu->order().set_sub_order(kCampMenuSubOrder);
  menu->activate();
  menu->set_icon_sheet(kCampIconSheet);
  menu->set_owner(&hooks_);
  if (setup) setup(*menu);
  // False for an unset scroll (NaN), in which case the new menu keeps its own starting place.
  if (saved.scroll >= 0.0f) {
    // The rows of a long run stand where they stood, so that row and scroll mean what they meant.
    if (saved.run_first >= 0) menu->hold_run_from(saved.run_first);
    menu->pending_scroll = saved.scroll;
    menu->pending_row() = saved.row;
  }
  // Held: the screen's own handlers may rebuild or close it again.
  menu_ptr_t built = menu;
  activate(!activated);
  on_other(*this, built);
  built->notify_cursor();
  return built;
}

menu_ptr_t menu_node_t::open_config_menu(screen_point_t position, const setup_t& setup) {
  return open_menu(20, position, 8, 350, false, setup);
}

menu_ptr_t menu_node_t::open_submenu(int text_size, screen_point_t position, int rows, const setup_t& setup) {
  return open_menu(text_size, position, rows, -1, false, setup);
}

menu_ptr_t menu_node_t::open_plain_menu(int text_size, screen_point_t position, const setup_t& setup) {
  return open_menu(text_size, position, -1, -1, false, setup);
}

menu_ptr_t menu_node_t::open_centered_menu(const setup_t& setup) {
  // The default point gives neither axis, so open_menu centres the menu on both.
  return open_menu(25, screen_point_t{}, -1, -1, false, setup);
}

// ---- The menu's hooks ----

void menu_node_t::hooks_t::on_active(menu2::CMenu2&, bool active) {
  menu_node_t& s = screen_;
  if (!active) {
    s.release_focus();
    s.focus_let_go_ = true;
    return;
  }
  // Read and cleared before the branch, so the flag does not linger after a rebuild, which
  // notifies the cursor by itself.
  const bool let_go = std::exchange(s.focus_let_go_, false);
  // A screen that opened a sub-screen builds again when it is the active one once more.
  if (s.system->running && s.saved_cursor.row != INT_MIN) {
    // This hook is called by the very menu that rebuild replaces, so both the screen and the menu
    // are held until it returns.
    std::shared_ptr<node_t> hold = s.node_t::shared_from_this();
    menu_ptr_t keep = s.menu;
    s.rebuild();
  } else if (let_go) {
    // A menu from outside the camp stood in front (the system menu, the save screen): the row under
    // the cursor, which did not move, gets its help and previews again.
    s.notify_cursor();
  }
}

menu2::Input_ID menu_node_t::hooks_t::on_filter(menu2::CMenu2& grid, menu2::Input_ID id, bool repeat, bool from_mouse,
                                                bool query) {
  // A mere query is answered before the screen's own filter, which therefore sees real input only.
  if (query) return menu2::kInputNone;
  const menu2::Input_ID own = screen_.filter_input(id, repeat, from_mouse);
  return own != menu2::kInputNone ? own : widget::menu::fold_directions(grid, id, repeat, from_mouse, false);
}

void menu_node_t::hooks_t::on_decide(inputter::state_t& state, menu2::CMenu2Item* label, const any::CAny* entry,
                                     bool from_mouse) {
  menu_node_t& s = screen_;
  // A row without a value decides nothing; with the menu's flag it cancels.
  if (entry && !entry->is_empty()) {
    s.on_decide(label, *entry, state, from_mouse);
  } else if (s.menu && s.menu->grid().decideAnywhere) {
    s.on_cancel(state, from_mouse);
  }
}

void menu_node_t::hooks_t::on_cancel(inputter::state_t& state, menu2::CMenu2Item*, const any::CAny*, bool from_mouse) {
  screen_.on_cancel(state, from_mouse);
}

void menu_node_t::hooks_t::on_cursor_moved(menu2::CMenu2&, const menu2::Cell& cursor) {
  menu_node_t& s = screen_;
  // The help and previews of the old row go before on_focus adds those of the new one.
  s.release_focus();
  const any::CAny* entry = s.menu ? s.menu->entry_of(cursor.row) : nullptr;
  s.on_focus(entry, s.focus_objects);
}

bool menu_node_t::hooks_t::on_grid_decide(menu2::CMenu2& grid, bool decide, const menu2::Cell* cell, bool from_mouse) {
  return screen_.on_grid_decide(grid, decide, cell, from_mouse);
}

bool menu_node_t::hooks_t::on_grid_cursor(menu2::CMenu2& grid, const menu2::Cell& cursor) {
  return screen_.on_grid_cursor(grid, cursor);
}

void menu_node_t::hooks_t::on_layout(menu2::CMenu2& grid) { screen_.on_grid_frame(grid); }

void menu_node_t::hooks_t::on_advance(menu2::CMenu2& grid, double) { screen_.on_grid_frame(grid); }

// ---- Results and sub-screens ----

void menu_node_t::close_back_to_command_menu(bool keep_list_screen) {
  auto is_command = [](const std::weak_ptr<node_t>& link) {
    std::shared_ptr<node_t> n = link.lock();
    // A dead link gives a null pointer, for which the cast gives null too, so it does not count as
    // a command menu.
    auto* screen = dynamic_cast<menu_node_t*>(n.get());
    return screen && screen->is_command_menu();
  };
  // Closes from the newest link backwards. With the chain root, command, list, item, it closes
  // item and list, or only item when the list screen is to be kept. Without a command menu in the
  // chain, all live links are closed.
  for (std::size_t i = chain.size(); i-- > 0;) {
    if (is_command(chain[i])) break;
    if (keep_list_screen && i > 0 && is_command(chain[i - 1])) break;
    if (std::shared_ptr<node_t> link = chain[i].lock()) link->suicide();
    // The closed link is the last one at this point, so removing it leaves the index valid for the
    // next round.
    if (keep_list_screen) chain.pop_back();
  }
}

bool menu_node_t::apply_result(int code, inputter::state_t& state) {
  // The press is used up even when the code is out of range and the answer is false. Code 0 is
  // accepted and does nothing else.
  state.fresh = 0;
  if (code < 0 || code > 6) return false;
  // Several of the cases close this screen and then go on using it, so it is held until the end.
  std::shared_ptr<node_t> hold = node_t::shared_from_this();
  switch (code) {
    case 1:
      poll();
      break;
    case 2:
      suicide();
      break;
    case 3: {
      suicide();
      std::shared_ptr<node_t> opener;
      nearest_ancestor(*this, opener);
      if (opener) opener->suicide();
      break;
    }
    case 4:
    case 5:
      suicide();
      // Code 4 stops at the screen opened from the command menu; code 5 closes that one as well.
      close_back_to_command_menu(code == 4);
      break;
    case 6:
      close_all();
      break;
    default:
      break;
  }
  return true;
}

const any::CAny* menu_node_t::entry_under_cursor() {
  return menu ? menu->entry_of(menu->grid().GetCursor().row) : nullptr;
}

bool menu_node_t::open_child(const maker_t& maker, inputter::state_t& state) {
  // Without a menu the row is -1, which still differs from INT_MIN and so asks for a rebuild
  // later, while the NaN scroll keeps open_menu from restoring a place.
  const cursor_state_t cursor = menu ? menu_cursor_state(*menu) : cursor_state_t{kNaN, -1, -1};
  std::shared_ptr<node_t> child;
  try {
    child = maker ? maker() : nullptr;
  } catch (const std::exception& e) {
    DebugPrintf("camp: a screen could not be made: %s", e.what());
    child.reset();
  }
  // A child that was made but is not owned counts as not opened. On failure saved_cursor and the
  // press stay as they were, so the screen carries on without a rebuild.
  if (!child || !child->owned()) return false;
  saved_cursor = cursor;
  state.fresh = 0;
  return true;
}

std::shared_ptr<menu_node_t> menu_node_t::shared_from_this() const {
  std::shared_ptr<node_t> self = node_t::shared_from_this();
  if (!self) return {};
  // Shares ownership with the node's handle but points at the menu_node_t part, so no second owner
  // count arises.
  return std::shared_ptr<menu_node_t>(std::move(self), const_cast<menu_node_t*>(this));
}

// ---- Placement ----

screen_point_t anchor_beside_opener(const node_t& screen, int dx, int drow) {
  widget::menu::menu_t* opener = nullptr;
  nearest_ancestor_menu(screen, opener);
  if (opener == nullptr) return screen_point_t{};
  const D3DXVECTOR2 corner = menu_corner(*opener);
  // The new menu overlaps the opener's right edge by 7. An opener at x = 100 with a width of 200
  // and dx = 0 gives 293. Vertically it lines up with the opener's visible cursor row, moved by
  // drow rows.
  const float x = corner.x + static_cast<float>(opener->laid_out_width()) - 7.0f + static_cast<float>(dx);
  const float y = corner.y + static_cast<float>((opener->visible_row() + drow) * opener->row_height());
  return screen_point_t{round_half_even_int(x), round_half_even_int(y)};
}

}  // namespace sorvane::camp
