// The process "SystemMenu" that exists while any top-level menu is open: it takes the window
// messages and the frame's update first and hands them to the open menus' handlers, newest first;
// it draws a darkened, slightly blurred half-size copy of the screen as it was when the first menu
// opened, and holds the scene still (script menus dimmed, balloons and sprites hidden) until it ends.
// A menu that a closing menu opens in its place (a notice after its question) gets a new process,
// made while the frame is half drawn: it draws the same picture of the scene, which the open-menus
// token keeps until the last menu is gone, unless the game was replaced meanwhile.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "app/shell/process.h"

// The per-frame tick every handler receives; lparam points to the frame step (double).
constexpr UINT kMsgToplevelTick = 1104;

using toplevel_handler_t = std::function<bool(HWND, UINT, WPARAM, LPARAM)>;

class toplevel_t;
class toplevel_background_t;

// The handle of one registered handler; destroying it empties the handler's entry (the entry stays,
// so a walk under way stays valid) while the process still lives.
class toplevel_registration_t {
 public:
  toplevel_registration_t() = default;
  toplevel_registration_t(std::weak_ptr<toplevel_t> process, std::uint32_t key);
  ~toplevel_registration_t();
  toplevel_registration_t(const toplevel_registration_t&) = delete;
  toplevel_registration_t& operator=(const toplevel_registration_t&) = delete;
  std::uint32_t key() const { return key_; }

 private:
  std::weak_ptr<toplevel_t> process_;
  std::uint32_t key_ = 0;
};

class toplevel_t : public CProcess, public std::enable_shared_from_this<toplevel_t> {
 public:
  static constexpr const char* kName = "SystemMenu";

  toplevel_t();
  ~toplevel_t() override;

  // An empty handler registers nothing (key 0); each registration takes a key below every earlier one.
  std::unique_ptr<toplevel_registration_t> Register(toplevel_handler_t handler);
  void Unregister(std::uint32_t key);

  int Update(double dt) override;
  int Draw() override;
  // 1 = not handled (the window procedure goes on).
  int WindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;

  // Calls the handlers in ascending key order; false at the first handler that returns false.
  bool Walk(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  bool has_background() const { return background_ != nullptr; }

 private:
  std::uint32_t next_key_ = 0;
  std::map<std::uint32_t, toplevel_handler_t> handlers_;
  std::shared_ptr<toplevel_background_t> background_;
};

// The existing process or a new one; the process lives while a shared pointer to it is held.
std::shared_ptr<toplevel_t> GetToplevelProcess();
