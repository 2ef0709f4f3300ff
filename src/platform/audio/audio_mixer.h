// The program's own mixer of sound buffers. Each voice plays a decoded buffer (once or looping) or
// reads a stream queue, scaled by its gain; `mix` adds every playing voice into stereo 16-bit output
// with saturation. The output device pulls `mix` from its own thread; tests call it directly and read
// the samples. Voices that run to their end by themselves are reported by `take_finished`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/pcm_buffer.h"
#include "platform/audio/stream_buffer.h"

namespace sorvane::audio {

class mixer_t {
 public:
  using voice_id = std::uint32_t;
  static constexpr voice_id kNoVoice = 0;

  explicit mixer_t(std::uint32_t rate = 44100);

  std::uint32_t rate() const { return rate_; }

  // A stopped voice at position 0 with gain 1 that plays the buffer.
  voice_id add_voice(std::shared_ptr<const pcm_buffer_t> pcm);
  // A stopped voice that plays what is written into the queue; it never ends by itself.
  voice_id add_stream(std::shared_ptr<stream_buffer_t> stream);
  void remove_voice(voice_id id);

  // Starts (or keeps) playing from the current position.
  void play(voice_id id, bool loop);
  void stop(voice_id id);
  void set_position(voice_id id, std::size_t frame);
  void set_gain(voice_id id, float gain);

  bool is_playing(voice_id id) const;
  bool is_looping(voice_id id) const;
  std::size_t position(voice_id id) const;
  float gain(voice_id id) const;
  // Frames a stream voice has taken from its queue since it was made.
  std::uint64_t consumed(voice_id id) const;

  // Mixes `frames` stereo frames into `out` (overwriting it).
  void mix(std::int16_t* out, std::size_t frames);
  // Stereo frames produced by `mix` so far.
  std::uint64_t mixed_frames() const;
  // Voices that reached their end since the last call (they are stopped and back at 0).
  std::vector<voice_id> take_finished();

 private:
  struct voice_t {
    std::shared_ptr<const pcm_buffer_t> pcm;
    std::shared_ptr<stream_buffer_t> stream;
    std::size_t pos = 0;
    std::uint64_t consumed = 0;
    float gain = 1.0f;
    bool playing = false;
    bool loop = false;
  };

  void mix_buffer(voice_t& v, std::size_t frames, voice_id id);
  void mix_stream(voice_t& v, std::size_t frames);
  const voice_t* find(voice_id id) const;
  voice_t* find(voice_id id);

  const std::uint32_t rate_;
  mutable std::mutex lock_;
  std::map<voice_id, voice_t> voices_;
  voice_id next_id_ = 1;
  std::uint64_t mixed_ = 0;
  std::vector<voice_id> finished_;
  std::vector<float> acc_;
  std::vector<std::int16_t> scratch_;
};

}  // namespace sorvane::audio
