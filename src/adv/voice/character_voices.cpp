/*
 * Decides how loud a character's voice plays, starting from the first letters of the voice name.
 * The name picks a row, the row has an entry in memory, and the entry's packed value gives the
 * volume or silence. Load fills the entries from the settings; a row with no stored value stays
 * pending until its first voice is asked for, which sets it to 100 percent and stores it. The last
 * voice names sit in a second map, read from the settings once, on first need, and written back by
 * SaveLastVoiceNames.
 */
#include "adv/voice/character_voices.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "app/settings/settings_store.h"

namespace {

constexpr CharacterVoiceRow kRows[] = {
    {1301, 0, "Me", "MENS", "*"},
    {1305, 1, "Li", "LINDEL", nullptr},
    {1302, 1, "La", "LADIES", "*"},
};
constexpr int kRowCount = static_cast<int>(std::size(kRows));
// The longest last voice name read back.
constexpr std::size_t kLastNameLimit = 1024;

sorvane::settings::SettingsStore& Store() { return sorvane::settings::Settings(); }

// "male" or "female" as stored, 1 when absent.
std::uint32_t SexDefault(int female) {
  return Store().ReadDword(kVoiceSection, female ? "female" : "male").value_or(1);
}

std::string LastNameValue(int row) { return std::string("__") + kRows[row].valueName; }

}  // namespace

std::span<const CharacterVoiceRow> CharacterVoiceRows() { return kRows; }

bool BeginsWithNoCase(std::string_view text, std::string_view prefix) {
  if (prefix.size() > text.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

// The cast to 16 bits drops the flag bits and keeps the sign: 0x10064 gives 100, and 0xFFFF gives
// -1.
int PackedVoiceVolume(std::uint32_t value) { return static_cast<std::int16_t>(value & 0xFFFFu); }

CharacterVoices::CharacterVoices() {
  for (int row = 0; row < kRowCount; ++row) entries_[row] = Entry{};
  // Since pending is 0 here, GetVoiceVolume never indexes kRows with the end row, which would be
  // past its end.
  entries_[kRowCount] = Entry{0, 0};  // the names no row claims: never read, volume 0
}

int CharacterVoices::FindRow(const char* name) {
  if (!name) return kRowCount;
  for (int row = 0; row < kRowCount; ++row)
    if (BeginsWithNoCase(name, kRows[row].prefix)) return row;
  return kRowCount;
}

const char* CharacterVoices::RowPrefix(int row) { return row >= 0 && row < kRowCount ? kRows[row].prefix : ""; }

// Names starting with '_' get 100 before the voice level or any switch is looked at, so they are
// heard even at level 0. All others need a nonzero level and both off bits clear.
int CharacterVoices::GetVoiceVolume(const char* name, bool remember, int voice_level) {
  if (!name || !*name) return 0;
  if (name[0] == '_') return 100;
  const int row = FindRow(name);
  if (remember && row < kRowCount) {
    // The stored names must be in the map before the new one goes in; loaded later, they would
    // overwrite it.
    LoadLastVoiceNames();
    last_names_[row] = name;
  }
  Entry& e = entries_[row];
  if (e.pending) {
    e.pending = 0;
    e.value = 100u | (SexDefault(kRows[row].female) == 0 ? kVoiceDefaultOff : 0u);
    Store().WriteDword(kVoiceSection, kRows[row].valueName, e.value);
  }
  if (voice_level == 0 || name[0] == '*' || (e.value & (kVoiceOffByPlayer | kVoiceDefaultOff)) != 0) return 0;
  return PackedVoiceVolume(e.value);
}

void CharacterVoices::Load() {
  for (int row = 0; row < kRowCount; ++row) {
    Entry& e = entries_[row];
    const std::optional<DWORD> stored = Store().ReadDword(kVoiceSection, kRows[row].valueName);
    e.pending = stored ? 0 : 1;
    e.value = stored.value_or(0);
    // The stored bit 17 is dropped and set afresh from the current "male" or "female" value, so a
    // changed default reaches rows saved earlier.
    e.value = (e.value & ~kVoiceDefaultOff) | (SexDefault(kRows[row].female) == 0 ? kVoiceDefaultOff : 0u);
  }
}

bool CharacterVoices::SetCharacterVoice(int control_id, int percent, bool on) {
  for (int row = 0; row < kRowCount; ++row) {
    if (kRows[row].controlId != control_id) continue;
    Entry& e = entries_[row];
    // The clamp keeps the number within the low 16 bits, so the OR below cannot touch the flags.
    // With percent 150, the switch off and the sex default on, the value becomes 0x10064.
    const std::uint32_t volume = static_cast<std::uint32_t>(std::clamp(percent, 0, 100));
    e.value = (e.value & ~0xFFFFu & ~kVoiceOffByPlayer & ~kVoiceDefaultOff) | volume | (on ? 0u : kVoiceOffByPlayer) |
              (SexDefault(kRows[row].female) == 0 ? kVoiceDefaultOff : 0u);
    // The entry now holds the player's choice; left pending, the next voice would reset it to 100
    // percent.
    e.pending = 0;
    return true;
  }
  return false;
}

bool CharacterVoices::IsOncePlayVoice(const char* name) const {
  const int row = FindRow(name);
  if (row >= kRowCount) return true;  // the end row: no value of its own, no mark
  if (Store().Exists(kVoiceSection, kRows[row].valueName)) return true;
  return kRows[row].mark == nullptr;
}

void CharacterVoices::LoadLastVoiceNames() {
  if (last_names_loaded_) return;
  last_names_loaded_ = true;
  for (int row = 0; row < kRowCount; ++row) {
    const auto bytes = Store().ReadBinary(kVoiceSection, LastNameValue(row));
    if (!bytes || bytes->empty()) continue;
    const std::size_t n = std::min(bytes->size(), kLastNameLimit);
    std::string text(bytes->begin(), bytes->begin() + static_cast<std::ptrdiff_t>(n));
    // Cuts at the first zero byte, which drops the terminator that SaveLastVoiceNames writes along
    // with the name.
    text.resize(std::strlen(text.c_str()));
    if (!text.empty()) last_names_[row] = text;
  }
}

bool CharacterVoices::GetLastVoiceName(int row, std::string* out) {
  LoadLastVoiceNames();
  auto it = last_names_.find(row);
  if (it == last_names_.end()) return false;
  if (out) *out = it->second;
  return true;
}

void CharacterVoices::SaveLastVoiceNames() {
  sorvane::settings::SettingsStore::Batch batch(Store());
  for (const auto& [row, name] : last_names_)
    Store().WriteBinary(kVoiceSection, LastNameValue(row), name.c_str(), name.size() + 1);
}
