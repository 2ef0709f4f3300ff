// A connection to the session bus made off the calling thread. The kernel's connect to a socket
// whose queue of waiting connections is full, and the bus library's launch of a bus, have no time
// limit the game can set: made on the main thread, either would hold the game for good. The
// connection is made on a thread of its own, and the caller waits for it no longer than the
// deadline allows.
#pragma once

#include <dbus/dbus.h>

namespace disguise {

// The error name of a connection that did not complete in time.
inline constexpr const char* kNoConnectionInTime = "org.sorvane.Disguise.NoConnectionInTime";

// A connection of its own to the session bus, greeted within `deadline_ms` (session_bus_within); the
// connection itself is given as much again. Null with `error` set when there is none: the
// connection's own error, or kNoConnectionInTime when it did not complete in time (the thread is
// left behind and closes what it gets, should it ever get it).
DBusConnection* session_bus_off_thread(int deadline_ms, DBusError* error);

}  // namespace disguise
