// The request to end the program from outside: SIGINT, SIGTERM or SIGHUP (the terminal closed). The
// main loop sees it and leaves as after a normal quit (so the crash guard is cleared), and the script
// watchdog ends a script call that is running when it comes. The signal handlers only set the flag.
#pragma once

namespace sorvane {

// Makes SIGINT, SIGTERM and SIGHUP set the request. The handler stays for one signal: a second one of the
// same kind ends the program at once, as if no handler had been set.
void InstallStopSignalHandlers();

// Sets the request; safe to call from a signal handler.
void RequestStop() noexcept;
bool StopRequested() noexcept;
// Forgets the request (tests).
void ClearStopRequest() noexcept;

}  // namespace sorvane
