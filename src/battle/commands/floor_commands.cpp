/*
 * Looks floors up in the record tables and turns their records into the ids, numbers, names and
 * terrain words that scripts ask for, with a fallback value where no record exists. init_floor is
 * the writer among them: it fills the shared floor info and enters the floor's record, and
 * drop_info_name later picks its table from that info. The names start from the dungeon's name and
 * pass through text templates, which fill_template expands.
 */
#include "battle/commands/floor_commands.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "battle/commands/battle_process.h"
#include "battle/system/floor_entry.h"
#include "battle/system/system.h"
#include "battle/text/bt_text.h"
#include "core/log.h"
#include "data/floor_kinds.h"
#include "data/record_tables.h"
#include "data/state/game_variables.h"
#include "stratum/floor_tables.h"

namespace sorvane::battle {

namespace {

// Byte offsets inside a floor record: the kind byte ends the search in find_boss_floor_serial at
// 3, and bit 0 of the flag byte sends floor_name through text 169.
constexpr std::size_t kind_offset = 14;
constexpr std::size_t flag_offset = 15;
constexpr int floor_label_text = 142;       // a save's floor label around the floor's extended name
constexpr int empty_floor_label_text = 33;  // the label when the floor has no name

// Fills the template's conversions in order: %s takes the text, %d the number; %% stays one %.
std::string fill_template(std::string_view pattern, const std::string& text, std::int32_t number) {
  std::string out;
  bool text_used = false;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    // A '%' as the last character is copied as it is, which also keeps the ++i below inside the
    // pattern. With text "Cave" and number 5, "%s %d%%" becomes "Cave 5%".
    if (pattern[i] != '%' || i + 1 >= pattern.size()) {
      out += pattern[i];
      continue;
    }
    const char conversion = pattern[++i];
    // A second %s fails this test, falls to the last branch and stays in the output as "%s".
    if (conversion == 's' && !text_used) {
      out += text;
      text_used = true;
    } else if (conversion == 'd') {
      out += std::to_string(number);
    } else if (conversion == '%') {
      out += '%';
    } else {
      out += '%';
      out += conversion;
    }
  }
  return out;
}

// The floor's own field record (by its file name, in any case), or null.
const data::field_record_t* field_of(const data::floor_record_t& record) {
  return data::find_field_any_case(floor_file_name(record));
}

// The text is keyed by the dungeon id, so floors of one dungeon share a name.
std::string dungeon_name(const data::floor_record_t& record) { return bt_text(1, record.maze_id()).str(); }

}  // namespace

bool is_dungeon_id(std::int32_t id) { return (static_cast<std::uint32_t>(id) >> 24) == 0x25u; }

// The floor info is written before the record lookup, so an id without a record still changes
// kind, rank, argument and flag but never reaches enter_floor_record.
std::int32_t init_floor(std::int32_t floor, std::int32_t maze, std::int32_t argument, bool flag) {
  int kind = 0;
  // maze acts as a switch: its value is not used beyond the test for zero, and the kind comes from
  // the floor id or its record. Zero leaves kind and rank 0, which drop_info_name answers with the
  // normal table.
  if (maze != 0) {
    if (is_dungeon_id(floor)) {
      kind = data::maze_kind_of(floor);
    } else {
      const data::floor_record_t own = data::find_floor_record(floor);
      kind = own ? data::maze_kind_of(own.maze_id()) : 0;
    }
  }
  data::floor_info_t& info = data::floor_info();
  info.kind = kind;
  info.rank = kind != 0 ? 1 : 0;
  info.argument = argument;
  info.flag = flag ? 1 : 0;
  const data::floor_record_t record = data::find_floor_record_by_id(floor);
  if (!record) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(floor));
    logstream() << "battle\\btSystem(5283): error: floor not found. " << hex << endl_crlf;
    return 0;
  }
  // Replaces the provisional rank 1 now that the record is known; the clamp keeps it in the range
  // drop_info_name accepts, so a maze_kind of 5 is stored as 3.
  if (kind != 0) info.rank = std::clamp(maze_kind(record.maze_id()), 1, 3);
  enter_floor_record(record);
  return record.maze_id();
}

std::int32_t stage_id(std::int32_t floor) {
  const data::floor_record_t record = data::find_floor_record_by_id(floor);
  return record ? record.maze_id() : 0;
}

std::string floor_name(std::int32_t floor) {
  const data::floor_record_t record = data::find_floor_record_by_id(floor);
  if (!record) return {};
  const std::string name = dungeon_name(record);
  if ((record.at<std::uint8_t>(flag_offset) & 1u) == 0 || name.empty()) return name;
  const bt_string_t& pattern = bt_text(0, 169);
  // Without a template the plain name is returned, so a missing text does not blank it.
  return pattern.empty() ? name : fill_template(pattern.view(), name, 0);
}

std::string floor_name_ex(std::int32_t floor) {
  const data::floor_record_t record = data::find_floor_record_by_id(floor);
  if (!record) return {};
  const std::string name = dungeon_name(record);
  // The template and number come from the current floor's variable, not from the floor argument.
  // Bits 16 to 23 choose the text and the low 16 bits are the number: 0x00020005 takes text 167
  // with number 5.
  const auto word = static_cast<std::uint32_t>(data::get_variable(data::var::floor_serial));
  const bt_string_t& pattern = bt_text(0, 165 + static_cast<int>((word >> 16) & 0xFFu));
  if (pattern.empty() || name.empty()) return name;
  return fill_template(pattern.view(), name, static_cast<std::int32_t>(word & 0xFFFFu));
}

std::string floor_save_label(std::int32_t floor) {
  const std::string name = floor_name_ex(floor);
  if (name.empty()) return std::string(bt_text(0, empty_floor_label_text).view());
  const bt_string_t& pattern = bt_text(0, floor_label_text);
  return pattern.empty() ? name : fill_template(pattern.view(), name, 0);
}

std::string drop_info_name() {
  const data::floor_info_t& info = data::floor_info();
  // Kind 1 has one table per rank, so rank 2 gives "droppedinf_kaeraz2_t"; kind 3 shares one table
  // among its ranks.
  if (info.kind == 1 && info.rank >= 1 && info.rank <= 3) return "droppedinf_kaeraz" + std::to_string(info.rank) + "_t";
  if (info.kind == 3 && info.rank >= 1 && info.rank <= 3) return "droppedinf_kodoku_t";
  return "droppedinf_normal_t";
}

std::int32_t find_entry_floor_serial(std::int32_t id) {
  // A dungeon id finds its first floor; a floor id goes on with its dungeon id.
  for (int hop = 0; hop < 2; ++hop) {
    const data::floor_record_t record = data::find_floor_record_by_id(id);
    if (!record) return 0;
    if (is_dungeon_id(id)) return record.id();
    // The second pass looks up the dungeon id, whose record is the dungeon's first floor.
    id = record.maze_id();
    if (!is_dungeon_id(id)) return 0;
  }
  return 0;
}

std::int32_t find_boss_floor_serial(std::int32_t floor) {
  const data::floor_record_t start = data::find_floor_record_by_id(floor);
  if (!start) return 0;
  data::record_table_t& table = data::record_table(data::table_id::floor);
  const std::int32_t dungeon = start.maze_id();
  // Walks the raw table forward and stops at the first other dungeon, so it relies on a dungeon's
  // records lying next to each other. The start floor itself can match; a kind 3 floor before it
  // is not found.
  for (const std::uint8_t* p = start.data(); p < table.end(); p += table.record_size()) {
    const data::floor_record_t record(p);
    if (record.maze_id() != dungeon) break;
    if (record.at<std::uint8_t>(kind_offset) == 3) return record.id();
  }
  return 0;
}

std::int32_t floor_terrain(std::int32_t floor) {
  const data::floor_record_t record = data::find_floor_record(floor);
  if (!record) return 0;
  const auto dungeon = static_cast<std::uint32_t>(record.maze_id());
  // A dungeon word of 0x25100000 passes this mask and takes the field's attributes; 0x25010000
  // does not and is returned itself. A floor without a field record also falls back to the dungeon
  // word.
  if ((dungeon & 0x00F00000u) != 0) {
    if (const data::field_record_t* field = field_of(record)) return static_cast<std::int32_t>(field->attributes);
  }
  return record.maze_id();
}

std::int32_t floor_no(std::int32_t floor) {
  const data::floor_record_t record = data::find_floor_record(floor);
  return record ? record.number() : floor;
}

std::int32_t floor_level(std::int32_t floor) {
  const data::floor_record_t record = data::find_floor_record(floor);
  return record ? record.level() : 0;
}

bool is_accel_hungry(std::int32_t floor) {
  if (floor == 0) {
    const system_t* battle = running_battle();
    return battle != nullptr && battle->field_flag;
  }
  return floor_field_flag(data::find_floor_record(floor));
}

}  // namespace sorvane::battle
