#include "support/session_bus.h"

#include <dbus/dbus.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <utility>

extern char** environ;

namespace session_bus {

// Takes the first match in PATH order, and falls back to two usual folders when PATH is unset.
// Empty entries are skipped, and a folder that cannot be examined counts as having no daemon.
std::string daemon_path() {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path ? path : "/usr/bin:/bin");
  std::string folder;
  std::error_code ec;
  while (std::getline(folders, folder, ':'))
    if (!folder.empty() && std::filesystem::exists(std::filesystem::path(folder) / "dbus-daemon", ec))
      return (std::filesystem::path(folder) / "dbus-daemon").string();
  return {};
}

// Each failure leaves address_ empty and a reason in error_; nothing is thrown for it.
private_bus_t::private_bus_t() {
  const std::string daemon = daemon_path();
  if (daemon.empty()) {
    error_ = "dbus-daemon is not installed";
    return;
  }
  int out[2];
  if (pipe(out) != 0) {
    error_ = "no pipe";
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's standard output becomes the pipe's write end, which is where --print-address=1
  // sends the address.
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  // Its complaints about the test machine's limits are not the test's.
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // posix_spawn wants writable char pointers, so the arguments live in named strings that outlast
  // the call. --nofork matters: a daemon that forked would leave pid_ naming a process that has
  // already exited, and the signals sent later would miss it.
  std::string a0 = daemon, a1 = "--session", a2 = "--nofork", a3 = "--print-address=1", a4 = "--nopidfile";
  char* argv[] = {a0.data(), a1.data(), a2.data(), a3.data(), a4.data(), nullptr};
  if (posix_spawn(&pid_, daemon.c_str(), &actions, nullptr, argv, environ) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its own write end before reading. Otherwise a daemon that dies without
  // printing would never produce an end of file, and the loop below would hang.
  close(out[1]);
  // The daemon prints its address once it listens.
  char c;
  while (pid_ > 0 && read(out[0], &c, 1) == 1 && c != '\n') address_ += c;
  close(out[0]);
  if (address_.empty()) error_ = "dbus-daemon printed no address";
}

private_bus_t::~private_bus_t() {
  // The guard matters beyond skipping work: kill() with -1 would signal every process the user may
  // signal.
  if (pid_ <= 0) return;
  // A daemon stopped by stop_answering() would not act on SIGTERM until continued, and waitpid()
  // would then block forever.
  kill(pid_, SIGCONT);
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

void private_bus_t::stop_answering() {
  if (pid_ > 0) kill(pid_, SIGSTOP);
}

// Every early return leaves address_ empty, and the destructor clears away whatever had been made
// by then.
silent_socket_t::silent_socket_t(bool full) {
  // mkdtemp() writes the final name over the X's, so this has to be a writable array.
  char folder[] = "/tmp/silent-bus-XXXXXX";
  if (!mkdtemp(folder)) return;
  // Set as soon as the folder exists, because the destructor uses path_ to know that there is one
  // to remove.
  path_ = std::string(folder) + "/socket";
  sockaddr_un where{};
  where.sun_family = AF_UNIX;
  // Using >= keeps room for the terminating null, which the copy below includes.
  if (path_.size() >= sizeof where.sun_path) return;
  std::memcpy(where.sun_path, path_.c_str(), path_.size() + 1);
  fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) return;
  if (bind(fd_, reinterpret_cast<const sockaddr*>(&where), sizeof where) != 0 || listen(fd_, full ? 0 : 16) != 0)
    return;
  if (full) {
    // No one calls accept(): the kernel completes this connect by queueing it, and it keeps its
    // place for as long as the descriptor stays open.
    waiting_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (waiting_ < 0 || connect(waiting_, reinterpret_cast<const sockaddr*>(&where), sizeof where) != 0) return;
  }
  // Set last, so an address means that every step worked, including the filling of the queue.
  address_ = "unix:path=" + path_;
}

silent_socket_t::~silent_socket_t() {
  if (waiting_ >= 0) close(waiting_);
  if (fd_ >= 0) close(fd_);
  if (!path_.empty()) {
    std::error_code ec;
    // Removes the whole temporary folder with the socket file in it, ignoring errors since a
    // destructor has no one to tell.
    std::filesystem::remove_all(std::filesystem::path(path_).parent_path(), ec);
  }
}

namespace {

// Returns the reply, which the caller must unref, or null after adding the property's name and the
// reason to `error`. Failures are appended, so one run can report several. The wait is at most
// 5000 ms per property.
DBusMessage* get_property(DBusConnection* c, const std::string& service, const char* name, std::string* error) {
  DBusMessage* call =
      dbus_message_new_method_call(service.c_str(), "/StatusNotifierItem", "org.freedesktop.DBus.Properties", "Get");
  const char* interface = "org.kde.StatusNotifierItem";
  // libdbus takes the address of each value, so a string is passed as a pointer to its char
  // pointer.
  dbus_message_append_args(call, DBUS_TYPE_STRING, &interface, DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID);
  DBusError e;
  dbus_error_init(&e);
  DBusMessage* reply = dbus_connection_send_with_reply_and_block(c, call, 5000, &e);
  dbus_message_unref(call);
  if (!reply) {
    *error += std::string(name) + ": " + (e.message ? e.message : "no reply") + "; ";
    dbus_error_free(&e);
  }
  return reply;
}

// A string in a variant (at `iter`), or "" when it is not one.
std::string variant_string(DBusMessageIter* iter) {
  DBusMessageIter v;
  if (dbus_message_iter_get_arg_type(iter) != DBUS_TYPE_VARIANT) return {};
  dbus_message_iter_recurse(iter, &v);
  if (dbus_message_iter_get_arg_type(&v) != DBUS_TYPE_STRING) return {};
  const char* s = nullptr;
  dbus_message_iter_get_basic(&v, &s);
  // `s` points into the message; the returned std::string is a copy that outlives it.
  return s;
}

std::string string_property(DBusConnection* c, const std::string& service, const char* name, std::string* error) {
  DBusMessage* reply = get_property(c, service, name, error);
  if (!reply) return {};
  DBusMessageIter iter;
  dbus_message_iter_init(reply, &iter);
  // The copy has to be made before the reply is released on the next line.
  std::string s = variant_string(&iter);
  dbus_message_unref(reply);
  return s;
}

// The first picture of an a(iiay) at `array`.
void read_pixmap(DBusMessageIter* array, seen_item_t* seen) {
  DBusMessageIter entry, field, bytes;
  if (dbus_message_iter_get_arg_type(array) != DBUS_TYPE_ARRAY) return;
  dbus_message_iter_recurse(array, &entry);
  // Recursing into an empty array gives an iterator without a valid type, so an item with no
  // picture stops here and keeps width and height at 0.
  if (dbus_message_iter_get_arg_type(&entry) != DBUS_TYPE_STRUCT) return;
  dbus_message_iter_recurse(&entry, &field);
  dbus_int32_t w = 0, h = 0;
  dbus_message_iter_get_basic(&field, &w);
  dbus_message_iter_next(&field);
  dbus_message_iter_get_basic(&field, &h);
  dbus_message_iter_next(&field);
  dbus_message_iter_recurse(&field, &bytes);
  const unsigned char* data = nullptr;
  int n = 0;
  dbus_message_iter_get_fixed_array(&bytes, &data, &n);
  seen->width = w;
  seen->height = h;
  // The array still belongs to the message, so its bytes are copied before the caller releases the
  // reply.
  seen->pixmap.assign(data, data + n);
}

// The entries of the menu at `path` (its layout, the whole depth), with their ids.
void read_menu(DBusConnection* c, const std::string& service, const std::string& path, seen_item_t* seen,
               std::vector<dbus_int32_t>* ids) {
  // The path is empty when the Menu property could not be read or was no object path; the item
  // then simply has no entries.
  if (path.empty()) return;
  DBusMessage* call =
      dbus_message_new_method_call(service.c_str(), path.c_str(), "com.canonical.dbusmenu", "GetLayout");
  const dbus_int32_t parent = 0, depth = -1;
  DBusMessageIter iter, names;
  dbus_message_iter_init_append(call, &iter);
  dbus_message_iter_append_basic(&iter, DBUS_TYPE_INT32, &parent);
  dbus_message_iter_append_basic(&iter, DBUS_TYPE_INT32, &depth);
  // The list of property names is sent empty, but it must still be opened and closed for the call
  // to carry all three arguments.
  dbus_message_iter_open_container(&iter, DBUS_TYPE_ARRAY, "s", &names);
  dbus_message_iter_close_container(&iter, &names);
  DBusError e;
  dbus_error_init(&e);
  DBusMessage* reply = dbus_connection_send_with_reply_and_block(c, call, 5000, &e);
  dbus_message_unref(call);
  if (!reply) {
    seen->error += std::string("GetLayout: ") + (e.message ? e.message : "no reply") + "; ";
    dbus_error_free(&e);
    return;
  }
  // (u revision, (i id, a{sv} properties, av children)); each child (ia{sv}av) with a "label".
  DBusMessageIter root, children, child, node, properties, entry, value;
  dbus_message_iter_init(reply, &iter);
  // Steps over the revision, enters the root's structure, then steps over its id and its
  // properties to reach the children.
  dbus_message_iter_next(&iter);
  dbus_message_iter_recurse(&iter, &root);
  dbus_message_iter_next(&root);
  dbus_message_iter_next(&root);
  // Only the root's direct children are collected; entries of submenus in the reply are not
  // visited.
  for (dbus_message_iter_recurse(&root, &children); dbus_message_iter_get_arg_type(&children) == DBUS_TYPE_VARIANT;
       dbus_message_iter_next(&children)) {
    dbus_message_iter_recurse(&children, &child);
    dbus_message_iter_recurse(&child, &node);
    dbus_int32_t id = 0;
    dbus_message_iter_get_basic(&node, &id);
    dbus_message_iter_next(&node);
    std::string label;
    for (dbus_message_iter_recurse(&node, &properties);
         dbus_message_iter_get_arg_type(&properties) == DBUS_TYPE_DICT_ENTRY; dbus_message_iter_next(&properties)) {
      dbus_message_iter_recurse(&properties, &entry);
      const char* name = nullptr;
      dbus_message_iter_get_basic(&entry, &name);
      dbus_message_iter_next(&entry);
      value = entry;
      if (std::strcmp(name, "label") == 0) label = variant_string(&value);
    }
    // Labels and ids are pushed together, so index i means the same entry in both; run() relies on
    // this to find the id to click. An entry without a label keeps its place as "".
    seen->menu_labels.push_back(label);
    ids->push_back(id);
  }
  dbus_message_unref(reply);
}

}  // namespace

watcher_t::watcher_t(const std::string& address, action_t action, std::string menu_label)
    : action_(action), menu_label_(std::move(menu_label)) {
  // The connection is opened on the test's thread and then used on the watcher's, so libdbus needs
  // its locking set up first.
  dbus_threads_init_default();
  DBusError e;
  dbus_error_init(&e);
  // A private connection is not shared with others in this process that use the same address, so
  // leave() may close it. It must be closed before its last reference is dropped.
  DBusConnection* c = dbus_connection_open_private(address.c_str(), &e);
  if (c && !dbus_bus_register(c, &e)) {
    dbus_connection_close(c);
    dbus_connection_unref(c);
    c = nullptr;
  }
  if (!c) {
    dbus_error_free(&e);
    return;
  }
  // Registering with the bus makes libdbus end the process when the connection drops, which would
  // take the whole test program down with the bus.
  dbus_connection_set_exit_on_disconnect(c, FALSE);
  // Without queueing, the request either gets the name now or fails. Anything but primary
  // ownership therefore counts as failure, and ready() stays false.
  if (dbus_bus_request_name(
          c, "org.kde.StatusNotifierWatcher",
          DBUS_NAME_FLAG_ALLOW_REPLACEMENT | DBUS_NAME_FLAG_REPLACE_EXISTING | DBUS_NAME_FLAG_DO_NOT_QUEUE,
          &e) != DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER) {
    dbus_error_free(&e);
    dbus_connection_close(c);
    dbus_connection_unref(c);
    return;
  }
  connection_ = c;
  ready_ = true;
  // Started last: run() reads connection_ without the lock, so it must be set before the thread
  // exists.
  thread_ = std::thread([this] { run(); });
}

watcher_t::~watcher_t() { leave(); }

// May be called more than once: the second time there is no thread to join and no connection to
// close, which is what the destructor finds after an explicit call.
void watcher_t::leave() {
  {
    // The lock is released before the join, since run() needs the same mutex to see stop_.
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  // The flag is looked at only between polls, so a thread already reading the item finishes first,
  // and each unanswered call can take up to 5 seconds.
  if (thread_.joinable()) thread_.join();
  if (connection_) {
    auto* c = static_cast<DBusConnection*>(connection_);
    dbus_connection_close(c);
    dbus_connection_unref(c);
    connection_ = nullptr;
  }
}

bool watcher_t::done() {
  std::lock_guard<std::mutex> lock(mutex_);
  return done_;
}

// Returns a copy taken under the lock; it is an empty record until done() is true.
seen_item_t watcher_t::seen() {
  std::lock_guard<std::mutex> lock(mutex_);
  return seen_;
}

// Handles one item and then ends, so a watcher never reads or clicks a second time.
void watcher_t::run() {
  auto* c = static_cast<DBusConnection*>(connection_);
  std::string service;
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stop_ || done_) return;
    }
    // Waits at most 20 ms, so that stop_ is noticed soon even on a quiet bus.
    dbus_connection_read_write(c, 20);
    // Drains the whole queue before going on. If several registrations are waiting, the last one's
    // name is used; other messages are dropped.
    while (DBusMessage* m = dbus_connection_pop_message(c)) {
      if (dbus_message_is_method_call(m, "org.kde.StatusNotifierWatcher", "RegisterStatusNotifierItem")) {
        const char* name = nullptr;
        if (dbus_message_get_args(m, nullptr, DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID)) service = name;
        DBusMessage* reply = dbus_message_new_method_return(m);
        dbus_connection_send(c, reply, nullptr);
        dbus_message_unref(reply);
        // The answer must leave before the reads begin, because an item that waits for it could
        // not answer them.
        dbus_connection_flush(c);
      }
      dbus_message_unref(m);
    }
    if (service.empty()) continue;
    // Registered: the panel reads the item and the player clicks it.
    seen_item_t seen;
    seen.service = service;
    std::string menu_path;
    seen.title = string_property(c, service, "Title", &seen.error);
    seen.status = string_property(c, service, "Status", &seen.error);
    if (DBusMessage* reply = get_property(c, service, "IconPixmap", &seen.error)) {
      DBusMessageIter iter, v;
      dbus_message_iter_init(reply, &iter);
      dbus_message_iter_recurse(&iter, &v);
      read_pixmap(&v, &seen);
      dbus_message_unref(reply);
    }
    if (DBusMessage* reply = get_property(c, service, "ToolTip", &seen.error)) {
      DBusMessageIter iter, v, tip;
      dbus_message_iter_init(reply, &iter);
      dbus_message_iter_recurse(&iter, &v);
      dbus_message_iter_recurse(&v, &tip);
      dbus_message_iter_next(&tip);  // the icon name
      dbus_message_iter_next(&tip);  // the pictures
      const char* s = nullptr;
      // The third field of the tooltip is its title; it is taken only if it really is a string.
      if (dbus_message_iter_get_arg_type(&tip) == DBUS_TYPE_STRING) {
        dbus_message_iter_get_basic(&tip, &s);
        seen.tooltip_title = s;
      }
      dbus_message_unref(reply);
    }
    std::vector<dbus_int32_t> menu_ids;
    if (DBusMessage* reply = get_property(c, service, "Menu", &seen.error)) {
      DBusMessageIter iter, v;
      const char* path = nullptr;
      dbus_message_iter_init(reply, &iter);
      dbus_message_iter_recurse(&iter, &v);
      if (dbus_message_iter_get_arg_type(&v) == DBUS_TYPE_OBJECT_PATH) dbus_message_iter_get_basic(&v, &path);
      if (path) menu_path = path;
      dbus_message_unref(reply);
    }
    read_menu(c, service, menu_path, &seen, &menu_ids);
    // Reading without clicking still counts as done, with `clicked` left false.
    if (action_ == action_t::kNothing) {
      std::lock_guard<std::mutex> lock(mutex_);
      seen_ = seen;
      done_ = true;
      return;
    }
    DBusMessage* click = nullptr;
    if (action_ == action_t::kClick) {
      click = dbus_message_new_method_call(service.c_str(), "/StatusNotifierItem", "org.kde.StatusNotifierItem",
                                           "Activate");
      dbus_int32_t x = 0, y = 0;
      dbus_message_append_args(click, DBUS_TYPE_INT32, &x, DBUS_TYPE_INT32, &y, DBUS_TYPE_INVALID);
    } else {
      // Stays -1 when no entry has the wanted label, and the event is then sent with that id. If
      // two entries share the label, the last one is chosen.
      dbus_int32_t id = -1;
      for (std::size_t i = 0; i < seen.menu_labels.size(); ++i)
        if (seen.menu_labels[i] == menu_label_) id = menu_ids[i];
      click = dbus_message_new_method_call(service.c_str(), menu_path.c_str(), "com.canonical.dbusmenu", "Event");
      DBusMessageIter iter, v;
      const char* event = "clicked";
      const dbus_int32_t none = 0;
      const dbus_uint32_t time = 0;
      dbus_message_iter_init_append(click, &iter);
      dbus_message_iter_append_basic(&iter, DBUS_TYPE_INT32, &id);
      dbus_message_iter_append_basic(&iter, DBUS_TYPE_STRING, &event);
      // The event's data is a variant, which needs a container of its own; it carries a plain 0.
      dbus_message_iter_open_container(&iter, DBUS_TYPE_VARIANT, "i", &v);
      dbus_message_iter_append_basic(&v, DBUS_TYPE_INT32, &none);
      dbus_message_iter_close_container(&iter, &v);
      dbus_message_iter_append_basic(&iter, DBUS_TYPE_UINT32, &time);
    }
    DBusError e;
    dbus_error_init(&e);
    // An error reply comes back as null just as a timeout does, so `clicked` means that the item
    // accepted the call.
    if (DBusMessage* reply = dbus_connection_send_with_reply_and_block(c, click, 5000, &e)) {
      seen.clicked = true;
      dbus_message_unref(reply);
    } else {
      seen.error += std::string("click: ") + (e.message ? e.message : "no reply");
      dbus_error_free(&e);
    }
    dbus_message_unref(click);
    // The lock is taken only now, so done() and seen() are not held up by the calls above. Both
    // fields change under it, so a test that sees done() true gets the complete record.
    std::lock_guard<std::mutex> lock(mutex_);
    seen_ = seen;
    done_ = true;
    return;
  }
}

}  // namespace session_bus
