#include "disguise/status_notifier_area.h"

#include <dbus/dbus.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <utility>

#include "app/shell/messages.h"
#include "core/log.h"
#include "disguise/bus_variant.h"
#include "disguise/status_notifier_menu.h"

namespace {

constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";
constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";
constexpr const char* kWatcherPath = "/StatusNotifierWatcher";
constexpr const char* kPropertiesInterface = "org.freedesktop.DBus.Properties";
constexpr const char* kIntrospectableInterface = "org.freedesktop.DBus.Introspectable";
constexpr int kRegisterTimeoutMs = 2000;
constexpr int kTitleCharacters = 127;
constexpr LPARAM kLeftButtonUp = 0x0202;
constexpr LPARAM kRightButtonUp = 0x0205;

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
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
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
  dbus_connection_send(connection, message, nullptr);
  dbus_message_unref(message);
}

// a(iiay): the one picture, its bytes A, R, G, B for each pixel.
void append_pixmaps(DBusMessageIter* iter, const std::vector<std::uint32_t>& icon, int size) {
  DBusMessageIter array, entry, bytes;
  dbus_message_iter_open_container(iter, DBUS_TYPE_ARRAY, "(iiay)", &array);
  if (!icon.empty()) {
    std::vector<unsigned char> data;
    data.reserve(icon.size() * 4);
    for (std::uint32_t p : icon)
      for (int shift = 24; shift >= 0; shift -= 8) data.push_back(static_cast<unsigned char>(p >> shift));
    const dbus_int32_t side = size;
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

struct item_view_t {
  const std::string& title;
  const std::vector<std::uint32_t>& icon;
  int size;
};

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
    append_string_variant(iter, "");
  } else if (std::strcmp(name, "WindowId") == 0) {
    const dbus_int32_t none = 0;
    append_variant(iter, DBUS_TYPE_INT32, &none);
  } else if (std::strcmp(name, "ItemIsMenu") == 0) {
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
    dbus_message_iter_append_basic(&tip, DBUS_TYPE_STRING, &empty);
    append_pixmaps(&tip, {}, 0);
    dbus_message_iter_append_basic(&tip, DBUS_TYPE_STRING, &title);
    dbus_message_iter_append_basic(&tip, DBUS_TYPE_STRING, &empty);
    dbus_message_iter_close_container(&v, &tip);
    dbus_message_iter_close_container(iter, &v);
  } else {
    return false;
  }
  return true;
}

// A connection of its own to the session bus. The address is read anew each time (the bus's own
// lookup keeps the first it found for the life of the process); without one the bus's own default
// lookup serves.
DBusConnection* session_bus(DBusError* error) {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (!address) return dbus_bus_get_private(DBUS_BUS_SESSION, error);
  DBusConnection* connection = dbus_connection_open_private(address, error);
  if (connection && !dbus_bus_register(connection, error)) {
    dbus_connection_close(connection);
    dbus_connection_unref(connection);
    return nullptr;
  }
  return connection;
}

DBusHandlerResult filter(DBusConnection*, DBusMessage* message, void* area) {
  return static_cast<status_notifier_area_t*>(area)->Handle(message) ? DBUS_HANDLER_RESULT_HANDLED
                                                                     : DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
}

}  // namespace

status_notifier_area_t::status_notifier_area_t(std::vector<std::uint32_t> icon, int size, std::string title)
    : icon_(std::move(icon)), size_(size), title_(title_text(std::move(title), kTitleCharacters)) {
  if (size_ <= 0 || icon_.size() != static_cast<std::size_t>(size_) * static_cast<std::size_t>(size_)) {
    icon_.clear();
    size_ = 0;
  }
}

status_notifier_area_t::~status_notifier_area_t() { Drop(); }

bool status_notifier_area_t::AddIcon() {
  if (connection_) return true;
  dbus_threads_init_default();
  DBusError error;
  dbus_error_init(&error);
  connection_ = session_bus(&error);
  if (!connection_) {
    DebugPrintf("Notification area: no session bus (%s)", dbus_error_is_set(&error) ? error.message : "no address");
    dbus_error_free(&error);
    return false;
  }
  // The bus closing must not end the program.
  dbus_connection_set_exit_on_disconnect(connection_, FALSE);
  dbus_connection_add_filter(connection_, filter, this, nullptr);
  given_back_ = false;
  if (!Register()) {
    Drop();
    return false;
  }
  DebugPrintf("Notification area: icon shown as %s", service_.c_str());
  return true;
}

bool status_notifier_area_t::Register() {
  DBusError error;
  dbus_error_init(&error);
  if (!dbus_bus_name_has_owner(connection_, kWatcherName, &error)) {
    DebugPrintf("Notification area: the session bus has no watcher (%s)",
                dbus_error_is_set(&error) ? error.message : "no owner of org.kde.StatusNotifierWatcher");
    dbus_error_free(&error);
    return false;
  }
  service_ = "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-1";
  const int owned = dbus_bus_request_name(connection_, service_.c_str(), DBUS_NAME_FLAG_DO_NOT_QUEUE, &error);
  if (owned != DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER) {
    DebugPrintf("Notification area: the name %s cannot be taken (%s)", service_.c_str(),
                dbus_error_is_set(&error) ? error.message : "owned by another");
    dbus_error_free(&error);
    return false;
  }
  // The watcher leaving takes the icon with it.
  dbus_bus_add_match(connection_,
                     "type='signal',sender='org.freedesktop.DBus',interface='org.freedesktop.DBus',"
                     "member='NameOwnerChanged',arg0='org.kde.StatusNotifierWatcher'",
                     nullptr);
  DBusMessage* call =
      dbus_message_new_method_call(kWatcherName, kWatcherPath, kWatcherName, "RegisterStatusNotifierItem");
  const char* name = service_.c_str();
  DBusMessage* reply = nullptr;
  if (call && dbus_message_append_args(call, DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID))
    reply = dbus_connection_send_with_reply_and_block(connection_, call, kRegisterTimeoutMs, &error);
  if (call) dbus_message_unref(call);
  if (!reply) {
    DebugPrintf("Notification area: the watcher refused the icon (%s)",
                dbus_error_is_set(&error) ? error.message : "no reply");
    dbus_error_free(&error);
    return false;
  }
  dbus_message_unref(reply);
  return true;
}

void status_notifier_area_t::RemoveIcon() {
  if (!connection_) return;
  Drop();
  DebugPrintf("Notification area: icon removed");
}

void status_notifier_area_t::Drop() {
  if (!connection_) return;
  dbus_connection_remove_filter(connection_, filter, this);
  if (dbus_connection_get_is_connected(connection_)) {
    if (!service_.empty()) dbus_bus_release_name(connection_, service_.c_str(), nullptr);
    dbus_connection_flush(connection_);
    dbus_connection_close(connection_);
  }
  dbus_connection_unref(connection_);
  connection_ = nullptr;
  service_.clear();
}

int status_notifier_area_t::Menu() { return std::exchange(menu_command_, 0); }

void status_notifier_area_t::Poll(int timeout_ms) {
  if (!connection_) return;
  if (!dbus_connection_read_write_dispatch(connection_, timeout_ms)) GiveBack("the session bus closed");
}

void status_notifier_area_t::GiveBack(const char* why) {
  if (given_back_) return;
  given_back_ = true;
  DebugPrintf("Notification area: %s; the game comes back", why);
  PostMessage(MainWindow(), kMsgTrayIcon, 1, kLeftButtonUp);
}

bool status_notifier_area_t::Handle(DBusMessage* message) {
  const int type = dbus_message_get_type(message);
  if (type == DBUS_MESSAGE_TYPE_SIGNAL) {
    if (dbus_message_is_signal(message, DBUS_INTERFACE_LOCAL, "Disconnected")) {
      GiveBack("the session bus closed");
      return true;
    }
    const char *name = nullptr, *old_owner = nullptr, *new_owner = nullptr;
    if (dbus_message_is_signal(message, DBUS_INTERFACE_DBUS, "NameOwnerChanged") &&
        dbus_message_get_args(message, nullptr, DBUS_TYPE_STRING, &name, DBUS_TYPE_STRING, &old_owner, DBUS_TYPE_STRING,
                              &new_owner, DBUS_TYPE_INVALID) &&
        std::strcmp(name, kWatcherName) == 0 && new_owner[0] == '\0')
      GiveBack("the watcher left");
    return false;
  }
  if (type != DBUS_MESSAGE_TYPE_METHOD_CALL) return false;
  DBusMessage* reply = Answer(message);
  if (!reply) return false;  // the bus answers an unknown method itself
  send(connection_, reply);
  return true;
}

DBusMessage* status_notifier_area_t::Answer(DBusMessage* message) {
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
  if (dbus_message_is_method_call(message, kItemInterface, "Activate")) {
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
  return reply;
}
