#include "app/settings/settings_store.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

#include "app/files/atomic_file.h"
#include "app/files/content_name.h"
#include "app/files/file_roots.h"
#include "core/log.h"

namespace sorvane::settings {
namespace {

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && files::FoldCase(a) == files::FoldCase(b);
}

// Names are written with every byte outside '!'..'~', and the bytes the format itself uses,
// as "\xHH", so any name survives the round trip.
std::string EscapeName(std::string_view name) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (char ch : name) {
    unsigned char c = static_cast<unsigned char>(ch);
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
    if (i + 3 >= text.size() || text[i + 1] != 'x') return std::nullopt;
    int hi = HexDigit(text[i + 2]), lo = HexDigit(text[i + 3]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out += static_cast<char>(hi * 16 + lo);
    i += 3;
  }
  if (out.empty()) return std::nullopt;
  return out;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

}  // namespace

SettingsStore::SettingsStore(std::filesystem::path file) : file_(std::move(file)) {}

SettingsStore::Batch::~Batch() {
  if (--store_.batch_depth_ == 0 && store_.dirty_) store_.Save();
}

const SettingsStore::Entry* SettingsStore::FindEntry(std::string_view section, std::string_view name) const {
  for (const Section& s : sections_) {
    if (!SameName(s.name, section)) continue;
    for (const Entry& e : s.entries)
      if (SameName(e.name, name)) return &e;
  }
  return nullptr;
}

std::optional<DWORD> SettingsStore::ReadDword(std::string_view section, std::string_view name) const {
  const Entry* e = FindEntry(section, name);
  if (e == nullptr || !std::holds_alternative<DWORD>(e->value)) return std::nullopt;
  return std::get<DWORD>(e->value);
}

std::optional<std::vector<std::uint8_t>> SettingsStore::ReadBinary(std::string_view section,
                                                                   std::string_view name) const {
  const Entry* e = FindEntry(section, name);
  if (e == nullptr || !std::holds_alternative<std::vector<std::uint8_t>>(e->value)) return std::nullopt;
  return std::get<std::vector<std::uint8_t>>(e->value);
}

bool SettingsStore::Exists(std::string_view section, std::string_view name) const {
  return FindEntry(section, name) != nullptr;
}

bool SettingsStore::Store(std::string_view section, std::string_view name, Value value) {
  if (section.empty() || name.empty()) return false;
  Section* target = nullptr;
  for (Section& s : sections_)
    if (SameName(s.name, section)) target = &s;
  if (target == nullptr) target = &sections_.emplace_back(Section{std::string(section), {}});
  Entry* entry = nullptr;
  for (Entry& e : target->entries)
    if (SameName(e.name, name)) entry = &e;
  if (entry == nullptr) {
    target->entries.push_back(Entry{std::string(name), std::move(value)});
  } else {
    entry->value = std::move(value);
  }
  dirty_ = true;
  if (batch_depth_ > 0) return true;
  return Save();
}

bool SettingsStore::WriteDword(std::string_view section, std::string_view name, DWORD value) {
  return Store(section, name, value);
}

bool SettingsStore::WriteBinary(std::string_view section, std::string_view name, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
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

bool SettingsStore::Parse(std::string_view text, std::string* error) {
  std::vector<Section> sections;
  int line_number = 0;
  auto fail = [&](const char* why) {
    *error = "line " + std::to_string(line_number) + ": " + why;
    sections_.clear();
    return false;
  };
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = Trim(text.substr(pos, end - pos));
    pos = end + 1;
    ++line_number;
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line[0] == '[') {
      if (line.back() != ']') return fail("unclosed section name");
      auto name = UnescapeName(Trim(line.substr(1, line.size() - 2)));
      if (!name) return fail("bad section name");
      Section* existing = nullptr;
      for (Section& s : sections)
        if (SameName(s.name, *name)) existing = &s;
      if (existing == nullptr)
        sections.push_back(Section{*name, {}});
      else
        std::rotate(existing, existing + 1, sections.data() + sections.size());
      continue;
    }
    if (sections.empty()) return fail("value outside a section");
    std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) return fail("no '='");
    auto name = UnescapeName(Trim(line.substr(0, eq)));
    if (!name) return fail("bad value name");
    std::string_view value = Trim(line.substr(eq + 1));
    Entry entry{*name, DWORD{0}};
    if (value.substr(0, 6) == "dword:") {
      std::string_view digits = value.substr(6);
      std::uint64_t number = 0;
      auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
      if (digits.empty() || ec != std::errc() || ptr != digits.data() + digits.size() || number > 0xFFFFFFFFu)
        return fail("bad dword value");
      entry.value = static_cast<DWORD>(number);
    } else if (value.substr(0, 4) == "hex:") {
      std::string_view hex = value.substr(4);
      if (hex.size() % 2 != 0) return fail("odd number of hex digits");
      std::vector<std::uint8_t> bytes;
      for (std::size_t i = 0; i < hex.size(); i += 2) {
        int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
        if (hi < 0 || lo < 0) return fail("bad hex digit");
        bytes.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
      }
      entry.value = std::move(bytes);
    } else {
      return fail("unknown value type");
    }
    std::vector<Entry>& entries = sections.back().entries;
    bool replaced = false;
    for (Entry& e : entries)
      if (SameName(e.name, entry.name)) {
        e.value = entry.value;
        replaced = true;
      }
    if (!replaced) entries.push_back(std::move(entry));
  }
  sections_ = std::move(sections);
  return true;
}

bool SettingsStore::Load() {
  sections_.clear();
  malformed_on_disk_ = false;
  dirty_ = false;
  if (file_.empty()) return true;
  std::ifstream in(file_, std::ios::binary);
  if (!in) return true;  // no file yet: every value at its default
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  if (!Parse(text.str(), &error)) {
    DebugPrintf("Settings: %s: %s; read as empty.", file_.c_str(), error.c_str());
    malformed_on_disk_ = true;
    return false;
  }
  return true;
}

bool SettingsStore::Save() {
  if (file_.empty()) {
    dirty_ = false;
    return true;
  }
  std::error_code ec;
  std::filesystem::create_directories(file_.parent_path(), ec);
  if (malformed_on_disk_) {
    std::filesystem::path aside = file_;
    aside += ".bad";
    std::filesystem::rename(file_, aside, ec);
    if (ec) {
      DebugPrintf("Settings: cannot keep the malformed %s aside: %s", file_.c_str(), ec.message().c_str());
      return false;
    }
    DebugPrintf("Settings: malformed file kept as %s", aside.c_str());
    malformed_on_disk_ = false;
  }
  std::string text = Serialise();
  bool ok = files::WriteFileAtomic(
      file_, [&](files::FileSink& sink) { return sink.Write(text.data(), text.size()); }, true);
  if (ok)
    dirty_ = false;
  else
    DebugPrintf("Settings: cannot write %s", file_.c_str());
  return ok;
}

SettingsStore& Settings() {
  static SettingsStore store;
  return store;
}

bool OpenSettings(const std::filesystem::path& file) {
  Settings() = SettingsStore(file);
  return Settings().Load();
}

std::filesystem::path DefaultSettingsFile() { return files::GetFileRoots().config / "settings.ini"; }

}  // namespace sorvane::settings
