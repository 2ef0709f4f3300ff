// A value of one of the bus's basic types wrapped in a variant, the form every property of the
// notification-area icon and of its menu is sent in.
#pragma once

#include <dbus/dbus.h>

namespace disguise {

// `value` points at the value as dbus_message_iter_append_basic takes it (for a text, at its
// `const char*`).
inline void append_variant(DBusMessageIter* iter, int type, const void* value) {
  const char signature[2] = {static_cast<char>(type), '\0'};
  DBusMessageIter v;
  dbus_message_iter_open_container(iter, DBUS_TYPE_VARIANT, signature, &v);
  dbus_message_iter_append_basic(&v, type, value);
  dbus_message_iter_close_container(iter, &v);
}

inline void append_string_variant(DBusMessageIter* iter, const char* text) {
  append_variant(iter, DBUS_TYPE_STRING, &text);
}

}  // namespace disguise
