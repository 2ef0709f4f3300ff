// Reads a movie file with FFmpeg's libraries: the best video stream decoded into RGBA pictures (no
// larger than a bound, when one is set) and the best audio stream resampled to stereo 16-bit samples
// at the mixer's rate, wherever its channels, sample format or rate change. One decoder is used by
// one thread at a time (the player's worker).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sorvane::movie {

// One decoded picture: RGBA8 rows of width × 4 bytes, shown at `pts` seconds from the start. Its size
// is the movie's own, or less under the decoder's bound.
struct video_frame_t {
  double pts = 0.0;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

class decoder_t {
 public:
  using video_sink_t = std::function<void(video_frame_t&&)>;
  // Interleaved stereo frames at the rate the decoder was opened with.
  using audio_sink_t = std::function<void(const std::int16_t* stereo, std::size_t frames)>;

  // Opens the file and its decoders; null with *error set when the file cannot be read or holds
  // no stream that can be decoded.
  static std::unique_ptr<decoder_t> open(const std::string& path, std::uint32_t audio_rate, std::string* error);
  ~decoder_t();
  decoder_t(const decoder_t&) = delete;
  decoder_t& operator=(const decoder_t&) = delete;

  bool has_video() const;
  bool has_audio() const;
  // The movie's own picture size.
  int width() const;
  int height() const;
  // Pictures larger than max_width × max_height (each at least 1) are scaled down to fit inside it,
  // keeping their shape; smaller ones keep their size. No bound until one is set.
  void set_picture_bound(int max_width, int max_height);
  // Seconds; 0 when the file does not say.
  double duration() const;

  // Reads one packet and hands what it decodes to the sinks; at the end of the file the decoders
  // are drained. False once everything has been handed out (or the file broke off, or the decoder ran
  // out of memory: logged).
  bool step(const video_sink_t& video, const audio_sink_t& audio);

 private:
  struct impl_t;
  explicit decoder_t(std::unique_ptr<impl_t> impl);
  std::unique_ptr<impl_t> impl_;
};

}  // namespace sorvane::movie
