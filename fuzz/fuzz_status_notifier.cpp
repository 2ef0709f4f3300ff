// The calls the desktop's panel makes to the task-tray icon and to its menu: a message read from the
// bytes (checked by the bus library as it reads them, as the bus hands messages over) gets a reply or
// none, and never a crash; a click and a chosen entry reach the window's queue.
#include <dbus/dbus.h>

#include <cstddef>
#include <cstdint>

#include "app/shell/messages.h"
#include "disguise/status_notifier_area.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static status_notifier_area_t area({0xFF102030, 0x80FFFFFF, 0x00000000, 0xFF000000}, 2, "fuzz");
  if (size > 1 << 20) return 0;
  DBusError error;
  dbus_error_init(&error);
  DBusMessage* call = dbus_message_demarshal(reinterpret_cast<const char*>(data), static_cast<int>(size), &error);
  if (!call) {
    dbus_error_free(&error);
    return 0;
  }
  if (DBusMessage* reply = area.Answer(call)) dbus_message_unref(reply);
  dbus_message_unref(call);
  area.Menu();
  DispatchPendingMessages();
  return 0;
}
