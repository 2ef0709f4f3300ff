/*
 * Formats a floor as one line of text and sends it to the program log. write_floor_line writes the
 * part common to both loggers; log_floor_record uses it alone, while system_t::log_floor adds the
 * style, the maze_like pair and the difficulty. Both loggers finish the line in a string stream
 * first, so the log gets it as a single text.
 */
#include "battle/system/floor_line.h"

#include <locale>
#include <sstream>

#include "battle/system/system.h"
#include "core/log.h"
#include "data/floor_kinds.h"
#include "data/object_names.h"

namespace sorvane::battle {
namespace {

// Indexed by the low byte of the type word, so the order is the numbering: type 3 prints boss.
constexpr const char* type_names[] = {"normal", "monster", "rest", "boss", "event", "rescue"};

struct flag_suffix_t {
  std::uint16_t bit;
  const char* text;
};
// In the order the line writes them.
constexpr flag_suffix_t flag_suffixes[] = {
    {floor_flag_no_rest, ":no_rest"}, {floor_flag_pre_rest, ":pre_rest"}, {floor_flag_pre_boss, ":pre_boss"},
    {floor_flag_last, ":last"},       {floor_flag_all_last, ":all_last"},
};

}  // namespace

void write_floor_line(std::ostream& out, const char* prefix, std::int32_t serial, std::int32_t level,
                      std::uint16_t number, std::uint16_t type_word) {
  // The classic locale keeps digit grouping out of the numbers; the caller's locale goes back on
  // at the end.
  const std::locale before = out.imbue(std::locale::classic());
  if (prefix != nullptr) out << prefix << '\t';
  out << "serial:" << serial << " floor:" << number << " level:" << level << " type:";
  const unsigned type = type_word & floor_type_mask;
  if (type < std::size(type_names)) {
    out << type_names[type];
  } else {
    out << '(' << type << ')';
  }
  // For example, type word 0x0503 prints boss:no_rest:last.
  for (const flag_suffix_t& suffix : flag_suffixes)
    if ((type_word & suffix.bit) != 0) out << suffix.text;
  out.imbue(before);
}

void log_floor_record(const data::floor_record_t& record) {
  std::ostringstream line;
  write_floor_line(line, "after ", record.id(), record.level(), record.number(), record.type());
  logstream() << line.str() << endl_crlf;
}

void system_t::log_floor(const char* prefix) {
  std::ostringstream line;
  // write_floor_line restores the locale it found, so the numbers added after it need the classic
  // one set here.
  line.imbue(std::locale::classic());
  const floor_holder_t* holder = floor.get();
  const data::floor_record_t record = holder != nullptr ? holder->record : data::floor_record_t{};
  if (record) {
    write_floor_line(line, prefix, record.id(), record.level(), record.number(), record.type());
  } else {
    // Without a record the number and type are 0, which prints as type:normal.
    write_floor_line(line, prefix, holder != nullptr ? holder->id : 0, holder != nullptr ? holder->base_level : 0, 0,
                     0);
  }
  line << " style:" << data::maze_kind_name(holder != nullptr ? holder->maze_kind : 0);
  const data::floor_info_t& info = data::floor_info();
  if (info.kind > 0) {
    line << " maze_like:" << info.kind;
    if (info.rank != 0) line << ':' << info.rank;
  }
  // The difficulty's name is the object name of its key (its hex form when the texts have none).
  line << " difficulty:";
  if (difficulty) line << data::object_name_text(static_cast<std::uint32_t>(difficulty.id()));
  logstream() << line.str() << endl_crlf;
}

}  // namespace sorvane::battle
