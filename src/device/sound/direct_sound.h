// The sound device: the mixer, its output, and the list of live sounds. Without a sound device the
// mixer runs on a silent output, so that sounds and music play (unheard) and end on time.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "device/sound/ds_sound.h"
#include "device/sound/music_player.h"
#include "device/sound/sound_decoder.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_output.h"

constexpr DWORD DSBCAPS_CTRLVOLUME = 0x80;
constexpr DWORD DSBCAPS_CTRLPAN_VOLUME = 0xC0;

class DirectSound final : private sorvane::audio::audio_source_t {
 public:
  static constexpr std::uint32_t kRate = 44100;

  // How the mixer's output is taken.
  enum class Output {
    kDevice,        // the sound device; without one a silent output takes it in real time
    kDeviceOrNone,  // the sound device; without one nothing takes it (the caller calls `Render`)
    kNone,          // only `Render` takes it (tests, runs on the game clock)
  };
  // Makes the instance (logged once when there is no sound device).
  static DirectSound* Create(Output output = Output::kDevice);
  static void Destroy();
  static DirectSound* Get();

  DirectSound(const DirectSound&) = delete;
  DirectSound& operator=(const DirectSound&) = delete;

  // A counted sound (one reference for the caller) from a WAVE or Ogg Vorbis file, every sample
  // multiplied by `gain`; null, logged "DirectSound::CreateWaveBuffer", when it cannot be made.
  // `flags` (volume control 0x80, volume and pan 0xC0) need nothing here: every sound has volume.
  DSSound* CreateWaveBuffer(const char* path, DWORD flags = DSBCAPS_CTRLVOLUME, DWORD reserved = 0, float gain = 1.0f);
  // The same from a file already in memory (the cache and the tests).
  DSSound* CreateWaveBufferFromMemory(sorvane::sound::file_bytes_t bytes, const std::string& name, float gain = 1.0f);
  // A sound sharing already decoded data.
  DSSound* CreateSound(std::shared_ptr<const sorvane::audio::pcm_buffer_t> pcm);
  // Out null and E_FAIL without a sound device or when the sound cannot be made.
  static HRESULT CreateWaveBufferIfReady(const char* path, DSSound** out, DWORD flags, DWORD min_size, float factor);

  // First sound of that name (names compared with case); no reference is added.
  DSSound* FindSound(const char* name);
  // The same with a reference added for the caller (safe against a sound that ends and lets itself
  // go on the output thread meanwhile).
  DSSound* FindSoundRef(const char* name);
  // Sounds in the list, for walks; each with a reference the caller releases.
  std::vector<DSSound*> Sounds();
  std::size_t SoundCount();

  // Every sound plays at most at `limit` (−10000 silences all). Kept also while there is no device.
  static void SetVolumeLimit(LONG limit);
  static LONG GetVolumeLimit();

  // The handler of the fade timers: timer id = sound id + 9000. Returns false when no sound has that
  // timer or its fade is over (the caller then kills the timer).
  bool OnFadeTimer(UINT timer_id);

  // Mixes `frames` stereo frames of output and lets go of the sounds played with `PlayAndDelete`
  // that have ended. The output device calls it; tests call it to read the output.
  void Render(std::int16_t* stereo, std::size_t frames);

  sorvane::audio::mixer_t& Mixer() { return mixer_; }
  // The music window (stream thread running when the device was opened).
  MusicPlayer* Music() { return music_.get(); }
  std::uint32_t Rate() const { return mixer_.rate(); }
  // Whether a device or the silent output takes the mixer's output by itself.
  bool HasOutput() const { return output_.is_open(); }

 private:
  friend class DSSound;
  // Music fades step on the program clock's millisecond counter, unwrapped for the comparison.
  class ProgramMusicClock final : public MusicClock {
   public:
    std::uint64_t Milliseconds() override;

   private:
    DWORD last_ = 0;
    std::uint64_t high_ = 0;
  };

  DirectSound();
  ~DirectSound() override;
  // The output takes the mix.
  void render(std::int16_t* stereo, std::size_t frames) override { Render(stereo, frames); }

  void Remove(DSSound* sound);

  sorvane::audio::mixer_t mixer_;
  sorvane::audio::audio_output_t output_;
  ProgramMusicClock music_clock_;
  std::unique_ptr<MusicPlayer> music_;
  std::recursive_mutex list_lock_;
  std::vector<DSSound*> sounds_;
  UINT next_id_ = 1;
};

// Plays a sound file once at `volume` (hundredths of a decibel) and lets it go when it ends. E_FAIL
// without a sound device; otherwise the result of making the sound.
HRESULT PlaySoundFile(const char* path, LONG volume, DWORD flags = DSBCAPS_CTRLVOLUME, float factor = 1.0f);
