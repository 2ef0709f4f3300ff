/*
 * Drives an audio source either from SDL's callback or from a thread that keeps real time and
 * discards the samples. Both ways of opening first go through `close`, so at most one of them runs
 * at a time. The source is borrowed and must outlive the output's use of it. `close` joins the
 * silent thread, so it must not be called from within `render`.
 */
#include "platform/audio/audio_output.h"

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <vector>

#include "platform/platform_log.h"

namespace sorvane::audio {
namespace {

std::atomic<bool> g_told_no_device{false};

void tell_no_device(const char* why) {
  // `exchange` returns the old value, so only the first caller logs, even with several threads.
  if (!g_told_no_device.exchange(true)) platform::LogPrintf("No sound device (%s): running without sound.", why);
}

}  // namespace

audio_output_t::~audio_output_t() { close(); }

bool audio_output_t::open(std::uint32_t rate, audio_source_t& source) {
  close();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    tell_no_device(SDL_GetError());
    return false;
  }
  subsystem_ = true;
  // Set before the device exists, so the callback finds its source from the first buffer on.
  source_ = &source;
  SDL_AudioSpec want{};
  want.freq = static_cast<int>(rate);
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &audio_output_t::callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // No allowed changes: SDL converts to the device's format, so the mixer keeps its own rate.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    tell_no_device(SDL_GetError());
    // Gives back the audio subsystem started above and forgets the source.
    close();
    return false;
  }
  // SDL opens devices paused; no callback comes until this.
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void audio_output_t::open_silent(std::uint32_t rate, audio_source_t& source) {
  close();
  source_ = &source;
  // An earlier `close` may have left this true, which would end the new thread at once.
  stop_silent_ = false;
  silent_ = std::thread([this, rate] { run_silent(rate); });
}

// Renders what the time passed since the start calls for, a device buffer's worth at a time.
void audio_output_t::run_silent(std::uint32_t rate) {
  using clock = std::chrono::steady_clock;
  constexpr std::size_t kChunk = 1024;
  std::vector<std::int16_t> scratch(kChunk * 2);
  const clock::time_point start = clock::now();
  std::uint64_t rendered = 0;
  while (!stop_silent_) {
    const double seconds = std::chrono::duration<double>(clock::now() - start).count();
    // Counted from the start rather than per sleep, so late wakeups do not add up. At 44100 Hz,
    // 0.05 s makes 2205 frames due: two chunks (2048) are rendered and 157 wait.
    const auto due = static_cast<std::uint64_t>(seconds * rate);
    while (rendered + kChunk <= due && !stop_silent_) {
      source_->render(scratch.data(), kChunk);
      rendered += kChunk;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

void audio_output_t::close() {
  if (silent_.joinable()) {
    stop_silent_ = true;
    silent_.join();
  }
  if (device_ != 0) {
    SDL_CloseAudioDevice(device_);
    device_ = 0;
  }
  if (subsystem_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem_ = false;
  }
  // Cleared last, once neither thread can still be rendering from it.
  source_ = nullptr;
}

void audio_output_t::callback(void* self, std::uint8_t* stream, int bytes) {
  auto* out = static_cast<audio_output_t*>(self);
  auto* samples = reinterpret_cast<std::int16_t*>(stream);
  const std::size_t frames = static_cast<std::size_t>(bytes) / (2 * sizeof(std::int16_t));
  if (out->source_) {
    out->source_->render(samples, frames);
  } else {
    SDL_memset(stream, 0, static_cast<std::size_t>(bytes));
  }
}

}  // namespace sorvane::audio
