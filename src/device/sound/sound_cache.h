// The program's cache of sound cues: a cue is decoded once, kept by name, and every play makes a new
// sound on the shared samples that lets itself go when it has played. A name beginning with "*" is a
// voice from the voice folder, played at the voice level; other names are sounds at the sound-effect
// level.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "device/sound/ds_sound.h"
#include "platform/counted_ref.h"

namespace sorvane::sound {

// A playing cue. Dropping the handle does not stop the sound.
class buffer_t {
 public:
  // Holds a reference of its own on `sound`.
  buffer_t(DSSound* sound, bool voice);
  buffer_t(const buffer_t&) = delete;
  buffer_t& operator=(const buffer_t&) = delete;

  // Recomputes the volume from the current level and `scale` (a gain factor).
  void update_volume(float scale);
  DSSound* sound() const { return sound_.get(); }
  bool is_voice() const { return voice_; }

 private:
  CountedRef<DSSound> sound_;
  bool voice_;
};

// Plays the cue `name` once at `scale` of its level. Empty when the scale is 0 or less, the level is
// 0, the name is empty, there is no sound device, or the file is missing or broken (logged).
// `second` and `flag` are carried for the callers' sake and change nothing here.
std::shared_ptr<buffer_t> play(const std::string& name, float scale, float second = 0.0f, int flag = 0);

// Plays one of the voice cues in `names` (the only one, or the one `choose(n)` picks among n) while
// the voice level is above 0; empties the list in every case.
std::shared_ptr<buffer_t> play_one_of(std::vector<std::string>& names, float scale, int flag,
                                      const std::function<std::size_t(std::size_t)>& choose);

// Forgets every decoded cue (game-data reset). Playing sounds keep their samples.
void clear_cache();
std::size_t cache_size();

// Attenuation in hundredths of a decibel of a cue at `scale` of `level` (0..10000).
long cue_volume(int level, float scale);

}  // namespace sorvane::sound
