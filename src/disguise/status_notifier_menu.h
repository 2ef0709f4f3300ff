// The menu of the task-tray disguise's icon as the desktop's panel draws it: two entries, "元に戻す(R)"
// (41036, give the game back) and "終了(X)" (41037, quit), offered on the session bus in the layout
// the panels read for an item's menu (com.canonical.dbusmenu at "/MenuBar"). The panel shows it at a
// right click and reports the entry clicked; the item hands that on as the icon's right-button
// message, whose handling asks for the command chosen.
#pragma once

struct DBusMessage;

namespace disguise {

class status_notifier_menu_t {
 public:
  static constexpr const char* kPath = "/MenuBar";
  // The reply to a call to the menu's object (its layout, its properties, an event), or null for a
  // call it does not know. A click on an entry puts the entry's command in *chosen.
  static DBusMessage* Answer(DBusMessage* call, int* chosen);
};

}  // namespace disguise
