/*
 * Defines how the containers of the saved state are reset, read from a vdl node and written back,
 * and holds the single instance of most of them. Each container is a lazy_t built from a saved key
 * and a codec of three functions: one sets the defaults, one decodes, one encodes. The decoders
 * skip elements they cannot use rather than reject the whole container, and most of them add to
 * what is already there, so they count on the defaults having been set first. The encoder and
 * decoder of a codec must agree on element order, since the saved arrays carry no names.
 */
#include "data/state/containers.h"

#include <climits>
#include <string>

#include "core/little_endian.h"
#include "data/bt_config.h"
#include "data/state/element_routines.h"
#include "vlib/vdl_encoding.h"

namespace sorvane::data {
namespace {

// Item lists: [limit as uint, one sub-array per item whose id is not 0].
void decode_items(item_list_t& list, const vdl::node_t& root, lazy_items_t::which_t which, const char* key) {
  // A root that is not an array leaves the list as it was, limit included.
  if (!root.is_array()) return;
  const auto elements = root.elements();
  std::size_t i = 0;
  if (!elements.empty()) {
    // The first element tells the two saved forms apart: [15, [..], [..]] gives limit 15 and two
    // items, while [[..]] gives limit 0 and one item.
    if (elements[0].is_array()) {
      list.limit = 0;  // no limit element
    } else {
      list.limit = static_cast<std::int32_t>(elements[0].value().get_uint(0));
      i = 1;
    }
  }
  while (i < elements.size() && !elements[i].is_array()) ++i;
  // This is an upper bound, since elements that are empty or not arrays are skipped below.
  list.items.reserve(elements.size() - i);
  bool short_item = false;
  for (; i < elements.size(); ++i) {
    if (!elements[i].is_array() || elements[i].size() == 0) continue;
    item_t item;
    // A short item is still kept. The flag only gathers the failures, so that a list logs one line
    // however many of its items are short.
    if (!item.decode(elements[i])) short_item = true;
    list.items.push_back(item);
  }
  if (short_item) {
    log_state_error(__LINE__, std::string("an item of the saved list \"") + key +
                                  "\" is shorter than its flags announce; the missing values read as 0.");
  }
  // The delivery list takes -1 whatever was saved. encode_items writes that limit as the unsigned
  // 4294967295, so the saved number is not relied on here.
  if (which == lazy_items_t::which_t::delivery) list.limit = -1;
}

void encode_items(item_list_t& list, vdl::writer_t& w) {
  w.put_uint(static_cast<std::uint32_t>(list.limit));
  for (const item_t& item : list.items) {
    // Empty items are dropped on saving, so the items after them move up when the list is read
    // back.
    if (item.empty()) continue;
    vdl::writer_t sub = w.begin_array();
    item.encode(sub);
  }
}

// Delivery is the fallback after the switch. The string is both the key given to lazy_t and the
// name in the log line, so its spelling is part of the saved format.
const char* list_key(lazy_items_t::which_t which) {
  switch (which) {
    case lazy_items_t::which_t::belongings:
      return "items";
    case lazy_items_t::which_t::storage:
      return "strage";
    case lazy_items_t::which_t::delivery:
      break;
  }
  return "delivery";
}

// With the list as a template argument the lambdas need no captures, and the default limit is
// asked for at each reset instead of being fixed when the codec is made.
template <lazy_items_t::which_t which>
lazy_codec_t<item_list_t> list_codec_of() {
  return {[](item_list_t& list) {
            list = {{}, default_limit(which)};
          },
          [](item_list_t& list, const vdl::node_t& root) { decode_items(list, root, which, list_key(which)); },
          encode_items};
}

lazy_codec_t<item_list_t> list_codec(lazy_items_t::which_t which) {
  switch (which) {
    case lazy_items_t::which_t::belongings:
      return list_codec_of<lazy_items_t::which_t::belongings>();
    case lazy_items_t::which_t::storage:
      return list_codec_of<lazy_items_t::which_t::storage>();
    case lazy_items_t::which_t::delivery:
      break;
  }
  return list_codec_of<lazy_items_t::which_t::delivery>();
}

// Id sets: the members in ascending order; zero is never a member.
lazy_codec_t<id_set_t> id_set_codec() {
  return {[](id_set_t& set) { set.clear(); },
          [](id_set_t& set, const vdl::node_t& root) {
            for (const vdl::node_t& e : root.elements()) {
              // An element without a usable integer reads as 0 and is dropped by the same test as
              // a real 0.
              const std::int32_t id = e.value().get_int(0);
              if (id != 0) set.insert(id);
            }
          },
          [](id_set_t& set, vdl::writer_t& w) {
            for (std::int32_t id : set) w.put_int(id);
          }};
}

// Integer maps: [key, value, key, value, ...].
lazy_codec_t<int_map_t> int_map_codec() {
  return {[](int_map_t& map) { map.clear(); },
          [](int_map_t& map, const vdl::node_t& root) {
            // The bound i + 1 drops a last key that has no value: [5, 100, 7] yields only 5 with
            // 100.
            for (std::size_t i = 0; i + 1 < root.size(); i += 2) {
              const auto key = vdl::as_int(root[i].value());
              // Only the pair is skipped, so later pairs stay aligned. Unlike in the id sets, 0 is
              // a valid key here.
              if (!key || *key == INT32_MIN) continue;
              map[*key] = root[i + 1].value().get_int(0);
            }
          },
          [](int_map_t& map, vdl::writer_t& w) {
            for (const auto& [key, value] : map) {
              w.put_int(key);
              w.put_int(value);
            }
          }};
}

// The valet table: seven columns (ids, levels, best levels, experiences, youkon values 1 to 3).
void decode_valets(valet_table_t& table, const vdl::node_t& root) {
  if (!root.is_array()) return;
  const vdl::node_t* columns[7];
  // A column that is not an array is replaced by the shared none node, so the pointers are never
  // null and the reads below need no test of their own.
  for (std::size_t c = 0; c < 7; ++c) columns[c] = root[c].is_array() ? &root[c] : &vdl::node_t::none();
  std::size_t created = 0;
  for (const vdl::node_t& id_element : columns[0]->elements()) {
    const std::int32_t id = vdl::as_int(id_element.value()).value_or(0);
    if (id == 0) continue;
    valet_entry_t& entry = table[id];
    // A repeated id starts again from the defaults, so nothing of its earlier entry is mixed into
    // the new one.
    entry = valet_entry_t{};
    entry.id = id;
    read_into(entry.level.level, (*columns[1])[created]);
    read_into(entry.level.best_level, (*columns[2])[created]);
    read_into(entry.level.exp, (*columns[3])[created]);
    // Youkon values 1 to 3 come from columns 4 to 6. Index 0 is neither read nor written.
    for (std::size_t y = 1; y < 4; ++y) read_into(entry.youkon[y], (*columns[3 + y])[created]);
    ++created;
  }
}

// Each column walks the same unchanged table, so position n belongs to the same valet in all
// seven. The order of the column calls is the order decode_valets expects.
void encode_valets(valet_table_t& table, vdl::writer_t& w) {
  const auto column = [&](auto field) {
    vdl::writer_t c = w.begin_array();
    for (const auto& [id, entry] : table) c.put_int(field(entry));
  };
  column([](const valet_entry_t& e) { return e.id; });
  column([](const valet_entry_t& e) { return e.level.level; });
  column([](const valet_entry_t& e) { return e.level.best_level; });
  column([](const valet_entry_t& e) { return e.level.exp; });
  for (std::size_t y = 1; y < 4; ++y) column([y](const valet_entry_t& e) { return e.youkon[y]; });
}

// The party: one element per member, 0 as null.
lazy_codec_t<party_t> party_codec() {
  return {[](party_t& party) { party.clear(); },
          [](party_t& party, const vdl::node_t& root) {
            party.reserve(root.size());
            // Members are appended, zeros included, so each keeps its position. Decoding into a
            // party that was not cleared would leave the old members in front.
            for (const vdl::node_t& e : root.elements()) party.push_back(e.value().get_int(0));
          },
          [](party_t& party, vdl::writer_t& w) {
            for (std::int32_t id : party) put_int_or_null(w, id);
          }};
}

// The shortcut table: ten 64-bit entries.
lazy_codec_t<shortcut_table_t> shortcut_codec() {
  return {[](shortcut_table_t& table) { table.fill(0); },
          [](shortcut_table_t& table, const vdl::node_t& root) {
            // A shorter saved array leaves the remaining entries untouched, and elements past the
            // table's size are ignored.
            for (std::size_t i = 0; i < table.size() && i < root.size(); ++i) {
              // The casts here and in the encoder keep all 64 bits: an entry with every bit set is
              // saved as -1 and comes back unchanged.
              table[i] = static_cast<std::uint64_t>(root[i].value().get_int64(0));
            }
          },
          [](shortcut_table_t& table, vdl::writer_t& w) {
            for (std::uint64_t entry : table) w.put_int64(static_cast<std::int64_t>(entry));
          }};
}

// The drop random states: [flag, counter, state] twice.
void reset_drop_seeds(drop_seeds_t& seeds) {
  for (drop_seed_t& seed : seeds) {
    const Xorshift::xorshift_t<128> fresh;
    // The braces follow the member order of the struct, state first, whereas the saved order is
    // flag, counter, state.
    seed = {fresh.seed64(), false, 0};
  }
}

lazy_codec_t<drop_seeds_t> drop_seed_codec() {
  return {reset_drop_seeds,
          [](drop_seeds_t& seeds, const vdl::node_t& root) {
            // Each state takes three elements, so the second begins at index 3.
            read_drop_seed(seeds[0], root, 0);
            read_drop_seed(seeds[1], root, 3);
          },
          [](drop_seeds_t& seeds, vdl::writer_t& w) {
            for (const drop_seed_t& seed : seeds) {
              put_bool(w, seed.flag);
              w.put_int(seed.counter);
              w.put_uint64(seed.state);
            }
          }};
}

// The knowledge: [kind, identified, kind, identified, ...] for the kinds with an entry.
lazy_codec_t<kind_map_t> kind_map_codec() {
  return {[](kind_map_t& map) { map.clear(); },
          [](kind_map_t& map, const vdl::node_t& root) {
            for (std::size_t i = 0; i + 1 < root.size(); i += 2) {
              const std::int32_t kind = vdl::as_int(root[i].value()).value_or(0);
              const std::uint8_t type = root[i + 1].value().type();
              // The value must be a real boolean; a number in its place drops the pair instead of
              // being taken as true or false.
              if (kind == 0 || (type != vdl::tag_false && type != vdl::tag_true)) continue;
              // [12, true, 30, false] gives kind 12 the state 2 and kind 30 the state 1. The
              // encoder saves any state from 2 up as true, so a higher one would come back as 2.
              map[kind] = type == vdl::tag_true ? 2 : 1;
            }
          },
          [](kind_map_t& map, vdl::writer_t& w) {
            for (const auto& [kind, state] : map) {
              // State 0 has no boolean of its own, so the kind is left out and has no entry after
              // loading.
              if (state == 0) continue;
              w.put_int(kind);
              put_bool(w, state >= 2);
            }
          }};
}

}  // namespace

// The base is initialised before which_, so both calls must use the parameter and not the member.
lazy_items_t::lazy_items_t(which_t which) : lazy_t(list_key(which), list_codec(which)), which_(which) {}

void lazy_items_t::reset_list() { raw() = {{}, default_limit(which_)}; }

void lazy_items_t::clear() { reset(); }

// The configuration is asked on each call, so a reset picks up the value current at that time.
// Delivery gets -1, the same limit decode_items sets.
std::int32_t default_limit(lazy_items_t::which_t which) {
  switch (which) {
    case lazy_items_t::which_t::belongings:
      return battle::bt_config_int(0, 15);
    case lazy_items_t::which_t::storage:
      return battle::bt_config_int(1, 50);
    case lazy_items_t::which_t::delivery:
      break;
  }
  return -1;
}

// The static is built on the first call, which avoids depending on the initialisation order of
// other source files. The accessors below work the same way.
lazy_items_t& belongings() {
  static lazy_items_t list(lazy_items_t::which_t::belongings);
  return list;
}
lazy_items_t& storage() {
  static lazy_items_t list(lazy_items_t::which_t::storage);
  return list;
}
lazy_items_t& delivery() {
  static lazy_items_t list(lazy_items_t::which_t::delivery);
  return list;
}

lazy_id_set_t& players() {
  static lazy_id_set_t item("exist", id_set_codec());
  return item;
}
lazy_id_set_t& active_valets() {
  static lazy_id_set_t item("avalet", id_set_codec());
  return item;
}
lazy_id_set_t& defeated_kinds() {
  static lazy_id_set_t item("kill", id_set_codec());
  return item;
}
lazy_int_map_t& capture_counts() {
  static lazy_int_map_t item("cvalet", int_map_codec());
  return item;
}
lazy_int_map_t& youriki_values() {
  static lazy_int_map_t item("vyriki", int_map_codec());
  return item;
}
lazy_int_map_t& youriki_ranks() {
  static lazy_int_map_t item("ryriki", int_map_codec());
  return item;
}
lazy_int_map_t& best_exp() {
  static lazy_int_map_t item("bexp", int_map_codec());
  return item;
}

lazy_t<valet_table_t>& valets_item() {
  static lazy_t<valet_table_t> item("dvalet", {[](valet_table_t& t) { t.clear(); }, decode_valets, encode_valets});
  return item;
}

lazy_t<party_t>& party_item() {
  static lazy_t<party_t> item("pvalet", party_codec());
  return item;
}

lazy_t<shortcut_table_t>& shortcuts_item() {
  static lazy_t<shortcut_table_t> item("shortcut", shortcut_codec());
  return item;
}

lazy_t<drop_seeds_t>& drop_seeds_item() {
  static lazy_t<drop_seeds_t> item("rdrp", drop_seed_codec());
  return item;
}

// Reads three elements in a row from index on: flag, counter, state.
void read_drop_seed(drop_seed_t& seed, const vdl::node_t& array, std::size_t index) {
  read_into(seed.flag, array[index]);
  read_into(seed.counter, array[index + 1]);
  vdl::read_uint64(seed.state, array[index + 2].value());
}

lazy_kind_map_t::lazy_kind_map_t() : lazy_t("knowledge", kind_map_codec()) {}

// The blob must be exactly 16 bytes, two little-endian 64-bit seeds, and out needs room for both.
// Nothing is written to out unless the result is true.
bool read_seed_list(std::uint64_t* out, const vdl::node_t& battle_object) {
  if (out == nullptr) return false;
  const vdl::byte_range_t bytes = find_blob_member(battle_object, "seeds");
  if (bytes.begin == nullptr || bytes.size() != 16) return false;
  out[0] = read_le<std::uint64_t>(bytes.begin);
  out[1] = read_le<std::uint64_t>(bytes.begin + 8);
  return true;
}

// Returns each container that has an accessor above to its defaults. A container added there needs
// a line here too, or its values would outlive the reset.
void reset_containers() {
  belongings().clear();
  storage().clear();
  delivery().clear();
  shortcuts_item().reset();
  best_exp().reset();
  defeated_kinds().reset();
  players().reset();
  valets_item().reset();
  party_item().reset();
  active_valets().reset();
  capture_counts().reset();
  youriki_values().reset();
  youriki_ranks().reset();
  drop_seeds_item().reset();
}

}  // namespace sorvane::data
