/*
 * Chooses the appearance table that fits the current floor's kind and rank and answers questions
 * from its records. The list functions walk that table once, keep the ids of one class and test
 * each record either against a floor number or for its weight at a level. The table is chosen
 * afresh from floor_info on each call, so kind and rank must be set before a query and stay the
 * same while its results are combined.
 */
#include "data/floor_kinds.h"

#include "data/bt_config.h"
#include "data/record_tables.h"

namespace sorvane::data {
namespace {

// The top byte of the id: 0x25100004 gives 0x25. The cast keeps an id with its high bit set from
// shifting in sign bits.
std::uint32_t class_of(std::int32_t id) { return static_cast<std::uint32_t>(id) >> 24; }

bool is_unit(std::int32_t id) { return class_of(id) == 0x01; }

bool is_special(std::int32_t id, int sign) { return class_of(id) == (sign < 0 ? 0x29u : sign > 0 ? 0x2Au : 0x26u); }

bool is_object(std::int32_t id) {
  const std::uint32_t c = class_of(id);
  // The signed comparison drops class 0 and also negative ids, whose top byte is 0x80 or more.
  return id >= 0x01000000 && c != 0x01 && c != 0x26 && c != 0x29 && c != 0x2A;
}

// Unsigned, so that a negative id becomes a large number and is refused.
bool is_class0(std::int32_t id) { return static_cast<std::uint32_t>(id) < 0x01000000u; }

template <class Filter>
void ids_on_floor(std::vector<int>& out, int floor, Filter filter) {
  record_table_t& table = current_dropped_table();
  for (const std::uint8_t* p = table.begin(); p != table.end(); p += table.record_size()) {
    const dropped_record_t record(p);
    if (filter(record.id()) && covers_floor(record, floor)) out.push_back(record.id());
  }
}

template <class Filter>
void weighted(weighted_list_t& out, int level, Filter filter) {
  record_table_t& table = current_dropped_table();
  // The size of the whole table is the upper bound; entries already in the list are kept.
  out.entries.reserve(out.entries.size() + dropped_table_size());
  for (const std::uint8_t* p = table.begin(); p != table.end(); p += table.record_size()) {
    const dropped_record_t record(p);
    if (!filter(record.id())) continue;
    const double weight = dropped_curve(record, level);
    if (weight > 0.0) out.add(weight, record.id());
  }
}

}  // namespace

floor_info_t& floor_info() {
  static floor_info_t info;
  return info;
}

int maze_kind_of(std::int32_t maze_id) {
  switch (static_cast<std::uint32_t>(maze_id)) {
    case 0x25100004u:
    case 0x25100005u:
    case 0x25100006u:
      return 1;
    case 0x25100007u:
      return 3;
    default:
      return 0;
  }
}

double maze_kind_factor(const void* object) {
  switch (maze_kind_of(read_le<std::int32_t>(static_cast<const std::uint8_t*>(object) + 8))) {
    case 1:
      return battle::bt_config_double(141, 1.0);
    case 3:
      return battle::bt_config_double(142, 1.0);
    default:
      return 1.0;
  }
}

std::string maze_kind_name(int kind) {
  switch (kind) {
    case 0:
      return "Normal";
    case 1:
      return "Kaerazu";
    case 2:
      return "_rouge";
    case 3:
      return "Kodoku";
    default:
      return std::to_string(kind);
  }
}

// Kind 1 has a table for each of the ranks 1 to 3, kind 3 shares one among them, and other
// combinations use the common table.
record_table_t& current_dropped_table() {
  const floor_info_t& info = floor_info();
  if (info.kind == 1) {
    switch (info.rank) {
      case 1:
        return record_table(table_id::dropped_kaeraz1);
      case 2:
        return record_table(table_id::dropped_kaeraz2);
      case 3:
        return record_table(table_id::dropped_kaeraz3);
      default:
        break;
    }
  }
  if (info.kind == 3 && info.rank >= 1 && info.rank <= 3) return record_table(table_id::dropped_kodoku);
  return record_table(table_id::dropped);
}

std::size_t dropped_table_size() { return current_dropped_table().count(); }
// Take begin and end under the same kind and rank, or they may point into different tables.
const std::uint8_t* dropped_table_begin() { return current_dropped_table().begin(); }
const std::uint8_t* dropped_table_end() { return current_dropped_table().end(); }
dropped_record_t find_dropped_record(std::int32_t id) { return dropped_record_t(current_dropped_table().find(id)); }

bool covers_floor(const dropped_record_t& record, int floor) {
  const int first = record.first();
  const int step = record.step() > 0 ? record.step() : 1;
  // With first 3, last 11 and step 4 the floors are 3, 7 and 11.
  return first <= floor && floor <= record.last() && (floor - first) % step == 0;
}

double dropped_curve(const dropped_record_t& record, int level) {
  // The first segment holding the level decides, even when it gives 0; a level shared by both does
  // not reach the second.
  for (int i = 0; i < 2; ++i) {
    const dropped_record_t::segment_t s = record.segment(i);
    if (!(s.x0 <= level && level <= s.x1)) continue;
    double value = s.y0;
    if (s.y0 != s.y1) {
      // From (10, 0) to (20, 50), level 15 gives t 0.5, value 25 and weight 0.25. A segment of
      // zero width takes y1, which avoids dividing by zero.
      const double t = s.x1 == s.x0 ? 1.0 : static_cast<double>(level - s.x0) / static_cast<double>(s.x1 - s.x0);
      value = s.y0 + static_cast<double>(s.y1 - s.y0) * t;
    }
    const double weight = value / 100.0;
    return weight < 0.0 ? 0.0 : weight;
  }
  return 0.0;
}

void units_on_floor(std::vector<int>& out, int floor) { ids_on_floor(out, floor, is_unit); }
void specials_on_floor(std::vector<int>& out, int floor, int sign) {
  ids_on_floor(out, floor, [sign](std::int32_t id) { return is_special(id, sign); });
}
void objects_on_floor(std::vector<int>& out, int floor) { ids_on_floor(out, floor, is_object); }
void class0_on_floor(std::vector<int>& out, int floor) { ids_on_floor(out, floor, is_class0); }

void weighted_units(weighted_list_t& out, int level) { weighted(out, level, is_unit); }
void weighted_specials(weighted_list_t& out, int level, int sign) {
  weighted(out, level, [sign](std::int32_t id) { return is_special(id, sign); });
}
void weighted_objects(weighted_list_t& out, int level) { weighted(out, level, is_object); }
void weighted_class0(weighted_list_t& out, int level) { weighted(out, level, is_class0); }

}  // namespace sorvane::data
