/*
 * Turns the text of the cursor table into rows keyed by cursor type. Load finds the file, reads it
 * and hands the text to Parse, which checks one line at a time and stores only rows that pass
 * every test; Find then looks a type up. Both Load and Parse empty the table first, so pointers
 * obtained from Find before either call must not be used afterwards.
 */
#include "device/input/cursor_table.h"

#include <charconv>
#include <optional>
#include <string>
#include <vector>

#include "app/files/file_access.h"
#include "app/files/path_table.h"
#include "core/log.h"

namespace {

// Splits a line into fields at blanks; a field in double quotes may hold blanks. Returns nothing
// for an unterminated quote.
std::optional<std::vector<std::string>> SplitFields(std::string_view line) {
  // A quote opens a quoted field only at the field's start; inside a bare word it is an ordinary
  // character. Two quotes in a row give an empty field, which still counts towards the eight that
  // Parse expects.
  std::vector<std::string> fields;
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t') {
      ++i;
      continue;
    }
    if (line[i] == '"') {
      const std::size_t end = line.find('"', i + 1);
      if (end == std::string_view::npos) return std::nullopt;
      fields.emplace_back(line.substr(i + 1, end - i - 1));
      i = end + 1;
      continue;
    }
    std::size_t end = i;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
    fields.emplace_back(line.substr(i, end - i));
    i = end;
  }
  return fields;
}

// The whole field must be one decimal number that fits a LONG: "-3" passes, while "12px", "+5", an
// empty field and an overflowing value give nothing.
std::optional<LONG> ToNumber(const std::string& field) {
  LONG value = 0;
  const char* first = field.data();
  const char* last = first + field.size();
  auto [ptr, ec] = std::from_chars(first, last, value);
  if (ec != std::errc() || ptr != last) return std::nullopt;
  return value;
}

bool IsAbsolute(const std::string& name) {
  if (name.empty()) return false;
  if (name[0] == '/' || name[0] == '\\') return true;
  return name.size() >= 2 && name[1] == ':';
}

}  // namespace

int CursorTable::Parse(std::string_view text, std::string_view source) {
  rows_.clear();
  // A UTF-8 byte order mark would otherwise stick to the first field and make the first row's type
  // unreadable.
  if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  const std::string src(source);
  int line_no = 0;
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    // Counted before blank and comment lines are skipped, so logged numbers match the file.
    ++line_no;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos || line[first] == '#' || line[first] == ';') continue;

    auto bad = [&](const char* why) { DebugPrintf("%s(%d): %s", src.c_str(), line_no, why); };
    const auto fields = SplitFields(line);
    if (!fields) {
      bad("unterminated quote");
      continue;
    }
    if (fields->size() != 8) {
      bad("expected 8 fields: type picture left top width height hot_x hot_y");
      continue;
    }
    std::optional<LONG> n[7];
    n[0] = ToNumber((*fields)[0]);
    // Field 1 is the picture name, so numbers 1 to 6 come from fields 2 to 7.
    for (int i = 1; i < 7; ++i) n[i] = ToNumber((*fields)[i + 1]);
    bool numeric = true;
    for (const auto& v : n) numeric = numeric && v.has_value();
    if (!numeric) {
      bad("a number field is not a whole number");
      continue;
    }
    const LONG type = *n[0], left = *n[1], top = *n[2], width = *n[3], height = *n[4], hot_x = *n[5], hot_y = *n[6];
    const std::string& picture = (*fields)[1];
    if (type < 1 || type > kMaxType) {
      bad("cursor type must be 1 to 255");
      continue;
    }
    if (picture.empty() || IsAbsolute(picture)) {
      bad("picture name must be a relative path");
      continue;
    }
    // These limits also keep the sums for right and bottom small: at most 65535 + 4096 = 69631.
    if (left < 0 || top < 0 || left > 65535 || top > 65535 || width <= 0 || height <= 0 || width > 4096 ||
        height > 4096) {
      bad("cell must lie at 0 to 65535 and measure 1 to 4096 pixels");
      continue;
    }
    if (hot_x < 0 || hot_y < 0 || hot_x >= width || hot_y >= height) {
      bad("hot spot lies outside the cell");
      continue;
    }
    // Tested last, so a rejected row does not block a later good row of the same type.
    if (rows_.count(static_cast<int>(type))) {
      bad("cursor type given twice; the first row is kept");
      continue;
    }
    CursorPicture row;
    row.type = static_cast<int>(type);
    row.picture = picture;
    row.cell = {left, top, left + width, top + height};
    row.hotSpot = {hot_x, hot_y};
    rows_[row.type] = row;
  }
  return static_cast<int>(rows_.size());
}

bool CursorTable::Load() {
  rows_.clear();
  const std::string path = MakeFilePath(5, "%s", "mainCursor");
  if (path.empty() || !LocateFile(path)) return false;
  std::size_t size = 0;
  const FileBuffer buffer = LoadFile(path, &size);
  if (!buffer) return false;
  Parse(std::string_view(buffer.chars(), size));
  // True means the file was read, even if no row in it was accepted.
  return true;
}

const CursorPicture* CursorTable::Find(int type) const {
  auto it = rows_.find(type);
  return it == rows_.end() ? nullptr : &it->second;
}
