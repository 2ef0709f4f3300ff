#include "effect/effect_sound.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <new>

#include "app/files/path_table.h"
#include "device/sound/direct_sound.h"
#include "device/sound/sound_levels.h"
#include "effect/effect_registry.h"

namespace {

constexpr double kCueBlock = 0.05;        // seconds a started cue blocks itself
constexpr DWORD kEffectSoundFlags = 192;  // volume and pan control

// Cue name (compared as bytes) to the seconds its block still runs.
std::map<std::string, double>& recent_cues() {
  static std::map<std::string, double> cues;
  return cues;
}

// (a × b) / 100 × the sound-effect level / 100, each division truncating, within 0..10000.
int cue_level(int a, int b) {
  const std::int64_t product = static_cast<std::int64_t>(a) * b / 100;
  return static_cast<int>(std::clamp<std::int64_t>(product * SeVolumeLevel / 100, 0, 10000));
}

int play_cue(const std::string& cue, int level) {
  const std::string path = MakeFilePath(9, "%s", cue.c_str());
  return PlaySoundFile(path.c_str(), level - 10000, kEffectSoundFlags, 1.0f);
}

}  // namespace

bool IsSoundCueFree(const char* cue) {
  auto [it, inserted] = recent_cues().emplace(cue ? cue : "", kCueBlock);
  return inserted;
}

void AgeSoundCueMap(double dt) {
  auto& cues = recent_cues();
  for (auto it = cues.begin(); it != cues.end();) {
    it->second -= dt;
    it = it->second <= 0.0 ? cues.erase(it) : std::next(it);
  }
}

void clear_sound_cue_map() { recent_cues().clear(); }

int PlayEffectSound(const char* cue, int volume, double delay) {
  if (!cue) return 1;
  if (delay > 0.0) {
    // The registry owns it from here and deletes it once it has fired.
    auto* effect = new (std::nothrow) CSoundEffect(cue, volume, delay);
    if (effect && !(effect->flags & CEffect::kRegistered)) {
      // No registry to wait in (the runtime is not started): the cue is dropped, not leaked.
      delete effect;
      return 0;
    }
    return effect ? 1 : 0;
  }
  if (!IsSoundCueFree(cue)) return 1;
  const int effect_volume = sorvane::effect::registry().sound_volume;
  if (SeVolumeLevel == 0 || effect_volume == 0) return 1;
  return play_cue(cue, cue_level(effect_volume, volume));
}

CSoundEffect::CSoundEffect(const char* name, int percent, double delay)
    : CEffect(16, -delay, 0), cue(name), volume(percent) {
  Register(1);
}

bool CSoundEffect::Update(double) {
  if (!IsSoundCueFree(cue.c_str())) return false;
  if (SeVolumeLevel == 0) return false;
  play_cue(cue, cue_level(volume, sound_volume));
  return false;
}
