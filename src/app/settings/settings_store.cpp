/*
 * Keeps named values, each a DWORD or a run of bytes, in sections in memory and in one text file.
 * Load parses the file line by line and notes whether anything in it was lost; reads then use
 * memory alone. A write changes memory and has Save rewrite the whole file, at once or when the
 * outermost Batch ends. Sections and entries keep the order in which they first appeared, while
 * indexes of case-folded names find them. A file that was not read in full is moved to a ".bad"
 * name before a new one takes its place.
 */
#include "app/settings/settings_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

#include "app/files/atomic_file.h"
#include "app/files/content_name.h"
#include "app/files/file_roots.h"
#include "core/log.h"

namespace sorvane::settings {
namespace {

// Names are written with every byte outside '!'..'~', and the bytes the format itself uses,
// as "\xHH", so any name survives the round trip.
std::string EscapeName(std::string_view name) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (char ch : name) {
    unsigned char c = static_cast<unsigned char>(ch);
    // Escaping '=' lets Parse split a line at its first '=', and escaping ';', '#' and '[' keeps a
    // name from starting a comment or a section. For example "a b=1" is written as a\x20b\x3d1.
    if (c < 0x21 || c > 0x7E || std::string_view("=\\[];#").find(ch) != std::string_view::npos) {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += ch;
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> UnescapeName(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    // An escape is four characters long, so its last one, at i + 3, must still lie inside the
    // text; a lone backslash or any other escape makes the whole name invalid.
    if (i + 3 >= text.size() || text[i + 1] != 'x') return std::nullopt;
    int hi = HexDigit(text[i + 2]), lo = HexDigit(text[i + 3]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out += static_cast<char>(hi * 16 + lo);
    // Skips three of the four characters; the loop's own step takes the fourth.
    i += 3;
  }
  // An empty name is refused just as Store refuses it, which makes "[]" and "=dword:1" bad lines.
  if (out.empty()) return std::nullopt;
  return out;
}

// A DWORD line's number: 0 to 4294967295, or -2147483648 to -1 for the same bits read as a
// signed number (-1 is 0xFFFFFFFF).
std::optional<DWORD> ParseDword(std::string_view digits) {
  const bool negative = !digits.empty() && digits.front() == '-';
  if (negative) digits.remove_prefix(1);
  // 64 bits leave room to see a number just past the DWORD range and refuse it by comparison
  // instead of letting it wrap.
  std::uint64_t number = 0;
  const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  // from_chars stops at the first character it cannot use, so the end pointer must be checked to
  // refuse "12x"; for an unsigned type it takes no sign, which refuses "--5".
  if (digits.empty() || ec != std::errc() || ptr != digits.data() + digits.size()) return std::nullopt;
  if (negative) {
    if (number > 0x80000000u) return std::nullopt;
    // Two's complement by subtraction: for "-5", 0x100000000 - 5 gives 0xFFFFFFFB.
    return static_cast<DWORD>(0x100000000ull - number);
  }
  if (number > 0xFFFFFFFFu) return std::nullopt;
  return static_cast<DWORD>(number);
}

// The start of a line for the log: printable ASCII as it is, other bytes as \xHH.
std::string Quoted(std::string_view line) {
  static const char kHex[] = "0123456789abcdef";
  constexpr std::size_t kShown = 60;
  std::string out;
  // The limit counts bytes of the line, not of the result, which can be up to four times as long
  // when the bytes are escaped.
  for (std::size_t i = 0; i < line.size() && i < kShown; ++i) {
    const auto c = static_cast<unsigned char>(line[i]);
    if (c >= 0x20 && c < 0x7F && c != '"') {
      out += static_cast<char>(c);
    } else {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  if (line.size() > kShown) out += "...";
  return out;
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A carriage return is dropped only at the end, where splitting a CRLF file at '\n' leaves it.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

}  // namespace

// Only remembers the path; nothing is read until Load is called.
SettingsStore::SettingsStore(std::filesystem::path file) : file_(std::move(file)) {}

// Nested batches count down, and only the outermost one saves, and only if something was written.
// A destructor returns nothing, so a failed save is to be seen from the store staying dirty.
SettingsStore::Batch::~Batch() {
  if (--store_.batch_depth_ == 0 && store_.dirty_) store_.Save();
}

// The pointer leads into a section's vector, so it holds only until entries or sections are added
// or cleared.
const SettingsStore::Entry* SettingsStore::FindEntry(std::string_view section, std::string_view name) const {
  const auto s = section_index_.find(files::FoldCase(section));
  if (s == section_index_.end()) return nullptr;
  const Section& found = sections_[s->second];
  const auto it = found.index.find(files::FoldCase(name));
  return it == found.index.end() ? nullptr : &found.entries[it->second];
}

// Both go together, since the index holds positions in the section list.
void SettingsStore::Clear() {
  sections_.clear();
  section_index_.clear();
}

std::size_t SettingsStore::SectionIndex(std::string_view section) {
  // The size before the push is the position the new section will take. A name that differs only
  // in case finds the existing section, which keeps its first spelling.
  const auto [it, added] = section_index_.try_emplace(files::FoldCase(section), sections_.size());
  if (added) sections_.push_back(Section{std::string(section), {}, {}});
  return it->second;
}

// Adds the entry or overwrites the one of the same case-folded name, whose spelling and place in
// the file stay. The returned reference lasts only until the next entry is added to the section.
SettingsStore::Entry& SettingsStore::Put(std::size_t section, std::string_view name, Value value) {
  std::vector<Entry>& entries = sections_[section].entries;
  const auto [it, added] = sections_[section].index.try_emplace(files::FoldCase(name), entries.size());
  if (added) {
    entries.push_back(Entry{std::string(name), std::move(value)});
  } else {
    entries[it->second].value = std::move(value);
    // A new value starts as unsigned; Parse sets the mark again after this call when the line had
    // a minus sign.
    entries[it->second].written_signed = false;
  }
  return entries[it->second];
}

void SettingsStore::LogTypeMismatch(std::string_view section, const Entry& entry, const char* wanted) const {
  // Each entry is reported once, so a setting read over and over does not fill the log.
  if (entry.type_logged) return;
  entry.type_logged = true;
  const bool is_dword = std::holds_alternative<DWORD>(entry.value);
  DebugPrintf("Settings: [%.*s] %s is a %s value, where a %s is read; read as absent (the default applies).",
              static_cast<int>(section.size()), section.data(), EscapeName(entry.name).c_str(),
              is_dword ? "dword" : "hex", wanted);
}

std::optional<DWORD> SettingsStore::ReadDword(std::string_view section, std::string_view name) const {
  const Entry* e = FindEntry(section, name);
  if (e == nullptr) return std::nullopt;
  // A value of the other type reads as absent, so callers fall back to their default, yet Exists
  // still answers true for it.
  if (const DWORD* value = std::get_if<DWORD>(&e->value)) return *value;
  LogTypeMismatch(section, *e, "dword");
  return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> SettingsStore::ReadBinary(std::string_view section,
                                                                   std::string_view name) const {
  const Entry* e = FindEntry(section, name);
  if (e == nullptr) return std::nullopt;
  if (const auto* bytes = std::get_if<std::vector<std::uint8_t>>(&e->value)) return *bytes;
  LogTypeMismatch(section, *e, "hex");
  return std::nullopt;
}

// Gives the number in the form the player typed, for log messages: the bits 0xFFFFFFFB come out as
// "-5" if the line had a minus sign and as "4294967291" otherwise.
std::optional<std::string> SettingsStore::DwordAsWritten(std::string_view section, std::string_view name) const {
  const Entry* e = FindEntry(section, name);
  const DWORD* value = e == nullptr ? nullptr : std::get_if<DWORD>(&e->value);
  if (value == nullptr) return std::nullopt;
  if (e->written_signed) return std::to_string(static_cast<std::int32_t>(*value));
  return std::to_string(*value);
}

bool SettingsStore::Exists(std::string_view section, std::string_view name) const {
  return FindEntry(section, name) != nullptr;
}

bool SettingsStore::Store(std::string_view section, std::string_view name, Value value) {
  // Neither name may be empty, because Parse would refuse such a line when the file is next
  // loaded.
  if (section.empty() || name.empty()) return false;
  Put(SectionIndex(section), name, std::move(value));
  dirty_ = true;
  // Within a batch true means only that the value is held in memory; the batch's end does the
  // saving.
  if (batch_depth_ > 0) return true;
  // If the save fails, the value stays in memory and the store stays dirty, so a later write tries
  // to save it again.
  return Save();
}

bool SettingsStore::WriteDword(std::string_view section, std::string_view name, DWORD value) {
  return Store(section, name, value);
}

bool SettingsStore::WriteBinary(std::string_view section, std::string_view name, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  // The bytes are copied, so the caller's buffer need not outlive the call; null data with size 0
  // makes an empty value.
  return Store(section, name, std::vector<std::uint8_t>(bytes, bytes + size));
}

std::string SettingsStore::Serialise() const {
  static const char kHex[] = "0123456789abcdef";
  std::string out = "; Settings of Software\\";
  out += files::kMakerName;
  out += "\\";
  out += files::kProductName;
  out += "\n";
  for (const Section& s : sections_) {
    out += "\n[" + EscapeName(s.name) + "]\n";
    for (const Entry& e : s.entries) {
      out += EscapeName(e.name) + "=";
      // Written as unsigned whatever the sign it was read with: a line "dword:-1" comes back as
      // "dword:4294967295", the same bits.
      if (const DWORD* d = std::get_if<DWORD>(&e.value)) {
        out += "dword:" + std::to_string(*d);
      } else {
        out += "hex:";
        for (std::uint8_t b : std::get<std::vector<std::uint8_t>>(e.value)) {
          out += kHex[b >> 4];
          out += kHex[b & 15];
        }
      }
      out += "\n";
    }
  }
  return out;
}

// Replaces all values with those of the text. A bad line is counted and skipped while the rest
// still load, and when a name occurs twice in a section the later line wins.
SettingsStore::ParseReport SettingsStore::Parse(std::string_view text) {
  Clear();
  ParseReport report;
  std::size_t line_number = 0;
  std::string_view line;
  // Captures by reference, so it quotes the line and number current at the time of the call. All
  // bad lines are counted, but only the first kReportedLines are kept as text.
  auto skip = [&](const char* why) {
    if (report.bad_lines++ < kReportedLines)
      report.reported.push_back("line " + std::to_string(line_number) + ": " + why + " (\"" + Quoted(line) + "\")");
  };
  // The section the values go to; none before the first section line and after a bad one.
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::size_t current = kNone;
  bool after_bad_section = false;
  // A UTF-8 byte-order mark, as editors put before the first line, is not part of that line.
  std::size_t pos = text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    // A last line without a newline ends at the end of the text; pos then goes one past the size,
    // which ends the loop.
    if (end == std::string_view::npos) end = text.size();
    line = Trim(text.substr(pos, end - pos));
    pos = end + 1;
    ++line_number;
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line[0] == '[') {
      // Cleared before the name is checked, so that values below a broken section line are skipped
      // and do not land in the section before it.
      current = kNone;
      after_bad_section = true;
      if (line.back() != ']') {
        skip("unclosed section name");
        continue;
      }
      // The line starts with '[' and ends with ']', so it has at least two characters and the
      // length cannot wrap; a lone '[' was turned away above.
      const auto name = UnescapeName(Trim(line.substr(1, line.size() - 2)));
      if (!name) {
        skip("bad section name");
        continue;
      }
      current = SectionIndex(*name);
      after_bad_section = false;
      continue;
    }
    if (current == kNone) {
      skip(after_bad_section ? "value under a section line that was skipped" : "value outside a section");
      continue;
    }
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) {
      skip("no '='");
      continue;
    }
    const auto name = UnescapeName(Trim(line.substr(0, eq)));
    if (!name) {
      skip("bad value name");
      continue;
    }
    const std::string_view value = Trim(line.substr(eq + 1));
    if (value.substr(0, 6) == "dword:") {
      const std::optional<DWORD> number = ParseDword(value.substr(6));
      if (!number) {
        skip("bad dword value (a decimal from -2147483648 to 4294967295)");
        continue;
      }
      // ParseDword has refused empty digits, so value[6] exists. The mark is for DwordAsWritten
      // alone; the stored bits are the same either way.
      Put(current, *name, *number).written_signed = value[6] == '-';
    } else if (value.substr(0, 4) == "hex:") {
      const std::string_view hex = value.substr(4);
      // An even length is what lets the loop below read hex[i + 1]; "hex:" with nothing after it
      // is a valid empty value.
      if (hex.size() % 2 != 0) {
        skip("odd number of hex digits");
        continue;
      }
      std::vector<std::uint8_t> bytes;
      bytes.reserve(hex.size() / 2);
      bool digits_ok = true;
      for (std::size_t i = 0; i < hex.size() && digits_ok; i += 2) {
        const int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
        digits_ok = hi >= 0 && lo >= 0;
        // A pair with a bad digit is pushed too, but the loop then stops and the whole vector is
        // dropped.
        bytes.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
      }
      if (!digits_ok) {
        skip("bad hex digit");
        continue;
      }
      Put(current, *name, std::move(bytes));
    } else {
      skip("unknown value type (dword: or hex:)");
    }
  }
  return report;
}

namespace {

// The whole of a regular file, or the reason it cannot be read ("Permission denied", "Is a
// directory" ...). A FIFO or device is refused without being opened, so reading never waits.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file, std::string* text) {
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(file, ec);
  if (ec) return ec.message();
  if (status.type() == std::filesystem::file_type::directory) return std::strerror(EISDIR);
  if (status.type() != std::filesystem::file_type::regular) return std::string("not a regular file");
  // Non-blocking, so that the open does not wait even if the path has become a FIFO since its type
  // was checked.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::strerror(errno);
  char buffer[1 << 16];
  int error = 0;
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    // Saved at once, as the close that follows may change errno.
    if (got < 0) error = errno;
    if (got <= 0) break;
    text->append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  if (error != 0) return std::strerror(error);
  return std::nullopt;
}

// The file a write of `file` replaces: the file itself, or the one its symbolic links lead to, so
// that a settings file kept elsewhere through a link stays so. A loop of links ends at a link.
std::filesystem::path WriteTarget(const std::filesystem::path& file) {
  // Bounds the walk, so links that point at each other end it after 40 hops.
  constexpr int kMostLinks = 40;
  std::filesystem::path at = file;
  for (int hop = 0; hop < kMostLinks; ++hop) {
    std::error_code ec;
    // A path that does not exist is no link either and is returned, so a link to a file not yet
    // made has that file created.
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(at, ec))) return at;
    const std::filesystem::path to = std::filesystem::read_symlink(at, ec);
    if (ec) return at;
    // A relative link counts from the directory of the link: /a/s.ini pointing to ../b/s.ini leads
    // to /a/../b/s.ini.
    at = to.is_absolute() ? to : at.parent_path() / to;
  }
  return at;
}

}  // namespace

// True when nothing was lost, which includes an empty path and a missing file. False still leaves
// a usable store holding whatever lines could be read.
bool SettingsStore::Load() {
  Clear();
  malformed_on_disk_ = false;
  aside_refusal_logged_ = false;
  dirty_ = false;
  read_error_.clear();
  if (file_.empty()) return true;
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(file_, ec);
  // Only a missing file is settled here; other errors of the status call come up again in
  // ReadWholeFile, which gives the reason.
  if (status.type() == std::filesystem::file_type::not_found) return true;  // every value at its default
  std::string text;
  if (const std::optional<std::string> error = ReadWholeFile(file_, &text)) {
    read_error_ = *error;
    DebugPrintf("Settings: %s cannot be read (%s); the defaults apply, and it is set aside before the first write.",
                file_.c_str(), read_error_.c_str());
    // An unreadable file is treated like a malformed one, so that Save moves it away and does not
    // replace contents that were never seen.
    malformed_on_disk_ = true;
    return false;
  }
  const ParseReport report = Parse(text);
  if (report.ok()) return true;
  for (const std::string& line : report.reported)
    DebugPrintf("Settings: %s: %s; skipped.", file_.c_str(), line.c_str());
  if (report.bad_lines > report.reported.size())
    DebugPrintf("Settings: %s: %zu more bad lines skipped.", file_.c_str(), report.bad_lines - report.reported.size());
  DebugPrintf("Settings: %s: the other lines are kept; the file is set aside before the first write.", file_.c_str());
  malformed_on_disk_ = true;
  return false;
}

// The file as it is moves to the first free name of "<name>.bad", "<name>.bad.1" ... in a rename
// that never replaces, so that no file set aside earlier is lost; with none free it stays where it
// is. The name set aside under, empty when there was nothing to set aside, nullopt when it stays.
std::optional<std::filesystem::path> SettingsStore::SetMalformedFileAside(const std::filesystem::path& file) {
  for (int n = 0; n < kSetAsideNames; ++n) {
    std::filesystem::path aside = file;
    // For settings.ini the names run settings.ini.bad, settings.ini.bad.1, settings.ini.bad.2 and
    // so on.
    aside += n == 0 ? std::string(".bad") : ".bad." + std::to_string(n);
    const int error = files::MoveWithoutReplacing(file, aside);
    // Only a taken name leads to the next one; any other error ends the search.
    if (error == EEXIST) continue;
    if (error == ENOENT) return std::filesystem::path();  // gone since it was read: nothing to keep
    if (error != 0) {
      DebugPrintf("Settings: cannot set the malformed %s aside: %s; it is left as it is and not written.", file.c_str(),
                  std::strerror(error));
      return std::nullopt;
    }
    return aside;
  }
  if (!aside_refusal_logged_)
    DebugPrintf("Settings: %s.bad to .bad.%d are all taken: the malformed %s is left as it is and not written.",
                file.c_str(), kSetAsideNames - 1, file.c_str());
  aside_refusal_logged_ = true;
  return std::nullopt;
}

// The new file is written whole first; only then is a malformed file set aside and the new one put
// in its place, so a write that fails (a full disk) leaves the file as it was.
bool SettingsStore::Save() {
  // A store without a path lives in memory only, and its saves count as done.
  if (file_.empty()) {
    dirty_ = false;
    return true;
  }
  std::error_code ec;
  std::filesystem::create_directories(file_.parent_path(), ec);
  // Setting aside and placing both work on the end of the link chain, so the links themselves
  // stay.
  const std::filesystem::path target = WriteTarget(file_);
  const std::string text = Serialise();
  files::PendingFile written(
      target, [&](files::FileSink& sink) { return sink.Write(text.data(), text.size()); }, true);
  if (!written) {
    DebugPrintf("Settings: cannot write %s (%s); the file is left as it was.", target.c_str(),
                std::strerror(written.error()));
    return false;
  }
  std::filesystem::path aside;
  if (malformed_on_disk_) {
    const std::optional<std::filesystem::path> moved = SetMalformedFileAside(target);
    // Leaving here keeps the store dirty and the file marked as malformed, so the next save tries
    // both steps again.
    if (!moved) return false;
    aside = *moved;
  }
  if (const int error = written.Place(target, true); error != 0) {
    // An empty name means nothing was moved, so there is nothing to bring back.
    if (!aside.empty()) files::MoveWithoutReplacing(aside, target);  // back where it was
    DebugPrintf("Settings: cannot write %s (%s); the file is left as it was.", target.c_str(), std::strerror(error));
    return false;
  }
  if (!aside.empty()) DebugPrintf("Settings: malformed file kept as %s", aside.c_str());
  // Both marks are cleared only once the new file is in place; from then on the file on disk is
  // the store's own, and later saves replace it directly.
  malformed_on_disk_ = false;
  dirty_ = false;
  return true;
}

SettingsStore& Settings() {
  static SettingsStore store;
  return store;
}

bool OpenSettings(const std::filesystem::path& file) {
  // Replaces the whole store, values not yet saved included, so this belongs before the first use
  // of the settings. The result is Load's: false means that lines or the file could not be read,
  // not that the store is unusable.
  Settings() = SettingsStore(file);
  return Settings().Load();
}

// The file roots are asked on each call, so they must be set up before this is used.
std::filesystem::path DefaultSettingsFile() { return files::GetFileRoots().config / "settings.ini"; }

}  // namespace sorvane::settings
