/*
 * Decodes Ogg Vorbis held in memory to 16-bit samples through libvorbisfile. open_ogg_decoder
 * builds the decoder and hands it out only after open has succeeded, so the other methods can
 * count on an open stream with a known rate and channel count. The library pulls its data through
 * the source callbacks, which see the bytes only up to the end found by ogg_data_end. A decoding
 * error sets failed_, after which read gives nothing and rewind refuses.
 */
#include "device/sound/ogg_decoder.h"

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/log.h"

namespace sorvane::sound {
namespace {

// The read position in the file held in memory, as libvorbisfile's data source, which ends where
// the Ogg data end.
struct memory_source_t {
  file_bytes_t bytes;
  std::size_t size = 0;
  std::size_t pos = 0;
};

std::size_t source_read(void* dst, std::size_t size, std::size_t count, void* user) {
  auto* src = static_cast<memory_source_t*>(user);
  if (size == 0) return 0;
  const std::size_t left = src->size - src->pos;
  // Only whole items are copied, as with fread: 10 bytes left and items of 4 give 2 items and move
  // the position by 8.
  const std::size_t n = std::min(count, left / size);
  if (n == 0) return 0;  // also an empty file, whose data pointer may be null
  std::memcpy(dst, src->bytes->data() + src->pos, n * size);
  src->pos += n * size;
  return n;
}

int source_seek(void* user, ogg_int64_t offset, int whence) {
  auto* src = static_cast<memory_source_t*>(user);
  const auto size = static_cast<ogg_int64_t>(src->size);
  ogg_int64_t to = offset;
  if (whence == SEEK_CUR)
    to += static_cast<ogg_int64_t>(src->pos);
  else if (whence == SEEK_END)
    to += size;
  // The end itself is a valid position, since the library seeks there to learn the length. A
  // refused seek leaves pos unchanged.
  if (to < 0 || to > size) return -1;
  src->pos = static_cast<std::size_t>(to);
  return 0;
}

long source_tell(void* user) { return static_cast<long>(static_cast<memory_source_t*>(user)->pos); }

class ogg_decoder_t final : public decoder_t {
 public:
  ogg_decoder_t(file_bytes_t bytes, std::string name) : name_(std::move(name)) {
    // Measured before the move, which empties `bytes`. The pointer must not be null;
    // open_ogg_decoder checks that.
    source_.size = ogg_data_end(*bytes);
    source_.bytes = std::move(bytes);
  }
  ~ogg_decoder_t() override {
    if (open_) ov_clear(&file_);
  }

  bool open() {
    // There is no close callback because source_ owns the memory. The library keeps the address of
    // source_, so the decoder must stay where it was made.
    const ov_callbacks callbacks{source_read, source_seek, nullptr, source_tell};
    const int rc = ov_open_callbacks(&source_, &file_, nullptr, 0, callbacks);
    if (rc != 0) {
      DebugPrintf("Sound file %s: not a readable Ogg Vorbis stream (%d)", name_.c_str(), rc);
      return false;
    }
    // Set before the checks below, so the destructor also clears a stream that opened but is then
    // turned down.
    open_ = true;
    const vorbis_info* info = ov_info(&file_, -1);
    if (!info || info->channels <= 0 || info->rate <= 0) {
      DebugPrintf("Sound file %s: Ogg Vorbis stream without channels or rate", name_.c_str());
      return false;
    }
    channels_ = static_cast<std::uint32_t>(info->channels);
    rate_ = static_cast<std::uint32_t>(info->rate);
    return true;
  }

  std::uint32_t rate() const override { return rate_; }
  std::uint32_t channels() const override { return channels_; }
  std::uint64_t stated_frames() override {
    const ogg_int64_t total = ov_pcm_total(&file_, -1);
    return total > 0 ? static_cast<std::uint64_t>(total) : 0;
  }
  bool failed() const override { return failed_; }
  bool rewind() override {
    if (failed_ || ov_pcm_seek(&file_, 0) != 0) return false;
    return true;
  }

  std::size_t read(std::int16_t* out, std::size_t frames) override {
    if (failed_) return 0;
    const std::size_t frame_bytes = channels_ * sizeof(std::int16_t);
    auto* dst = reinterpret_cast<char*>(out);
    std::size_t bytes = frames * frame_bytes;
    std::size_t done = 0;
    while (bytes - done >= frame_bytes) {
      int section = 0;
      // ov_read may return less than asked, hence the loop. The cap of 65536 bytes keeps the
      // request within a long.
      const long want = static_cast<long>(std::min<std::size_t>(bytes - done, 1 << 16));
      const long got = ov_read(&file_, dst + done, want, 0 /*little-endian*/, 2, 1, &section);
      if (got == OV_HOLE) continue;  // a gap in the stream: decoding goes on after it
      if (got < 0) {
        DebugPrintf("Sound file %s: Ogg Vorbis decoding error (%ld)", name_.c_str(), got);
        failed_ = true;
        break;
      }
      if (got == 0) break;
      const vorbis_info* info = ov_info(&file_, section);
      // The caller lays out samples by the count found at opening, so a section with another count
      // would put them in the wrong channels. What was just read is left out, as `done` has not
      // moved yet.
      if (info && static_cast<std::uint32_t>(info->channels) != channels_) {
        DebugPrintf("Sound file %s: Ogg Vorbis sections with different channel counts", name_.c_str());
        failed_ = true;
        break;
      }
      done += static_cast<std::size_t>(got);
    }
    // Frames decoded before an error are still returned. The next read then gives 0, and failed()
    // tells that apart from the end of the stream.
    return done / frame_bytes;
  }

 private:
  std::string name_;
  memory_source_t source_;
  OggVorbis_File file_{};
  bool open_ = false;
  bool failed_ = false;
  std::uint32_t channels_ = 0;
  std::uint32_t rate_ = 0;
};

}  // namespace

// Walks the pages by their stated sizes and returns the end of the last complete one, so that
// bytes after it are not taken for sound.
std::size_t ogg_data_end(std::span<const std::uint8_t> bytes) {
  constexpr std::size_t kPageHeader = 27;  // up to the segment count
  static constexpr std::uint8_t kCapture[4] = {'O', 'g', 'g', 'S'};
  std::size_t end = 0, at = 0;
  while (at + kPageHeader <= bytes.size()) {
    if (!std::equal(kCapture, kCapture + 4, bytes.begin() + static_cast<std::ptrdiff_t>(at))) {
      // Bytes between pages: the next page, if any, follows them.
      const auto next =
          std::search(bytes.begin() + static_cast<std::ptrdiff_t>(at) + 1, bytes.end(), kCapture, kCapture + 4);
      if (next == bytes.end()) break;
      // The search began one byte further on, so `at` grows each time and the walk ends.
      at = static_cast<std::size_t>(next - bytes.begin());
      continue;
    }
    const std::size_t segments = bytes[at + kPageHeader - 1];
    if (at + kPageHeader + segments > bytes.size()) break;
    std::size_t body = 0;
    // The body length is the sum of the segment table after the header. A table of 255 and 45
    // makes a page of 27 + 2 + 300 = 329 bytes.
    for (std::size_t i = 0; i < segments; ++i) body += bytes[at + kPageHeader + i];
    const std::size_t page_end = at + kPageHeader + segments + body;
    // A page cut off by the end of the data does not count, and `end` stays at the page before it.
    if (page_end > bytes.size()) break;
    end = at = page_end;
  }
  // With no complete page the full size is returned, and ov_open_callbacks is left to judge the
  // data.
  return end > 0 ? end : bytes.size();
}

std::unique_ptr<decoder_t> open_ogg_decoder(file_bytes_t bytes, const std::string& name) {
  if (!bytes) return nullptr;
  auto decoder = std::make_unique<ogg_decoder_t>(std::move(bytes), name);
  if (!decoder->open()) return nullptr;
  return decoder;
}

}  // namespace sorvane::sound
