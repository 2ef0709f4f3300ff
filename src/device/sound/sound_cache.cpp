/*
 * Turns a cue name into a playing sound. A play checks the level and the device, gets the decoded
 * samples from a mutex-guarded map that is filled on first use, and starts a fresh device sound on
 * them. The global level is read when a sound starts and again in update_volume, so a change in
 * between does not reach a playing sound by itself.
 */
#include "device/sound/sound_cache.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "core/log.h"
#include "device/sound/attenuation.h"
#include "device/sound/direct_sound.h"
#include "device/sound/sound_file_source.h"
#include "device/sound/sound_levels.h"

namespace sorvane::sound {
namespace {

struct cache_t {
  std::mutex lock;
  // Keyed by the full name, leading '*' included, so a voice and a sound of the same name stay
  // apart.
  std::map<std::string, std::shared_ptr<const audio::pcm_buffer_t>> cues;
};

cache_t& cache() {
  static cache_t c;
  return c;
}

// `name` must not be empty. The lock stays held through loading and decoding, so two threads
// asking for the same new cue decode it once. Failures are not stored, so the next play tries the
// file again.
std::shared_ptr<const audio::pcm_buffer_t> load_cue(DirectSound& ds, const std::string& name) {
  std::lock_guard<std::mutex> hold(cache().lock);
  auto it = cache().cues.find(name);
  if (it != cache().cues.end()) return it->second;
  const bool voice = name[0] == '*';
  const std::string cue = voice ? name.substr(1) : name;
  const std::string path = MakeCuePath(voice, cue);
  file_bytes_t bytes = LoadSoundFile(path);
  if (!bytes) {
    DebugPrintf("sound: cannot play \"%s\" (%s)", name.c_str(), path.c_str());
    return nullptr;
  }
  std::shared_ptr<const audio::pcm_buffer_t> pcm = decode_sound(std::move(bytes), path, 1.0f, ds.Rate());
  if (!pcm) {
    DebugPrintf("sound: cannot play \"%s\" (%s)", name.c_str(), path.c_str());
    return nullptr;
  }
  cache().cues.emplace(name, pcm);
  return pcm;
}

int level_for(bool voice) { return voice ? voice_volume_level : se_volume_level; }

}  // namespace

long cue_volume(int level, float scale) {
  // The negated test also turns a NaN scale into silence. A level of 8000 gives -2000 before
  // scaling; levels above 10000 count as 10000.
  if (level <= 0 || !(scale > 0.0f)) return DSBVOLUME_MIN;
  return ScaleAttenuation(static_cast<LONG>(std::min(level, 10000)) - 10000, scale);
}

buffer_t::buffer_t(DSSound* sound, bool voice) : sound_(CountedRef<DSSound>::Share(sound)), voice_(voice) {}

void buffer_t::update_volume(float scale) {
  sound_->SetVolume(static_cast<LONG>(cue_volume(level_for(voice_), scale)));
}

std::shared_ptr<buffer_t> play(const std::string& name, float scale, float /*second*/, int /*flag*/) {
  if (name.empty() || name == "*" || !(scale > 0.0f)) return nullptr;
  const bool voice = name[0] == '*';
  const int level = level_for(voice);
  if (level <= 0) return nullptr;
  DirectSound* ds = DirectSound::Get();
  if (!ds) return nullptr;
  auto pcm = load_cue(*ds, name);
  if (!pcm) return nullptr;
  DSSound* sound = ds->CreateSound(std::move(pcm));
  if (!sound) return nullptr;
  sound->SetKind(voice ? DSSound::kKindVoice : DSSound::kKindSound);
  sound->SetName(name.c_str());
  sound->SetVolume(static_cast<LONG>(cue_volume(level, scale)));
  // The handle takes its own reference before PlayAndDelete gives the creation one away, so it
  // stays usable after the sound ends.
  auto handle = std::make_shared<buffer_t>(sound, voice);
  // The device holds the creation reference until the last sample has played.
  sound->PlayAndDelete();
  return handle;
}

std::shared_ptr<buffer_t> play_one_of(std::vector<std::string>& names, float scale, int flag,
                                      const std::function<std::size_t(std::size_t)>& choose) {
  std::vector<std::string> candidates;
  candidates.swap(names);
  if (candidates.empty() || voice_volume_level <= 0) return nullptr;
  std::size_t pick = 0;
  // The remainder keeps the answer in range: 7 among 3 names picks index 1.
  if (candidates.size() > 1 && choose) pick = choose(candidates.size()) % candidates.size();
  std::string cue = candidates[pick];
  if (cue.empty()) return nullptr;
  if (cue[0] != '*') cue.insert(cue.begin(), '*');
  return play(cue, scale, 0.0f, flag);
}

void clear_cache() {
  std::lock_guard<std::mutex> hold(cache().lock);
  cache().cues.clear();
}

std::size_t cache_size() {
  std::lock_guard<std::mutex> hold(cache().lock);
  return cache().cues.size();
}

}  // namespace sorvane::sound
