// A sound buffer of the device layer: a counted object made by `DirectSound`, playing decoded sound
// through the mixer. Its volume is kept in hundredths of a decibel as the caller requested it; what
// plays is min(requested, the sound's own limit, the global limit of `DirectSound::SetVolumeLimit`).
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "platform/audio/audio_mixer.h"
#include "platform/counted_object.h"
#include "platform/win_types.h"

class DirectSound;

constexpr DWORD DSBSTATUS_PLAYING = 0x1;
constexpr DWORD DSBSTATUS_LOOPING = 0x4;

// Counted atomically: the mixer's thread lets go of sounds played with PlayAndDelete. The last
// Release deletes the sound (stopped, out of the sound list).
class DSSound : public CountedObject<counted::CountAtomically> {
 public:
  static constexpr int kKindSound = 1;
  static constexpr int kKindVoice = 2;

  // Requested volume, −10000..0 (clamped).
  HRESULT SetVolume(LONG hundredths);
  LONG GetVolume() const { return requested_; }
  // The sound's own limit (0 = none).
  void SetVolumeLimit(LONG hundredths);
  LONG GetVolumeLimit() const { return own_limit_; }
  // What the mixer plays now: min(requested, own limit, global limit).
  LONG GetEffectiveVolume() const;
  // Re-applies the volume (after the global limit changed).
  void ApplyVolume();

  void SetVolumePercent(int percent) { percent_ = percent; }
  int GetVolumePercent() const { return percent_; }
  void SetKind(int kind) { kind_ = kind; }
  int GetKind() const { return kind_; }
  void SetName(const char* name) { name_ = name ? name : ""; }
  const std::string& GetName() const { return name_; }
  // Small number naming the sound; its fade timer has the id GetId() + 9000.
  UINT GetId() const { return id_; }

  // Plays from the start: once, or looping.
  HRESULT Play(bool loop = false);
  HRESULT Stop();
  bool IsPlaying() const;
  DWORD GetStatus() const;
  // Plays once; the device lets go of the caller's reference after the last sample has played.
  HRESULT PlayAndDelete();

  // Seconds.
  double GetLength() const;
  // Seconds left to play (0 when not playing).
  double GetRemainingTime() const;
  // Output level around the play position, 0..32767 (lip sync); 0 when not playing.
  int GetCurrentPosition() const;

  // A fade of the requested volume to `target` in `steps` equal steps spread over `total_ms`; returns
  // the interval in milliseconds at which `FadeStep` is to be called (the fade timer).
  DWORD StartFade(LONG target, DWORD total_ms, int steps = 100);
  // One step of the fade; false once the target is reached (the timer may stop).
  bool FadeStep();
  bool IsFading() const { return fade_steps_left_ > 0; }
  // Starts a fade and its timer (id GetId() + 9000) on the main thread's timer queue; the timer
  // stops by itself once the target is reached or the sound is gone.
  void Fade(LONG target, DWORD total_ms, int steps = 100);

 private:
  friend class DirectSound;
  DSSound(DirectSound* owner, std::shared_ptr<const sorvane::audio::pcm_buffer_t> pcm, UINT id);
  ~DSSound() override;
  HRESULT Start(bool loop, bool delete_when_done);

  DirectSound* owner_;
  std::shared_ptr<const sorvane::audio::pcm_buffer_t> pcm_;
  sorvane::audio::mixer_t::voice_id voice_ = sorvane::audio::mixer_t::kNoVoice;
  UINT id_;
  std::atomic<bool> delete_when_done_{false};
  LONG requested_ = 0;
  LONG own_limit_ = 0;
  int percent_ = 100;
  int kind_ = kKindSound;
  std::string name_;
  // fade
  double fade_volume_ = 0.0;
  double fade_step_ = 0.0;
  LONG fade_target_ = 0;
  int fade_steps_left_ = 0;
};
