// Sound-effect and voice levels: 0..10000, hundredths of a decibel above silence (0 = off). A sound
// played at level L plays at L − 10000 hundredths of a decibel. The levels come from the player's
// volume settings (master, sound, voice, each 0..100, with mutes), which the shell hands over here.
#pragma once

struct VolumeSettings {
  int master = 100;
  int sound = 100;
  int voice = 100;
  bool master_mute = false;
  bool sound_mute = false;
  bool voice_mute = false;
};

void SetVolumeSettings(const VolumeSettings& settings);
VolumeSettings GetVolumeSettings();

// Level of a gain: clamp(10000 + 2000·log10(gain), 0, 10000); 0 for a gain of 0 or less.
int GainToVolumeLevel(double gain);

// The sound-effect level for `percent` of the configured volume (master × sound × percent / 1e6 as
// gain); 0 while the master or the sound mute is on.
int CalcSeVolumeLevel(double percent);
// The same for voices (master × voice).
int CalcVoiceVolumeLevel(double percent);

// The current levels every sound and voice start reads; set from the functions above at 100 % by
// `InitVolumeLevels`, changed by the settings screens, saved and restored by effect code.
extern int se_volume_level;
extern int voice_volume_level;
extern int& SeVolumeLevel;

void InitVolumeLevels();
