/*
 * Plays decoded sound through one voice of the owner's mixer, held from construction to
 * destruction. Play and PlayAndDelete share Start, and volume changes end in ApplyVolume, which
 * turns the effective volume into a mixer gain. A fade moves the requested volume: StartFade has
 * to set up its state before FadeStep advances it, and the timer set by Fade goes through
 * DirectSound::OnFadeTimer. Calls that need the mixer test owner_ first and fail or return zero
 * without it.
 */
#include "device/sound/ds_sound.h"

#include <algorithm>
#include <cmath>

#include "app/clock/timer_queue.h"
#include "core/log.h"
#include "device/sound/attenuation.h"
#include "device/sound/direct_sound.h"

DSSound::DSSound(DirectSound* owner, std::shared_ptr<const sorvane::audio::pcm_buffer_t> pcm, UINT id)
    : owner_(owner), pcm_(std::move(pcm)), id_(id) {
  voice_ = owner_->mixer_.add_voice(pcm_);
  ApplyVolume();
}

DSSound::~DSSound() {
  if (owner_) {
    owner_->mixer_.stop(voice_);
    owner_->mixer_.remove_voice(voice_);
    owner_->Remove(this);
  }
}

HRESULT DSSound::SetVolume(LONG hundredths) {
  requested_ = std::clamp(hundredths, DSBVOLUME_MIN, DSBVOLUME_MAX);
  ApplyVolume();
  return S_OK;
}

void DSSound::SetVolumeLimit(LONG hundredths) {
  own_limit_ = std::clamp(hundredths, DSBVOLUME_MIN, DSBVOLUME_MAX);
  ApplyVolume();
}

// Limits only lower what is heard and leave requested_ alone, so raising a limit again brings the
// old volume back. Requested −500 with an own limit of −1200 and a global limit of 0 gives −1200.
LONG DSSound::GetEffectiveVolume() const { return std::min({requested_, own_limit_, DirectSound::GetVolumeLimit()}); }

void DSSound::ApplyVolume() {
  if (owner_) owner_->mixer_.set_gain(voice_, AttenuationToGain(GetEffectiveVolume()));
}

HRESULT DSSound::Start(bool loop, bool delete_when_done) {
  if (!owner_) return E_FAIL;
  owner_->mixer_.stop(voice_);
  owner_->mixer_.set_position(voice_, 0);
  // Stored before play, so the voice never starts with the flag of an earlier call.
  delete_when_done_ = delete_when_done;
  owner_->mixer_.play(voice_, loop);
  return S_OK;
}

HRESULT DSSound::Play(bool loop) { return Start(loop, false); }

HRESULT DSSound::Stop() {
  if (!owner_) return E_FAIL;
  owner_->mixer_.stop(voice_);
  return S_OK;
}

bool DSSound::IsPlaying() const { return owner_ && owner_->mixer_.is_playing(voice_); }

DWORD DSSound::GetStatus() const {
  if (!IsPlaying()) return 0;
  return DSBSTATUS_PLAYING | (owner_->mixer_.is_looping(voice_) ? DSBSTATUS_LOOPING : 0);
}

HRESULT DSSound::PlayAndDelete() { return Start(false, true); }

double DSSound::GetLength() const {
  return pcm_ && pcm_->rate ? static_cast<double>(pcm_->frames()) / pcm_->rate : 0.0;
}

double DSSound::GetRemainingTime() const {
  if (!IsPlaying() || !pcm_ || !pcm_->rate) return 0.0;
  const std::size_t pos = owner_->mixer_.position(voice_);
  // The position is capped at the length because the subtraction is unsigned and would wrap past
  // the end.
  return static_cast<double>(pcm_->frames() - std::min(pos, pcm_->frames())) / pcm_->rate;
}

int DSSound::GetCurrentPosition() const {
  if (!owner_ || !pcm_) {
    DebugPrintf("DSSound::GetCurrentPosition");
    return 0;
  }
  if (!IsPlaying()) return 0;
  // Root mean square of the samples within half a 60th of a second on each side of the play position.
  const std::size_t frames = pcm_->frames();
  // At 44100 Hz this is 367 frames, so position 100 averages frames 0 to 466.
  const std::size_t half = std::max<std::size_t>(pcm_->rate / 120, 1);
  const std::size_t pos = std::min(owner_->mixer_.position(voice_), frames);
  const std::size_t from = pos > half ? pos - half : 0;
  const std::size_t to = std::min(frames, pos + half);
  if (to <= from) return 0;
  double sum = 0.0;
  const std::size_t first = from * pcm_->channels;
  const std::size_t last = to * pcm_->channels;
  for (std::size_t i = first; i < last; ++i) {
    const double s = pcm_->samples[i];
    sum += s * s;
  }
  // Divides by samples, not frames, so stereo does not read louder than mono.
  const double rms = std::sqrt(sum / static_cast<double>(last - first));
  return static_cast<int>(std::min(rms, 32767.0));
}

DWORD DSSound::StartFade(LONG target, DWORD total_ms, int steps) {
  if (steps < 1) steps = 1;
  fade_target_ = std::clamp(target, DSBVOLUME_MIN, DSBVOLUME_MAX);
  fade_volume_ = requested_;
  // From 0 to −50 in 100 steps is −0.5 a step; a whole number would lose it.
  fade_step_ = static_cast<double>(fade_target_ - requested_) / steps;
  fade_steps_left_ = steps;
  return std::max<DWORD>(total_ms / static_cast<DWORD>(steps), 1);
}

bool DSSound::FadeStep() {
  if (fade_steps_left_ <= 0) return false;
  --fade_steps_left_;
  if (fade_steps_left_ == 0) {
    // The last step sets the target itself, so rounding on the way cannot leave the fade beside
    // it.
    SetVolume(fade_target_);
    return false;
  }
  fade_volume_ += fade_step_;
  SetVolume(static_cast<LONG>(std::lround(fade_volume_)));
  return true;
}

void DSSound::Fade(LONG target, DWORD total_ms, int steps) {
  const DWORD interval = StartFade(target, total_ms, steps);
  // The callback holds no pointer to the sound and goes by timer id, so a sound deleted in
  // mid-fade is not touched.
  SetTimer(id_ + 9000, interval, [](sorvane::clock::TimerId timer, DWORD) {
    DirectSound* ds = DirectSound::Get();
    if (!ds || !ds->OnFadeTimer(static_cast<UINT>(timer))) KillTimer(timer);
  });
}
