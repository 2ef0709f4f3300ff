// The desktop's notification area for the task-tray disguise: the icon is a StatusNotifierItem on the
// session bus ("org.kde.StatusNotifierItem-<pid>-1", object "/StatusNotifierItem"), registered with
// the session's StatusNotifierWatcher, which the panel of the desktop shows. The item offers its
// title, status and picture (IconPixmap, ARGB32 in network byte order), the tooltip and its menu; a
// click on it (Activate) reaches the game as the icon's left-button message, an entry chosen in its
// menu as the right-button message. Without a session bus or without a
// watcher the icon is not added and the log says which; the disguise then shows the black screen.
//
// The bus is read only when Poll is called (the game's event pump does, every pass). Should the bus
// close or the watcher leave while the icon stands, nothing could bring the hidden window back: the
// game is given back as though the icon had been clicked. A watcher that hands its name to another
// (a panel restarting) has the icon registered with the new one. No call on the bus waits longer
// than its deadline: a bus that stops answering is taken as no bus.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "disguise/disguise.h"

struct DBusConnection;
struct DBusMessage;
struct DBusError;

class status_notifier_area_t final : public NotificationArea {
 public:
  // The icon's pixels: `size` × `size` ARGB words (0xAARRGGBB), top row first. The title (its first
  // 127 characters, valid UTF-8 only) is the item's title and its tooltip.
  status_notifier_area_t(std::vector<std::uint32_t> icon, int size, std::string title);
  ~status_notifier_area_t() override;
  status_notifier_area_t(const status_notifier_area_t&) = delete;
  status_notifier_area_t& operator=(const status_notifier_area_t&) = delete;

  bool AddIcon() override;
  void RemoveIcon() override;
  // The command of the entry last chosen in the icon's menu (status_notifier_menu.h), which the
  // panel draws; 0 when none was. Asking takes it.
  int Menu() override;

  // Answers what waits on the bus (the panel's reads of the item, a click), waiting up to
  // `timeout_ms` for it; does nothing without an icon.
  void Poll(int timeout_ms = 0);
  bool shown() const { return connection_ != nullptr; }
  // How long each call on the bus may wait for its answer: a bus silent for longer is taken as no
  // bus (adding the icon fails; removing it closes the connection without waiting on).
  static constexpr int kBusDeadlineMs = 2000;
  void set_bus_deadline(int milliseconds) { deadline_ms_ = milliseconds; }
  // The item's name on the bus while it is shown.
  const std::string& service_name() const { return service_; }
  const std::string& title() const { return title_; }
  // One message the bus hands the item (the filter of its connection calls this): a call to the
  // item's object is answered, a signal of the bus watched; false leaves it to the bus.
  bool Handle(DBusMessage* message);
  // The reply to a call to the item's or its menu's object (a click and a menu entry chosen are
  // handed to the window as they come), or null for a call that is not theirs.
  DBusMessage* Answer(DBusMessage* call);

 private:
  static constexpr const char* kObjectPath = "/StatusNotifierItem";
  bool Register();
  // Registers the item with the watcher that owns the watcher's name now.
  bool RegisterWithWatcher(DBusError* error);
  void Drop();
  void GiveBack(const char* why);

  std::vector<std::uint32_t> icon_;
  int size_ = 0;
  std::string title_;
  DBusConnection* connection_ = nullptr;
  std::string service_;
  bool given_back_ = false;
  bool handover_ = false;  // another watcher took the watcher's name
  int deadline_ms_ = kBusDeadlineMs;
  int menu_command_ = 0;
};
