// The display library greets the session bus when it starts, and waits on it without a time limit of
// the game's own: a bus that takes the connection and never answers (a stopped daemon, a socket
// nobody reads), or a connection or launch of a bus that never completes, would hold the game before
// its window exists. The bus is tried first, within a deadline.
#pragma once

#include <string>

namespace disguise {

// Tries the session bus (connecting to it, or launching one where that is how it is found, and
// greeting it) within a deadline: `deadline_ms` for the greeting and as much again for the
// connection. When it does not answer in time, the bus is put out of reach of the whole process, so
// every later connection to it (the display library's, the notification area's) fails at once, as
// with no bus; the reason is returned and logged. Returns "" when the bus answered, or failed at once
// (no bus: nothing waits on it).
std::string keep_silent_session_bus_away(int deadline_ms);

// What the session bus's address is set to when it is kept away: a kind of address no bus has.
inline constexpr const char* kUnreachableBusAddress = "disabled:";

}  // namespace disguise
