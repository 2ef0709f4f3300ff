/*
 * Holds the values of section "main" in a vector that runs parallel to the table of defaults, so a
 * setting's position in the table is its index in every object. The constructor fills the vector
 * with defaults, Read replaces each value from the store, and WriteBack sends them back in one
 * batch. Lookups by name go through a linear, case-blind search.
 */
#include "app/settings/main_settings.h"

namespace sorvane::settings {
namespace {

// Setting names are ASCII: compared letter by letter without regard to case, with nothing
// allocated.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    // Setting bit 0x20 folds 'A' (0x41) onto 'a' (0x61), but also '@' (0x40) onto '`' (0x60); the
    // range check on the folded byte keeps such non-letters apart.
    if (x != y && ((x | 0x20) != (y | 0x20) || (x | 0x20) < 'a' || (x | 0x20) > 'z')) return false;
  }
  return true;
}

int IndexOf(std::string_view name) {
  for (std::size_t i = 0; i < std::size(kMainSettingDefaults); ++i)
    if (SameName(kMainSettingDefaults[i].name, name)) return static_cast<int>(i);
  return -1;
}

}  // namespace

std::span<const SettingDefault> MainSettingDefaults() { return kMainSettingDefaults; }

DWORD MainSettingDefault(std::string_view name) {
  int i = IndexOf(name);
  return i < 0 ? 0 : kMainSettingDefaults[i].value;
}

MainSettings::MainSettings() {
  for (const SettingDefault& d : kMainSettingDefaults) values_.push_back(d.value);
}

void MainSettings::Read(const SettingsStore& store) {
  for (std::size_t i = 0; i < std::size(kMainSettingDefaults); ++i)
    values_[i] = store.ReadDword(kMainSection, kMainSettingDefaults[i].name).value_or(kMainSettingDefaults[i].value);
}

bool MainSettings::WriteBack(SettingsStore& store) const {
  // Below, the write stands to the left of "&& ok", so one failed write does not keep the later
  // ones from being made.
  bool ok = true;
  {
    SettingsStore::Batch batch(store);
    for (std::size_t i = 0; i < std::size(kMainSettingDefaults); ++i) {
      // A value stored with the other type is left as the player wrote it unless the setting changed.
      if (values_[i] != kMainSettingDefaults[i].value || store.ReadDword(kMainSection, kMainSettingDefaults[i].name))
        ok = store.WriteDword(kMainSection, kMainSettingDefaults[i].name, values_[i]) && ok;
    }
  }  // the batch saves here
  // Inside a batch a write reports success before anything is saved; a save that failed at the
  // batch's end shows only in the store still being dirty.
  return ok && !store.dirty();
}

DWORD MainSettings::Get(std::string_view name) const {
  int i = IndexOf(name);
  return i < 0 ? 0 : values_[i];
}

bool MainSettings::Set(std::string_view name, DWORD value) {
  int i = IndexOf(name);
  if (i < 0) return false;
  values_[i] = value;
  return true;
}

MainSettings& MainSettingValues() {
  static MainSettings values;
  return values;
}

}  // namespace sorvane::settings
