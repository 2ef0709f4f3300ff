#include "battle/interface/msgbox.h"

#include <exception>
#include <limits>
#include <utility>

#include "battle/puppet/events.h"
#include "battle/text/bt_text.h"
#include "core/log.h"
#include "core/numbers.h"
#include "core/scene/core.h"
#include "device/input/di_application.h"
#include "widget/menu/menu.h"

namespace sorvane::Interface {

namespace {

using widget::menu::menu_t;

// The window of either box: centred, automatic width, every row shown, above almost everything,
// first in line for input, with the battle icons for the texts' icon markup.
std::shared_ptr<menu_t> make_window() {
  widget::menu::default_colour() = 0xFF000000;
  constexpr float centre = std::numeric_limits<float>::quiet_NaN();
  auto menu = std::make_shared<menu_t>(msgbox::input_priority, msgbox::font_size, false, D3DXVECTOR2{centre, centre},
                                       menu_t::kAutomatic, -1, 0, 0);
  menu->order().set_priority(msgbox::draw_order);
  menu->order().set_sub_order(1.0f);
  menu->set_icon_sheet(msgbox::icon_image);
  menu->activate();
  return menu;
}

// Registers the window for drawing and input.
void show_window(core::core_t& core, const std::shared_ptr<menu_t>& menu) {
  core.draws().push_derived(menu);
  core.inputters().push_derived(menu);
}

// Closing by decide or cancel: no node after the box sees this input, the screen below waits a
// quarter second when the window is active (so the closing key does not act on it), and the box
// leaves the suicide list.
void close_box(core::core_t& core, inputter::state_t& state, suicider::node_t& box) {
  state.fresh = 0;
  if (inputter::state_t* stored = core.state().current_input) stored->fresh = 0;
  if (state.active) core.on_window_reactivated();
  box.suicide();
}

// The lines of a notice: split at line feeds, a carriage return before one dropped; a last line
// without a line feed counts when it is not empty.
template <class Line>
void for_each_line(std::string_view text, Line line) {
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      line(text.substr(start));
      return;
    }
    std::string_view one = text.substr(start, end - start);
    if (!one.empty() && one.back() == '\r') one.remove_suffix(1);
    line(one);
    start = end + 1;
  }
}

// Makes a box, or logs why it could not be made and gives none.
template <class Box, class... Args>
std::weak_ptr<Box> make_box(const char* what, Args&&... args) {
  try {
    return pre_shared::make_shared<Box>(std::forward<Args>(args)...);
  } catch (const std::exception& error) {
    DebugPrintf("%s: the box could not be made (%s).", what, error.what());
    return {};
  }
}

}  // namespace

notice_msgbox_t::notice_msgbox_t(core::core_t& owner, float shift, std::string_view text, std::function<void()> closing)
    : core(&owner), on_close(std::move(closing)) {
  if (text.empty()) return;
  menu = make_window();
  for_each_line(text, [this](std::string_view line) {
    if (!line.empty() && line.front() == '+')
      menu->add_item(line.substr(1), any::CAny(), 0xFFFFFFFF, msgbox::plus_line);
    else
      menu->add_item_ex(-1, line, any::CAny(), 0xFFFFFFFF, msgbox::plain_line);
  });
  menu->pending_row() = -1;
  menu->grid().decideAnywhere = true;
  menu->set_cursor_appearance(nullptr);
  if (shift != 0.0f) {
    const D3DXVECTOR2 at = menu->position;
    menu->set_position({round_half_even(shift * 640.0f + at.x), at.y});
  }
  menu->set_owner(this);
  show_window(owner, menu);
  owner.suicides().adopt_derived(shared_from_this());
}

notice_msgbox_t::~notice_msgbox_t() {
  if (menu) menu->set_owner(nullptr);
}

void notice_msgbox_t::on_decide(inputter::state_t& state, menu2::CMenu2Item*, const any::CAny*, bool) {
  close(state, true);
}

void notice_msgbox_t::on_cancel(inputter::state_t& state, menu2::CMenu2Item*, const any::CAny*, bool) {
  close(state, false);
}

void notice_msgbox_t::close(inputter::state_t& state, bool decide) {
  // Held until the call ends: leaving the suicide list may end the box.
  const std::shared_ptr<void> hold = shared_from_this();
  if (decide) decided = true;
  close_box(*core, state, *this);
}

void notice_msgbox_t::on_suicide(bool by_teardown) {
  if (by_teardown) return;
  puppet::play_cue(decided ? "se001" : "se002", 1.0f);
  if (on_close) on_close();
}

query_msgbox_t::query_msgbox_t(core::core_t& owner, std::string_view question, std::string_view yes,
                               std::function<void(bool)> answering, bool yes_first)
    : core(&owner), default_yes(yes_first), on_answer(std::move(answering)) {
  menu = make_window();
  // The question heads the two choices (rows 0 and 1).
  menu->set_header(question, msgbox::question_colour);
  menu->add_item(yes.empty() ? battle::bt_text(0, msgbox::yes_text).view() : yes, any::CAny(1), 0xFFFFFFFF);
  menu->add_item(battle::bt_text(0, msgbox::no_text).view(), any::CAny(), 0xFFFFFFFF);
  menu->pending_row() = default_yes ? 0 : 1;
  menu->set_owner(this);
  show_window(owner, menu);
  owner.suicides().adopt_derived(shared_from_this());
}

query_msgbox_t::~query_msgbox_t() {
  if (menu) menu->set_owner(nullptr);
}

void query_msgbox_t::on_decide(inputter::state_t& state, menu2::CMenu2Item*, const any::CAny* entry, bool) {
  // Held until the call ends: leaving the suicide list may end the box.
  const std::shared_ptr<void> hold = shared_from_this();
  if (entry && (entry->kind() == any::CAny::KIND_INT64 || entry->kind() == any::CAny::KIND_UINT64)) {
    const bool nonzero = entry->get_int64() ? *entry->get_int64() != 0 : *entry->get_uint64() != 0;
    if (nonzero) answer = true;
  }
  close_box(*core, state, *this);
}

void query_msgbox_t::on_cancel(inputter::state_t& state, menu2::CMenu2Item*, const any::CAny*, bool) {
  const std::shared_ptr<void> hold = shared_from_this();
  close_box(*core, state, *this);
}

void query_msgbox_t::on_advance(menu2::CMenu2&, double) {
  const std::shared_ptr<void> hold = shared_from_this();
  check_keys();
}

void query_msgbox_t::check_keys() {
  DIApplication& input = DIApplication::Instance();
  const bool yes = input.KeyTrigger(msgbox::key_yes);
  const bool no = !yes && input.KeyTrigger(msgbox::key_no);
  if (!(yes || no) || !menu || !menu->is_front()) return;
  // A decide without a row acts on the row under the cursor.
  if (yes)
    menu->post_decide(widget::menu::kNoRow);
  else
    menu->post_cancel();
  input.Refresh();
}

void query_msgbox_t::on_suicide(bool by_teardown) {
  if (by_teardown) return;
  puppet::play_cue(answer ? "se001" : "se002", 1.0f);
  if (on_answer) on_answer(answer);
}

std::weak_ptr<notice_msgbox_t> notice_msgbox_text(core::core_t& core, float shift, std::string_view text,
                                                  std::function<void()> on_close) {
  return make_box<notice_msgbox_t>("notice_msgbox_text", core, shift, text, std::move(on_close));
}

std::weak_ptr<notice_msgbox_t> notice(core::core_t& core, std::string_view text, std::function<void()> on_close) {
  return notice_msgbox_text(core, 0.0f, text, std::move(on_close));
}

std::weak_ptr<notice_msgbox_t> notice_text_id(core::core_t& core, int id, std::function<void()> on_close) {
  return notice_msgbox_text(core, 0.0f, battle::bt_text(0, id).view(), std::move(on_close));
}

std::weak_ptr<notice_msgbox_t> notice_text_id_args(core::core_t& core, int id, int, std::function<void()> on_close) {
  return notice_msgbox_text(core, 0.0f, battle::bt_text_at(0, id, 3).view(), std::move(on_close));
}

std::weak_ptr<query_msgbox_t> query(core::core_t& core, std::string_view question, std::string_view yes,
                                    std::function<void(bool)> on_answer, bool default_yes) {
  return make_box<query_msgbox_t>("query", core, question, yes, std::move(on_answer), default_yes);
}

std::weak_ptr<query_msgbox_t> query_text(core::core_t& core, std::string_view question,
                                         std::function<void(bool)> on_answer, bool default_yes) {
  return query(core, question, {}, std::move(on_answer), default_yes);
}

}  // namespace sorvane::Interface
