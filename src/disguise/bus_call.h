// Calls on the session bus that never wait past a deadline. The bus library's own blocking calls
// first write out everything queued without any time limit, and nothing can be written before the
// bus has answered the connection's greeting: a bus that accepts the connection and then never
// answers (a stopped daemon, a socket nobody reads) would hold the game for good. These drive the
// connection themselves, a slice at a time, until the answer comes or the time is up; what the
// connection receives meanwhile is dispatched as usual (its filters see it).
#pragma once

#include <dbus/dbus.h>

#include <string>

namespace disguise {

// Sends `call` and waits up to `deadline_ms` for its reply. The reply (the caller releases it), or
// null with `error` set: the bus's error reply, the connection closing, or, with no answer in
// time, DBUS_ERROR_NO_REPLY saying so.
DBusMessage* call_within(DBusConnection* connection, DBusMessage* call, int deadline_ms, DBusError* error);

// A new call of the bus's own method `member` (org.freedesktop.DBus), for call_within.
DBusMessage* bus_method(const char* member);

// Greets the bus on a fresh connection (the bus's Hello) and keeps the unique name it gives.
bool register_within(DBusConnection* connection, int deadline_ms, DBusError* error);

// Writes out what waits to be sent, for at most `deadline_ms`; false when something is left.
bool flush_within(DBusConnection* connection, int deadline_ms);

// The session bus's address: the environment's, else the user's bus socket where there is one, else
// the bus library's own launch of a session bus.
std::string session_address();

// A connection of its own to the session bus, greeted within the deadline; null with `error` set
// when there is none. The address is read anew each time (the bus library's shared lookup keeps
// the first it found for the life of the process). The bus closing does not end the program.
DBusConnection* session_bus_within(int deadline_ms, DBusError* error);

}  // namespace disguise
