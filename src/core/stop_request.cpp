/*
 * Keeps one atomic flag that the signal handler or RequestStop() raises and StopRequested() polls.
 */
#include "core/stop_request.h"

#include <signal.h>

#include <atomic>

namespace sorvane {

namespace {

// Relaxed order is enough throughout, as no other data is passed along with the flag.
std::atomic<bool> g_stop{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the flag is set from a signal handler");

void OnStopSignal(int) { g_stop.store(true, std::memory_order_relaxed); }

}  // namespace

void InstallStopSignalHandlers() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  // SA_RESETHAND restores the default action after the first signal; SA_RESTART lets many
  // interrupted system calls resume instead of failing with EINTR.
  action.sa_flags = SA_RESETHAND | SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);  // the terminal closed
}

void RequestStop() noexcept { g_stop.store(true, std::memory_order_relaxed); }
bool StopRequested() noexcept { return g_stop.load(std::memory_order_relaxed); }
void ClearStopRequest() noexcept { g_stop.store(false, std::memory_order_relaxed); }

}  // namespace sorvane
