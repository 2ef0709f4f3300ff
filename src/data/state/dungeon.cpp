/*
 * Holds the two records of the current run as single shared objects, made on request and dropped
 * by the delete functions. The dungeon record is a lazy item: building draws its streams from the
 * seed generator, and saving and loading walk the same 37 array positions. The knowledge map
 * travels inside it as its own block of bytes. The second record is a plain object whose encode
 * and decode must agree on the order of ten elements. References to a record end when it is
 * deleted or loaded anew.
 */
#include "data/state/dungeon.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "app/clock/clock.h"
#include "core/random/xorshift.h"
#include "data/state/element_routines.h"
#include "data/state/game_variables.h"
#include "vlib/vdl_encoding.h"

namespace sorvane::data {
namespace {

// A fresh record: the streams drawn in the order of their numbers.
void build_dungeon(dungeon_value_t& d) {
  d = dungeon_value_t{};
  // The generator reads the seed variables here, so they must be set before the record is built;
  // equal words give equal streams.
  seed_generator_t generator;
  for (std::uint32_t& stream : d.streams) stream = generator.next();
}

// The positions of the streams in the saved array, by stream number.
constexpr int stream_positions[][2] = {
    {2, 1},   {3, 2},   {4, 4},   {5, 5},   {6, 6},   {7, 3},   {8, 7},   {9, 8},
    {10, 9},  {11, 10}, {12, 11}, {13, 12}, {15, 13}, {16, 15}, {17, 16}, {18, 17},
    {23, 18}, {24, 19}, {27, 20}, {28, 14}, {30, 21}, {32, 22}, {33, 23}, {34, 24},
};

void encode_dungeon(dungeon_value_t& d, vdl::writer_t& w) {
  // Fill the positions in order; the streams go where the table says.
  std::array<int, 37> stream_at{};
  // Stream numbers start at 1, so a 0 left in stream_at marks another field. Position 7 takes
  // stream 3, position 28 stream 14.
  for (const auto& [position, stream] : stream_positions) stream_at[static_cast<std::size_t>(position)] = stream;
  for (std::size_t position = 0; position < stream_at.size(); ++position) {
    if (stream_at[position] != 0) {
      w.put_uint(d.stream(stream_at[position]));
      continue;
    }
    // These 13 cases and the 24 streams fill positions 0 to 36. The reader goes by position alone,
    // so a case that wrote nothing would shift whatever follows it.
    switch (position) {
      case 0:
        w.put_uint(static_cast<std::uint32_t>(d.run_counter));
        break;
      case 1:
        w.put_binary(d.knowledge.blob_for_save());
        break;
      case 14:
        put_bool(w, d.arrival);
        break;
      case 19:
        w.put_int(d.counter_a);
        break;
      case 20:
        w.put_uint(d.counter_a2);
        break;
      case 21:
        w.put_int(d.counter_b);
        break;
      case 22:
        w.put_uint(d.counter_b2);
        break;
      case 25:
        w.put_int(d.current_floor_id);
        break;
      case 26:
        w.put_int(d.floor_change_marker);
        break;
      case 29:
        if (d.valet_map.empty()) {
          w.put_tag(vdl::tag_null);
        } else {
          vdl::writer_t map = w.begin_array();
          for (const auto& [key, entry] : d.valet_map) {
            vdl::writer_t e = map.begin_array();
            e.put_int(key);
            e.put_uint_signed_range(entry.cell);
            e.put_int(entry.value);
          }
        }
        break;
      case 31:
        w.put_tag(vdl::tag_null);
        break;
      case 35:
        w.put_int(d.closing_counter);
        break;
      case 36:
        put_bool(w, d.valet_set);
        break;
      default:
        break;
    }
  }
}

// A short array is read as far as it goes, and elements past the 37th are ignored. A root that is
// not an array changes nothing, streams 4 and 5 included.
void decode_dungeon(dungeon_value_t& d, const vdl::node_t& root) {
  if (!root.is_array()) return;
  std::array<int, 37> stream_at{};
  for (const auto& [position, stream] : stream_positions) stream_at[static_cast<std::size_t>(position)] = stream;
  d.knowledge.reset();
  const std::size_t count = std::min<std::size_t>(root.size(), stream_at.size());
  for (std::size_t position = 0; position < count; ++position) {
    const vdl::node_t& e = root[position];
    if (stream_at[position] != 0) {
      read_into(d.stream(stream_at[position]), e);
      continue;
    }
    switch (position) {
      case 0: {
        std::uint32_t counter = static_cast<std::uint32_t>(d.run_counter);
        read_into(counter, e);
        d.run_counter = static_cast<std::int32_t>(counter);
        break;
      }
      case 1:
        if (auto bytes = vdl::as_binary(e.value())) d.knowledge.store_bytes(bytes->begin, bytes->end);
        break;
      case 14:
        read_into(d.arrival, e);
        break;
      case 19:
        read_into(d.counter_a, e);
        break;
      case 20:
        read_into(d.counter_a2, e);
        break;
      case 21:
        read_into(d.counter_b, e);
        break;
      case 22:
        read_into(d.counter_b2, e);
        break;
      case 25:
        read_into(d.current_floor_id, e);
        break;
      case 26:
        read_into(d.floor_change_marker, e);
        break;
      case 29:
        for (const vdl::node_t& entry : e.elements()) {
          if (!entry.is_array()) continue;
          // A missing or unreadable key becomes 0, and such entries collect under key 0, which is
          // erased after the loop. A repeated key updates the same entry.
          cell_value_t& value = d.valet_map[entry[0].value().get_int(0)];
          read_cell_into(value.cell, entry[1]);
          read_into(value.value, entry[2]);
        }
        d.valet_map.erase(0);
        break;
      case 35:
        read_into(d.closing_counter, e);
        break;
      case 36:
        read_into(d.valet_set, e);
        break;
      default:
        break;
    }
  }
  // A reload at another moment continues two streams at another point.
  const double seconds = ReadClock();
  // Tenths of a second: at 123.45 s, t is 1234, so stream 4 skips 1234 % 7 = 2 steps and stream 5
  // skips 1234 % 13 = 12. A negative or non-finite time cannot be cast to unsigned, so it counts
  // as 0 and skips nothing.
  const auto t = static_cast<std::uint64_t>(std::isfinite(seconds) && seconds > 0 ? std::trunc(seconds * 10) : 0);
  Xorshift::xorshift_t<32> stream4(d.stream(4));
  stream4.discard(t % 7);
  d.stream(4) = stream4.x;
  Xorshift::xorshift_t<32> stream5(d.stream(5));
  stream5.discard(t % 13);
  d.stream(5) = stream5.x;
}

std::unique_ptr<dungeon_t>& dungeon_holder() {
  static std::unique_ptr<dungeon_t> holder;
  return holder;
}

std::unique_ptr<dung2_t>& dung2_holder() {
  static std::unique_ptr<dung2_t> holder;
  return holder;
}

}  // namespace

seed_generator_t::seed_generator_t()
    : w_{static_cast<std::uint32_t>(get_variable(var::seed_word_0)),
         static_cast<std::uint32_t>(get_variable(var::seed_word_0 + 1)),
         static_cast<std::uint32_t>(get_variable(var::seed_word_0 + 2)),
         static_cast<std::uint32_t>(get_variable(var::seed_word_0 + 3))} {}

// A word that reaches 0 becomes the xor of the other three, or a constant if that is 0 too,
// because a xorshift stream seeded with 0 would stay at 0. Later replacements see earlier ones.
// From 1, 1, 3, 0 the steps give 0, 2, 2, 0x80000000, and w0 is then replaced by 0x80000000.
std::uint32_t seed_generator_t::next() {
  auto& [w0, w1, w2, w3] = w_;
  w1 += 1;
  w2 -= 1;
  w0 = std::rotl(w0 - 1, 1);
  w3 = std::rotr(w3 + 1, 1);
  if (w0 == 0) w0 = (w3 ^ w2 ^ w1) != 0 ? (w3 ^ w2 ^ w1) : 123456789u;
  if (w1 == 0) w1 = (w3 ^ w2 ^ w0) != 0 ? (w3 ^ w2 ^ w0) : 362436069u;
  if (w2 == 0) w2 = (w0 ^ w3 ^ w1) != 0 ? (w0 ^ w3 ^ w1) : 521288629u;
  if (w3 == 0) w3 = (w0 ^ w2 ^ w1) != 0 ? (w0 ^ w2 ^ w1) : 88675123u;
  return w0;
}

dungeon_t::dungeon_t() : lazy_t("dungeon", {build_dungeon, decode_dungeon, encode_dungeon}) {}

dungeon_t& dungeon() {
  auto& holder = dungeon_holder();
  if (!holder) holder = std::make_unique<dungeon_t>();
  return *holder;
}
lazy_kind_map_t& dungeon_knowledge() {
  dungeon_t& record = dungeon();
  // This must come first: decoding the record resets the knowledge and stores the saved bytes in
  // it, so a map taken earlier would lack them.
  record.get();
  return record.raw().knowledge;
}
bool has_dungeon() { return dungeon_holder() != nullptr; }
void delete_dungeon() { dungeon_holder().reset(); }
void load_dungeon(const std::uint8_t* begin, const std::uint8_t* end) {
  dungeon_holder() = std::make_unique<dungeon_t>();
  dungeon_holder()->store_bytes(begin, end);
}

// Bits from 0x200 up are the negative half: 0x3FF reads as 1023 - 1024 = -1. The starting word
// 0x3FF00000 thus means size 0, gauge 0, last shown -1.
std::int32_t dung2_t::valet_slot_t::field(int shift) const {
  const std::uint32_t bits = (packed >> shift) & 0x3FFu;
  return bits >= 0x200u ? static_cast<std::int32_t>(bits) - 0x400 : static_cast<std::int32_t>(bits);
}

// The other bits of the word stay. A value outside -512..511 loses its high bits: 600 would read
// back as -424.
void dung2_t::valet_slot_t::set_field(int shift, std::int32_t value) {
  const std::uint32_t mask = 0x3FFu << shift;
  packed = (packed & ~mask) | ((static_cast<std::uint32_t>(value) & 0x3FFu) << shift);
}

// Clearing an empty or blocked slot keeps the earlier previous. The gauge value also stays: at 40,
// the value last shown becomes 39, so the two differ.
void dung2_t::valet_slot_t::clear() {
  if (has_valet()) previous = id;
  id = 0;
  set_gauge_size(0);
  set_last_shown(gauge_value() - 1);
}

void dung2_t::valet_slot_t::claim() {
  if (id != blocked) return;
  id = 0;
  set_gauge_size(0);
  set_last_shown(gauge_value() - 1);
}

bool dung2_t::valet_slot_t::set_gauge(std::int32_t value) {
  if (id == blocked) return false;
  // The clamp comes before the comparison: a gauge at 511 that gains 20 goes from 531 back to 511,
  // counts as unchanged and gives false.
  value = std::clamp(value, 0, 511);
  if (value == gauge_value()) return false;
  set_field(10, value);
  return true;
}

// The count also grows when the same cell and value repeat, which sets a repeat apart from no new
// action.
void dung2_t::record_action(std::uint32_t cell, std::int32_t value) {
  last_action.cell = cell;
  last_action.value = value;
  last_action.set = true;
  ++last_action.count;
}

void dung2_t::record_kind_action(std::int32_t id, std::uint32_t cell, std::int32_t value) {
  kind_actions[id] = {cell, value};
}

void dung2_t::encode(vdl::writer_t& w) const {
  w.put_int(marker);
  if (kotodama.empty()) {
    w.put_tag(vdl::tag_null);
  } else {
    vdl::writer_t list = w.begin_array();
    list.put_int(2);
    for (const kotodama_t& k : kotodama) {
      list.put_int(k.id);
      list.put_uint_signed_range(k.cell);
    }
  }
  put_bool(w, last_action.set);
  w.put_int(last_action.count);
  w.put_uint_signed_range(last_action.cell);
  w.put_int(last_action.value);
  // The packed word is the high half, the id the low half: id 5 with the starting word gives
  // 0x3FF0000000000005. The cast to 32 unsigned bits keeps a negative id's sign out of the high
  // half.
  w.put_int64(
      static_cast<std::int64_t>((std::uint64_t(valet_slot.packed) << 32) | static_cast<std::uint32_t>(valet_slot.id)));
  if (youkon.empty()) {
    w.put_tag(vdl::tag_null);
  } else {
    vdl::writer_t queue = w.begin_array();
    for (std::uint32_t cell : youkon) queue.put_uint_signed_range(cell);
  }
  w.put_int(step_counter);
  if (kind_actions.empty()) {
    w.put_tag(vdl::tag_null);
  } else {
    vdl::writer_t map = w.begin_array();
    for (const auto& [key, entry] : kind_actions) {
      vdl::writer_t e = map.begin_array();
      e.put_int(key);
      e.put_uint_signed_range(entry.cell);
      e.put_int(entry.value);
    }
  }
}

// Single values are replaced, but kotodama and youkon are appended to, so events already in the
// record would stay in front of the loaded ones.
void dung2_t::decode(const vdl::node_t& a) {
  read_into(marker, a[0]);
  if (const vdl::node_t& list = a[1]; list.is_array()) {
    const std::int32_t group = list[0].value().get_int(0);
    if (group >= 2) {
      const auto g = static_cast<std::size_t>(group);
      // The stride is the saved group size; extra elements of a larger group are skipped. The size
      // test comes first because the unsigned subtraction would wrap. Two events with group 2 make
      // 5 elements, so i takes 1 and 3.
      for (std::size_t i = 1; list.size() >= g && i <= list.size() - g; i += g) {
        const std::int32_t id = list[i].value().get_int(0);
        const std::uint32_t cell = read_cell(list[i + 1].value()).value_or(no_cell);
        if (id == 0 || cell == no_cell) continue;
        kotodama.push_back({id, cell});
      }
    }
  }
  read_into(last_action.set, a[2]);
  read_into(last_action.count, a[3]);
  read_cell_into(last_action.cell, a[4]);
  read_into(last_action.value, a[5]);
  if (auto slot = vdl::as_int64(a[6].value())) {
    valet_slot.id = static_cast<std::int32_t>(static_cast<std::uint32_t>(*slot));
    valet_slot.packed = static_cast<std::uint32_t>(static_cast<std::uint64_t>(*slot) >> 32);
  }
  for (const vdl::node_t& e : a[7].elements()) {
    const std::uint32_t cell = read_cell(e.value()).value_or(no_cell);
    if (cell != no_cell) youkon.push_back(cell);
  }
  read_into(step_counter, a[8]);
  for (const vdl::node_t& e : a[9].elements()) {
    if (!e.is_array()) continue;
    const std::int32_t key = e[0].value().get_int(0);
    if (key == 0) continue;
    cell_value_t& entry = kind_actions[key];
    read_cell_into(entry.cell, e[1]);
    read_into(entry.value, e[2]);
  }
}

dung2_t& dung2() {
  auto& holder = dung2_holder();
  if (!holder) holder = std::make_unique<dung2_t>();
  return *holder;
}
bool has_dung2() { return dung2_holder() != nullptr; }
void delete_dung2() { dung2_holder().reset(); }
dung2_t::valet_slot_t& current_valet_slot() { return dung2().valet_slot; }

// A lookup creates the second record if there is none. The pointer holds until that entry or the
// record is removed.
const cell_value_t* id_map_find(std::int32_t record_id) {
  const auto& map = dung2().kind_actions;
  auto it = map.find(record_id);
  return it == map.end() ? nullptr : &it->second;
}

}  // namespace sorvane::data
