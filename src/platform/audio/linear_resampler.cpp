/*
 * Steps a 32.32 fixed-point position through the input and blends the two frames around it. Each
 * output frame needs both neighbours, so a block's last frame is kept in prev_ and becomes frame 0
 * of the next block. Blocks of one stream must therefore reach process() in order.
 */
#include "platform/audio/linear_resampler.h"

namespace sorvane::audio {

linear_resampler_t::linear_resampler_t(std::uint32_t from_rate, std::uint32_t to_rate, std::uint32_t channels)
    : channels_(channels ? channels : 1),
      step_(to_rate ? (static_cast<std::uint64_t>(from_rate) << 32) / to_rate : kOne),
      prev_(channels_, 0) {
  // A from_rate of 0 gives step 0, which would leave pos_ still and the loop in process() endless.
  if (step_ == 0) step_ = 1;
}

void linear_resampler_t::reset() {
  pos_ = 0;
  has_prev_ = false;
}

void linear_resampler_t::process(const std::int16_t* in, std::size_t frames, std::vector<std::int16_t>& out) {
  if (frames == 0) return;
  if (passthrough()) {
    out.insert(out.end(), in, in + frames * channels_);
    return;
  }
  // The frames seen by this block: the last frame of the previous block (when there was one),
  // then the new ones. pos_ counts from the first of them.
  const std::size_t offset = has_prev_ ? 1 : 0;
  const std::size_t count = frames + offset;
  auto sample = [&](std::size_t frame, std::uint32_t c) -> float {
    if (frame < offset) return prev_[c];
    return in[(frame - offset) * channels_ + c];
  };
  while (true) {
    const std::size_t i = static_cast<std::size_t>(pos_ >> 32);
    if (i + 1 >= count) break;
    const float f = static_cast<float>(pos_ & 0xFFFFFFFFu) * (1.0f / 4294967296.0f);
    for (std::uint32_t c = 0; c < channels_; ++c) {
      const float a = sample(i, c);
      const float b = sample(i + 1, c);
      out.push_back(static_cast<std::int16_t>(a + (b - a) * f));
    }
    pos_ += step_;
  }
  // Makes the last frame the new origin. At step 2.0 with count 4, frames 0 and 2 are output, pos_
  // stops at 4 and becomes 1, the next block's first new frame.
  pos_ -= static_cast<std::uint64_t>(count - 1) << 32;
  for (std::uint32_t c = 0; c < channels_; ++c) prev_[c] = in[(frames - 1) * channels_ + c];
  has_prev_ = true;
}

std::vector<std::int16_t> resample(const std::vector<std::int16_t>& in, std::uint32_t from_rate, std::uint32_t to_rate,
                                   std::uint32_t channels) {
  if (from_rate == to_rate || channels == 0) return in;
  linear_resampler_t r(from_rate, to_rate, channels);
  std::vector<std::int16_t> out;
  out.reserve(static_cast<std::size_t>(static_cast<double>(in.size()) * to_rate / from_rate) + channels);
  // The last frame serves only as a right neighbour here: four mono frames at double rate give
  // six.
  r.process(in.data(), in.size() / channels, out);
  return out;
}

}  // namespace sorvane::audio
