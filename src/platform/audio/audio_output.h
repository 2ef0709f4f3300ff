// The sound device: opens SDL audio for stereo 16-bit output at a fixed rate and fills every buffer
// the device asks for from its source (normally the mixer). When no device can be opened
// the program goes on without sound; the reason is logged once per process. A silent output can
// stand in for the device: it pulls the source in real time from a thread of its own and
// drops the samples, so that whatever is timed by the sound (music positions, a voice's end) goes
// on as it would with a device.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <thread>

namespace sorvane::audio {

// What an output pulls its samples from, on the output's own thread.
class audio_source_t {
 public:
  virtual ~audio_source_t() = default;
  // Fills `frames` stereo frames.
  virtual void render(std::int16_t* stereo, std::size_t frames) = 0;
};

class audio_output_t {
 public:
  audio_output_t() = default;
  ~audio_output_t();
  audio_output_t(const audio_output_t&) = delete;
  audio_output_t& operator=(const audio_output_t&) = delete;

  // Opens the default device at `rate` and starts pulling `source`, which stays until `close`.
  // False (and one log line per process) when there is no device.
  bool open(std::uint32_t rate, audio_source_t& source);
  // Starts the silent output at `rate` (closing a device first).
  void open_silent(std::uint32_t rate, audio_source_t& source);
  void close();
  bool is_open() const { return device_ != 0 || silent_.joinable(); }
  bool is_silent() const { return silent_.joinable(); }

 private:
  static void callback(void* self, std::uint8_t* stream, int bytes);
  void run_silent(std::uint32_t rate);

  std::uint32_t device_ = 0;
  bool subsystem_ = false;
  audio_source_t* source_ = nullptr;
  std::thread silent_;
  std::atomic<bool> stop_silent_{false};
};

}  // namespace sorvane::audio
