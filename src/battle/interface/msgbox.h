// The two small modal windows of the battle and the camp: the notice box shows a text until it is
// dismissed; the query box asks a yes/no question and reports the answer. Each is a widget menu
// centred on the screen, drawn above almost everything and first in line for input, whose icon
// markup draws cells of "battle\bt_icons16". A box removes itself when answered ("se001" for decide
// or yes, "se002" otherwise), keeps the closing key from the screen below for a quarter second,
// and then calls its caller's callback once; a box still open when its core goes says nothing.
// The core's suicide list holds the only strong reference while a box is open.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/pre_shared.h"
#include "core/scene/suicider.h"
#include "widget/menu/menu_owner.h"

namespace sorvane::core {
class core_t;
}
namespace sorvane::inputter {
struct state_t;
}
namespace sorvane::widget::menu {
class menu_t;
}

namespace sorvane::Interface {

// An object whose window is a widget menu (empty when it has none).
class has_menu_t {
 public:
  virtual ~has_menu_t() = default;
  virtual std::shared_ptr<widget::menu::menu_t> window() const = 0;
};

namespace msgbox {
inline constexpr std::int32_t input_priority = static_cast<std::int32_t>(0x80000003u);
inline constexpr std::int32_t draw_order = 0x7fffff83;
inline constexpr int font_size = 25;
inline constexpr const char* icon_image = "battle\\bt_icons16";
inline constexpr std::uint32_t plain_line = 0x1A;
inline constexpr std::uint32_t plus_line = 0x41A;
inline constexpr std::uint32_t question_colour = 0xFF00FFFFu;
inline constexpr int yes_text = 15;
inline constexpr int no_text = 16;
inline constexpr int key_yes = 0x15;  // Y
inline constexpr int key_no = 0x31;   // N
}  // namespace msgbox

class notice_msgbox_t final : public has_menu_t,
                              public suicider::node_t,
                              public suicider::has_on_suicide,
                              public pre_shared::enable_pre_shared_from_this<notice_msgbox_t>,
                              private widget::menu::menu_owner_t {
 public:
  // An empty text makes no window and registers nothing: the box goes with the maker's reference.
  notice_msgbox_t(core::core_t& core, float shift, std::string_view text, std::function<void()> on_close);
  ~notice_msgbox_t() override;

  void on_suicide(bool by_teardown) override;
  std::shared_ptr<widget::menu::menu_t> window() const override { return menu; }

  core::core_t* core;
  std::shared_ptr<widget::menu::menu_t> menu;
  bool decided = false;
  std::function<void()> on_close;

 private:
  // The window's decide and cancel: each closes the box.
  void on_decide(inputter::state_t& state, menu2::CMenu2Item* label, const any::CAny* entry, bool from_mouse) override;
  void on_cancel(inputter::state_t& state, menu2::CMenu2Item* label, const any::CAny* entry, bool from_mouse) override;
  void close(inputter::state_t& state, bool decide);
};

class query_msgbox_t final : public has_menu_t,
                             public suicider::node_t,
                             public suicider::has_on_suicide,
                             public pre_shared::enable_pre_shared_from_this<query_msgbox_t>,
                             private widget::menu::menu_owner_t {
 public:
  // Rows: the question, the yes text (btText 0/15 when empty) and btText 0/16; the cursor starts on
  // yes when default_yes is set, else on no.
  query_msgbox_t(core::core_t& core, std::string_view question, std::string_view yes,
                 std::function<void(bool)> on_answer, bool default_yes);
  ~query_msgbox_t() override;

  void on_suicide(bool by_teardown) override;
  std::shared_ptr<widget::menu::menu_t> window() const override { return menu; }
  // The per-frame key test: Y decides the row under the cursor, N cancels, while the box is in
  // front.
  void check_keys();

  core::core_t* core;
  std::shared_ptr<widget::menu::menu_t> menu;
  bool default_yes;
  bool answer = false;
  std::function<void(bool)> on_answer;

 private:
  // The window's decide (yes on a row with a non-zero integer entry) and cancel close the box; its
  // grid's frame step tests the keys.
  void on_decide(inputter::state_t& state, menu2::CMenu2Item* label, const any::CAny* entry, bool from_mouse) override;
  void on_cancel(inputter::state_t& state, menu2::CMenu2Item* label, const any::CAny* entry, bool from_mouse) override;
  void on_advance(menu2::CMenu2& grid, double step) override;
};

// The makers; each gives the box weakly (empty only if making failed).
std::weak_ptr<notice_msgbox_t> notice_msgbox_text(core::core_t& core, float shift, std::string_view text,
                                                  std::function<void()> on_close);
std::weak_ptr<notice_msgbox_t> notice(core::core_t& core, std::string_view text, std::function<void()> on_close);
// btText group 0, entry id.
std::weak_ptr<notice_msgbox_t> notice_text_id(core::core_t& core, int id, std::function<void()> on_close);
// Element 3 of the text array of btText group 0, entry id; the argument is not used.
std::weak_ptr<notice_msgbox_t> notice_text_id_args(core::core_t& core, int id, int unused,
                                                   std::function<void()> on_close);
std::weak_ptr<query_msgbox_t> query(core::core_t& core, std::string_view question, std::string_view yes,
                                    std::function<void(bool)> on_answer, bool default_yes);
std::weak_ptr<query_msgbox_t> query_text(core::core_t& core, std::string_view question,
                                         std::function<void(bool)> on_answer, bool default_yes);

}  // namespace sorvane::Interface
