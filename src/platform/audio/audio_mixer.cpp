/*
 * Adds the playing voices together into one stereo block and keeps each voice's position, gain and
 * end. Control calls arrive on one thread while `mix` may run on another, so each public method
 * that touches the voices takes `lock_` itself. The private `find`, `mix_buffer` and `mix_stream`
 * expect it to be held already and must not lock again, as the mutex is not recursive. `mix` sums
 * into `acc_` as floats on the 16-bit scale, and ends of voices collect in `finished_` until
 * `take_finished` is called.
 */
#include "platform/audio/audio_mixer.h"

#include <algorithm>

namespace sorvane::audio {

// The rate is only recorded: mixing steps one buffer frame per output frame and does not resample.
mixer_t::mixer_t(std::uint32_t rate) : rate_(rate ? rate : 44100) {}

mixer_t::voice_id mixer_t::add_voice(std::shared_ptr<const pcm_buffer_t> pcm) {
  std::lock_guard<std::mutex> hold(lock_);
  const voice_id id = next_id_++;
  voices_[id].pcm = std::move(pcm);
  return id;
}

mixer_t::voice_id mixer_t::add_stream(std::shared_ptr<stream_buffer_t> stream) {
  std::lock_guard<std::mutex> hold(lock_);
  const voice_id id = next_id_++;
  voices_[id].stream = std::move(stream);
  return id;
}

void mixer_t::remove_voice(voice_id id) {
  std::lock_guard<std::mutex> hold(lock_);
  // An id already waiting in `finished_` stays there, so `take_finished` can still return it;
  // other calls with it then do nothing or give zero or false.
  voices_.erase(id);
}

const mixer_t::voice_t* mixer_t::find(voice_id id) const {
  auto it = voices_.find(id);
  return it == voices_.end() ? nullptr : &it->second;
}

mixer_t::voice_t* mixer_t::find(voice_id id) {
  auto it = voices_.find(id);
  return it == voices_.end() ? nullptr : &it->second;
}

void mixer_t::play(voice_id id, bool loop) {
  std::lock_guard<std::mutex> hold(lock_);
  if (voice_t* v = find(id)) {
    v->playing = true;
    v->loop = loop;
  }
}

void mixer_t::stop(voice_id id) {
  std::lock_guard<std::mutex> hold(lock_);
  // The position is kept, so `play` resumes here, and a voice stopped this way is not reported as
  // finished.
  if (voice_t* v = find(id)) v->playing = false;
}

void mixer_t::set_position(voice_id id, std::size_t frame) {
  std::lock_guard<std::mutex> hold(lock_);
  // A position at the very end is allowed: the next mix then wraps a looping voice and finishes
  // any other.
  if (voice_t* v = find(id); v && v->pcm) v->pos = std::min(frame, v->pcm->frames());
}

void mixer_t::set_gain(voice_id id, float gain) {
  std::lock_guard<std::mutex> hold(lock_);
  if (voice_t* v = find(id)) v->gain = gain < 0.0f ? 0.0f : gain;
}

bool mixer_t::is_playing(voice_id id) const {
  std::lock_guard<std::mutex> hold(lock_);
  const voice_t* v = find(id);
  return v && v->playing;
}

bool mixer_t::is_looping(voice_id id) const {
  std::lock_guard<std::mutex> hold(lock_);
  const voice_t* v = find(id);
  return v && v->loop;
}

std::size_t mixer_t::position(voice_id id) const {
  std::lock_guard<std::mutex> hold(lock_);
  const voice_t* v = find(id);
  return v ? v->pos : 0;
}

float mixer_t::gain(voice_id id) const {
  std::lock_guard<std::mutex> hold(lock_);
  const voice_t* v = find(id);
  return v ? v->gain : 0.0f;
}

std::uint64_t mixer_t::consumed(voice_id id) const {
  std::lock_guard<std::mutex> hold(lock_);
  const voice_t* v = find(id);
  return v ? v->consumed : 0;
}

std::uint64_t mixer_t::mixed_frames() const {
  std::lock_guard<std::mutex> hold(lock_);
  return mixed_;
}

std::vector<mixer_t::voice_id> mixer_t::take_finished() {
  std::lock_guard<std::mutex> hold(lock_);
  std::vector<voice_id> out;
  out.swap(finished_);
  return out;
}

// Copies in runs that stop at the block's end or the buffer's end, whichever comes first. With
// 1000 frames, position 900 and a block of 1024, the first run is 100; a looping voice wraps and
// runs 924 more, while another ends and leaves the rest silent.
void mixer_t::mix_buffer(voice_t& v, std::size_t frames, voice_id id) {
  const pcm_buffer_t& pcm = *v.pcm;
  const std::size_t total = pcm.frames();
  // An empty buffer must end here even when looping, since its runs would be 0 long and the loop
  // below would never advance.
  if (total == 0) {
    v.playing = false;
    v.pos = 0;
    finished_.push_back(id);
    return;
  }
  const std::int16_t* s = pcm.samples.data();
  const float g = v.gain;
  float* out = acc_.data();
  std::size_t done = 0;
  while (done < frames) {
    if (v.pos >= total) {
      if (v.loop) {
        v.pos = 0;
      } else {
        v.playing = false;
        v.pos = 0;
        finished_.push_back(id);
        return;
      }
    }
    const std::size_t run = std::min(frames - done, total - v.pos);
    // At zero gain only the adding is skipped; the position still moves, so a muted sound keeps
    // its time.
    if (g > 0.0f) {
      float* o = out + done * 2;
      if (pcm.channels == 1) {
        const std::int16_t* p = s + v.pos;
        for (std::size_t i = 0; i < run; ++i) {
          const float x = p[i] * g;
          o[2 * i] += x;
          o[2 * i + 1] += x;
        }
      } else {
        // With more than two channels only the first two are heard.
        const std::int16_t* p = s + v.pos * pcm.channels;
        const std::size_t stride = pcm.channels;
        for (std::size_t i = 0; i < run; ++i) {
          o[2 * i] += p[i * stride] * g;
          o[2 * i + 1] += p[i * stride + 1] * g;
        }
      }
    }
    v.pos += run;
    done += run;
  }
  if (v.pos >= total && !v.loop) {
    // The last sample went out with this block.
    v.playing = false;
    v.pos = 0;
    finished_.push_back(id);
  }
}

void mixer_t::mix_stream(voice_t& v, std::size_t frames) {
  scratch_.resize(frames * 2);
  // The queue is read even at zero gain, so it drains and `consumed` advances. A short read adds
  // only what arrived.
  const std::size_t got = v.stream->read(scratch_.data(), frames);
  v.consumed += got;
  const float g = v.gain;
  if (g <= 0.0f) return;
  float* o = acc_.data();
  for (std::size_t i = 0; i < got * 2; ++i) o[i] += scratch_[i] * g;
}

void mixer_t::mix(std::int16_t* out, std::size_t frames) {
  std::lock_guard<std::mutex> hold(lock_);
  acc_.assign(frames * 2, 0.0f);
  for (auto& [id, v] : voices_) {
    if (!v.playing) continue;
    if (v.stream) {
      mix_stream(v, frames);
    } else if (v.pcm) {
      mix_buffer(v, frames, id);
    }
  }
  // Saturation comes after the whole sum, so voices can cancel: 30000 + 10000 - 15000 gives 25000,
  // not a value clipped halfway.
  for (std::size_t i = 0; i < frames * 2; ++i) out[i] = clamp_sample(acc_[i]);
  mixed_ += frames;
}

}  // namespace sorvane::audio
