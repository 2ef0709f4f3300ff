/*
 * Tells a cue's name to the listener, when one is set, then plays it at volume 1.0.
 */
#include "camp/camp_sounds.h"

#include "device/sound/sound_cache.h"

namespace sorvane::camp {

void play_cue(const char* cue) {
  if (cue_listener()) cue_listener()(cue);
  sound::play(cue, 1.0f);
}

std::function<void(std::string_view)>& cue_listener() {
  static std::function<void(std::string_view)> listener;
  return listener;
}

}  // namespace sorvane::camp
