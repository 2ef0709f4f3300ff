// Loading, preparing and searching the btField and btRoom tables.
#include "stratum/floor_tables.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/codepage.h"
#include "core/little_endian.h"
#include "core/log.h"
#include "vlib/fld_table.h"

namespace sorvane::data {

namespace {

// Keeps the two tables in one function-local static and serves lookups from it. A row accessor
// loads its table when the pending flag is set, so callers need no explicit load. Loading decodes
// fixed-size records and sorts them; field names are normalised first, because the binary search
// relies on the same comparison and spelling as the sort. Lookups hand out pointers and spans into
// the stored vectors, which a reload or reset invalidates, while find_field_record returns a copy.
struct floor_tables_t {
  bool field_pending = true;
  std::vector<field_record_t> fields;
  bool room_pending = true;
  std::vector<room_record_t> rooms;
  // Points into `fields`, so it must be cleared whenever that vector is replaced or emptied.
  const field_record_t* remembered_default = nullptr;
};

floor_tables_t& tables() {
  static floor_tables_t t;
  return t;
}

// Lower-cases ASCII letters, leaving the second byte of a double-byte character alone.
void lower_case_cp932(char* text, std::size_t size) {
  for (std::size_t i = 0; i < size && text[i] != '\0'; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // The second byte of a CP932 character can fall in the range A to Z: in 0x83 0x41 the 0x41 is
    // no letter, and changing it would produce another character.
    if (is_cp932_lead_byte(byte)) {
      ++i;
      continue;
    }
    if (byte >= 'A' && byte <= 'Z') text[i] = static_cast<char>(byte + ('a' - 'A'));
  }
}

// The next character code of a CP932 text and its width (0 at the end).
unsigned next_code(std::string_view text, std::size_t at, std::size_t& width) {
  if (at >= text.size()) {
    width = 0;
    return 0;
  }
  const auto lead = static_cast<unsigned char>(text[at]);
  // The bytes 0x83 0x41 give code 0x8341 and width 2. A lead byte with nothing after it is taken
  // as a one-byte code, which avoids reading past the end.
  if (is_cp932_lead_byte(lead) && at + 1 < text.size()) {
    width = 2;
    return (unsigned(lead) << 8) | static_cast<unsigned char>(text[at + 1]);
  }
  width = 1;
  return lead;
}

field_record_t decode_field(const std::uint8_t* p) {
  field_record_t r;
  std::memcpy(r.name.data(), p, 16);
  r.value = read_le<double>(p + 16);
  r.attributes = read_le<std::uint32_t>(p + 24);
  r.flags = p[28];
  return r;
}

room_record_t decode_room(const std::uint8_t* p) {
  room_record_t r;
  int v[17];
  // 17 integers of 4 bytes make up the 68 bytes of kRoomRecordBytes.
  for (std::size_t i = 0; i < 17; ++i) v[i] = read_le<std::int32_t>(p + 4 * i);
  r.floor = v[0];
  // Filled by position, so the member order of SCreateParam has to match the order in the file.
  r.params = {v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12], v[13], v[14]};
  r.single_w = v[15];
  r.single_h = v[16];
  return r;
}

const field_record_t* search_field(std::string_view name) {
  const auto& rows = field_rows();
  const auto it = std::lower_bound(rows.begin(), rows.end(), name, [](const field_record_t& row, std::string_view key) {
    return compare_field_names(row.name_view(), key) < 0;
  });
  // lower_bound gives the first row not less than the name, so the reverse comparison is needed to
  // confirm equality. Among duplicate names the earliest row in the file wins, as the sort is
  // stable.
  if (it == rows.end() || compare_field_names(name, it->name_view()) < 0) return nullptr;
  return &*it;
}

}  // namespace

std::string_view field_record_t::name_view() const {
  // A name that fills all 16 bytes has no terminator; the search then stops at the end of the
  // array.
  const auto end = std::find(name.begin(), name.end(), '\0');
  return {name.data(), static_cast<std::size_t>(end - name.begin())};
}

int compare_field_names(std::string_view a, std::string_view b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (true) {
    std::size_t wa = 0;
    std::size_t wb = 0;
    const unsigned ca = next_code(a, i, wa);
    const unsigned cb = next_code(b, j, wb);
    // The end of a text reads as code 0, so a prefix sorts first: "a" against "ab" compares 0 with
    // 'b' and gives -1.
    if (ca != cb) return ca < cb ? -1 : 1;
    if (wa == 0) return 0;
    i += wa;
    j += wb;
  }
}

void load_field_table() {
  auto& t = tables();
  const vdl::fld_table_t file = vdl::load_fld_table("btField", true, kFieldRecordBytes);
  std::vector<field_record_t> rows;
  rows.reserve(file.count());
  for (std::size_t i = 0; i < file.count(); ++i) {
    field_record_t row = decode_field(file.record(i));
    if (row.attributes == kDisabledFieldAttributes) {
      // No field path can find it.
      row.name[0] = ':';
      row.name[1] = '\0';
    } else {
      lower_case_cp932(row.name.data(), row.name.size());
    }
    rows.push_back(row);
  }
  std::stable_sort(rows.begin(), rows.end(), [](const field_record_t& a, const field_record_t& b) {
    return compare_field_names(a.name_view(), b.name_view()) < 0;
  });
  // The rows are built aside and moved in only when complete, so an exception earlier leaves the
  // old rows and the pending flag as they were.
  t.fields = std::move(rows);
  t.remembered_default = nullptr;
  t.field_pending = false;
}

void load_room_table() {
  auto& t = tables();
  const vdl::fld_table_t file = vdl::load_fld_table("btRoom", true, kRoomRecordBytes);
  std::vector<room_record_t> rows;
  rows.reserve(file.count());
  for (std::size_t i = 0; i < file.count(); ++i) rows.push_back(decode_room(file.record(i)));
  std::stable_sort(rows.begin(), rows.end(), [](const room_record_t& a, const room_record_t& b) {
    // Compared as unsigned, negative floor numbers sort after the positive ones: -1 counts as
    // 4294967295. A search over these rows has to use the same order.
    return static_cast<std::uint32_t>(a.floor) < static_cast<std::uint32_t>(b.floor);
  });
  t.rooms = std::move(rows);
  t.room_pending = false;
}

std::span<const field_record_t> field_rows() {
  if (tables().field_pending) load_field_table();
  return tables().fields;
}

std::span<const room_record_t> room_rows() {
  if (tables().room_pending) load_room_table();
  return tables().rooms;
}

const field_record_t* find_field(std::string_view name) { return search_field(name); }

const field_record_t* find_field_any_case(std::string_view name) {
  std::string lowered(name);
  lower_case_cp932(lowered.data(), lowered.size());
  return find_field(lowered);
}

const field_record_t* default_field() {
  const auto rows = field_rows();
  // An empty name sorts before the others, so checking the first row is enough.
  if (rows.empty() || !rows.front().name_view().empty()) return nullptr;
  return &rows.front();
}

field_record_t find_field_record(std::string_view name) {
  constexpr std::size_t kNameBuffer = 256;
  auto& t = tables();
  // The limit leaves 255 characters as the longest accepted name. A longer one is logged and
  // emptied, which leads to the default row below.
  if (name.size() >= kNameBuffer) {
    DebugPrintf("find_field_record: field name too long (%zu characters).", name.size());
    name = {};
  }
  if (!t.remembered_default) t.remembered_default = default_field();
  if (!name.empty()) {
    if (const field_record_t* row = find_field_any_case(name)) {
      // The NaN is replaced in a copy, so the stored row still says that it defers to the default.
      field_record_t copy = *row;
      if (std::isnan(copy.value)) {
        copy.value = t.remembered_default ? t.remembered_default->value : 0.0;
      }
      return copy;
    }
  }
  return t.remembered_default ? *t.remembered_default : field_record_t{};
}

void reset_floor_tables() {
  auto& t = tables();
  t.fields.clear();
  t.rooms.clear();
  t.remembered_default = nullptr;
  // With both flags set, the next row access loads its table again.
  t.field_pending = true;
  t.room_pending = true;
}

}  // namespace sorvane::data
