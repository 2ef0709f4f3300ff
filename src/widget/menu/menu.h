// menu_t: a grid menu (menu2::CMenu2) brought into the core framework as a draw node and an input
// node. It lays the grid out from a font size, a line height, a row count and an optional width,
// places it under the drawing transform by its alignment, queues the grid's input and performs it in
// the core's input step, and tells its owner (menu_owner_t) of each decide and cancel with the
// chosen row's label item and entry. A menu shows one column of labels, or two columns (label and
// value). The menu is its grid's owner: the grid's hooks are the menu's own.
#pragma once

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/scene/draw.h"
#include "core/scene/inputter.h"
#include "menu2/grid/grid_menu.h"
#include "menu2/grid/grid_menu_owner.h"
#include "widget/base/context_pose.h"
#include "widget/base/properties.h"
#include "widget/menu/menu_entries.h"
#include "widget/menu/menu_events.h"
#include "widget/menu/menu_owner.h"
#include "widget/menu/menu_rows.h"
#include "widget/menu/row_run.h"

namespace sorvane::widget::menu {

// The token every activated menu holds: while it lives, the menu2 root draws the menus.
std::weak_ptr<int>& activity_token();
// The edge colour new menus start with (0 at start): the default colour their items are drawn with.
D3DCOLOR& default_colour();

// Input filter of two-column menus: left and right page through the rows.
menu2::Input_ID fold_directions(menu2::CMenu2& menu, menu2::Input_ID id, bool repeat, bool from_mouse, bool query);
// Cursor hook of menus of several columns: the cursor rests in the last column. True when it moved
// the cursor there.
bool keep_last_column(menu2::CMenu2& menu, const menu2::Cell& cursor);

// The value column of a two-column menu: its font and the offset its captions draw at.
struct value_column_t {
  std::shared_ptr<D3DFont> font;
  float offset_x = 0.0f, offset_y = 0.0f;
};

class menu_t : public draw::node_t,
               public inputter::node_t,
               public std::enable_shared_from_this<menu_t>,
               public writable_position_t<menu_t>,
               public writable_align_t<menu_t>,
               private menu2::grid_menu_owner_t {
 public:
  static constexpr float kAutomatic = std::numeric_limits<float>::quiet_NaN();

  // An axis of the position given as NaN takes the centre of the layout screen.
  menu_t(std::int32_t order, int font_size, bool two_columns, const D3DXVECTOR2& position, float width = kAutomatic,
         int rows = -1, std::int32_t align_h = 0, std::int32_t align_v = 0);
  ~menu_t() override;
  menu_t(const menu_t&) = delete;
  menu_t& operator=(const menu_t&) = delete;

  // draw::node_t and inputter::node_t.
  void prepare(draw::context_t& context) override;
  void draw(draw::context_t& context) override;
  void input(inputter::state_t& state) override;

  // Rows (all return the menu).
  menu_t& add_item(std::string_view caption, const any::CAny& entry, D3DCOLOR color, std::uint32_t flags = 0);
  menu_t& add_item_ex(int mode, std::string_view caption, const any::CAny& entry, D3DCOLOR color,
                      std::uint32_t flags = 0);
  menu_t& add_pair(std::string_view label, std::string_view value, const any::CAny& entry, D3DCOLOR color);
  menu_t& add_number_pair(std::string_view label, const any::CAny& entry);
  // A caption line in the colour that cannot be chosen and carries no entry (a heading row).
  menu_t& add_colored_item(std::string_view caption, D3DCOLOR color);
  // A run of `count` rows as add_item makes them, each made by `make` from its place in the run (0
  // the first), after the rows added so far; rows added later follow the run. A long run holds
  // only a window of its rows (row_run.h), first placed around the place `near`. One run a menu.
  menu_t& add_row_run(std::int64_t count, std::shared_ptr<const run_maker_t> make, std::int64_t near = 0);
  menu_t& set_header(std::string_view caption, D3DCOLOR color);
  menu_t& set_header_mode(int mode, std::string_view caption);
  menu_t& set_header_pair(std::string_view label, std::string_view value);
  menu_t& clear();
  menu_t& reset_edge_colors();
  menu_t& set_icon_sheet(const std::string& name);
  menu_t& set_line_percent(int percent);

  // Queries.
  menu2::CMenu2Item* item_at(int row);
  const any::CAny* entry_of(int row);
  const any::CAny* entry_for(const menu2::CMenu2Item* item) const;
  // The run (null without one). Rows, cursors and entries of the other queries are those of the
  // grid, which holds the run's window.
  const row_run_t* run() const { return run_ ? &*run_ : nullptr; }
  // The grid row of the last row of the run held (-1 without a run or with an empty one).
  int last_run_row() const { return run_ ? run_->first_row + run_->held - 1 : -1; }
  // Holds the run's window from that place on (kept within the run): the rows the grid holds there
  // show other places, the cursor stays on its grid row.
  void hold_run_from(std::int64_t first_place);
  void for_each_entry(const std::function<bool(const any::CAny&, menu2::CMenu2Item&, menu2::CMenu2Item*)>& f);

  // Activation, posting and the cursor.
  menu_t& activate();
  bool is_front() const;
  menu_t& post_decide(int row);
  menu_t& post_cancel();
  menu_t& notify_cursor();
  // The next update shows the menu again as its first one does: a two-column menu's cursor goes
  // back into the last column of its row and the grid is marked shown.
  menu_t& request_reshow() {
    reshow_ = true;
    return *this;
  }
  // The next update is an ordinary one: for an owner that placed the cursor and marked the grid
  // itself before the first update.
  menu_t& cancel_reshow() {
    reshow_ = false;
    return *this;
  }
  menu_t& set_cursor_appearance(std::shared_ptr<menu2::CCursorAppearance> look);
  // The pending (else the cursor) row's place in the visible window.
  int visible_row();

  menu2::CMenu2& grid() { return *menu_; }
  const std::shared_ptr<menu2::CMenu2>& grid_ptr() const { return menu_; }
  bool two_columns() const { return static_cast<bool>(value_column_); }
  int laid_out_width() const { return laid_out_width_; }
  int row_height() const { return row_height_; }

  // Fields owners set between frames. A negative pending row counts from the end (-1 the last row).
  int& pending_row() { return events_.pending_row; }
  float pending_scroll = std::numeric_limits<float>::quiet_NaN();
  int pending_view = 0;  // 1 bring the cursor into view, 2 keep a quarter-view margin
  bool font_flag_switch = false;
  D3DCOLOR edge_color;

  // The owner that hears the menu (none: decides and cancels are dropped). Not owned: an owner
  // that can end while the menu lives on sets none in its destructor. An owner may let go of a
  // shared menu from any of its hooks: the menu keeps itself until its input or prepare returns.
  void set_owner(menu_owner_t* owner) {
    owner_ = owner;
    events_.owner = owner;
  }
  menu_owner_t* owner() const { return owner_; }

  // Where a pad's state comes from; the default reads the installed input source.
  static std::function<pad_buttons_t()>& pad_source();

 private:
  friend struct grid_view_t;

  menu_t& add_entry(const row_spec_t& row, const any::CAny& entry);
  menu_t& set_headers(const row_spec_t& row);
  menu2::CMenu2Item make_item(const item_spec_t& spec, int index) const;
  void append(int column, menu2::CMenu2Item&& item);
  void lay_out_grid(const draw::context_t& context);
  // Moves the run's window when the cursor comes near its edges or jumped to an end (after every
  // input the menu performs and before every draw).
  void keep_run_in_reach();
  void place_cursor(int row);
  void draw_item(const menu2::CMenu2& grid, const menu2::CMenu2::SDrawParam& param) const;
  int label_count();

  // The grid's hooks: input and decides are queued for the input step, items drawn with the menu's
  // fonts; a two-column menu pages with left and right and keeps its cursor in the value column.
  void decide_hook(menu2::CMenu2& grid, bool decide, const menu2::Cell* cell, bool mouse) override;
  menu2::Input_ID input_filter_hook(menu2::CMenu2& grid, menu2::Input_ID id, bool repeat, bool mouse,
                                    bool query) override;
  menu2::Input_ID input_hook(menu2::CMenu2& grid, menu2::Input_ID id, bool repeat, bool mouse, bool query) override;
  bool vets_input() const override { return true; }
  void cursor_hook(menu2::CMenu2& grid, const menu2::Cell& cursor) override;
  void active_hook(menu2::CMenu2& grid, bool active) override;
  void advance_hook(menu2::CMenu2& grid, double step) override;
  void item_draw_hook(const menu2::CMenu2& grid, const menu2::CMenu2::SDrawParam& param) override;
  bool draw_before_hook(const menu2::CMenu2& grid, bool frame_only) override;
  void reach_row_hook(menu2::CMenu2& grid, std::int64_t whole_row) override;

  std::optional<value_column_t> value_column_;
  D3DXVECTOR2 requested_;
  float width_;
  int laid_out_width_ = 0;
  int rows_;
  int font_size_;
  int line_percent_ = 120;
  int row_height_;
  revision_cache_t layout_cache_;
  bool reshow_ = true;
  int cached_font_size_ = 0;
  context_pose_t pose_;
  menu_events_t<grid_view_t> events_;
  std::shared_ptr<int> token_;
  std::string icon_sheet_;
  int icon_cell_size_ = 0;
  entry_table_t entries_;
  std::optional<row_run_t> run_;
  std::shared_ptr<menu2::CMenu2> menu_;
  menu_owner_t* owner_ = nullptr;
};

}  // namespace sorvane::widget::menu
