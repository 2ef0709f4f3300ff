// The character voice table: whose voice a voice file is (by the start of its name), the player's
// per-character switch and volume kept in the settings section "voice", the male and female
// defaults, and the last voice heard from each character. A row's value packs the volume in percent
// (bits 0 to 15, a signed 16-bit number), the player's switch-off (bit 16) and the default of the
// character's sex being off (bit 17).
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>

struct CharacterVoiceRow {
  std::int32_t controlId;  // the character's control on the voice settings page
  std::int32_t female;     // 1: the "female" default applies, 0: the "male" one
  const char* prefix;
  const char* valueName;  // the value in the section "voice"
  const char* mark;       // "*" on the generic rows, else null
};

// The rows in order (the end row, control id 0, is not among them).
std::span<const CharacterVoiceRow> CharacterVoiceRows();

inline constexpr const char* kVoiceSection = "voice";
inline constexpr std::uint32_t kVoiceOffByPlayer = 1u << 16;
inline constexpr std::uint32_t kVoiceDefaultOff = 1u << 17;

// `prefix` begins `text`, compared without regard to case (an empty prefix begins every text).
bool BeginsWithNoCase(std::string_view text, std::string_view prefix);

// The volume of a packed value (bits 0 to 15 read as a signed number).
int PackedVoiceVolume(std::uint32_t value);

class CharacterVoices {
 public:
  CharacterVoices();

  // The row of a voice name: the first whose prefix begins the name without regard to case; the
  // end row (the number of rows) when none does.
  static int FindRow(const char* name);
  // The prefix of a row ("" for the end row).
  static const char* RowPrefix(int row);

  // The percent (0..100) a voice of this name plays at, at the voice level `voice_level`.
  // `remember` notes the name as its character's last voice.
  int GetVoiceVolume(const char* name, bool remember, int voice_level);
  // Reads "male", "female" and every row's value from the settings.
  void Load();
  // The settings page: a character's volume and switch; false for an unknown control id.
  bool SetCharacterVoice(int control_id, int percent, bool on);
  bool IsOncePlayVoice(const char* name) const;
  bool GetLastVoiceName(int row, std::string* out);
  // Writes every remembered last voice name to the settings.
  void SaveLastVoiceNames();

  struct Entry {
    std::int32_t pending = 1;
    std::uint32_t value = 0;
  };
  const Entry& entry(int row) const { return entries_.at(row); }

 private:
  void LoadLastVoiceNames();

  std::map<int, Entry> entries_;
  std::map<int, std::string> last_names_;
  bool last_names_loaded_ = false;
};
