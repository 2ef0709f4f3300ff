/*
 * Reads WAVE samples straight out of the file bytes in memory. Opening walks the chunks, notes the
 * format and where the samples lie, and refuses layouts the decoder could not step through evenly.
 * The decoder converts samples to 16 bits as they are read; its only changing state is a frame
 * index, so rewinding just sets that to 0.
 */
#include "device/sound/wave_decoder.h"

#include <algorithm>
#include <cstring>

#include "core/log.h"

namespace sorvane::sound {
namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

std::uint16_t read16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t read32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

class wave_decoder_t final : public decoder_t {
 public:
  // Relies on the checks in open_wave_decoder: `channels` and `bits / 8` must not be 0, since
  // their product divides the data size. A partial last frame is dropped: 10 bytes of 4-byte
  // frames hold 2.
  wave_decoder_t(file_bytes_t bytes, std::size_t data_offset, std::size_t data_size, std::uint16_t format,
                 std::uint32_t channels, std::uint32_t rate, std::uint32_t bits)
      : bytes_(std::move(bytes)),
        data_(data_offset),
        frame_bytes_(channels * (bits / 8)),
        frames_(data_size / frame_bytes_),
        format_(format),
        channels_(channels),
        rate_(rate),
        bits_(bits) {}

  std::uint32_t rate() const override { return rate_; }
  std::uint32_t channels() const override { return channels_; }
  std::uint64_t stated_frames() override { return frames_; }
  bool failed() const override { return false; }
  bool rewind() override {
    next_ = 0;
    return true;
  }

  std::size_t read(std::int16_t* out, std::size_t frames) override {
    const std::size_t n = std::min(frames, frames_ - next_);
    const std::uint8_t* p = bytes_->data() + data_ + next_ * frame_bytes_;
    const std::size_t count = n * channels_;
    const std::size_t width = bits_ / 8;
    for (std::size_t i = 0; i < count; ++i, p += width) out[i] = sample(p);
    next_ += n;
    return n;
  }

 private:
  std::int16_t sample(const std::uint8_t* p) const {
    if (format_ == kFormatFloat) {
      float f;
      // Assembled byte by byte and then copied, which avoids an unaligned read. 0.5 becomes 16384;
      // 1.0 gives 32768, one above the 16-bit range, hence the clamp.
      const std::uint32_t u = read32(p);
      std::memcpy(&f, &u, sizeof f);
      return audio::clamp_sample(f * 32768.0f);
    }
    switch (bits_) {
      case 8:
        // 8-bit samples are unsigned with silence at 128: 0 becomes -32768 and 255 becomes 32512.
        return static_cast<std::int16_t>((static_cast<int>(p[0]) - 128) * 256);
      case 16:
        return static_cast<std::int16_t>(read16(p));
      case 24:
        // Wider samples keep their top two bytes; the lower ones are cut off without rounding.
        return static_cast<std::int16_t>(read16(p + 1));
      default:
        return static_cast<std::int16_t>(read16(p + 2));
    }
  }

  file_bytes_t bytes_;
  std::size_t data_;
  // Declared before frames_, whose initializer divides by it; members are initialized in
  // declaration order.
  std::size_t frame_bytes_;
  std::size_t frames_;
  std::uint16_t format_;
  std::uint32_t channels_;
  std::uint32_t rate_;
  std::uint32_t bits_;
  std::size_t next_ = 0;
};

std::unique_ptr<decoder_t> refuse(const std::string& name, const char* why) {
  DebugPrintf("Sound file %s: %s", name.c_str(), why);
  return nullptr;
}

}  // namespace

std::unique_ptr<decoder_t> open_wave_decoder(file_bytes_t bytes, const std::string& name) {
  if (!bytes) return refuse(name, "no data");
  const std::uint8_t* b = bytes->data();
  const std::size_t size = bytes->size();
  if (size < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0)
    return refuse(name, "not a RIFF WAVE file");

  bool have_fmt = false;
  std::uint16_t format = 0, block_align = 0;
  std::uint32_t channels = 0, rate = 0, bits = 0;
  std::size_t data_offset = 0, data_size = 0;
  bool have_data = false;
  std::size_t at = 12;
  while (at + 8 <= size) {
    const std::uint8_t* chunk = b + at;
    const std::size_t length = read32(chunk + 4);
    const std::size_t body = at + 8;
    // The stated length may run past the end of the file, so the format fields are checked against
    // the bytes really there.
    const std::size_t present = std::min(length, size - body);
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (present < 16) return refuse(name, "format chunk too short");
      format = read16(b + body);
      channels = read16(b + body + 2);
      rate = read32(b + body + 4);
      block_align = read16(b + body + 12);
      bits = read16(b + body + 14);
      if (format == kFormatExtensible) {
        // The extensible kind names its real format in the first two bytes of the sub-format GUID,
        // at offset 24.
        if (present < 26) return refuse(name, "format chunk too short");
        format = read16(b + body + 24);
      }
      have_fmt = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      data_offset = body;
      data_size = present;  // a truncated file keeps the frames that are there
      have_data = true;
    }
    if (length > size - body) break;
    // Chunks are padded to an even length: a body of 5 bytes at 20 puts the next chunk at 26.
    at = body + length + (length & 1);
  }
  if (!have_fmt) return refuse(name, "no format chunk");
  if (!have_data) return refuse(name, "no data chunk");
  const bool pcm_ok = format == kFormatPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
  const bool float_ok = format == kFormatFloat && bits == 32;
  if (!pcm_ok && !float_ok) return refuse(name, "unsupported sample format");
  if (channels == 0 || rate == 0) return refuse(name, "no channels or no sample rate");
  // read steps by channels times sample bytes, so stereo 24-bit must state 6; samples padded to 4
  // bytes each would state 8 and are refused.
  if (block_align != channels * (bits / 8)) return refuse(name, "bad block alignment");
  return std::make_unique<wave_decoder_t>(std::move(bytes), data_offset, data_size, format, channels, rate, bits);
}

}  // namespace sorvane::sound
