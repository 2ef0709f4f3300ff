// The base of every camp screen: a camp node that owns one widget menu. It builds the menu on
// request (the open_menu forms), hears the menu's events as the menu's owner (activation, input
// filter, decide, cancel, cursor) and turns them into its own operations, remembers the cursor
// across rebuilds and across a sub-screen, keeps the objects of the row under the cursor alive while
// it is there, and carries out the result codes that actions answer (refresh, close, back to the
// list or command menu, end of the camp).
#pragma once

#include <climits>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "camp/node.h"
#include "core/any.h"
#include "core/scene/inputter.h"
#include "widget/menu/menu.h"
#include "widget/menu/menu_owner.h"

namespace sorvane::camp {

class itemlike_plugin_t;

// A screen position in virtual pixels; INT_MIN on an axis: not given.
struct screen_point_t {
  int x = INT_MIN;
  int y = INT_MIN;
};

// The cursor of a menu: the scroll offset (NaN: none) and the row (INT_MIN: none), and the first
// place of the window of a long run of rows (-1: none), which row and scroll are relative to.
struct cursor_state_t {
  float scroll = std::numeric_limits<float>::quiet_NaN();
  int row = INT_MIN;
  std::int64_t run_first = -1;
};

// The icon sheet of every camp menu, for the icon markup of its rows.
inline constexpr const char* kCampIconSheet = "battle\\bt_icons16";
// The draw order of camp menus.
inline constexpr draw::priority_id kCampMenuPriority = 0x7fffff81;
inline constexpr float kCampMenuSubOrder = 1.0f;

using menu_ptr_t = std::shared_ptr<widget::menu::menu_t>;

// The cursor state of a menu: its requested row and scroll when it has them (a negative row
// counting from the end), else the grid's cursor row and scroll offset.
cursor_state_t menu_cursor_state(widget::menu::menu_t& menu);
// The left and top edges of a laid-out menu in virtual pixels.
D3DXVECTOR2 menu_corner(const widget::menu::menu_t& menu);

class menu_node_t : public node_t, public on_switch_player_t, public suicider::has_on_suicide {
 public:
  using setup_t = std::function<void(widget::menu::menu_t&)>;
  using focus_list_t = std::vector<std::shared_ptr<void>>;
  using maker_t = std::function<std::shared_ptr<node_t>()>;

  menu_node_t(system_t& system, const chain_t& chain);
  ~menu_node_t() override;

  // node_t: activation also registers the menu for drawing and input; poll keeps the cursor and
  // rebuilds; notify_cursor runs the cursor hook again for the row under the cursor.
  void activate(bool first) override;
  bool alive() override { return true; }
  void poll() override;
  void notify_cursor() override;

  // The x of a screen placed beside this one.
  virtual float offset(float x, float width, float adjust);
  // Builds the rows and calls one of the open_menu forms.
  virtual void rebuild() = 0;
  // A replacement for an input (0: none, the default mapping applies).
  virtual menu2::Input_ID filter_input(menu2::Input_ID id, bool repeat, bool from_mouse);
  virtual void on_decide(menu2::CMenu2Item* item, const any::CAny& value, inputter::state_t& state, bool flag) = 0;
  // Plays "se002", consumes the input and closes the screen.
  virtual void on_cancel(inputter::state_t& state, bool flag);
  // The row under the cursor changed: entry is its entry (null without one); objects put in focus
  // live while the row stays under the cursor.
  virtual void on_focus(const any::CAny* entry, focus_list_t& focus);
  // Once after every build.
  virtual void on_other(menu_node_t& screen, const menu_ptr_t& menu);
  // A screen whose menu is a grid of cells filled column by column hears the grid's decides and
  // cursor by cell: true takes them from the row-wise handling (on_decide, on_cancel, on_focus).
  virtual bool on_grid_decide(menu2::CMenu2& grid, bool decide, const menu2::Cell* cell, bool from_mouse);
  virtual bool on_grid_cursor(menu2::CMenu2& grid, const menu2::Cell& cursor);
  // After every layout of the menu and once a frame.
  virtual void on_grid_frame(menu2::CMenu2& grid);
  // The top command menu of the camp answers true; the result codes 4 and 5 stop at it.
  virtual bool is_command_menu() const { return false; }

  void on_switch_player(int player) override;
  void on_suicide(bool by_teardown) override;

  // Builds a new menu (the previous one is released): text size in pixels (row height size x 120 /
  // 100), position (INT_MIN axes: the default), visible rows and width (below 0: the default).
  menu_ptr_t open_menu(int text_size, screen_point_t position, int rows, int width, bool second_column,
                       const setup_t& setup);
  // The battle settings' list: eight rows of 20-pixel text, 350 wide.
  menu_ptr_t open_config_menu(screen_point_t position, const setup_t& setup);
  menu_ptr_t open_submenu(int text_size, screen_point_t position, int rows, const setup_t& setup);
  menu_ptr_t open_plain_menu(int text_size, screen_point_t position, const setup_t& setup);
  menu_ptr_t open_centered_menu(const setup_t& setup);

  // Carries out a result code 0 to 6 (false for other codes); the input is consumed.
  bool apply_result(int code, inputter::state_t& state);
  const any::CAny* entry_under_cursor();
  // Makes a sub-screen; when it activated, keeps this menu's cursor for the rebuild after it and
  // consumes the input. A maker that fails (throws or makes nothing) opens nothing: false.
  bool open_child(const maker_t& maker, inputter::state_t& state);
  // Opens a list screen over the source as a sub-screen of this one: "se001" when it opened, "se003"
  // when not.
  bool open_item_screen(std::unique_ptr<itemlike_plugin_t> source, inputter::state_t& state);

  std::shared_ptr<menu_node_t> shared_from_this() const;
  template <class T>
  std::shared_ptr<T> shared_from_this_as() const {
    return std::dynamic_pointer_cast<T>(shared_from_this());
  }

  bool first_build = true;
  menu_ptr_t menu;
  cursor_state_t saved_cursor;
  focus_list_t focus_objects;

 private:
  // The five hooks of the menu: what the menu tells its owner, passed on to the screen.
  class hooks_t final : public widget::menu::menu_owner_t {
   public:
    explicit hooks_t(menu_node_t& screen) : screen_(screen) {}
    void on_active(menu2::CMenu2& grid, bool active) override;
    menu2::Input_ID on_filter(menu2::CMenu2& grid, menu2::Input_ID id, bool repeat, bool from_mouse,
                              bool query) override;
    void on_decide(inputter::state_t& state, menu2::CMenu2Item* label, const any::CAny* entry,
                   bool from_mouse) override;
    void on_cancel(inputter::state_t& state, menu2::CMenu2Item* label, const any::CAny* entry,
                   bool from_mouse) override;
    void on_cursor_moved(menu2::CMenu2& grid, const menu2::Cell& cursor) override;
    bool on_grid_decide(menu2::CMenu2& grid, bool decide, const menu2::Cell* cell, bool from_mouse) override;
    bool on_grid_cursor(menu2::CMenu2& grid, const menu2::Cell& cursor) override;
    void on_layout(menu2::CMenu2& grid) override;
    void on_advance(menu2::CMenu2& grid, double step) override;

   private:
    menu_node_t& screen_;
  };

  // Hands the focus objects to the core's deferred release.
  void release_focus();
  // Closes every chain entry from the end: code 4 leaves the list screen above the command menu.
  void close_back_to_command_menu(bool keep_list_screen);
  // Takes the menu away: it stops hearing this screen and is released once the core's step is over
  // (a screen may close from inside the menu's own event).
  void drop_menu();

  hooks_t hooks_{*this};
  // The menu went inactive and let the row's objects go; its next activation gives them back.
  bool focus_let_go_ = false;
};

// A point beside the cursor row of the nearest opener menu of the screen: the opener's right edge
// - 7 + dx, the top of the cursor's visible row + drow rows. {INT_MIN, INT_MIN} without an opener.
screen_point_t anchor_beside_opener(const node_t& screen, int dx, int drow);

}  // namespace sorvane::camp
