// A session bus of the test's own (a dbus-daemon started for it) and a notification-area watcher on
// it: the desktop's panel as the task-tray disguise meets it. The watcher takes the registration of
// an item, reads the item's title, status and picture, and clicks it, on a thread of its own, while
// the test answers for the item.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace session_bus {

// The path of dbus-daemon, or "" where it is not installed.
std::string daemon_path();

class private_bus_t {
 public:
  // Starts the daemon with the session's configuration; address() is empty when it did not start
  // (error() says why).
  private_bus_t();
  ~private_bus_t();
  private_bus_t(const private_bus_t&) = delete;
  private_bus_t& operator=(const private_bus_t&) = delete;
  const std::string& address() const { return address_; }
  const std::string& error() const { return error_; }
  // Stops the daemon (SIGSTOP): its connections stay open and nothing on them is answered.
  void stop_answering();

 private:
  pid_t pid_ = -1;
  std::string address_;
  std::string error_;
};

// A socket that takes connections and never reads them: a session bus that does not answer even
// the greeting. A full one also takes no more: its queue of waiting connections holds one that is
// never taken, so a connect to it waits. address() is empty when it could not be made.
class silent_socket_t {
 public:
  explicit silent_socket_t(bool full = false);
  ~silent_socket_t();
  silent_socket_t(const silent_socket_t&) = delete;
  silent_socket_t& operator=(const silent_socket_t&) = delete;
  const std::string& address() const { return address_; }

 private:
  int fd_ = -1;
  int waiting_ = -1;  // the connection that fills a full socket's queue
  std::string path_;
  std::string address_;
};

// What the watcher saw of the item that registered.
struct seen_item_t {
  std::string service;  // the name given to RegisterStatusNotifierItem
  std::string title, status, tooltip_title;
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixmap;      // the first picture's bytes
  std::vector<std::string> menu_labels;  // the entries of the icon's menu
  bool clicked = false;                  // the click (or the menu's event) was answered
  std::string error;                     // a read or call that failed
};

class watcher_t {
 public:
  // What the panel does once it has read the item: click the icon, nothing, or choose the entry of
  // the icon's menu labelled `menu_label`.
  enum class action_t { kClick, kNothing, kMenu };
  // Connects to the bus at `address` and owns the watcher's name; ready() tells whether it does. A
  // watcher lets a later one take its name over (a panel restarting hands its name on), and takes
  // it from an earlier one.
  explicit watcher_t(const std::string& address, action_t action = action_t::kClick, std::string menu_label = {});
  ~watcher_t();
  watcher_t(const watcher_t&) = delete;
  watcher_t& operator=(const watcher_t&) = delete;
  bool ready() const { return ready_; }
  // Whether the item has been read and clicked (what was seen is in seen()).
  bool done();
  seen_item_t seen();
  // Leaves the bus (the watcher's name goes with it).
  void leave();

 private:
  void run();
  action_t action_ = action_t::kClick;
  std::string menu_label_;
  bool ready_ = false;
  bool stop_ = false;
  bool done_ = false;
  seen_item_t seen_;
  std::mutex mutex_;
  void* connection_ = nullptr;
  std::thread thread_;
};

}  // namespace session_bus
