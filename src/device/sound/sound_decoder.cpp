/*
 * Picks a decoder by the first four bytes of a file and, for sounds decoded whole, runs it to the
 * end. Blocks of frames come out of the decoder, are cut to at most two channels and gathered; the
 * gain and the change of rate are then applied to the whole sound. The size at the output rate is
 * checked both before and during decoding.
 */
#include "device/sound/sound_decoder.h"

#include <cstring>

#include "core/log.h"
#include "device/sound/ogg_decoder.h"
#include "device/sound/wave_decoder.h"
#include "platform/audio/linear_resampler.h"

namespace sorvane::sound {

// Appends to `out`, so it can be called block after block. Further channels are dropped, not mixed
// in: with 6 channels, frame 2 gives samples 12 and 13.
void keep_two_channels(const std::int16_t* in, std::size_t frames, std::uint32_t channels,
                       std::vector<std::int16_t>& out) {
  if (channels <= 2) {
    out.insert(out.end(), in, in + frames * channels);
    return;
  }
  for (std::size_t f = 0; f < frames; ++f) {
    out.push_back(in[f * channels]);
    out.push_back(in[f * channels + 1]);
  }
}

std::unique_ptr<decoder_t> open_decoder(file_bytes_t bytes, const std::string& name) {
  // Four bytes must be there for the signature comparisons below.
  if (!bytes || bytes->size() < 4) {
    DebugPrintf("Sound file %s: empty or too short", name.c_str());
    return nullptr;
  }
  std::unique_ptr<decoder_t> decoder;
  if (std::memcmp(bytes->data(), "OggS", 4) == 0)
    decoder = open_ogg_decoder(std::move(bytes), name);
  else if (std::memcmp(bytes->data(), "RIFF", 4) == 0)
    decoder = open_wave_decoder(std::move(bytes), name);
  else
    DebugPrintf("Sound file %s: neither WAVE nor Ogg Vorbis", name.c_str());
  if (!decoder) return nullptr;
  if (decoder->rate() < kMinSoundRate || decoder->rate() > kMaxSoundRate) {
    DebugPrintf("Sound file %s: sample rate %u Hz outside %u..%u Hz", name.c_str(), decoder->rate(), kMinSoundRate,
                kMaxSoundRate);
    return nullptr;
  }
  if (decoder->channels() > kMaxSoundChannels) {
    DebugPrintf("Sound file %s: %u channels (at most %u)", name.c_str(), decoder->channels(), kMaxSoundChannels);
    return nullptr;
  }
  return decoder;
}

namespace {

// Bytes of `frames` frames at `from` Hz once converted to `to` Hz in `channels` channels.
std::uint64_t decoded_bytes(std::uint64_t frames, std::uint32_t from, std::uint32_t to, std::uint32_t channels) {
  // Multiplies before dividing, as `to / from` alone would be cut to a whole number: 48000 stereo
  // frames from 48000 to 44100 Hz make 44100 frames, 176400 bytes. `from` is not 0, since
  // open_decoder refuses rates below kMinSoundRate.
  return frames * to / from * channels * sizeof(std::int16_t);
}

void log_too_long(const std::string& name) {
  DebugPrintf("Sound file %s: longer than a sound decoded whole may be (%llu bytes)", name.c_str(),
              static_cast<unsigned long long>(kMaxDecodedSoundBytes));
}

}  // namespace

std::shared_ptr<audio::pcm_buffer_t> decode_sound(file_bytes_t bytes, const std::string& name, float gain,
                                                  std::uint32_t rate) {
  std::unique_ptr<decoder_t> decoder = open_decoder(std::move(bytes), name);
  if (!decoder) return nullptr;
  const std::uint32_t channels = decoder->channels();
  const std::uint32_t kept = channels > 2 ? 2 : channels;
  // Refused before decoding when the file says it is too long, and while decoding when it did not.
  if (decoded_bytes(decoder->stated_frames(), decoder->rate(), rate, kept) > kMaxDecodedSoundBytes) {
    log_too_long(name);
    return nullptr;
  }
  std::vector<std::int16_t> block(4096 * static_cast<std::size_t>(channels));
  std::vector<std::int16_t> samples;
  while (std::size_t n = decoder->read(block.data(), 4096)) {
    keep_two_channels(block.data(), n, channels, samples);
    // `samples` holds only the kept channels, so dividing by `kept` gives frames. Checking after
    // each block limits the overrun to one block.
    if (decoded_bytes(samples.size() / kept, decoder->rate(), rate, kept) > kMaxDecodedSoundBytes) {
      log_too_long(name);
      return nullptr;
    }
  }
  // read returns 0 both at the end and on an error; failed() tells them apart, and a partly
  // decoded sound is thrown away.
  if (decoder->failed()) return nullptr;
  if (samples.empty()) {
    DebugPrintf("Sound file %s: holds no sound", name.c_str());
    return nullptr;
  }
  if (gain != 1.0f) {
    for (std::int16_t& s : samples) s = audio::clamp_sample(static_cast<float>(s) * gain);
  }
  auto pcm = std::make_shared<audio::pcm_buffer_t>();
  pcm->rate = rate;
  pcm->channels = kept;
  pcm->samples = audio::resample(samples, decoder->rate(), rate, kept);
  return pcm;
}

}  // namespace sorvane::sound
