// Effect sounds: effects play their cues through PlayEffectSound at a volume in percent, now or after
// a delay. A delayed cue waits in the registry as a CSoundEffect and fires once. The same cue starts
// at most once per 0.05 s of frame steps (the recent-cue map), so bursts do not stack one sound.
#pragma once

#include <string>

#include "effect/effect.h"

// Plays the cue now, or after `delay` seconds through a CSoundEffect; 1 when the cue was blocked,
// silenced or handed to a CSoundEffect, else the result of playing the file.
int PlayEffectSound(const char* cue, int volume, double delay);
// False when the cue started less than 0.05 s ago; otherwise remembers it and is true.
bool IsSoundCueFree(const char* cue);
// Ages every remembered cue by dt and forgets those whose block has run out.
void AgeSoundCueMap(double dt);
// Forgets every cue (ClearAllEffects).
void clear_sound_cue_map();

// A cue that plays once its delay has run, at its volume of the effect-sound volume it was made under.
class CSoundEffect final : public CEffect {
 public:
  CSoundEffect(const char* cue, int volume, double delay);
  bool Update(double dt) override;

  bool sound_effect_volume = true;  // the sound-effect volume and folder (always)
  std::string cue;
  int volume = 100;
};
