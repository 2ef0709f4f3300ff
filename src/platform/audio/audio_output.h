// The sound device: opens SDL audio for stereo 16-bit output at a fixed rate and fills every buffer
// the device asks for through a render function (normally the mixer). When no device can be opened
// the program goes on without sound; the reason is logged once per process. A silent output can
// stand in for the device: it pulls the render function in real time from a thread of its own and
// drops the samples, so that whatever is timed by the sound (music positions, a voice's end) goes
// on as it would with a device.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <thread>

namespace sorvane::audio {

class audio_output_t {
 public:
  using render_fn = std::function<void(std::int16_t* stereo, std::size_t frames)>;

  audio_output_t() = default;
  ~audio_output_t();
  audio_output_t(const audio_output_t&) = delete;
  audio_output_t& operator=(const audio_output_t&) = delete;

  // Opens the default device at `rate` and starts pulling `render`. False (and one log line per
  // process) when there is no device.
  bool open(std::uint32_t rate, render_fn render);
  // Starts the silent output at `rate` (closing a device first).
  void open_silent(std::uint32_t rate, render_fn render);
  void close();
  bool is_open() const { return device_ != 0 || silent_.joinable(); }
  bool is_silent() const { return silent_.joinable(); }

 private:
  static void callback(void* self, std::uint8_t* stream, int bytes);
  void run_silent(std::uint32_t rate);

  std::uint32_t device_ = 0;
  bool subsystem_ = false;
  render_fn render_;
  std::thread silent_;
  std::atomic<bool> stop_silent_{false};
};

}  // namespace sorvane::audio
