/*
 * Answers the D-Bus calls a desktop panel makes on the tray icon's menu object, out of a fixed
 * table of two entries. Answer matches a call by interface and member, reads its arguments, and
 * builds the reply container by container with the append helpers; arguments it cannot use get an
 * error reply instead. Nothing is kept between calls: besides the reply, the one result is the
 * command stored through `chosen` when a click names an entry. The reply is not sent here, and its
 * reference passes to the caller.
 */
#include "disguise/status_notifier_menu.h"

#include <dbus/dbus.h>

#include <cstring>
#include <iterator>
#include <utility>

#include "disguise/bus_variant.h"
#include "disguise/disguise.h"

namespace disguise {

namespace {

constexpr const char* kInterface = "com.canonical.dbusmenu";
constexpr const char* kPropertiesInterface = "org.freedesktop.DBus.Properties";
// The table is constant, so one revision serves for the whole run; GetLayout sends it ahead of the
// tree.
constexpr dbus_uint32_t kRevision = 1;

// A label goes out as a D-Bus string, so it has to be valid UTF-8.
struct entry_t {
  dbus_int32_t id;
  const char* label;  // "_" marks the access key
  int command;
};
// Id 0 is the menu itself; the entries' ids run from 1 without a gap.
constexpr entry_t kEntries[] = {
    {1, "元に戻す(_R)", static_cast<int>(kCmdTrayRestore)},
    {2, "終了(_X)", static_cast<int>(kCmdTrayQuit)},
};

// Null for id 0 as well, since the menu itself has no row in the table; callers deal with 0 before
// they use the result.
const entry_t* entry_of(dbus_int32_t id) {
  for (const entry_t& e : kEntries)
    if (e.id == id) return &e;
  return nullptr;
}

// a{sv}: the menu shows its entries as a submenu; an entry has its label.
void append_properties(DBusMessageIter* iter, dbus_int32_t id) {
  // The id must be 0 or an entry's, because the label is read through entry_of's result without a
  // null test. Callers check with known() first or take the id from the table.
  DBusMessageIter dict, entry;
  dbus_message_iter_open_container(iter, DBUS_TYPE_ARRAY, "{sv}", &dict);
  const char* name = id == 0 ? "children-display" : "label";
  const char* value = id == 0 ? "submenu" : entry_of(id)->label;
  dbus_message_iter_open_container(&dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
  // libdbus takes the address of the value, which for a string is the address of the pointer to
  // it.
  dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &name);
  append_string_variant(&entry, value);
  // Containers close innermost first; the outer iterator may not be appended to while an inner one
  // is open.
  dbus_message_iter_close_container(&dict, &entry);
  dbus_message_iter_close_container(iter, &dict);
}

// (ia{sv}av): an entry with its properties and, for the menu with `children`, its entries.
void append_layout(DBusMessageIter* iter, dbus_int32_t id, bool children) {
  DBusMessageIter node, list, v;
  dbus_message_iter_open_container(iter, DBUS_TYPE_STRUCT, nullptr, &node);
  dbus_message_iter_append_basic(&node, DBUS_TYPE_INT32, &id);
  append_properties(&node, id);
  // The signature demands the child array even when it is empty, so it is opened and closed for an
  // entry too, and for the menu asked without children.
  dbus_message_iter_open_container(&node, DBUS_TYPE_ARRAY, "v", &list);
  if (id == 0 && children) {
    for (const entry_t& e : kEntries) {
      dbus_message_iter_open_container(&list, DBUS_TYPE_VARIANT, "(ia{sv}av)", &v);
      // The recursion ends here: an entry's id is not 0, so the inner call adds no children of its
      // own.
      append_layout(&v, e.id, false);
      dbus_message_iter_close_container(&list, &v);
    }
  }
  dbus_message_iter_close_container(&node, &list);
  dbus_message_iter_close_container(iter, &node);
}

// A "clicked" event on an entry chooses its command.
void take_event(dbus_int32_t id, const char* event, int* chosen) {
  // Id 0, an unknown id or another event leaves *chosen as it was. Id 2 with "clicked" stores
  // kCmdTrayQuit.
  const entry_t* e = entry_of(id);
  if (e && std::strcmp(event, "clicked") == 0) *chosen = e->command;
}

bool known(dbus_int32_t id) { return id == 0 || entry_of(id) != nullptr; }

DBusMessage* answer_property(DBusMessage* call, const char* name) {
  DBusMessage* reply = dbus_message_new_method_return(call);
  DBusMessageIter iter, v, strings;
  dbus_message_iter_init_append(reply, &iter);
  if (std::strcmp(name, "Version") == 0) {
    const dbus_uint32_t version = 3;
    append_variant(&iter, DBUS_TYPE_UINT32, &version);
  } else if (std::strcmp(name, "TextDirection") == 0) {
    append_string_variant(&iter, "ltr");
  } else if (std::strcmp(name, "Status") == 0) {
    append_string_variant(&iter, "normal");
  } else if (std::strcmp(name, "IconThemePath") == 0) {
    // An empty list of strings: the variant still has to name its type, "as", though no element
    // follows.
    dbus_message_iter_open_container(&iter, DBUS_TYPE_VARIANT, "as", &v);
    dbus_message_iter_open_container(&v, DBUS_TYPE_ARRAY, "s", &strings);
    dbus_message_iter_close_container(&v, &strings);
    dbus_message_iter_close_container(&iter, &v);
  } else {
    // The reply was made before the name was looked at, so it is released here before the error
    // takes its place.
    dbus_message_unref(reply);
    return dbus_message_new_error(call, DBUS_ERROR_UNKNOWN_PROPERTY, name);
  }
  return reply;
}

}  // namespace

DBusMessage* status_notifier_menu_t::Answer(DBusMessage* call, int* chosen) {
  const auto is = [call](const char* member) { return dbus_message_is_method_call(call, kInterface, member); };
  DBusMessageIter iter, out, list;
  dbus_int32_t id = 0, depth = 0;
  const char* text = nullptr;
  if (is("GetLayout")) {
    if (!dbus_message_get_args(call, nullptr, DBUS_TYPE_INT32, &id, DBUS_TYPE_INT32, &depth, DBUS_TYPE_INVALID))
      return dbus_message_new_error(call, DBUS_ERROR_INVALID_ARGS, "GetLayout takes a parent and a depth");
    if (!known(id)) return dbus_message_new_error(call, DBUS_ERROR_INVALID_ARGS, "no such entry");
    DBusMessage* reply = dbus_message_new_method_return(call);
    dbus_message_iter_init_append(reply, &out);
    dbus_message_iter_append_basic(&out, DBUS_TYPE_UINT32, &kRevision);
    // Entries have no children, so the depth counts only as zero or not: 0 gives the menu with an
    // empty child array, while 1 and -1 both give it with its two entries.
    append_layout(&out, id, depth != 0);
    return reply;
  }
  if (is("GetGroupProperties")) {
    // For an array of integers libdbus hands out a pointer into the message itself: it is not
    // freed here and is good only while `call` lives.
    dbus_int32_t* ids = nullptr;
    int count = 0;
    if (!dbus_message_get_args(call, nullptr, DBUS_TYPE_ARRAY, DBUS_TYPE_INT32, &ids, &count, DBUS_TYPE_INVALID))
      return dbus_message_new_error(call, DBUS_ERROR_INVALID_ARGS, "GetGroupProperties takes entry ids");
    DBusMessage* reply = dbus_message_new_method_return(call);
    DBusMessageIter item;
    dbus_message_iter_init_append(reply, &out);
    dbus_message_iter_open_container(&out, DBUS_TYPE_ARRAY, "(ia{sv})", &list);
    // Each entry once, however often it is asked for (a call may repeat ids by the million).
    bool answered[std::size(kEntries) + 1] = {};
    for (int i = 0; i < count; ++i) {
      // known() goes first because it bounds the index: known ids are 0 to 2 and `answered` has
      // three slots. For the ids 2, 2, 7 the first 2 is answered and marked, the second finds the
      // mark, and 7 is dropped before it can index the array.
      if (!known(ids[i]) || std::exchange(answered[ids[i]], true)) continue;
      dbus_message_iter_open_container(&list, DBUS_TYPE_STRUCT, nullptr, &item);
      dbus_message_iter_append_basic(&item, DBUS_TYPE_INT32, &ids[i]);
      append_properties(&item, ids[i]);
      dbus_message_iter_close_container(&list, &item);
    }
    dbus_message_iter_close_container(&out, &list);
    return reply;
  }
  if (is("GetProperty")) {
    if (!dbus_message_get_args(call, nullptr, DBUS_TYPE_INT32, &id, DBUS_TYPE_STRING, &text, DBUS_TYPE_INVALID) ||
        !known(id))
      return dbus_message_new_error(call, DBUS_ERROR_INVALID_ARGS, "no such entry");
    const char* value = id == 0 ? "submenu" : entry_of(id)->label;
    // Each id has a single property here: the menu "children-display", an entry "label".
    if (std::strcmp(text, id == 0 ? "children-display" : "label") != 0)
      return dbus_message_new_error(call, DBUS_ERROR_INVALID_ARGS, "no such property");
    DBusMessage* reply = dbus_message_new_method_return(call);
    dbus_message_iter_init_append(reply, &out);
    append_string_variant(&out, value);
    return reply;
  }
  if (is("Event")) {
    // (id, event, data, time): only the first two are read.
    if (!dbus_message_get_args(call, nullptr, DBUS_TYPE_INT32, &id, DBUS_TYPE_STRING, &text, DBUS_TYPE_INVALID))
      return dbus_message_new_error(call, DBUS_ERROR_INVALID_ARGS, "Event takes an entry and an event");
    // An id that names no entry still gets the empty reply, not an error.
    take_event(id, text, chosen);
    return dbus_message_new_method_return(call);
  }
  if (is("EventGroup")) {
    // a(isvu): each event's entry and name.
    DBusMessageIter events, event;
    // The array of structs is walked by hand, and its element type is checked before any struct is
    // entered.
    if (!dbus_message_iter_init(call, &iter) || dbus_message_iter_get_arg_type(&iter) != DBUS_TYPE_ARRAY ||
        dbus_message_iter_get_element_type(&iter) != DBUS_TYPE_STRUCT)
      return dbus_message_new_error(call, DBUS_ERROR_INVALID_ARGS, "EventGroup takes events");
    // Past the last struct, and at once for an empty array, the type is no longer a struct and the
    // loop ends.
    for (dbus_message_iter_recurse(&iter, &events); dbus_message_iter_get_arg_type(&events) == DBUS_TYPE_STRUCT;
         dbus_message_iter_next(&events)) {
      dbus_message_iter_recurse(&events, &event);
      // A struct with other leading fields is skipped and the rest are still read. If a group
      // holds several clicks, the last one stands in *chosen.
      if (dbus_message_iter_get_arg_type(&event) != DBUS_TYPE_INT32) continue;
      dbus_message_iter_get_basic(&event, &id);
      if (!dbus_message_iter_next(&event) || dbus_message_iter_get_arg_type(&event) != DBUS_TYPE_STRING) continue;
      dbus_message_iter_get_basic(&event, &text);
      take_event(id, text, chosen);
    }
    DBusMessage* reply = dbus_message_new_method_return(call);
    dbus_message_iter_init_append(reply, &out);
    dbus_message_iter_open_container(&out, DBUS_TYPE_ARRAY, "i", &list);  // no entry in error
    dbus_message_iter_close_container(&out, &list);
    return reply;
  }
  if (is("AboutToShow")) {
    // The entries never change: no update is needed.
    DBusMessage* reply = dbus_message_new_method_return(call);
    // libdbus reads a boolean through the address as a 32-bit dbus_bool_t, so a C++ bool would be
    // too small.
    const dbus_bool_t update = FALSE;
    dbus_message_append_args(reply, DBUS_TYPE_BOOLEAN, &update, DBUS_TYPE_INVALID);
    return reply;
  }
  if (is("AboutToShowGroup")) {
    DBusMessage* reply = dbus_message_new_method_return(call);
    DBusMessageIter none;
    dbus_message_iter_init_append(reply, &out);
    for (int i = 0; i < 2; ++i) {  // the ids to update, the ids unknown: none of either
      dbus_message_iter_open_container(&out, DBUS_TYPE_ARRAY, "i", &none);
      dbus_message_iter_close_container(&out, &none);
    }
    return reply;
  }
  if (dbus_message_is_method_call(call, kPropertiesInterface, "Get")) {
    const char* interface = nullptr;
    // The comparison must follow the successful read, as `interface` is null until then.
    if (!dbus_message_get_args(call, nullptr, DBUS_TYPE_STRING, &interface, DBUS_TYPE_STRING, &text,
                               DBUS_TYPE_INVALID) ||
        std::strcmp(interface, kInterface) != 0)
      return dbus_message_new_error(call, DBUS_ERROR_UNKNOWN_PROPERTY, "no such property");
    return answer_property(call, text);
  }
  // Null, unlike the error replies above, leaves the answer to the caller.
  return nullptr;
}

}  // namespace disguise
