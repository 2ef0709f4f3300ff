/*
 * Turns the player's volume settings into the two global levels. Storing settings does not move
 * the levels; InitVolumeLevels, called afterwards, recomputes them.
 */
#include "device/sound/sound_levels.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

std::mutex g_lock;
VolumeSettings g_settings;

int level_of(int channel_volume, bool channel_mute, double percent) {
  const VolumeSettings s = GetVolumeSettings();
  if (s.master_mute || channel_mute) return 0;
  // Three values of up to 100 multiply to 1e6, a gain of 1. Master 50, channel 80 and 100 percent
  // give 0.4, which becomes level 9204.
  return GainToVolumeLevel(static_cast<double>(s.master) * channel_volume * percent / 1e6);
}

}  // namespace

int se_volume_level = 10000;
int voice_volume_level = 10000;
int& SeVolumeLevel = se_volume_level;

void SetVolumeSettings(const VolumeSettings& settings) {
  std::lock_guard<std::mutex> hold(g_lock);
  g_settings = settings;
}

VolumeSettings GetVolumeSettings() {
  std::lock_guard<std::mutex> hold(g_lock);
  return g_settings;
}

int GainToVolumeLevel(double gain) {
  // log10 has no finite value at 0, and the negated test also catches NaN.
  if (!(gain > 0.0)) return 0;
  const double level = 10000.0 + 2000.0 * std::log10(gain);
  return static_cast<int>(std::lround(std::clamp(level, 0.0, 10000.0)));
}

int CalcSeVolumeLevel(double percent) {
  const VolumeSettings s = GetVolumeSettings();
  return level_of(s.sound, s.sound_mute, percent);
}

int CalcVoiceVolumeLevel(double percent) {
  const VolumeSettings s = GetVolumeSettings();
  return level_of(s.voice, s.voice_mute, percent);
}

void InitVolumeLevels() {
  se_volume_level = CalcSeVolumeLevel(100.0);
  voice_volume_level = CalcVoiceVolumeLevel(100.0);
}
