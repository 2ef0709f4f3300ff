// The scenario's music and named sounds: the music number kept in the script variable "MusicNo"
// with its restore mark, the music volume, one-shot and looping sounds under names, and what a
// replayed game remembers of them so that the end of the replay can restore it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "device/sound/ds_sound.h"
#include "platform/counted_ref.h"

// A looping scenario sound (the scenario sound map).
struct ScenarioSoundEntry {
  CountedRef<DSSound> sound;
  std::string name;
  std::string file;
  std::uint8_t loop = 1;
  std::int32_t percent = 100;
};

// The music as the last `_playmusic` / `_volume` of a replay set it.
struct ReplayMusicState {
  int number = 0;
  std::uint32_t argument = 0;
  int volume = 100;
};

void CmdPlaymusic(int number, std::uint32_t argument, int volume);
void CmdStopmusic();
// The milliseconds the music has played since the scenario asked for it (0 when none plays or it is
// paused): a `_playmusic` of the music already playing goes on with the music, and its position
// counts from that request, so that what follows the music (the staff roll) starts with it.
std::uint32_t ScenarioMusicPosition();
void CmdVolume(int volume, double seconds);
void CmdPlaysound(const char* file, const char* name, int volume, std::int32_t loop);
void CmdStopsound(const char* name);
void CmdFadesound(const char* name, int volume, double seconds);

// Stops and lets go of every sound of the map and empties it.
void ReleaseScenarioSounds();
// While a disguise screen stands (true) every sound of the map stops; otherwise each plays again
// from its start, looping. The window procedure calls it when a disguise starts and ends.
void PauseLoopSounds(bool disguise_active);

// Set by the loading of a saved game: the next `_playmusic` restarts its music even when that
// number already plays.
void SetMusicRestoreMark();
bool MusicRestoreMark();
const ReplayMusicState& ReplayMusic();
// A replay starts with no music recorded.
void ClearReplayMusic();
const std::vector<ScenarioSoundEntry>& ScenarioSoundMap();

// The music level, 0 to 10000: the master and music volume settings as a level (0 when either
// mute is on).
int MusicVolumeLevel();

// Back to no music state, no restore mark and no sounds (a new scenario, a test).
void ResetScenarioSounds();
