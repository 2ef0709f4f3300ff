/*
 * Shows an icon in the desktop's panel by owning a name on the session bus and answering the calls
 * made to it. AddIcon connects and installs a filter, and Register takes the name and announces it
 * to the watcher. Poll then dispatches bus traffic through the filter to Handle, which passes
 * calls to Answer and notes changes of the watcher. Clicks, menu choices and the loss of bus or
 * watcher reach the window as kMsgTrayIcon. A set connection_ marks a standing icon, given_back_
 * keeps a loss to one message, and Drop undoes it all.
 */
#include "disguise/status_notifier_area.h"

#include <dbus/dbus.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <utility>

#include "app/shell/messages.h"
#include "core/log.h"
#include "disguise/bus_call.h"
#include "disguise/bus_variant.h"
#include "disguise/session_bus_connect.h"
#include "disguise/status_notifier_menu.h"

namespace {

constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";
constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";
constexpr const char* kWatcherPath = "/StatusNotifierWatcher";
constexpr const char* kPropertiesInterface = "org.freedesktop.DBus.Properties";
constexpr const char* kIntrospectableInterface = "org.freedesktop.DBus.Introspectable";
constexpr int kTitleCharacters = 127;
// These two go out as the last argument of kMsgTrayIcon, so the window sees bus events as mouse
// buttons let go on the icon.
constexpr LPARAM kLeftButtonUp = 0x0202;
constexpr LPARAM kRightButtonUp = 0x0205;

// What Introspect returns. The names and types here have to agree with what append_property
// writes, since a caller may rely on them when reading a property.
constexpr const char* kIntrospection =
    "<node><interface name=\"org.kde.StatusNotifierItem\">"
    "<property name=\"Category\" type=\"s\" access=\"read\"/>"
    "<property name=\"Id\" type=\"s\" access=\"read\"/>"
    "<property name=\"Title\" type=\"s\" access=\"read\"/>"
    "<property name=\"Status\" type=\"s\" access=\"read\"/>"
    "<property name=\"WindowId\" type=\"i\" access=\"read\"/>"
    "<property name=\"IconName\" type=\"s\" access=\"read\"/>"
    "<property name=\"IconPixmap\" type=\"a(iiay)\" access=\"read\"/>"
    "<property name=\"ToolTip\" type=\"(sa(iiay)ss)\" access=\"read\"/>"
    "<property name=\"ItemIsMenu\" type=\"b\" access=\"read\"/>"
    "<property name=\"Menu\" type=\"o\" access=\"read\"/>"
    "<method name=\"Activate\"><arg name=\"x\" type=\"i\" direction=\"in\"/>"
    "<arg name=\"y\" type=\"i\" direction=\"in\"/></method>"
    "</interface></node>";

// The first `limit` characters of valid UTF-8 text; invalid text gives "" (the bus takes UTF-8 only).
std::string title_text(std::string text, int limit) {
  if (!dbus_validate_utf8(text.c_str(), nullptr)) return {};
  int characters = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Bytes of the form 10xxxxxx continue a character; only the first byte of each character is
    // counted.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    // The cut falls on the first byte of the character after the last allowed one, so no character
    // is split. With a limit of 2, the four bytes of "aéb" are cut at index 3, which leaves "aé".
    if (characters++ == limit) {
      text.resize(i);
      break;
    }
  }
  return text;
}

// One reply or error, sent and released.
void send(DBusConnection* connection, DBusMessage* message) {
  if (!message) return;
  // Sending only queues the message and takes a reference of its own, so ours can be released at
  // once; the bytes are written when the connection is next served.
  dbus_connection_send(connection, message, nullptr);
  dbus_message_unref(message);
}

// a(iiay): the one picture, its bytes A, R, G, B for each pixel.
void append_pixmaps(DBusMessageIter* iter, const std::vector<std::uint32_t>& icon, int size) {
  DBusMessageIter array, entry, bytes;
  // The array is opened even without a picture: an empty array is still a complete value, while
  // leaving it out would break the signature around it.
  dbus_message_iter_open_container(iter, DBUS_TYPE_ARRAY, "(iiay)", &array);
  if (!icon.empty()) {
    std::vector<unsigned char> data;
    data.reserve(icon.size() * 4);
    // Shifting from the top byte down gives the same order on any machine: 0x80FF1020 becomes 80,
    // FF, 10, 20.
    for (std::uint32_t p : icon)
      for (int shift = 24; shift >= 0; shift -= 8) data.push_back(static_cast<unsigned char>(p >> shift));
    const dbus_int32_t side = size;
    // libdbus takes the address of a pointer to the elements, not the pointer itself, so the
    // pointer needs a variable.
    const unsigned char* first = data.data();
    dbus_message_iter_open_container(&array, DBUS_TYPE_STRUCT, nullptr, &entry);
    dbus_message_iter_append_basic(&entry, DBUS_TYPE_INT32, &side);
    dbus_message_iter_append_basic(&entry, DBUS_TYPE_INT32, &side);
    dbus_message_iter_open_container(&entry, DBUS_TYPE_ARRAY, "y", &bytes);
    dbus_message_iter_append_fixed_array(&bytes, DBUS_TYPE_BYTE, &first, static_cast<int>(data.size()));
    dbus_message_iter_close_container(&entry, &bytes);
    dbus_message_iter_close_container(&array, &entry);
  }
  dbus_message_iter_close_container(iter, &array);
}

// Holds references to the area's own members, so it must not outlive the call that builds it.
struct item_view_t {
  const std::string& title;
  const std::vector<std::uint32_t>& icon;
  int size;
};

// The names GetAll walks through. Each needs a branch in append_property: GetAll does not look at
// its result, and a missing branch would leave a dictionary entry without a value.
constexpr const char* kProperties[] = {"Category", "Id",         "Title",   "Status",     "WindowId",
                                       "IconName", "IconPixmap", "ToolTip", "ItemIsMenu", "Menu"};

// Appends the named property as a variant; false for a name the item does not have.
bool append_property(DBusMessageIter* iter, const char* name, const item_view_t& item) {
  using disguise::append_string_variant;
  using disguise::append_variant;
  DBusMessageIter v;
  if (std::strcmp(name, "Category") == 0) {
    append_string_variant(iter, "ApplicationStatus");
  } else if (std::strcmp(name, "Id") == 0 || std::strcmp(name, "Title") == 0) {
    append_string_variant(iter, item.title.c_str());
  } else if (std::strcmp(name, "Status") == 0) {
    append_string_variant(iter, "Active");
  } else if (std::strcmp(name, "IconName") == 0) {
    // The empty name leaves the pixels of IconPixmap as the only picture offered.
    append_string_variant(iter, "");
  } else if (std::strcmp(name, "WindowId") == 0) {
    const dbus_int32_t none = 0;
    append_variant(iter, DBUS_TYPE_INT32, &none);
  } else if (std::strcmp(name, "ItemIsMenu") == 0) {
    // libdbus reads a boolean through a dbus_bool_t, which is wider than a C++ bool, so the
    // variable must have this type.
    const dbus_bool_t no = FALSE;
    append_variant(iter, DBUS_TYPE_BOOLEAN, &no);
  } else if (std::strcmp(name, "Menu") == 0) {
    const char* path = disguise::status_notifier_menu_t::kPath;
    append_variant(iter, DBUS_TYPE_OBJECT_PATH, &path);
  } else if (std::strcmp(name, "IconPixmap") == 0) {
    dbus_message_iter_open_container(iter, DBUS_TYPE_VARIANT, "a(iiay)", &v);
    append_pixmaps(&v, item.icon, item.size);
    dbus_message_iter_close_container(iter, &v);
  } else if (std::strcmp(name, "ToolTip") == 0) {
    // (icon name, pictures, title, text): the title alone.
    DBusMessageIter tip;
    const char* empty = "";
    const char* title = item.title.c_str();
    dbus_message_iter_open_container(iter, DBUS_TYPE_VARIANT, "(sa(iiay)ss)", &v);
    dbus_message_iter_open_container(&v, DBUS_TYPE_STRUCT, nullptr, &tip);
    // The four fields have to be appended in the order of the signature: string, pictures, string,
    // string.
    dbus_message_iter_append_basic(&tip, DBUS_TYPE_STRING, &empty);
    append_pixmaps(&tip, {}, 0);
    dbus_message_iter_append_basic(&tip, DBUS_TYPE_STRING, &title);
    dbus_message_iter_append_basic(&tip, DBUS_TYPE_STRING, &empty);
    dbus_message_iter_close_container(&v, &tip);
    dbus_message_iter_close_container(iter, &v);
  } else {
    // Nothing has been appended at this point, so the caller can still turn the reply into an
    // error.
    return false;
  }
  return true;
}

// The reply of the bus's own method `member` with the arguments appended by `append`, within the
// deadline; null with `error` set when there is none.
template <typename Append>
DBusMessage* ask_bus(DBusConnection* connection, const char* member, int deadline_ms, DBusError* error, Append append) {
  // The call is released here whatever happens, and the reply belongs to the caller. If the
  // message cannot be made or filled, nothing is sent and `error` stays as it was, which is why
  // callers carry a text of their own for that case.
  DBusMessage* call = disguise::bus_method(member);
  DBusMessage* reply = nullptr;
  if (call && append(call)) reply = disguise::call_within(connection, call, deadline_ms, error);
  if (call) dbus_message_unref(call);
  return reply;
}

// Whether a failed call means the bus itself is gone or silent (not that it refused).
bool bus_lost(const DBusError& error) {
  return dbus_error_has_name(&error, DBUS_ERROR_NO_REPLY) || dbus_error_has_name(&error, DBUS_ERROR_DISCONNECTED);
}

// Bridges libdbus's C callback to the object given as user data. A method call left unhandled here
// gets libdbus's own unknown-method error.
DBusHandlerResult filter(DBusConnection*, DBusMessage* message, void* area) {
  return static_cast<status_notifier_area_t*>(area)->Handle(message) ? DBUS_HANDLER_RESULT_HANDLED
                                                                     : DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
}

}  // namespace

status_notifier_area_t::status_notifier_area_t(std::vector<std::uint32_t> icon, int size, std::string title)
    : icon_(std::move(icon)), size_(size), title_(title_text(std::move(title), kTitleCharacters)) {
  // The factors are widened before multiplying, so a large size cannot overflow an int. A side of
  // 32 needs exactly 1024 words; on a mismatch the item goes on without a picture, because
  // append_pixmaps trusts both values to agree.
  if (size_ <= 0 || icon_.size() != static_cast<std::size_t>(size_) * static_cast<std::size_t>(size_)) {
    icon_.clear();
    size_ = 0;
  }
}

status_notifier_area_t::~status_notifier_area_t() { Drop(); }

bool status_notifier_area_t::AddIcon() {
  // A second call while the icon stands changes nothing and counts as success.
  if (connection_) return true;
  dbus_threads_init_default();
  DBusError error;
  dbus_error_init(&error);
  // Off the main thread, as the start's check connects: a bus that neither answers nor takes the
  // connection must not hold the hidden game.
  connection_ = disguise::session_bus_off_thread(deadline_ms_, &error);
  if (!connection_) {
    DebugPrintf("Notification area: no session bus (%s)", dbus_error_is_set(&error) ? error.message : "no address");
    dbus_error_free(&error);
    return false;
  }
  // Nothing to give back until the icon stands: what the bus says meanwhile fails the registration.
  given_back_ = true;
  // Installed before Register, so that calls from the panel find Handle in place as soon as the
  // item is announced. Drop must pass the same function and pointer to take it out.
  dbus_connection_add_filter(connection_, filter, this, nullptr);
  // Drop clears connection_ again, so shown() is false after a failure and AddIcon can be tried
  // anew.
  if (!Register()) {
    Drop();
    return false;
  }
  // From here on, losing the bus or the watcher brings the game back.
  given_back_ = false;
  DebugPrintf("Notification area: icon shown as %s", service_.c_str());
  return true;
}

// The order matters: find a watcher, own the name, follow the watcher, and only then announce the
// item. Following comes before announcing so that a watcher leaving right after it accepted the
// icon is still noticed.
bool status_notifier_area_t::Register() {
  DBusError error;
  dbus_error_init(&error);
  // A bus that stopped answering its own calls (or went) is no bus; anything else is said as `what`
  // (why).
  const auto failed = [&error](const std::string& what, const char* otherwise, bool bus_call = true) {
    // A timeout on a call to the bus means the bus is silent, but on a call to the watcher it only
    // says the watcher is; that call passes false for bus_call.
    if (bus_call && bus_lost(error))
      DebugPrintf("Notification area: no session bus (%s)", error.message);
    else
      DebugPrintf("Notification area: %s (%s)", what.c_str(), dbus_error_is_set(&error) ? error.message : otherwise);
    dbus_error_free(&error);
    return false;
  };
  dbus_bool_t watched = FALSE;
  DBusMessage* reply = ask_bus(connection_, "NameHasOwner", deadline_ms_, &error, [](DBusMessage* call) {
    return dbus_message_append_args(call, DBUS_TYPE_STRING, &kWatcherName, DBUS_TYPE_INVALID);
  });
  if (reply) {
    dbus_message_get_args(reply, &error, DBUS_TYPE_BOOLEAN, &watched, DBUS_TYPE_INVALID);
    dbus_message_unref(reply);
  }
  // watched starts as FALSE, so a missing or unreadable reply ends here as well as a plain no.
  if (!watched) return failed("the session bus has no watcher", "no owner of org.kde.StatusNotifierWatcher");
  // The process id keeps two running games apart: process 4242 asks for
  // org.kde.StatusNotifierItem-4242-1.
  service_ = "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-1";
  dbus_uint32_t owned = 0;
  reply = ask_bus(connection_, "RequestName", deadline_ms_, &error, [this](DBusMessage* call) {
    const char* name = service_.c_str();
    // Without this flag the bus would put the item in a queue behind the present owner instead of
    // refusing.
    const dbus_uint32_t flags = DBUS_NAME_FLAG_DO_NOT_QUEUE;
    return dbus_message_append_args(call, DBUS_TYPE_STRING, &name, DBUS_TYPE_UINT32, &flags, DBUS_TYPE_INVALID);
  });
  if (reply) {
    dbus_message_get_args(reply, &error, DBUS_TYPE_UINT32, &owned, DBUS_TYPE_INVALID);
    dbus_message_unref(reply);
  }
  // owned is still 0 when no usable reply came, which is none of the bus's answers to this
  // request, so that case fails here too.
  if (owned != DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER) {
    const std::string what = "the name " + service_ + " cannot be taken";
    // Cleared so that Drop does not try to release a name the item never got; the message above is
    // built first because it contains the name.
    service_.clear();
    return failed(what, "owned by another");
  }
  // The watcher leaving, or handing its name over, is heard.
  reply = ask_bus(connection_, "AddMatch", deadline_ms_, &error, [](DBusMessage* call) {
    const char* rule =
        "type='signal',sender='org.freedesktop.DBus',interface='org.freedesktop.DBus',"
        "member='NameOwnerChanged',arg0='org.kde.StatusNotifierWatcher'";
    return dbus_message_append_args(call, DBUS_TYPE_STRING, &rule, DBUS_TYPE_INVALID);
  });
  // The reply is waited for, although it carries nothing, because a refused rule would otherwise
  // go unnoticed and the watcher could leave unheard.
  if (!reply) return failed("the watcher cannot be followed", "no reply");
  dbus_message_unref(reply);
  if (!RegisterWithWatcher(&error)) return failed("the watcher refused the icon", "no reply", false);
  return true;
}

// Used for the first registration and again by Poll after a handover. Having any reply counts as
// acceptance; its contents are not read. The caller frees `error`.
bool status_notifier_area_t::RegisterWithWatcher(DBusError* error) {
  DBusMessage* call =
      dbus_message_new_method_call(kWatcherName, kWatcherPath, kWatcherName, "RegisterStatusNotifierItem");
  const char* name = service_.c_str();
  DBusMessage* reply = nullptr;
  if (call && dbus_message_append_args(call, DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID))
    reply = disguise::call_within(connection_, call, deadline_ms_, error);
  if (call) dbus_message_unref(call);
  if (!reply) return false;
  dbus_message_unref(reply);
  return true;
}

void status_notifier_area_t::RemoveIcon() {
  if (!connection_) return;
  Drop();
  DebugPrintf("Notification area: icon removed");
}

// Also the way out of a half-finished AddIcon, so each step allows for a missing name or a closed
// connection. menu_command_ is left alone: a choice made just before can still be taken by Menu.
void status_notifier_area_t::Drop() {
  if (!connection_) return;
  // Taken out first, so that nothing arriving during the flush below reaches Handle on an item
  // being torn down.
  dbus_connection_remove_filter(connection_, filter, this);
  // The name is given up and written out within the deadline; a bus that does not take it in time
  // frees it when the connection closes.
  if (dbus_connection_get_is_connected(connection_) && !service_.empty()) {
    if (DBusMessage* release = disguise::bus_method("ReleaseName")) {
      const char* name = service_.c_str();
      // The connection closes right after, so no one would read an answer.
      dbus_message_set_no_reply(release, TRUE);
      if (dbus_message_append_args(release, DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID))
        dbus_connection_send(connection_, release, nullptr);
      dbus_message_unref(release);
    }
    if (!disguise::flush_within(connection_, deadline_ms_))
      DebugPrintf("Notification area: the session bus took nothing within %d ms; the connection is closed",
                  deadline_ms_);
  }
  // The connection is the item's own, not libdbus's shared one, and such a connection has to be
  // closed before its last reference is released.
  dbus_connection_close(connection_);
  dbus_connection_unref(connection_);
  connection_ = nullptr;
  service_.clear();
  handover_ = false;
}

// Reading resets the value to 0, so one choice cannot be carried out twice.
int status_notifier_area_t::Menu() { return std::exchange(menu_command_, 0); }

void status_notifier_area_t::Poll(int timeout_ms) {
  if (!connection_) return;
  // False means the connection is closed and its last message handled. connection_ stays set until
  // the icon is removed, so later polls come here again, and GiveBack ignores the repeats.
  if (!dbus_connection_read_write_dispatch(connection_, timeout_ms)) {
    GiveBack("the session bus closed");
    return;
  }
  // Outside the dispatch, where a call on the bus may wait for its answer.
  if (handover_ && !given_back_) {
    // Cleared before the call, so that another handover noted while it waits is kept for the next
    // poll.
    handover_ = false;
    DBusError error;
    dbus_error_init(&error);
    if (RegisterWithWatcher(&error)) {
      DebugPrintf("Notification area: the watcher was handed over; the icon is registered with the new one");
    } else {
      DebugPrintf("Notification area: the new watcher refused the icon (%s)",
                  dbus_error_is_set(&error) ? error.message : "no reply");
      GiveBack("no watcher shows the icon");
    }
    dbus_error_free(&error);
  }
}

// Posts the same message as a click on the icon. It does not drop the connection; that is left to
// RemoveIcon or the destructor.
void status_notifier_area_t::GiveBack(const char* why) {
  if (given_back_) return;
  given_back_ = true;
  DebugPrintf("Notification area: %s; the game comes back", why);
  PostMessage(MainWindow(), kMsgTrayIcon, 1, kLeftButtonUp);
}

bool status_notifier_area_t::Handle(DBusMessage* message) {
  const int type = dbus_message_get_type(message);
  if (type == DBUS_MESSAGE_TYPE_SIGNAL) {
    // libdbus makes this signal itself when the connection closes; it does not come over the bus.
    if (dbus_message_is_signal(message, DBUS_INTERFACE_LOCAL, "Disconnected")) {
      GiveBack("the session bus closed");
      return true;
    }
    // Only the bus itself says who owns a name: the same signal sent by anyone else is not heard.
    const char *name = nullptr, *old_owner = nullptr, *new_owner = nullptr;
    if (dbus_message_is_signal(message, DBUS_INTERFACE_DBUS, "NameOwnerChanged") &&
        dbus_message_has_sender(message, DBUS_SERVICE_DBUS) &&
        dbus_message_get_args(message, nullptr, DBUS_TYPE_STRING, &name, DBUS_TYPE_STRING, &old_owner, DBUS_TYPE_STRING,
                              &new_owner, DBUS_TYPE_INVALID) &&
        std::strcmp(name, kWatcherName) == 0) {
      // A watcher that hands its name to another leaves the icon to be registered with the new one
      // (on the next poll, outside this dispatch).
      if (new_owner[0] == '\0')
        GiveBack("the watcher left");
      else
        handover_ = true;
    }
    // Signals are only observed here, so they stay open to other handlers.
    return false;
  }
  if (type != DBUS_MESSAGE_TYPE_METHOD_CALL) return false;
  DBusMessage* reply = Answer(message);
  if (!reply) return false;  // the bus answers an unknown method itself
  send(connection_, reply);
  return true;
}

// The caller owns the reply; Handle passes it to send, which releases it. The item and its menu
// are told apart by object path.
DBusMessage* status_notifier_area_t::Answer(DBusMessage* message) {
  // Handle has checked this already, but Answer is public and can be called without it.
  if (dbus_message_get_type(message) != DBUS_MESSAGE_TYPE_METHOD_CALL) return nullptr;
  if (dbus_message_has_path(message, disguise::status_notifier_menu_t::kPath)) {
    int chosen = 0;
    DBusMessage* reply = disguise::status_notifier_menu_t::Answer(message, &chosen);
    if (reply && chosen != 0) {
      DebugPrintf("Notification area: menu entry %d chosen", chosen);
      // The choice as the icon's right button let go on it, whose handling asks for the command.
      menu_command_ = chosen;
      PostMessage(MainWindow(), kMsgTrayIcon, 1, kRightButtonUp);
    }
    return reply;
  }
  if (!dbus_message_has_path(message, kObjectPath)) return nullptr;
  const item_view_t item{title_, icon_, size_};
  DBusMessage* reply = nullptr;
  // The signature "ii" is two 32-bit integers. They are checked but not read, as the place of the
  // click plays no part.
  if (dbus_message_is_method_call(message, kItemInterface, "Activate") && !dbus_message_has_signature(message, "ii")) {
    reply = dbus_message_new_error(message, DBUS_ERROR_INVALID_ARGS, "Activate takes two ints");
  } else if (dbus_message_is_method_call(message, kItemInterface, "Activate")) {
    DebugPrintf("Notification area: icon clicked");
    // The click as the icon's left button let go on it.
    PostMessage(MainWindow(), kMsgTrayIcon, 1, kLeftButtonUp);
    reply = dbus_message_new_method_return(message);
  } else if (dbus_message_is_method_call(message, kPropertiesInterface, "Get")) {
    const char *interface = nullptr, *property = nullptr;
    if (!dbus_message_get_args(message, nullptr, DBUS_TYPE_STRING, &interface, DBUS_TYPE_STRING, &property,
                               DBUS_TYPE_INVALID)) {
      reply = dbus_message_new_error(message, DBUS_ERROR_INVALID_ARGS, "Get takes an interface and a name");
    } else {
      reply = dbus_message_new_method_return(message);
      DBusMessageIter iter;
      dbus_message_iter_init_append(reply, &iter);
      // The interface is compared first, so a property of the same name on another interface is
      // not answered. The reply already begun is thrown away and replaced by an error.
      if (std::strcmp(interface, kItemInterface) != 0 || !append_property(&iter, property, item)) {
        dbus_message_unref(reply);
        reply = dbus_message_new_error(message, DBUS_ERROR_UNKNOWN_PROPERTY, property);
      }
    }
  } else if (dbus_message_is_method_call(message, kPropertiesInterface, "GetAll")) {
    const char* interface = nullptr;
    if (!dbus_message_get_args(message, nullptr, DBUS_TYPE_STRING, &interface, DBUS_TYPE_INVALID)) {
      reply = dbus_message_new_error(message, DBUS_ERROR_INVALID_ARGS, "GetAll takes an interface");
    } else {
      reply = dbus_message_new_method_return(message);
      DBusMessageIter iter, all, entry;
      dbus_message_iter_init_append(reply, &iter);
      dbus_message_iter_open_container(&iter, DBUS_TYPE_ARRAY, "{sv}", &all);
      // Another interface gets an empty dictionary, not an error.
      if (std::strcmp(interface, kItemInterface) == 0) {
        for (const char* property : kProperties) {
          dbus_message_iter_open_container(&all, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
          dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &property);
          append_property(&entry, property, item);
          dbus_message_iter_close_container(&all, &entry);
        }
      }
      dbus_message_iter_close_container(&iter, &all);
    }
  } else if (dbus_message_is_method_call(message, kIntrospectableInterface, "Introspect")) {
    reply = dbus_message_new_method_return(message);
    dbus_message_append_args(reply, DBUS_TYPE_STRING, &kIntrospection, DBUS_TYPE_INVALID);
  }
  // Still null for a method without a branch above, such as Set or ContextMenu, which Handle then
  // leaves to libdbus.
  return reply;
}
