/*
 * Tries the session bus once and, when the attempt runs out of time, overwrites the process's bus
 * address; the trial connection is closed either way.
 */
#include "disguise/session_bus_check.h"

#include <dbus/dbus.h>

#include <cstdlib>

#include "core/log.h"
#include "disguise/bus_call.h"
#include "disguise/session_bus_connect.h"

namespace disguise {

std::string keep_silent_session_bus_away(int deadline_ms) {
  // Taken before setenv below, so the message names the address that was tried.
  const std::string address = session_address();
  DBusError error;
  dbus_error_init(&error);
  DBusConnection* connection = session_bus_off_thread(deadline_ms, &error);
  std::string why;
  if (connection) {
    dbus_connection_close(connection);
    dbus_connection_unref(connection);
  } else if (dbus_error_has_name(&error, DBUS_ERROR_NO_REPLY) || dbus_error_has_name(&error, kNoConnectionInTime)) {
    // The bus took the connection and did not answer in time, or the connection never completed.
    why = error.message ? error.message : "";
  }
  dbus_error_free(&error);
  // Covers success and errors other than the two timeouts; the environment stays as it was.
  if (why.empty()) return {};
  setenv("DBUS_SESSION_BUS_ADDRESS", kUnreachableBusAddress, 1);
  why = "the session bus at " + address + " does not answer (" + why + "); the game goes on without it";
  DebugPrintf("Session bus: %s", why.c_str());
  return why;
}

}  // namespace disguise
