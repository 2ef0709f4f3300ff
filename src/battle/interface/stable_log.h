// The log window: a scrollable list of the whole battle log in serial order under a title that
// counts the lines. Up and down scroll it a row at a time; cancel plays "se002" and closes it, which
// calls the owner's closing callback. Closing by the end of the battle calls nothing.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "battle/interface/cockpit.h"
#include "battle/interface/msgbox.h"
#include "core/pre_shared.h"
#include "core/scene/suicider.h"
#include "widget/menu/menu_owner.h"

namespace sorvane::core {
class core_t;
}
namespace sorvane::widget::menu {
class menu_t;
}

namespace sorvane::Interface {

class stable_log_t final : public has_menu_t,
                           public suicider::node_t,
                           public suicider::has_on_suicide,
                           public pre_shared::enable_pre_shared_from_this<stable_log_t>,
                           private widget::menu::menu_owner_t {
 public:
  static constexpr std::int32_t input_priority = static_cast<std::int32_t>(0x80000005u);
  static constexpr std::int32_t draw_order = 0x7fff800d;
  static constexpr int font_size = 17;
  static constexpr int visible_rows = 20;
  static constexpr float width = 850.0f;
  static constexpr int line_percent = 140;

  // The title is the btText text of group 0, id 32, with the number of lines put in.
  stable_log_t(core::core_t& core, int mode, std::function<void()> on_close, const std::vector<log_entry_t>& history);
  ~stable_log_t() override;

  void on_suicide(bool by_teardown) override;

  const std::shared_ptr<widget::menu::menu_t>& menu() const { return menu_; }
  std::shared_ptr<widget::menu::menu_t> window() const override { return menu_; }

 private:
  // The window's input: up and down scroll by a row; everything else goes on to the menu, marked
  // as a repeated input from the mouse.
  bool on_input(inputter::state_t& state, widget::menu::grid_view_t& grid, menu2::Input_ID& id, bool& repeat,
                bool& from_mouse) override;
  // Cancel plays "se002" and closes the log.
  void on_cancel(inputter::state_t& state, menu2::CMenu2Item* label, const any::CAny* entry, bool from_mouse) override;

  std::shared_ptr<widget::menu::menu_t> menu_;
  std::function<void()> on_close_;
};

// The log window's title: the text with the count put into its one integer conversion.
std::string log_window_title(std::string_view text, std::size_t count);

}  // namespace sorvane::Interface
