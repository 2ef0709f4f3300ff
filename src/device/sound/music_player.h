// The music window: plays one music file at a time as a stream fed by its own thread, looping at the
// end of the file. It answers three window messages:
//   1026 pause (wparam 1) / resume (wparam 0);
//   1027 apply the music volume level in wparam (0..10000), capped by the volume cap;
//   1028 milliseconds the music has played since it started (0 when none or paused). The count is
//        the output the mixer has taken from the stream, so a pause stops it and resume goes on.
// Fades move the level in 50 ms steps, each applied as message 1027.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "device/sound/sound_decoder.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/linear_resampler.h"
#include "platform/win_types.h"

constexpr UINT WM_MUSIC_PAUSE = 1026;
constexpr UINT WM_MUSIC_VOLUME = 1027;
constexpr UINT WM_MUSIC_ELAPSED = 1028;

// The milliseconds the fade steps are timed by, from any fixed origin; they never wrap.
class MusicClock {
 public:
  virtual ~MusicClock() = default;
  virtual std::uint64_t Milliseconds() = 0;
};

class MusicPlayer {
 public:
  static constexpr DWORD kFadeStepMs = 50;

  // `clock` (which outlives the player) times the fade steps; with `own_thread` a thread feeds the
  // stream, otherwise the owner calls `Service` (tests).
  MusicPlayer(sorvane::audio::mixer_t& mixer, MusicClock& clock, bool own_thread);
  ~MusicPlayer();
  MusicPlayer(const MusicPlayer&) = delete;
  MusicPlayer& operator=(const MusicPlayer&) = delete;

  // Starts the file (stopping what played) as music `index`, keeping `argument`. False, logged, when
  // the file cannot be read or decoded.
  bool Play(const char* path, int index, int argument);
  bool PlayFromMemory(sorvane::sound::file_bytes_t bytes, const std::string& name, int index, int argument);
  void Stop();
  // Fades the level to `target` over `ms` in 50 ms steps (at once below 50 ms).
  void Fade(int target, int ms);

  std::intptr_t SendMessage(UINT message, std::uintptr_t wparam, std::intptr_t lparam = 0);

  void SetVolumeCap(int cap);
  int GetVolumeCap() const;
  int GetVolumeLevel() const;
  bool IsPlaying() const;
  bool IsPaused() const;
  int GetIndex() const;
  int GetArgument() const;
  // Re-applies the volume (after the global limit changed).
  void ApplyVolume();

  // One pass of the stream thread: due fade steps, then the stream queue topped up.
  void Service();

 private:
  void StopLocked();
  void ApplyVolumeLocked();
  void SetLevelLocked(int level);
  void FillLocked();
  std::uint64_t ElapsedMsLocked() const;
  void ThreadMain();

  sorvane::audio::mixer_t& mixer_;
  MusicClock& clock_;
  mutable std::mutex lock_;
  std::unique_ptr<sorvane::sound::decoder_t> decoder_;
  std::unique_ptr<sorvane::audio::linear_resampler_t> resampler_;
  std::shared_ptr<sorvane::audio::stream_buffer_t> stream_;
  sorvane::audio::mixer_t::voice_id voice_ = sorvane::audio::mixer_t::kNoVoice;
  std::vector<std::int16_t> decoded_, stereo_, pending_;
  std::size_t pending_at_ = 0;
  bool paused_ = false;
  bool ended_ = false;
  int index_ = -1;
  int argument_ = 0;
  int level_ = 10000;
  int cap_ = 10000;
  // fade
  int fade_from_ = 0;
  int fade_to_ = 0;
  int fade_steps_ = 0;
  int fade_done_ = 0;
  std::uint64_t fade_next_ms_ = 0;
  // thread
  std::thread thread_;
  std::condition_variable wake_;
  bool quit_ = false;
};

// The music window of the sound device, or null when there is no sound.
MusicPlayer* GetMusicWindow();
// Starts a music file as music `index` with `argument`; false without sound or when it cannot play.
bool PlayMusic(const char* path, int index, int argument);
void StopMusic();
// Fades the music volume level to `target` over `ms` milliseconds in 50 ms steps.
void FadeMusic(int target, int ms);
