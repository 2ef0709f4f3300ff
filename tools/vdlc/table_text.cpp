/*
 * Compiles a record table from text, with the record layouts deciding where each value goes.
 * compile_table reads line by line: the records line picks the layout, and each record line fills
 * one zeroed record through set_field, which finds the field and has write_field convert and store
 * the value. The finished records are joined in source order and placed behind a 16-byte header.
 * Any fault throws compile_error with its line, so no partial table is returned.
 */
#include "vdlc/table_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>

#include "core/little_endian.h"
#include "data/record_layouts.h"

namespace vdlc {
namespace {

using sorvane::data::field_def_t;
using sorvane::data::field_type;
using sorvane::data::layout_def_t;

std::vector<std::string> words_of(std::string_view line) {
  std::vector<std::string> words;
  std::istringstream in{std::string(line)};
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// The literal is read as 128 bits, since it can be as large as an unsigned 64-bit value, and is
// refused here if it does not fit a signed one.
bool parse_integer(std::string_view text, std::int64_t& out) {
  const std::optional<__int128> value = read_integer_literal(text);
  if (!value || *value < INT64_MIN || *value > INT64_MAX) return false;
  out = static_cast<std::int64_t>(*value);
  return true;
}

// Converts the text by the field's type and stores it at `at`; the caller has already checked that
// the element lies inside the record. The exactness rule for f32 refuses 16777217, for example,
// whose nearest float is 16777216, while a fraction such as 0.1 is simply rounded.
void write_field(std::uint8_t* at, field_type type, std::string_view text, int line) {
  if (type == field_type::f32 || type == field_type::f64) {
    double value = 0.0;
    // The whole word must be used up, so "12x" is an error and not 12.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
      throw compile_error(line, "not a number: " + std::string(text));
    // A whole number here is often an id (btFloor's race columns hold unit ids): one the field
    // cannot hold exactly would name another id once stored, so it is refused.
    if (type == field_type::f32 && std::isfinite(value) && value == std::trunc(value) &&
        static_cast<double>(static_cast<float>(value)) != value)
      throw compile_error(line, "a float does not hold this whole number exactly: " + std::string(text));
    if (type == field_type::f32)
      sorvane::write_le<float>(at, static_cast<float>(value));
    else
      sorvane::write_le<double>(at, value);
    return;
  }
  std::int64_t value = 0;
  if (!parse_integer(text, value)) throw compile_error(line, "not an integer: " + std::string(text));
  // Signed fields take their signed range and, written in hex, their unsigned one (0xFFFFFFFF).
  struct range_t {
    std::int64_t low, high;
  };
  const std::size_t width = sorvane::data::field_width(type);
  const bool is_signed = type == field_type::i8 || type == field_type::i16 || type == field_type::i32;
  // For a width of 2 this is 65535. The shift needs a width below 8, since shifting a 64-bit value
  // by 64 is undefined.
  const std::int64_t unsigned_max = static_cast<std::int64_t>((std::uint64_t{1} << (8 * width)) - 1);
  // An i16 thus takes -32768 to 65535, and -1 and 65535 store the same two bytes.
  const range_t range = is_signed ? range_t{-(unsigned_max / 2) - 1, unsigned_max} : range_t{0, unsigned_max};
  if (value < range.low || value > range.high) throw compile_error(line, "out of range: " + std::string(text));
  sorvane::write_le_width(at, static_cast<std::uint64_t>(value), width);
}

// Splits name=value or name[i]=value at the first '=', so a value may itself contain '='. A name
// without brackets means element 0.
void set_field(std::vector<std::uint8_t>& record, const layout_def_t& layout, const std::string& pair, int line) {
  const std::size_t equals = pair.find('=');
  if (equals == std::string::npos || equals == 0) throw compile_error(line, "expected name=value: " + pair);
  std::string name = pair.substr(0, equals);
  const std::string value = pair.substr(equals + 1);
  std::size_t index = 0;
  if (const std::size_t open = name.find('['); open != std::string::npos) {
    if (name.back() != ']') throw compile_error(line, "bad element: " + name);
    std::int64_t i = 0;
    // The text between the brackets: in "stat[3]" the '[' is at 4 and the size is 7, so one
    // character is taken from position 5.
    if (!parse_integer(std::string_view(name).substr(open + 1, name.size() - open - 2), i) || i < 0)
      throw compile_error(line, "bad element: " + name);
    index = static_cast<std::size_t>(i);
    name.resize(open);
  }
  const field_def_t* field = sorvane::data::find_field(layout, name);
  if (!field) throw compile_error(line, "no field " + name + " in " + std::string(layout.table));
  // An element suffix has been cut off the name by now, so a name shorter than the distance to '='
  // shows that one was written; this refuses even [0] on a text field.
  if (field->type == field_type::text) {
    // The whole field at once; the last byte stays 0 so the name ends inside the record.
    if (index != 0 || name.size() != pair.find('=')) throw compile_error(line, "a text field has no elements: " + pair);
    if (value.size() >= field->count) throw compile_error(line, "text longer than its field: " + pair);
    std::copy(value.begin(), value.end(), record.begin() + field->offset);
    return;
  }
  // Checked before the address is formed, as the write itself has no bound. Elements lie stride
  // bytes apart.
  if (index >= field->count) throw compile_error(line, "element past the end: " + pair);
  write_field(record.data() + field->offset + index * field->stride, field->type, value, line);
}

}  // namespace

// Strips comments and blank lines just as compile_table does, so both take the same line as the
// first. A source with no words at all is not a table.
bool is_table_source(std::string_view source) {
  std::istringstream in{std::string(source)};
  for (std::string line; std::getline(in, line);) {
    if (const std::size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    const std::vector<std::string> words = words_of(line);
    if (!words.empty()) return words[0] == "records";
  }
  return false;
}

// The layout has to be known before the first record, because it gives the record's size and
// fields.
std::vector<std::uint8_t> compile_table(std::string_view source) {
  const layout_def_t* layout = nullptr;
  std::vector<std::uint8_t> records;
  std::uint32_t count = 0;
  int line_number = 0;
  std::istringstream in{std::string(source)};
  for (std::string line; std::getline(in, line);) {
    ++line_number;
    if (const std::size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    const std::vector<std::string> words = words_of(line);
    if (words.empty()) continue;
    if (words[0] == "records") {
      if (layout) throw compile_error(line_number, "a second records line");
      if (words.size() != 2) throw compile_error(line_number, "expected: records TABLE");
      layout = sorvane::data::find_layout(words[1]);
      if (!layout) throw compile_error(line_number, "unknown table " + words[1]);
    } else if (words[0] == "record") {
      if (!layout) throw compile_error(line_number, "record before the records line");
      std::vector<std::uint8_t> record(layout->size, 0);
      // Pairs are applied from left to right, so a field named twice keeps the later value.
      for (std::size_t i = 1; i < words.size(); ++i) set_field(record, *layout, words[i], line_number);
      records.insert(records.end(), record.begin(), record.end());
      ++count;
    } else {
      throw compile_error(line_number, "expected records or record: " + words[0]);
    }
  }
  if (!layout) throw compile_error(line_number, "no records line");
  std::vector<std::uint8_t> file = {'F', 'L', 'D', '1'};
  // The stored size counts the header too: two records of 40 bytes give 96.
  sorvane::append_le<std::uint32_t>(file, static_cast<std::uint32_t>(16 + records.size()));
  sorvane::append_le<std::uint32_t>(file, layout->size);
  sorvane::append_le<std::uint32_t>(file, count);
  file.insert(file.end(), records.begin(), records.end());
  return file;
}

}  // namespace vdlc
