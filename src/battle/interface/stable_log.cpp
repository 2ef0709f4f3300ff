#include "battle/interface/stable_log.h"

#include <cmath>
#include <limits>

#include "battle/puppet/events.h"
#include "battle/text/bt_text.h"
#include "core/printf.h"
#include "core/scene/core.h"
#include "widget/menu/menu.h"

namespace sorvane::Interface {

std::string log_window_title(std::string_view text, std::size_t count) {
  const auto number = static_cast<std::int32_t>(std::min<std::size_t>(count, std::numeric_limits<std::int32_t>::max()));
  return format_one_integer(text, number);
}

stable_log_t::stable_log_t(core::core_t& core, int mode, std::function<void()> on_close,
                           const std::vector<log_entry_t>& history)
    : on_close_(std::move(on_close)) {
  using widget::menu::menu_t;
  widget::menu::default_colour() = 0xFF000000;
  constexpr float centre = std::numeric_limits<float>::quiet_NaN();
  menu_ = std::make_shared<menu_t>(input_priority, font_size, false, D3DXVECTOR2{centre, centre}, width, visible_rows,
                                   0, 0);
  menu_->order().set_priority(draw_order);
  menu_->order().set_sub_order(1.0f);

  // The title is a caption row: the cursor never rests on it.
  menu_->add_colored_item(log_window_title(battle::bt_text(0, 32).view(), history.size()), 0xFFFFFFFF);
  for (const log_entry_t& entry : history) menu_->add_item(entry.text.view(), any::CAny(), 0xFFFFFFFF);
  menu_->set_line_percent(line_percent);
  menu_->pending_row() = mode > 0 ? 0 : -1;
  // Decide is reported without a cell and nothing handles it; the window shows no cursor.
  menu_->grid().decideAnywhere = true;
  menu_->set_cursor_appearance(nullptr);

  menu_->set_owner(this);

  core.draws().push_derived(menu_);
  core.inputters().push_derived(menu_);
  core.suicides().adopt_derived(shared_from_this());
}

stable_log_t::~stable_log_t() {
  on_close_ = nullptr;
  menu_->set_owner(nullptr);
  menu_.reset();
}

bool stable_log_t::on_input(inputter::state_t&, widget::menu::grid_view_t& grid, menu2::Input_ID& id, bool& repeat,
                            bool& from_mouse) {
  // Any other input goes on to the menu as a repeated one from the mouse: it neither wraps nor warps.
  if (id != menu2::kInputUp && id != menu2::kInputDown) {
    repeat = true;
    from_mouse = true;
    return false;
  }
  // Up and down page the view by one row; a press that cannot move the view (at either end) is not
  // the log's and goes on to what lies below.
  const int rows = id == menu2::kInputUp ? -1 : 1;
  id = static_cast<menu2::Input_ID>(-1);
  const float before = grid.menu.ScrollOffset()[1];
  grid.menu.MoveRows(rows, true, false, false, true);
  return grid.menu.ScrollOffset()[1] != before;
}

void stable_log_t::on_cancel(inputter::state_t&, menu2::CMenu2Item*, const any::CAny*, bool) {
  puppet::play_cue("se002", 1.0f);
  // Held until the call ends: leaving the suicide list ends the log.
  const std::shared_ptr<void> hold = shared_from_this();
  suicide();
}

void stable_log_t::on_suicide(bool by_teardown) {
  if (on_close_ && !by_teardown) on_close_();
}

}  // namespace sorvane::Interface
