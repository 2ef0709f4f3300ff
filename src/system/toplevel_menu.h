// Top-level menus: toolkit menus that float above whatever scene runs, take the input first and
// hold the scene's cores while they are open. The program-wide stack owns them (newest at the
// front). Every open menu holds the open-menus token, so the token exists exactly while a menu does:
// its creation pauses the cores and its end resumes them (after their own short delay).
#pragma once

#include <cstdint>
#include <deque>
#include <memory>

#include "menu2/grid/grid_menu.h"
#include "menu2/grid/grid_menu_owner.h"
#include "system/toplevel_process.h"

// The menu is the owner of its grid menu: a derived menu fills the grid's hooks by overriding them.
class toplevel_menu_t : public std::enable_shared_from_this<toplevel_menu_t>, public menu2::grid_menu_owner_t {
 public:
  // The open-menus token: its byte marks that the game was replaced (loaded, restarted, quit)
  // while the menus were open, which the cores learn when they resume. It also keeps the picture of
  // the scene the menus stand over (see toplevel_process.h).
  struct caller_t {
    caller_t();
    ~caller_t();
    caller_t(const caller_t&) = delete;
    caller_t& operator=(const caller_t&) = delete;
    std::uint8_t mark = 0;
    std::shared_ptr<toplevel_background_t> scene_picture;
  };

  explicit toplevel_menu_t(bool system_menu);
  virtual ~toplevel_menu_t();
  toplevel_menu_t(const toplevel_menu_t&) = delete;
  toplevel_menu_t& operator=(const toplevel_menu_t&) = delete;

  // Stores the result and removes the menu from the stack; false when it was not there. The menu
  // may be destroyed inside: callers copy what they still need first.
  virtual bool Close(bool result);
  // A decided item (decided, with its cell) or a cancel (not decided).
  virtual void OnDecide(menu2::CMenu2& menu, bool decided, const menu2::Cell* cell) = 0;
  // The grid's decide hook: OnDecide.
  void decide_hook(menu2::CMenu2& menu, bool decided, const menu2::Cell* cell, bool mouse) override;

  bool system_menu() const { return system_menu_ != 0; }
  menu2::CMenu2& menu() { return *menu_; }
  const std::shared_ptr<caller_t>& token() const { return token_; }
  const std::shared_ptr<toplevel_t>& process() const { return process_; }

 private:
  std::shared_ptr<caller_t> token_;
  int system_menu_;
  std::shared_ptr<toplevel_t> process_;
  std::shared_ptr<menu2::CMenu2> menu_;
  bool close_result_ = false;
};

// A top-level menu that also sees the window messages (and the per-frame tick) through the process.
class toplevel_menu_ex : public toplevel_menu_t {
 public:
  explicit toplevel_menu_ex(bool system_menu);
  ~toplevel_menu_ex() override;
  toplevel_menu_ex(const toplevel_menu_ex&) = delete;
  toplevel_menu_ex& operator=(const toplevel_menu_ex&) = delete;
  // True lets the message go on to older menus and to the window procedure.
  virtual bool WindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) = 0;

 private:
  std::unique_ptr<toplevel_registration_t> registration_;
};

using toplevel_stack_t = std::deque<std::shared_ptr<toplevel_menu_t>>;
// The toolkit menu of a top-level menu or of a screen's part: at {x, y} with an area of w × h (two
// smallest positive floats for either: automatic), deciding through `owner`.
std::shared_ptr<menu2::CMenu2> MakeMenuWidget(float x, float y, float w, float h, menu2::grid_menu_owner_t* owner);

const toplevel_stack_t& ToplevelMenus();

// Pushes at the front (a null pointer is not pushed).
void PushToplevelMenu(std::shared_ptr<toplevel_menu_t> menu);
// Closes the front menu with result true until the stack is empty.
void CloseAllToplevelMenus();
// Sets the current token's byte (when a token exists).
void MarkGameReplaced();
// The token while a menu is open.
std::shared_ptr<toplevel_menu_t::caller_t> CurrentToplevelToken();
// Removes the queued keyboard respectively mouse-button messages, so that the input that made a
// decision does not reach the game.
void DrainKeyMessages();
void DrainMouseMessages();

// Whether a menu of type T is on the stack.
template <class T>
bool IsToplevelMenuOpen() {
  for (const auto& m : ToplevelMenus())
    if (dynamic_cast<T*>(m.get())) return true;
  return false;
}
