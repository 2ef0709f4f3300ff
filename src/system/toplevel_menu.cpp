/*
 * Keeps the stack of open menus and the token they share. Constructing a menu takes or creates the
 * token, joins the process and makes the widget; pushing it gives the stack a share in it. Close
 * takes it off again, and when its last reference goes the destructor marks the token if the
 * result was true, then lets go of it.
 */
#include "system/toplevel_menu.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/shell/messages.h"
#include "app/shell/screen_geometry.h"
#include "menu2/font/make_font.h"
#include "system/core_hooks.h"

namespace {

// Never destroyed: a menu still open when the program ends would otherwise unregister itself from
// the SystemMenu process after that process is gone.
toplevel_stack_t& stack() {
  static auto* s = new toplevel_stack_t();
  return *s;
}

// Weak, so it does not keep the token alive: after the last holder goes, lock gives null and the
// next menu makes a fresh one with mark 0.
std::weak_ptr<toplevel_menu_t::caller_t>& current_token() {
  static std::weak_ptr<toplevel_menu_t::caller_t> t;
  return t;
}

constexpr UINT kFirstKeyMessage = 0x100, kLastKeyMessage = 0x109;
// Starts at 0x201, one past WM_MOUSEMOVE (0x200), so pointer moves stay in the queue.
constexpr UINT kFirstMouseMessage = 0x201, kLastMouseMessage = 0x20D;

}  // namespace

toplevel_menu_t::caller_t::caller_t() { NotifyCoreHooks(true, 0); }
toplevel_menu_t::caller_t::~caller_t() { NotifyCoreHooks(false, mark); }

toplevel_menu_t::toplevel_menu_t(bool system_menu) : system_menu_(system_menu ? 1 : 0) {
  token_ = current_token().lock();
  if (!token_) {
    token_ = std::make_shared<caller_t>();
    current_token() = token_;
  }
  process_ = GetToplevelProcess();
  menu_ = MakeMenuWidget(FLT_MIN, FLT_MIN, FLT_MIN, FLT_MIN, this);
  menu2::CWidgets::Root().BringToFront(menu_.get());
  // Rounds to a whole pixel height of at least 10: a scale of 1 gives 25.5, cut to 25; 0.3 gives
  // 8, raised to 10.
  const int height = std::max(10, static_cast<int>(std::trunc(1.25 * ScreenScale * 20 + 0.5)));
  if (auto font = menu2::MakeFont(height, 2, false, NAN)) menu_->font = font;
  if (menu_->frameLook && menu_->frameLook->alpha != 1.0f) {
    menu_->frameLook->SetAlpha(1.0f);
    menu_->flags |= menu2::kStage1;
  }
}

toplevel_menu_t::~toplevel_menu_t() {
  // The mark is only set, not cleared: one menu closed with true marks the token, whatever the
  // others closed with.
  if (close_result_ && token_) token_->mark = 1;
  // The widget first, then the process, then the token: the last menu ends the process before the
  // cores are told that the menus closed.
  menu_->SetOwner(nullptr);
  menu_.reset();
  process_.reset();
  token_.reset();
}

void toplevel_menu_t::decide_hook(menu2::CMenu2& menu, bool decided, const menu2::Cell* cell, bool) {
  OnDecide(menu, decided, cell);
}

bool toplevel_menu_t::Close(bool result) {
  close_result_ = result;
  toplevel_stack_t& s = stack();
  auto it = std::find_if(s.begin(), s.end(), [this](const auto& m) { return m.get() == this; });
  if (it == s.end()) return false;
  // Taken off the stack before it is released, so whatever the destructor sets off finds the stack
  // without it; no member is touched afterwards.
  std::shared_ptr<toplevel_menu_t> removed = std::move(*it);
  s.erase(it);
  removed.reset();  // may destroy this menu
  return true;
}

toplevel_menu_ex::toplevel_menu_ex(bool system_menu) : toplevel_menu_t(system_menu) {
  registration_ =
      process()->Register([this](HWND w, UINT m, WPARAM wp, LPARAM lp) { return WindowMessage(w, m, wp, lp); });
}

toplevel_menu_ex::~toplevel_menu_ex() { registration_.reset(); }

std::shared_ptr<menu2::CMenu2> MakeMenuWidget(float x, float y, float w, float h, menu2::grid_menu_owner_t* owner) {
  return std::make_shared<menu2::CMenu2>(x, y, w, h, owner);
}

const toplevel_stack_t& ToplevelMenus() { return stack(); }

void PushToplevelMenu(std::shared_ptr<toplevel_menu_t> menu) {
  if (menu) stack().push_front(std::move(menu));
}

void CloseAllToplevelMenus() {
  while (!stack().empty()) {
    std::shared_ptr<toplevel_menu_t> front = stack().front();
    // The true result marks the token once the menu is destroyed. An overriding Close must still
    // take the menu off the stack, or this loop does not end.
    front->Close(true);
  }
}

void MarkGameReplaced() {
  if (auto token = current_token().lock()) token->mark = 1;
}

std::shared_ptr<toplevel_menu_t::caller_t> CurrentToplevelToken() { return current_token().lock(); }

void DrainKeyMessages() { RemovePendingMessages(kFirstKeyMessage, kLastKeyMessage); }
void DrainMouseMessages() { RemovePendingMessages(kFirstMouseMessage, kLastMouseMessage); }
