// Battle voice lines on the sound cache: a request names a character, a variant and a voice kind,
// whose btVoice record gives the file of the voice folder to play.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "device/sound/sound_cache.h"

namespace sorvane::sound {

struct voice_t {
  std::int32_t character = 0;
  std::uint8_t variant = 0;
  std::int32_t voice_kind = 0;
  friend bool operator==(const voice_t&, const voice_t&) = default;
};

// Plays the voice's btVoice file at `scale` of the voice level. Empty when the character or the
// kind is 0, the scale is 0 or less, the voice level is 0, or the record or its file is missing.
std::shared_ptr<buffer_t> play_voice(const voice_t& voice, float scale, int flag);

// Plays the only candidate, or one drawn among them, while the voice level is above 0; empties the
// list in every case. `played` receives the candidate chosen (when there was one).
std::shared_ptr<buffer_t> play_one_of(std::vector<voice_t>& voices, float scale, int flag, voice_t* played = nullptr);

}  // namespace sorvane::sound
