#include "adv/sound/scenario_sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "adv/process/scenario_state.h"
#include "adv/sound/folder_name.h"
#include "adv/system/variable_viewer.h"
#include "adv/variables/script_variables.h"
#include "app/files/path_table.h"
#include "app/settings/main_settings.h"
#include "core/log.h"
#include "core/numbers.h"
#include "device/sound/direct_sound.h"
#include "device/sound/music_player.h"
#include "device/sound/sound_levels.h"

namespace {

constexpr const char* kMusicNo = "MusicNo";
constexpr int kMusicPathKind = 2;
constexpr int kSoundPathKind = 9;

struct sound_state_t {
  bool restoreMark = false;
  // The music window's elapsed milliseconds at the last `_playmusic` that found its music already
  // playing; 0 once a request starts the music.
  std::uint64_t requestOrigin = 0;
  ReplayMusicState replay;
  std::vector<ScenarioSoundEntry> map;
  // Named sounds that play once: kept here (not in the map) so that a name can stop them, and let
  // go of once they have played.
  std::vector<ScenarioSoundEntry> namedOnce;
};

sound_state_t& State() {
  static sound_state_t state;
  return state;
}

bool Replaying() { return ScenarioServices().saveRecords->Replaying(); }

DWORD Setting(const char* name) { return sorvane::settings::MainSettingValues().Get(name); }

// A script's volume percent of a level: reckoned wide and kept within 0 and the int range, whatever
// percent a script gives.
int ScaledVolume(int percent, int level) {
  return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{percent} * level / 100, 0, INT32_MAX));
}

LONG SoundVolume(int percent) {
  constexpr std::int64_t kFar = 1000000;  // far beyond the device's range of volumes, either way
  return static_cast<LONG>(std::clamp<std::int64_t>(std::int64_t{percent} * SeVolumeLevel / 100, -kFar, kFar) - 10000);
}

void DropFinishedOnce() {
  std::erase_if(State().namedOnce, [](const ScenarioSoundEntry& e) { return !e.sound || !e.sound->IsPlaying(); });
}

// Stops and lets go of the sounds under `name` (the map's and the named one-shots').
void StopNamed(const std::string& name) {
  auto stop = [&](std::vector<ScenarioSoundEntry>& list) {
    std::erase_if(list, [&](ScenarioSoundEntry& e) {
      if (e.name != name) return false;
      if (e.sound) e.sound->Stop();
      return true;
    });
  };
  stop(State().map);
  stop(State().namedOnce);
}

ScenarioSoundEntry* FindEntry(const std::string& name) {
  for (auto* list : {&State().map, &State().namedOnce})
    for (ScenarioSoundEntry& e : *list)
      if (e.name == name) return &e;
  return nullptr;
}

// What the music window reports as played (0 when no music plays or it is paused).
std::uint64_t MusicElapsed() {
  MusicPlayer* music = GetMusicWindow();
  return music ? static_cast<std::uint64_t>(music->SendMessage(WM_MUSIC_ELAPSED, 0)) : 0;
}

// The sound file: ".ogg" first, ".wav" when there is none (the path table's fallback kind).
std::string SoundPath(const char* file) { return MakeFilePath(kSoundPathKind, "%s", file); }

}  // namespace

int MusicVolumeLevel() {
  if (Setting("MasterMute") || Setting("MusicMute")) return 0;
  return GainToVolumeLevel(static_cast<double>(Setting("MasterVolume")) * Setting("MusicVolume") / 1e4);
}

namespace {

// The music of that number from its start, at volume percent of the music level.
void StartMusic(int number, std::uint32_t argument, int volume) {
  const std::string path = MakeFilePath(kMusicPathKind, "%d", number);
  // Music numbers count from 1; a number below is no music (and number - 1 must stay an int).
  if (number < 1 || path.empty() || !PlayMusic(path.c_str(), number - 1, static_cast<int>(argument))) {
    DebugPrintf("_playmusic: the music %d cannot be played", number);
    return;
  }
  if (MusicPlayer* music = GetMusicWindow()) {
    music->SendMessage(WM_MUSIC_VOLUME, static_cast<std::uintptr_t>(ScaledVolume(volume, MusicVolumeLevel())));
    music->SendMessage(WM_MUSIC_PAUSE, 0);
  }
}

}  // namespace

void CmdPlaymusic(int number, std::uint32_t argument, int volume) {
  sound_state_t& s = State();
  const bool mark = s.restoreMark;
  if (!Replaying()) s.restoreMark = false;
  if (number != 0 && number == GetVar(kMusicNo) && !mark) {
    // The music goes on; what is timed by it counts from this request, as from a fresh start.
    if (!Replaying()) s.requestOrigin = MusicElapsed();
    return;
  }
  if (Replaying()) {
    s.replay = {number, argument, volume};
    SetVar(kMusicNo, number);
    return;
  }
  if (number == 0) {
    StopMusic();
    SetVar(kMusicNo, 0);
  } else {
    SetVar(kMusicNo, number);
    StopMusic();
    s.requestOrigin = 0;
    StartMusic(number, argument, volume);
  }
  // The viewer shows "MusicNo" as it now is.
  RefreshVariableViewer();
}

std::uint32_t ScenarioMusicPosition() {
  const std::uint64_t elapsed = MusicElapsed();
  const std::uint64_t origin = State().requestOrigin;
  return static_cast<std::uint32_t>(elapsed >= origin ? elapsed - origin : elapsed);
}

void CmdStopmusic() {
  const bool replaying = Replaying();
  if (replaying)
    State().replay.number = 0;
  else
    StopMusic();
  SetVar(kMusicNo, 0);
  if (!replaying) RefreshVariableViewer();
}

void CmdVolume(int volume, double seconds) {
  if (Replaying()) {
    State().replay.volume = volume;
    return;
  }
  const double ms = ScenarioServices().skipAuto->IsSkipping() ? 0.0 : std::max(0.0, seconds * 1000.0);
  FadeMusic(ScaledVolume(volume, MusicVolumeLevel()), sorvane::to_int32_clamped(std::round(ms)));
}

void CmdPlaysound(const char* file, const char* name, int volume, std::int32_t loop) {
  if (SeVolumeLevel == 0) return;
  DirectSound* device = DirectSound::Get();
  if (!device) return;
  DropFinishedOnce();
  const std::string sound_name = name ? name : "";
  const bool named = !sound_name.empty();
  if (named) StopNamed(sound_name);
  if (loop < 0) loop = named ? 1 : 0;
  if (Replaying() && loop != 1) return;
  if (!file || !NameStaysInFolder(file, "_playsound")) return;
  const std::string path = SoundPath(file);
  if (path.empty()) return;
  CountedRef<DSSound> sound =
      CountedRef<DSSound>::Adopt(device->CreateWaveBuffer(path.c_str(), DSBCAPS_CTRLVOLUME, 0, 1.0f));
  if (!sound) return;
  sound->SetKind(DSSound::kKindSound);
  sound->SetVolumePercent(volume);
  if (named) sound->SetName(sound_name.c_str());
  sound->SetVolume(SoundVolume(volume));
  if (loop == 1) {
    sound->Play(true);
    State().map.push_back({sound, sound_name, file, 1, volume});
  } else if (named) {
    sound->Play(false);
    State().namedOnce.push_back({sound, sound_name, file, 0, volume});
  } else {
    sound->PlayAndDelete();
    sound.release();  // the device lets go of it once it has played
  }
}

void CmdStopsound(const char* name) {
  if (!DirectSound::Get()) return;
  if (!name || !*name) {
    ReleaseScenarioSounds();
    return;
  }
  StopNamed(name);
}

void CmdFadesound(const char* name, int volume, double seconds) {
  if (!DirectSound::Get() || !name) return;
  DropFinishedOnce();
  ScenarioSoundEntry* entry = FindEntry(name);
  if (!entry || !entry->sound) return;
  entry->percent = volume;
  entry->sound->SetVolumePercent(volume);
  const double ms = std::max(0.0, seconds * 1000.0);
  entry->sound->Fade(SoundVolume(volume), static_cast<DWORD>(std::lround(ms)));
}

void ReleaseScenarioSounds() {
  for (ScenarioSoundEntry& e : State().map)
    if (e.sound) e.sound->Stop();
  State().map.clear();
}

void PauseLoopSounds(bool disguise_active) {
  for (ScenarioSoundEntry& e : State().map) {
    if (!e.sound) continue;
    if (disguise_active)
      e.sound->Stop();
    else
      e.sound->Play(true);
  }
}

void SetMusicRestoreMark() { State().restoreMark = true; }
bool MusicRestoreMark() { return State().restoreMark; }
const ReplayMusicState& ReplayMusic() { return State().replay; }
void ClearReplayMusic() { State().replay = ReplayMusicState{}; }
const std::vector<ScenarioSoundEntry>& ScenarioSoundMap() { return State().map; }

void ResetScenarioSounds() {
  ReleaseScenarioSounds();
  for (ScenarioSoundEntry& e : State().namedOnce)
    if (e.sound) e.sound->Stop();
  State() = sound_state_t{};
}
