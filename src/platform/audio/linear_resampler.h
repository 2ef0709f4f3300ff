// Converts interleaved 16-bit audio from one sample rate to another by linear interpolation. It keeps
// its state between blocks, so a stream can be converted piece by piece without clicks at the joins.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sorvane::audio {

class linear_resampler_t {
 public:
  linear_resampler_t(std::uint32_t from_rate, std::uint32_t to_rate, std::uint32_t channels);

  // Appends the converted frames of `in` (`frames` frames) to `out`.
  void process(const std::int16_t* in, std::size_t frames, std::vector<std::int16_t>& out);
  // Forgets the last frame of the previous block (after a jump in the stream).
  void reset();

  bool passthrough() const { return step_ == kOne; }

 private:
  static constexpr std::uint64_t kOne = std::uint64_t{1} << 32;

  std::uint32_t channels_;
  std::uint64_t step_;  // input frames per output frame, 32.32 fixed point
  std::uint64_t pos_ = 0;
  bool has_prev_ = false;
  std::vector<std::int16_t> prev_;
};

// Converts a whole buffer at once.
std::vector<std::int16_t> resample(const std::vector<std::int16_t>& in, std::uint32_t from_rate, std::uint32_t to_rate,
                                   std::uint32_t channels);

}  // namespace sorvane::audio
