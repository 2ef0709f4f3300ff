// The settings store that stands in for the registry: sections of named values, each a DWORD or
// a binary value, kept in one human-readable file (docs/formats.md). Section and value
// names compare without regard to case, as registry names do. Every write saves the file
// atomically, unless a Batch is open, which saves once at its end. Used from the main thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/win_types.h"

namespace sorvane::settings {

class SettingsStore {
 public:
  using Value = std::variant<DWORD, std::vector<std::uint8_t>>;

  SettingsStore() = default;  // not tied to a file: writes stay in memory
  explicit SettingsStore(std::filesystem::path file);

  // What a text held that is not a setting: the lines skipped, and the first few of them (line
  // number, reason and the line's start) for the log.
  struct ParseReport {
    std::size_t bad_lines = 0;
    std::vector<std::string> reported;
    bool ok() const { return bad_lines == 0; }
  };
  // How many skipped lines a report names; the others are only counted.
  static constexpr std::size_t kReportedLines = 20;
  // How many names a malformed file may be set aside under: "<name>.bad", then ".bad.1" to ".bad.99".
  static constexpr int kSetAsideNames = 100;

  // Reads the file. A missing file reads as empty (true). A line that breaks the format is logged
  // and skipped, every good line is kept (false): the file itself is kept, and moved aside to a
  // free name ("<name>.bad", "<name>.bad.1" ...) when the first save has written the new file. A
  // file that cannot be read is logged, reads as empty and is moved aside the same way (false;
  // read_error() says why). A UTF-8 byte-order mark at the file's start is not part of its text.
  bool Load();
  // Writes the file whole, through a symbolic link to the file it leads to; a failed write leaves
  // the file as it was. False when not written (logged).
  bool Save();
  // Why the file last loaded could not be read ("Permission denied", "Is a directory" ...), or empty.
  const std::string& read_error() const { return read_error_; }

  // A value stored with the other type reads as absent, and is logged the first time it is asked.
  std::optional<DWORD> ReadDword(std::string_view section, std::string_view name) const;
  std::optional<std::vector<std::uint8_t>> ReadBinary(std::string_view section, std::string_view name) const;
  // A DWORD value as the file wrote it, for the log: signed when it was read written with a minus
  // sign, else unsigned (as the game writes it); nullopt when there is none.
  std::optional<std::string> DwordAsWritten(std::string_view section, std::string_view name) const;
  bool Exists(std::string_view section, std::string_view name) const;
  bool WriteDword(std::string_view section, std::string_view name, DWORD value);
  bool WriteBinary(std::string_view section, std::string_view name, const void* data, std::size_t size);

  // The file's text for the current values.
  std::string Serialise() const;
  // Replaces the values by those of a text's good lines; the lines that break the format are
  // skipped and reported. Time and memory grow in proportion to the text's size.
  ParseReport Parse(std::string_view text);

  const std::filesystem::path& file() const { return file_; }
  // Whether writes are waiting for a save (or their save failed).
  bool dirty() const { return dirty_; }

  // Defers the saves of the writes made while it lives to one save at its end.
  class Batch {
   public:
    explicit Batch(SettingsStore& store) : store_(store) { ++store_.batch_depth_; }
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    SettingsStore& store_;
  };

 private:
  struct Entry {
    std::string name;
    Value value;
    mutable bool type_logged = false;  // a read of the other type was logged
    bool written_signed = false;       // a DWORD read from the file as a negative number
  };
  // Entries in the order they were first stored, and their indexes by case-folded name.
  struct Section {
    std::string name;
    std::vector<Entry> entries;
    std::unordered_map<std::string, std::size_t> index;
  };
  const Entry* FindEntry(std::string_view section, std::string_view name) const;
  void Clear();
  // The index of a section, added at the end when it is new.
  std::size_t SectionIndex(std::string_view section);
  Entry& Put(std::size_t section, std::string_view name, Value value);
  bool Store(std::string_view section, std::string_view name, Value value);
  void LogTypeMismatch(std::string_view section, const Entry& entry, const char* wanted) const;
  std::optional<std::filesystem::path> SetMalformedFileAside(const std::filesystem::path& file);

  std::filesystem::path file_;
  std::vector<Section> sections_;
  // The index of each section by its case-folded name.
  std::unordered_map<std::string, std::size_t> section_index_;
  std::string read_error_;
  bool malformed_on_disk_ = false;
  bool aside_refusal_logged_ = false;
  bool dirty_ = false;
  int batch_depth_ = 0;
};

// The process-wide store behind the registry functions (settings_registry.h). Starts empty and
// not tied to a file until OpenSettings.
SettingsStore& Settings();
// Ties the process-wide store to a file and loads it (start-up step).
bool OpenSettings(const std::filesystem::path& file);
// The settings file in the configuration folder.
std::filesystem::path DefaultSettingsFile();

}  // namespace sorvane::settings
