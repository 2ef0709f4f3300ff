// Ogg Vorbis decoding of a file held in memory (libvorbisfile).
#pragma once

#include "device/sound/sound_decoder.h"

namespace sorvane::sound {

// Null, logged with `name`, when the data are not a readable Ogg Vorbis stream.
std::unique_ptr<decoder_t> open_ogg_decoder(file_bytes_t bytes, const std::string& name);

}  // namespace sorvane::sound
