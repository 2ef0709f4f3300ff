// Decoders of the two sound file kinds the game ships, read from memory: RIFF WAVE (PCM 8/16/24/32
// bit and 32-bit float) and Ogg Vorbis. Sounds are decoded whole when they are loaded; music is
// decoded piece by piece by the music stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/pcm_buffer.h"

namespace sorvane::sound {

using file_bytes_t = std::shared_ptr<const std::vector<std::uint8_t>>;

class decoder_t {
 public:
  virtual ~decoder_t() = default;
  virtual std::uint32_t rate() const = 0;
  virtual std::uint32_t channels() const = 0;
  // The frames the file says it holds (0 when it does not say).
  virtual std::uint64_t stated_frames() = 0;
  // Reads up to `frames` interleaved 16-bit frames; 0 at the end of the data or after an error.
  virtual std::size_t read(std::int16_t* out, std::size_t frames) = 0;
  // Back to the first frame; false when the stream cannot go back.
  virtual bool rewind() = 0;
  // True once the data turned out to be broken.
  virtual bool failed() const = 0;
};

// What a sound file may be: sample rates, channels, and the size of a sound decoded whole (at the
// output rate; about six minutes of stereo at 44100 Hz). Longer music is streamed, not decoded whole.
inline constexpr std::uint32_t kMinSoundRate = 8000;
inline constexpr std::uint32_t kMaxSoundRate = 192000;
inline constexpr std::uint32_t kMaxSoundChannels = 8;
inline constexpr std::uint64_t kMaxDecodedSoundBytes = std::uint64_t{64} << 20;

// A decoder for the file held in `bytes` (WAVE or Ogg Vorbis, told apart by their headers); null
// when the data are neither, cannot be opened, or have a rate or channel count outside the limits
// above. The reason is logged with `name`.
std::unique_ptr<decoder_t> open_decoder(file_bytes_t bytes, const std::string& name);

// The whole file decoded to one or two channels at `rate`, every sample multiplied by `gain` (with
// saturation). Null, logged, when the file is broken, holds no sound, or would decode to more than
// kMaxDecodedSoundBytes.
std::shared_ptr<audio::pcm_buffer_t> decode_sound(file_bytes_t bytes, const std::string& name, float gain,
                                                  std::uint32_t rate);

// Keeps the first two channels of interleaved frames (a mono or stereo source is copied unchanged).
void keep_two_channels(const std::int16_t* in, std::size_t frames, std::uint32_t channels,
                       std::vector<std::int16_t>& out);

}  // namespace sorvane::sound
