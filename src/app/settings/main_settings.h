// The settings of section "main" that the program keeps in process-wide values: the table of their
// names and defaults, reading them at start and writing them back. A value is written back only
// when it differs from its default or is already stored, so the file holds only what the player
// changed.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "app/settings/settings_store.h"
#include "platform/win_types.h"

namespace sorvane::settings {

inline constexpr const char* kMainSection = "main";

struct SettingDefault {
  const char* name;
  DWORD value;
};

std::span<const SettingDefault> MainSettingDefaults();

// The default of a setting of the table; 0 for a name outside it.
DWORD MainSettingDefault(std::string_view name);

class MainSettings {
 public:
  MainSettings();  // every value at its default

  // Each value as stored, or its default when it is not stored.
  void Read(const SettingsStore& store);
  // Writes back (one save) every value that differs from its default or is already stored.
  bool WriteBack(SettingsStore& store) const;

  // Names outside the table read as 0 and are not kept.
  DWORD Get(std::string_view name) const;
  int GetInt(std::string_view name) const { return static_cast<int>(Get(name)); }
  bool Set(std::string_view name, DWORD value);

 private:
  std::vector<DWORD> values_;  // parallel to MainSettingDefaults()
};

// The process-wide values, read at start from the process-wide store.
MainSettings& MainSettingValues();

}  // namespace sorvane::settings
