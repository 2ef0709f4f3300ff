// The part the WAVE and Ogg Vorbis targets share: a decoder opened on the input is read through
// (at most a few seconds of frames), rewound and read again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "device/sound/sound_decoder.h"

inline void DrainDecoder(sorvane::sound::decoder_t* decoder) {
  if (!decoder) return;
  std::vector<std::int16_t> frames(4096 * 8);
  const std::size_t channels = decoder->channels();
  if (channels == 0 || channels > 8) return;
  for (int pass = 0; pass < 2; ++pass) {
    std::size_t total = 0;
    while (total < 48000 * 4) {
      const std::size_t got = decoder->read(frames.data(), frames.size() / channels);
      if (got == 0) break;
      total += got;
    }
    if (!decoder->rewind()) break;
  }
}

inline sorvane::sound::file_bytes_t FileBytes(const std::uint8_t* data, std::size_t size) {
  return std::make_shared<const std::vector<std::uint8_t>>(data, data + size);
}
