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
#include <variant>
#include <vector>

#include "platform/win_types.h"

namespace sorvane::settings {

class SettingsStore {
 public:
  using Value = std::variant<DWORD, std::vector<std::uint8_t>>;

  SettingsStore() = default;  // not tied to a file: writes stay in memory
  explicit SettingsStore(std::filesystem::path file);

  // Reads the file. A missing file reads as empty (true). A malformed file is logged and reads as
  // empty (false); it is kept, and moved aside to "<name>.bad" before the first save replaces it.
  bool Load();
  bool Save();

  std::optional<DWORD> ReadDword(std::string_view section, std::string_view name) const;
  std::optional<std::vector<std::uint8_t>> ReadBinary(std::string_view section, std::string_view name) const;
  bool Exists(std::string_view section, std::string_view name) const;
  bool WriteDword(std::string_view section, std::string_view name, DWORD value);
  bool WriteBinary(std::string_view section, std::string_view name, const void* data, std::size_t size);

  // The file's text for the current values.
  std::string Serialise() const;
  // Replaces the values by those of a text; false (values emptied) when it is malformed, with the
  // line number and reason in *error.
  bool Parse(std::string_view text, std::string* error);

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
  };
  struct Section {
    std::string name;
    std::vector<Entry> entries;
  };
  const Entry* FindEntry(std::string_view section, std::string_view name) const;
  bool Store(std::string_view section, std::string_view name, Value value);

  std::filesystem::path file_;
  std::vector<Section> sections_;
  bool malformed_on_disk_ = false;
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
