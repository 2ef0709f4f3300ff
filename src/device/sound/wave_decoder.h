// RIFF WAVE reader over a file held in memory.
#pragma once

#include "device/sound/sound_decoder.h"

namespace sorvane::sound {

// Null, logged with `name`, when the data are not a WAVE file this reader understands.
std::unique_ptr<decoder_t> open_wave_decoder(file_bytes_t bytes, const std::string& name);

}  // namespace sorvane::sound
