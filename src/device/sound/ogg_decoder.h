// Ogg Vorbis decoding of a file held in memory (libvorbisfile).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "device/sound/sound_decoder.h"

namespace sorvane::sound {

// Where the Ogg data of a file end: after its last whole page (pages found past bytes between them).
// Whatever follows (a file padded with zeros) is never read, so it costs nothing. A file with no
// whole page ends at its size.
std::size_t ogg_data_end(std::span<const std::uint8_t> bytes);

// Null, logged with `name`, when the data are not a readable Ogg Vorbis stream. Decoding stops at
// the end of the Ogg data.
std::unique_ptr<decoder_t> open_ogg_decoder(file_bytes_t bytes, const std::string& name);

}  // namespace sorvane::sound
