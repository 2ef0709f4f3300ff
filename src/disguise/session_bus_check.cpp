#include "disguise/session_bus_check.h"

#include <dbus/dbus.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

#include "core/log.h"
#include "disguise/bus_call.h"

namespace disguise {

namespace {

// What the trial found, shared with its thread: a trial held in a connection that never completes
// is left behind, and ends (or not) on its own.
struct trial_t {
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  bool silent = false;  // the bus took the connection and did not answer in time
  std::string message;
};

}  // namespace

std::string keep_silent_session_bus_away(int deadline_ms) {
  // The trial's connection is made on a thread of its own: the kernel's connect and the bus
  // library's launch of a bus have no time limit the game can set.
  dbus_threads_init_default();
  const std::string address = session_address();
  auto trial = std::make_shared<trial_t>();
  std::thread([trial, deadline_ms] {
    DBusError error;
    dbus_error_init(&error);
    DBusConnection* connection = session_bus_within(deadline_ms, &error);
    if (connection) {
      dbus_connection_close(connection);
      dbus_connection_unref(connection);
    }
    std::lock_guard<std::mutex> lock(trial->mutex);
    if (!connection) {
      trial->silent = dbus_error_has_name(&error, DBUS_ERROR_NO_REPLY);
      trial->message = error.message ? error.message : "";
    }
    dbus_error_free(&error);
    trial->done = true;
    trial->finished.notify_all();
  }).detach();

  // The greeting has the deadline of its own; the connection before it is given as much again.
  const int wait_ms = 2 * deadline_ms;
  std::unique_lock<std::mutex> lock(trial->mutex);
  const bool done =
      trial->finished.wait_for(lock, std::chrono::milliseconds(wait_ms), [&trial] { return trial->done; });
  std::string why;
  if (!done)
    why = "no connection within " + std::to_string(wait_ms) + " ms";
  else if (trial->silent)
    why = trial->message;
  if (why.empty()) return {};
  setenv("DBUS_SESSION_BUS_ADDRESS", kUnreachableBusAddress, 1);
  why = "the session bus at " + address + " does not answer (" + why + "); the game goes on without it";
  DebugPrintf("Session bus: %s", why.c_str());
  return why;
}

}  // namespace disguise
