/*
 * Turns the player side's saved items into live values and back, and owns the one status record.
 * Each item hands its lazy_t a reset, a decode and an encode function; the first access resets and
 * then decodes, and a save encodes only after a change. The status item is nested: its bytes hold
 * one blob per valet, and each blob stays undecoded until that valet is read. The player's and the
 * valets' condition lists share encode_unit_state and decode_unit_state.
 */
#include "data/state/player_records.h"

#include <algorithm>

#include "data/record_tables.h"
#include "data/state/battle_side.h"
#include "data/state/element_routines.h"
#include "data/state/game_variables.h"
#include "vlib/vdl_encoding.h"

namespace sorvane::data {
namespace {

// "pc": [level, best level, experience, 0].
void reset_player(player_record_t& r) { r = {}; }
// The caller has just reset the value, so returning early on a root that is not an array leaves
// the defaults in place.
void decode_player(player_record_t& r, const vdl::node_t& root) {
  if (!root.is_array()) return;
  r.level = root[0].value().get_int(1);
  r.best_level = root[1].value().get_int(1);
  r.exp = root[2].value().get_int(0);
}
void encode_player(player_record_t& r, vdl::writer_t& w) {
  w.put_int(r.level);
  w.put_int(r.best_level);
  w.put_int(r.exp);
  // decode_player reads only the first three elements; this constant keeps the array at four.
  w.put_int(0);
}

// "result": [result, value, flags, boss alive]; an array sets all four, missing ones to 0.
void reset_result(latest_result_t& r) { r = {}; }
// A root that is not an array leaves the -1 of the reset, but an array without a first element
// gives 0, which result_pending does not take for an unset result.
void decode_result(latest_result_t& r, const vdl::node_t& root) {
  if (!root.is_array()) return;
  r.result = root[0].value().get_int(0);
  r.value = root[1].value().get_int(0);
  r.flags = root[2].value().get_uint(0);
  r.boss_alive = vdl::as_bool(root[3].value()).value_or(false);
}
void encode_result(latest_result_t& r, vdl::writer_t& w) {
  w.put_int(r.result);
  w.put_int(r.value);
  w.put_uint(r.flags);
  w.put_tag(r.boss_alive ? vdl::tag_true : vdl::tag_false);
}

// A valet's status: [hp, the three arrays of its conditions].
void reset_valet(valet_status_value_t& v) { v = {}; }
void decode_valet(valet_status_value_t& v, const vdl::node_t& root) {
  if (!root.is_array()) return;
  read_into(v.hp, root[0]);
  auto cursor = root.elements().begin();
  // Steps over the HP to the condition arrays; an empty array has nothing to step over, and moving
  // past its end would be undefined.
  if (cursor != root.elements().end()) ++cursor;
  decode_unit_state(cursor, root.elements().end(), v.conditions);
}
void encode_valet(valet_status_value_t& v, vdl::writer_t& w) {
  w.put_double(v.hp);
  encode_unit_state(w, v.conditions);
}

// "status": [[hp, mp, tp, dp, conditions...], [valet id, valet blob]...].
void reset_status(status_value_t& s) { s = {}; }
void decode_status(status_value_t& s, const vdl::node_t& root) {
  if (!root.is_array()) return;
  const auto elements = root.elements();
  if (!elements.empty() && elements[0].is_array()) {
    const vdl::node_t& head = elements[0];
    read_into(s.hp, head[0]);
    read_into(s.mp, head[1]);
    read_into(s.tp, head[2]);
    read_into(s.dp, head[3]);
    // The conditions follow the four numbers. With a head of only two elements the cursor stops at
    // the end instead of running past it, and no conditions are read.
    auto cursor = head.elements().begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(4, head.size()));
    decode_unit_state(cursor, head.elements().end(), s.conditions);
  }
  // Element 0 is reserved for the head even when it was not an array, so the valets start at 1.
  for (std::size_t i = 1; i < elements.size(); ++i) {
    const vdl::node_t& entry = elements[i];
    if (!entry.is_array()) continue;
    const std::int32_t id = vdl::as_int(entry[0].value()).value_or(0);
    if (id == 0) continue;
    const vdl::byte_range_t bytes = vdl::as_binary(entry[1].value()).value_or(vdl::byte_range_t{});
    // Only the bytes are kept here. If an id occurs twice, the later entry replaces the bytes of
    // the earlier one; an empty range leaves the valet at its defaults when it is first read.
    s.valets[id].store_bytes(bytes.begin, bytes.end);
  }
}
void encode_status(status_value_t& s, vdl::writer_t& w) {
  {
    // The block ends the head's writer before the first valet array is begun in the same parent.
    vdl::writer_t head = w.begin_array();
    head.put_double(s.hp);
    head.put_int(s.mp);
    head.put_int(s.tp);
    head.put_int(s.dp);
    encode_unit_state(head, s.conditions);
  }
  for (auto& [id, valet] : s.valets) {
    vdl::writer_t entry = w.begin_array();
    entry.put_int(id);
    // An unchanged valet gives back its loaded bytes without being decoded, so changing one valet
    // does not re-encode the others.
    entry.put_binary(valet.blob_for_save());
  }
}

// Null until status() or load_status() fills it, and null again after delete_status();
// has_status() depends on that difference.
std::unique_ptr<status_t>& status_holder() {
  static std::unique_ptr<status_t> holder;
  return holder;
}

}  // namespace

lazy_t<player_record_t>& player_record_item() {
  static lazy_t<player_record_t> item("pc", {reset_player, decode_player, encode_player});
  return item;
}

lazy_t<latest_result_t>& latest_result_item() {
  static lazy_t<latest_result_t> item("result", {reset_result, decode_result, encode_result});
  return item;
}

namespace {
// No result yet inside a battle reads as 0.
bool result_pending() { return battle_running() && latest_result().result == -1; }
}  // namespace

std::int32_t latest_result_code() { return result_pending() ? 0 : latest_result().result; }
std::int32_t latest_result_value() { return result_pending() ? 0 : latest_result().value; }
std::uint32_t latest_result_flags() { return result_pending() ? 0 : latest_result().flags; }
// Outside a battle a stored 0 therefore reads back as -1, while during a battle result_pending
// turns it into 0 again.
void set_latest_result(std::int32_t code) { latest_result_item().get_mutable().result = code == 0 ? -1 : code; }
void set_latest_value(std::int32_t value) { latest_result_item().get_mutable().value = value; }
void set_latest_flags(std::uint32_t flags) { latest_result_item().get_mutable().flags = flags; }

// All three loops walk the same multimap in the same order, so index i means the same condition in
// each array. The kind is not written, since decoding derives it again from the records.
void encode_unit_state(vdl::writer_t& array, const unit_conditions_t& conditions) {
  {
    vdl::writer_t ids = array.begin_array();
    for (const auto& [kind, entry] : conditions) ids.put_int(entry.passive_id);
  }
  {
    vdl::writer_t keys = array.begin_array();
    for (const auto& [kind, entry] : conditions) keys.put_int(entry.key);
  }
  vdl::writer_t values = array.begin_array();
  for (const auto& [kind, entry] : conditions) values.put_double(entry.value);
}

void decode_unit_state(vdl::element_iterator& cursor, vdl::element_iterator end, unit_conditions_t& conditions) {
  const vdl::node_t* columns[3] = {&vdl::node_t::none(), &vdl::node_t::none(), &vdl::node_t::none()};
  for (const vdl::node_t*& column : columns) {
    if (cursor == end) break;
    // An element of another type is still consumed, so the columns after it keep their places.
    if (cursor->is_array()) column = &*cursor;
    ++cursor;
  }
  const vdl::node_t& ids = *columns[0];
  // The id column sets the count: surplus keys or values are ignored, and missing ones read as 0.
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const std::int32_t id = vdl::as_int(ids[i].value()).value_or(0);
    if (id == 0) continue;
    condition_entry_t entry;
    entry.passive_id = id;
    entry.key = (*columns[1])[i].value().get_int(0);
    entry.value = (*columns[2])[i].value().get_double(0.0);
    entry.passive = find_passive_record(id, entry.key);
    entry.condition = find_condition_record(id);
    const std::int32_t kind = entry.passive ? entry.passive.kind() : 0;
    // This adds to what the list already holds, and the multimap keeps duplicates, so a caller
    // that wants only the decoded conditions must pass an empty list, as the reset before each
    // decode ensures here.
    conditions.emplace(kind, entry);
  }
}

valet_status_t::valet_status_t() : lazy_t("valet status", {reset_valet, decode_valet, encode_valet}) {}

status_t::status_t() : lazy_t("status", {reset_status, decode_status, encode_status}) {}

std::int32_t status_t::mp() {
  // The limit is raised to at least 0 because std::clamp needs its lower bound not to exceed the
  // upper. A new record stores the largest integer, so with a maximum of 50 it reads as 50 while
  // the stored value stays as it is.
  const std::int32_t limit = std::max(0, get_variable(var::max_mp));
  return std::clamp(get().mp, 0, limit);
}

// The reference is valid only until delete_status() or load_status() destroys the record.
status_t& status() {
  auto& holder = status_holder();
  if (!holder) holder = std::make_unique<status_t>();
  return *holder;
}

bool has_status() { return status_holder() != nullptr; }

void delete_status() { status_holder().reset(); }

void load_status(const std::uint8_t* begin, const std::uint8_t* end) {
  status_holder() = std::make_unique<status_t>();
  status_holder()->store_bytes(begin, end);
}

double valet_hp(std::int32_t valet_id) {
  if (valet_id == 0) return 0.0;
  status_t& record = status();
  record.get();  // decoded; the valet entries decode themselves below
  // raw() gives the non-const map that the valet's own decoding needs, without marking the status
  // as changed, so reading HP causes no new encoding.
  auto& valets = record.raw().valets;
  auto it = valets.find(valet_id);
  return it == valets.end() ? std::numeric_limits<double>::max() : it->second.get().hp;
}

bool set_valet_hp(std::int32_t valet_id, double hp) {
  if (valet_id == 0) return false;
  // Both levels must be marked: without the outer mark a save would write the old status bytes,
  // and without the inner one the valet's old blob.
  status().get_mutable().valets[valet_id].get_mutable().hp = hp;
  return true;
}

}  // namespace sorvane::data
