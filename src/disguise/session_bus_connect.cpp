#include "disguise/session_bus_connect.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "disguise/bus_call.h"

namespace disguise {

namespace {

// What the connecting thread found, shared with it: a wait that gave up leaves it behind, and it
// closes the connection it gets after that.
struct attempt_t {
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  bool abandoned = false;
  DBusConnection* connection = nullptr;
  std::string name, message;  // the error when there is no connection
};

void close_connection(DBusConnection* connection) {
  dbus_connection_close(connection);
  dbus_connection_unref(connection);
}

}  // namespace

DBusConnection* session_bus_off_thread(int deadline_ms, DBusError* error) {
  // The connection is handed from the thread that makes it to the caller.
  dbus_threads_init_default();
  auto attempt = std::make_shared<attempt_t>();
  std::thread([attempt, deadline_ms] {
    DBusError made_error;
    dbus_error_init(&made_error);
    DBusConnection* connection = session_bus_within(deadline_ms, &made_error);
    std::lock_guard<std::mutex> lock(attempt->mutex);
    if (attempt->abandoned) {
      if (connection) close_connection(connection);
    } else {
      attempt->connection = connection;
      if (!connection && dbus_error_is_set(&made_error)) {
        attempt->name = made_error.name;
        attempt->message = made_error.message ? made_error.message : "";
      }
    }
    dbus_error_free(&made_error);
    attempt->done = true;
    attempt->finished.notify_all();
  }).detach();

  // The greeting has the deadline of its own; the connection before it is given as much again.
  const int wait_ms = 2 * deadline_ms;
  std::unique_lock<std::mutex> lock(attempt->mutex);
  if (!attempt->finished.wait_for(lock, std::chrono::milliseconds(wait_ms), [&attempt] { return attempt->done; })) {
    attempt->abandoned = true;
    dbus_set_error(error, kNoConnectionInTime, "no connection within %d ms", wait_ms);
    return nullptr;
  }
  if (!attempt->connection) {
    if (attempt->name.empty())
      dbus_set_error(error, DBUS_ERROR_FAILED, "no address");
    else
      dbus_set_error(error, attempt->name.c_str(), "%s", attempt->message.c_str());
  }
  return attempt->connection;
}

}  // namespace disguise
