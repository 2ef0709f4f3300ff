// The settings of section "main" that the program keeps in process-wide values: the table of their
// names and defaults, reading them at start and writing them back. A value is written back only
// when it differs from its default or is already stored, so the file holds only what the player
// changed.
#pragma once

#include <cstddef>
#include <iterator>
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

// The settings' names and defaults, in the order of their values. Defaults the game states are
// used as given; the few it leaves open are ours and listed in docs/formats.md. Volumes are
// percentages.
inline constexpr SettingDefault kMainSettingDefaults[] = {
    {"ScreenWidth", 1280},
    {"ScreenHeight", 720},
    {"FullScreen", 0},
    {"MipMap", 1},
    {"BalloonEnable", 1},
    {"BalloonTime", 500},
    {"CursorAutoMove", 1},
    {"CursorSpeed", 4},
    {"WheelEnable", 1},
    {"WindowDisguiseType", 2},
    {"FullScreenDisguiseType", 2},
    {"StaffSkip", 0},
    {"TextSpeed", 8},
    {"MsgUseRuby", 1},
    {"MsgAlreadyColor", 0},
    {"MsgBtnAutoHide", 0},
    {"MsgSkipUnseen", 0},
    {"MsgSkipLowCancel", 0},
    {"MsgAutoInterval", 1000},
    {"MsgAutoUnit", 60},
    {"MsgAutoNoVoiceToSkip", 0},
    {"VoiceSkip", 0},
    {"HSceneSkip", 0},
    {"AdvEffectEnable", 1},
    {"MovieSkip", 0},
    {"WndColor", 0xFFFFFFFFu},
    {"PauseInactive", 0},
    {"BtlExclamation", 1},
    {"BtlSkipEnable", 0},
    {"BtlTextVisible", 1},
    {"BtlSortMode", 2},
    {"FieldReduce", 0},
    {"CharReduce", 0},
    {"ShadowEnable", 1},
    {"GlareEnable", 1},
    {"BumpEnable", 1},
    {"ReflectLevel", 1},
    {"ShaderEnable", 1},
    {"MasterVolume", 100},
    {"SoundVolume", 100},
    {"MusicVolume", 100},
    {"VoiceVolume", 100},
    {"MasterMute", 0},
    {"SoundMute", 0},
    {"MusicMute", 0},
    {"VoiceMute", 0},
    {"VoicePower", 100},
    {"BackVoice", 1},
    {"LimitDifferenceCG", 0},
    {"SafetyQuit", 0},
    {"ScriptTimeLimit", 10},      // seconds the scripts may run in one frame
    {"ScriptMemoryLimit", 1024},  // MiB the scripts' Lua state may hold (0: no limit)
    {"LogSizeLimit", 16},         // MiB past which the log is set aside at start (0: never)
    {"BtlDevConsole", 0},         // the battle's typed developer commands work (0: never)
};

std::span<const SettingDefault> MainSettingDefaults();

// A setting of the table chosen by its name when the program is compiled: reading a value through
// a key is one index, with no name compared, so that paths run for every glyph can read settings
// freely. A name outside the table (spelt as the table spells it) does not compile.
class MainSettingKey {
 public:
  consteval MainSettingKey(const char* name) : index_(IndexOf(name)) {}

  std::size_t index() const { return index_; }

 private:
  static consteval std::size_t IndexOf(std::string_view name) {
    for (std::size_t i = 0; i < std::size(kMainSettingDefaults); ++i)
      if (kMainSettingDefaults[i].name == name) return i;
    throw "not a setting of section main";  // only ever met while compiling, where it stops the build
  }

  std::size_t index_;
};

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
  DWORD Value(MainSettingKey key) const { return values_[key.index()]; }
  int GetInt(std::string_view name) const { return static_cast<int>(Get(name)); }
  bool Set(std::string_view name, DWORD value);

 private:
  std::vector<DWORD> values_;  // parallel to MainSettingDefaults()
};

// The process-wide values, read at start from the process-wide store.
MainSettings& MainSettingValues();

}  // namespace sorvane::settings
