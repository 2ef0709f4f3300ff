// Decoded sound data as the mixer plays it: signed 16-bit samples, interleaved, one or two channels,
// at the mixer's output rate (sounds are converted to that rate when they are loaded).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sorvane::audio {

struct pcm_buffer_t {
  std::uint32_t rate = 44100;
  std::uint32_t channels = 2;  // 1 or 2
  std::vector<std::int16_t> samples;

  std::size_t frames() const { return channels ? samples.size() / channels : 0; }
};

// Saturates a mixed or scaled sample to the 16-bit range; a NaN (from a broken float file) is
// silence.
inline std::int16_t clamp_sample(float v) {
  if (v != v) return 0;
  if (v >= 32767.0f) return 32767;
  if (v <= -32768.0f) return -32768;
  return static_cast<std::int16_t>(v);
}

}  // namespace sorvane::audio
