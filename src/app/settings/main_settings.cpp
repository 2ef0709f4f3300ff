#include "app/settings/main_settings.h"

namespace sorvane::settings {
namespace {

// Defaults the game states are used as given; the few it leaves open are ours and listed in
// docs/formats.md. Volumes are percentages.
constexpr SettingDefault kDefaults[] = {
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

// Setting names are ASCII: compared letter by letter without regard to case, with nothing
// allocated (the message layout reads settings for every glyph it lays out).
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x != y && ((x | 0x20) != (y | 0x20) || (x | 0x20) < 'a' || (x | 0x20) > 'z')) return false;
  }
  return true;
}

int IndexOf(std::string_view name) {
  for (std::size_t i = 0; i < std::size(kDefaults); ++i)
    if (SameName(kDefaults[i].name, name)) return static_cast<int>(i);
  return -1;
}

}  // namespace

std::span<const SettingDefault> MainSettingDefaults() { return kDefaults; }

DWORD MainSettingDefault(std::string_view name) {
  int i = IndexOf(name);
  return i < 0 ? 0 : kDefaults[i].value;
}

MainSettings::MainSettings() {
  for (const SettingDefault& d : kDefaults) values_.push_back(d.value);
}

void MainSettings::Read(const SettingsStore& store) {
  for (std::size_t i = 0; i < std::size(kDefaults); ++i)
    values_[i] = store.ReadDword(kMainSection, kDefaults[i].name).value_or(kDefaults[i].value);
}

bool MainSettings::WriteBack(SettingsStore& store) const {
  bool ok = true;
  {
    SettingsStore::Batch batch(store);
    for (std::size_t i = 0; i < std::size(kDefaults); ++i) {
      if (values_[i] != kDefaults[i].value || store.Exists(kMainSection, kDefaults[i].name))
        ok = store.WriteDword(kMainSection, kDefaults[i].name, values_[i]) && ok;
    }
  }  // the batch saves here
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
