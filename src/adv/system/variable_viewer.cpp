/*
 * Lists the script variables named in a list file together with their current values. Opening
 * parses the file into entries and builds the display rows from them; a refresh reads the values
 * again and rebuilds only the rows, so the names and the scroll position stay. Closing drops
 * entries and rows alike. The viewer's word comes from the settings, or from a built-in default
 * when none is stored.
 */
#include "adv/system/variable_viewer.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>

#include "adv/message/cp932_text.h"
#include "adv/variables/script_variables.h"
#include "app/files/file_access.h"
#include "app/files/path_table.h"
#include "app/settings/settings_store.h"

namespace {

// "グローバル変数インデックス" in CP932.
constexpr std::string_view kHeading =
    "\x83\x4f\x83\x8d\x81\x5b\x83\x6f\x83\x8b\x95\xcf\x90\x94\x83\x43\x83\x93\x83\x66\x83\x62\x83\x4e\x83\x58";
constexpr std::string_view kDefaultWord = "plimsoda";
constexpr std::size_t kMaxWord = 64;

// The cast matters: CP932 bytes above 0x7F can be negative as char, and isalpha is undefined for
// such values.
bool NameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool NameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool LineEnd(char c) { return c == '\r' || c == '\n'; }

// The start of the text after the heading token, or nothing.
std::optional<std::size_t> AfterHeading(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    while (pos < text.size() && (LineEnd(text[pos]) || text[pos] == '\t')) ++pos;
    std::size_t end = pos;
    while (end < text.size() && !LineEnd(text[end]) && text[end] != '\t') ++end;
    // The whole token between tabs or line ends must match; the heading inside a longer text does
    // not count.
    if (text.substr(pos, end - pos) == kHeading) return end;
    pos = end;
  }
  return std::nullopt;
}

}  // namespace

// A line such as door_open // front door gives the name door_open and the comment front door.
// Without the heading the list is empty, and the name end closes it.
std::vector<VariableListEntry> ParseVariableList(std::string_view text) {
  std::vector<VariableListEntry> list;
  const std::optional<std::size_t> start = AfterHeading(text);
  if (!start) return list;
  std::size_t pos = *start;
  while (pos < text.size()) {
    const char c = text[pos];
    if (c == '/') {
      while (pos < text.size() && !LineEnd(text[pos])) ++pos;
    } else if (NameStart(c)) {
      std::size_t end = pos;
      while (end < text.size() && NameChar(text[end])) ++end;
      const std::string_view name = text.substr(pos, end - pos);
      if (name == "end") break;
      VariableListEntry entry{std::string(name), {}};
      // The comment: after the next "/" on this line, with further slashes and blanks skipped.
      std::size_t at = end;
      while (at < text.size() && !LineEnd(text[at]) && text[at] != '/') ++at;
      if (at < text.size() && text[at] == '/') {
        while (at < text.size() && (text[at] == '/' || text[at] == ' ' || text[at] == '\t')) ++at;
        std::size_t stop = at;
        while (stop < text.size() && !LineEnd(text[stop])) ++stop;
        entry.comment = std::string(text.substr(at, stop - at));
        // Goes on behind the comment, so its words are not taken for names. Without a comment the
        // scan resumes right after the name, and a second name on the line gets its own entry.
        end = stop;
      }
      list.push_back(std::move(entry));
      pos = end;
    } else {
      // One whole CP932 character: a half-width kana is one byte, and a name may follow it.
      pos += std::max<std::size_t>(1, adv_text::CharLength(text.substr(pos)));
    }
  }
  return list;
}

void VariableViewer::Open() {
  // Cleared first, so a file that cannot be loaded leaves an empty list instead of the old one;
  // the viewer opens either way.
  entries_.clear();
  std::size_t size = 0;
  const std::string path = MakeFilePath(7, "%s", "_variable.esc");
  if (FileBuffer bytes = path.empty() ? FileBuffer() : LoadFile(path, &size))
    entries_ = ParseVariableList(std::string_view(bytes.chars(), size));
  open_ = true;
  scroll_ = ListScroll();
  Refresh();
}

void VariableViewer::Close() {
  open_ = false;
  entries_.clear();
  rows_.clear();
  scroll_ = ListScroll();
}

std::span<const VariableViewerRow> VariableViewer::ShownRows(std::size_t shown) const {
  const std::size_t first = scroll_.First(rows_.size(), shown);
  // The span points into rows_ and holds only until the next Refresh or Close. With 50 rows, 20
  // shown and a first row of 40, it covers the last 10.
  return std::span<const VariableViewerRow>(rows_).subspan(first, std::min(shown, rows_.size() - first));
}

void VariableViewer::Refresh() {
  rows_.clear();
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const std::int32_t value = GetVar(entries_[i].name);
    char dec[16], hex[16];
    std::snprintf(dec, sizeof dec, "%d", value);
    // The same 32 bits as unsigned: -1 reads -1 in decimal and ffffffff here.
    std::snprintf(hex, sizeof hex, "%08x", static_cast<std::uint32_t>(value));
    rows_.push_back({std::to_string(i), entries_[i].name, dec, hex, entries_[i].comment});
  }
}

VariableViewer& TheVariableViewer() {
  static VariableViewer viewer;
  return viewer;
}

void RefreshVariableViewer() {
  if (TheVariableViewer().IsOpen()) TheVariableViewer().Refresh();
}

std::string VariableViewerWord() {
  const std::optional<std::vector<std::uint8_t>> value =
      sorvane::settings::Settings().ReadBinary("main", "VariableViewerWord");
  // Only a missing setting gives the default; one stored empty gives an empty word.
  if (!value) return std::string(kDefaultWord);
  std::string word;
  for (std::uint8_t b : *value) {
    // Ends at the first zero byte or after 64 bytes, so the stored value needs no terminator.
    if (b == 0 || word.size() == kMaxWord) break;
    word.push_back(static_cast<char>(b));
  }
  return word;
}
