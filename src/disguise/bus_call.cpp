/*
 * Opens private connections to the session bus and makes calls on them with a time limit.
 * session_bus_within finds the address, connects and greets the bus through register_within, which
 * sends its Hello with call_within. The waiting loops fix their end time once and give libdbus
 * just the time still left, so other traffic that wakes them early cannot stretch the limit.
 * Replies and connections handed back belong to the caller.
 */
#include "disguise/bus_call.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace disguise {

namespace {

using clock_t = std::chrono::steady_clock;

// The milliseconds left until `until`, 0 once it has passed.
int left_until(clock_t::time_point until) {
  // The cast drops fractions, so with 0.6 ms to go the result is already 0 and the loops stop.
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - clock_t::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

DBusMessage* call_within(DBusConnection* connection, DBusMessage* call, int deadline_ms, DBusError* error) {
  const clock_t::time_point until = clock_t::now() + std::chrono::milliseconds(deadline_ms);
  DBusPendingCall* pending = nullptr;
  // libdbus can report success and still leave `pending` null when the connection is closed, hence
  // the separate test. `call` stays the caller's to release.
  if (!call || !dbus_connection_send_with_reply(connection, call, &pending, deadline_ms) || !pending) {
    dbus_set_error(error, DBUS_ERROR_DISCONNECTED, "%s: the connection is closed",
                   call ? dbus_message_get_member(call) : "a call");
    return nullptr;
  }
  // The reply completes the call when it is dispatched; a connection that closes completes it with
  // an error.
  while (!dbus_pending_call_get_completed(pending)) {
    const int left = left_until(until);
    if (left == 0 || !dbus_connection_read_write_dispatch(connection, left)) break;
  }
  // Asked again because the loop also ends on a timeout or a disconnect, and the last dispatch may
  // have completed the call.
  DBusMessage* reply = dbus_pending_call_get_completed(pending) ? dbus_pending_call_steal_reply(pending) : nullptr;
  if (!reply) {
    // Keeps a late answer from being matched to a call that is no longer waited for.
    dbus_pending_call_cancel(pending);
    dbus_set_error(error, DBUS_ERROR_NO_REPLY, "%s: no answer within %d ms", dbus_message_get_member(call),
                   deadline_ms);
  }
  dbus_pending_call_unref(pending);
  // An error reply is a message too; it is turned into `error` and released, so the caller gets
  // null.
  if (reply && dbus_set_error_from_message(error, reply)) {
    dbus_message_unref(reply);
    return nullptr;
  }
  return reply;
}

DBusMessage* bus_method(const char* member) {
  return dbus_message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, member);
}

bool register_within(DBusConnection* connection, int deadline_ms, DBusError* error) {
  DBusMessage* hello = bus_method("Hello");
  DBusMessage* reply = call_within(connection, hello, deadline_ms, error);
  if (hello) dbus_message_unref(hello);
  if (!reply) return false;
  const char* name = nullptr;
  // `name` points into the reply's memory, so it is used before the reply is released.
  const bool named = dbus_message_get_args(reply, error, DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID) &&
                     dbus_bus_set_unique_name(connection, name);
  dbus_message_unref(reply);
  return named;
}

bool flush_within(DBusConnection* connection, int deadline_ms) {
  const clock_t::time_point until = clock_t::now() + std::chrono::milliseconds(deadline_ms);
  while (dbus_connection_has_messages_to_send(connection)) {
    const int left = left_until(until);
    // Reads and writes without dispatching: messages arriving meanwhile stay queued for a later
    // dispatch.
    if (left == 0 || !dbus_connection_read_write(connection, left)) return false;
  }
  return true;
}

std::string session_address() {
  if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS")) return address;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) {
    const std::string socket = std::string(runtime) + "/bus";
    struct stat st;
    // With XDG_RUNTIME_DIR at /run/user/1000 this gives unix:path=/run/user/1000/bus, provided a
    // socket exists there.
    if (stat(socket.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) return "unix:path=" + socket;
  }
  return "autolaunch:";
}

DBusConnection* session_bus_within(int deadline_ms, DBusError* error) {
  DBusConnection* connection = dbus_connection_open_private(session_address().c_str(), error);
  if (!connection) return nullptr;
  dbus_connection_set_exit_on_disconnect(connection, FALSE);
  if (!register_within(connection, deadline_ms, error)) {
    // libdbus requires a private connection to be closed before its last reference is dropped.
    dbus_connection_close(connection);
    dbus_connection_unref(connection);
    return nullptr;
  }
  return connection;
}

}  // namespace disguise
