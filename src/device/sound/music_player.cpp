/*
 * Streams one music file at a time into the mixer. PlayFromMemory sets up decoder, resampler,
 * stream and voice; Service, run by the player's own thread or by the owner, then applies due fade
 * steps and has FillLocked move decoded blocks through the resampler into the stream. Public calls
 * and the thread share this state under lock_, and the methods ending in Locked expect it to be
 * held already. The volume that plays comes from the level, the cap and the global limit together.
 */
#include "device/sound/music_player.h"

#include <algorithm>
#include <chrono>

#include "core/log.h"
#include "device/sound/attenuation.h"
#include "device/sound/direct_sound.h"
#include "device/sound/sound_file_source.h"

namespace {

// Half a second of output is kept queued ahead of the mixer.
constexpr std::size_t kQueueMs = 500;
constexpr std::size_t kDecodeFrames = 4096;

}  // namespace

MusicPlayer::MusicPlayer(sorvane::audio::mixer_t& mixer, MusicClock& clock, bool own_thread)
    : mixer_(mixer), clock_(clock) {
  // Started in the body, once the members are initialized: the thread uses wake_ and quit_, which
  // are declared after thread_.
  if (own_thread) thread_ = std::thread([this] { ThreadMain(); });
}

MusicPlayer::~MusicPlayer() {
  if (thread_.joinable()) {
    {
      std::lock_guard<std::mutex> hold(lock_);
      // Set under the lock, so the thread cannot test quit_, miss the change and then sleep
      // through the wake-up. The lock is released before join because the thread needs it to leave
      // its loop.
      quit_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  std::lock_guard<std::mutex> hold(lock_);
  StopLocked();
}

void MusicPlayer::ThreadMain() {
  std::unique_lock<std::mutex> hold(lock_);
  while (!quit_) {
    // Service takes lock_ itself and the mutex is not recursive, so it must be free here.
    hold.unlock();
    Service();
    hold.lock();
    // The wait gives up the lock, which lets other calls in between passes. A pass about every 10
    // ms is frequent against the 500 ms queue.
    wake_.wait_for(hold, std::chrono::milliseconds(10), [this] { return quit_; });
  }
}

bool MusicPlayer::Play(const char* path, int index, int argument) {
  if (!path || !*path) return false;
  sorvane::sound::file_bytes_t bytes = sorvane::sound::LoadSoundFile(path);
  if (!bytes) {
    std::lock_guard<std::mutex> hold(lock_);
    StopLocked();
    return false;
  }
  return PlayFromMemory(std::move(bytes), path, index, argument);
}

bool MusicPlayer::PlayFromMemory(sorvane::sound::file_bytes_t bytes, const std::string& name, int index, int argument) {
  // Opened before taking the lock, so the current music is still fed meanwhile. It is stopped
  // afterwards even if the new file cannot be decoded.
  std::unique_ptr<sorvane::sound::decoder_t> decoder = sorvane::sound::open_decoder(std::move(bytes), name);
  std::lock_guard<std::mutex> hold(lock_);
  StopLocked();
  if (!decoder) return false;
  decoder_ = std::move(decoder);
  resampler_ = std::make_unique<sorvane::audio::linear_resampler_t>(decoder_->rate(), mixer_.rate(), 2);
  // At a mixer rate of 44100 this comes to 22050 frames.
  stream_ = std::make_shared<sorvane::audio::stream_buffer_t>(mixer_.rate() * kQueueMs / 1000);
  voice_ = mixer_.add_stream(stream_);
  index_ = index;
  argument_ = argument;
  paused_ = false;
  ended_ = false;
  // Queue and gain are ready before play, so the voice starts with data and at the right volume.
  FillLocked();
  ApplyVolumeLocked();
  mixer_.play(voice_, true);
  return true;
}

void MusicPlayer::Stop() {
  std::lock_guard<std::mutex> hold(lock_);
  StopLocked();
}

// Level, cap and a running fade are left as they are, so the next music starts at the current
// level and the fade goes on over it.
void MusicPlayer::StopLocked() {
  if (voice_ != sorvane::audio::mixer_t::kNoVoice) {
    mixer_.stop(voice_);
    mixer_.remove_voice(voice_);
    voice_ = sorvane::audio::mixer_t::kNoVoice;
  }
  decoder_.reset();
  resampler_.reset();
  stream_.reset();
  pending_.clear();
  pending_at_ = 0;
  paused_ = false;
  index_ = -1;
  argument_ = 0;
}

void MusicPlayer::Fade(int target, int ms) {
  std::lock_guard<std::mutex> hold(lock_);
  target = std::clamp(target, 0, 10000);
  // 120 ms gives 2 steps. Under 50 ms there are none, and the level is set at once, which also
  // ends a fade in progress.
  const int steps = ms > 0 ? ms / static_cast<int>(kFadeStepMs) : 0;
  if (steps < 1) {
    fade_steps_ = 0;
    SetLevelLocked(target);
    return;
  }
  // Starting from the present level lets a new fade replace a running one without a jump.
  fade_from_ = level_;
  fade_to_ = target;
  fade_steps_ = steps;
  fade_done_ = 0;
  fade_next_ms_ = clock_.Milliseconds() + kFadeStepMs;
}

std::intptr_t MusicPlayer::SendMessage(UINT message, std::uintptr_t wparam, std::intptr_t /*lparam*/) {
  std::lock_guard<std::mutex> hold(lock_);
  switch (message) {
    case WM_MUSIC_PAUSE:
      if (voice_ == sorvane::audio::mixer_t::kNoVoice) return 0;
      paused_ = wparam != 0;
      if (paused_)
        mixer_.stop(voice_);
      else
        mixer_.play(voice_, true);
      return 0;
    case WM_MUSIC_VOLUME:
      // Limited while still unsigned and wide, since a huge wparam cut down to int first could
      // turn negative.
      level_ = static_cast<int>(std::min<std::uintptr_t>(wparam, 10000));
      ApplyVolumeLocked();
      return 0;
    case WM_MUSIC_ELAPSED:
      if (voice_ == sorvane::audio::mixer_t::kNoVoice || paused_) return 0;
      return static_cast<std::intptr_t>(ElapsedMsLocked());
    default:
      return 0;
  }
}

// Multiplying first keeps the milliseconds: 66150 frames at 44100 Hz give 1500. The file loops
// within the same stream, so the count runs on past its length.
std::uint64_t MusicPlayer::ElapsedMsLocked() const { return mixer_.consumed(voice_) * 1000 / mixer_.rate(); }

void MusicPlayer::SetLevelLocked(int level) {
  level_ = std::clamp(level, 0, 10000);
  ApplyVolumeLocked();
}

void MusicPlayer::ApplyVolumeLocked() {
  if (voice_ == sorvane::audio::mixer_t::kNoVoice) return;
  const int level = std::min(level_, cap_);
  // Level 10000 is 0 dB and each unit below it a hundredth of a decibel, so level 10000 under a
  // cap of 8000 plays at −2000, or lower if the global limit is lower.
  const LONG volume = std::min<LONG>(level - 10000, DirectSound::GetVolumeLimit());
  mixer_.set_gain(voice_, AttenuationToGain(volume));
}

void MusicPlayer::ApplyVolume() {
  std::lock_guard<std::mutex> hold(lock_);
  ApplyVolumeLocked();
}

void MusicPlayer::SetVolumeCap(int cap) {
  std::lock_guard<std::mutex> hold(lock_);
  cap_ = std::clamp(cap, 0, 10000);
  ApplyVolumeLocked();
}

int MusicPlayer::GetVolumeCap() const {
  std::lock_guard<std::mutex> hold(lock_);
  return cap_;
}

int MusicPlayer::GetVolumeLevel() const {
  std::lock_guard<std::mutex> hold(lock_);
  return std::min(level_, cap_);
}

bool MusicPlayer::IsPlaying() const {
  std::lock_guard<std::mutex> hold(lock_);
  return voice_ != sorvane::audio::mixer_t::kNoVoice && !paused_;
}

bool MusicPlayer::IsPaused() const {
  std::lock_guard<std::mutex> hold(lock_);
  return paused_;
}

int MusicPlayer::GetIndex() const {
  std::lock_guard<std::mutex> hold(lock_);
  return index_;
}

int MusicPlayer::GetArgument() const {
  std::lock_guard<std::mutex> hold(lock_);
  return argument_;
}

void MusicPlayer::Service() {
  std::lock_guard<std::mutex> hold(lock_);
  if (fade_steps_ > 0) {
    const std::uint64_t now = clock_.Milliseconds();
    // A late pass catches up on the steps it missed. The next due time advances from the previous
    // one, not from now, so delays do not stretch the fade.
    while (fade_done_ < fade_steps_ && now >= fade_next_ms_) {
      ++fade_done_;
      // Worked out from the start level each time, so division remainders do not add up: from
      // 10000 to 0 in 20 steps, step 5 gives 7500.
      const int level =
          fade_done_ == fade_steps_ ? fade_to_ : fade_from_ + (fade_to_ - fade_from_) * fade_done_ / fade_steps_;
      SetLevelLocked(level);  // the step's volume message
      fade_next_ms_ += kFadeStepMs;
    }
    if (fade_done_ >= fade_steps_) fade_steps_ = 0;
  }
  FillLocked();
}

void MusicPlayer::FillLocked() {
  if (!decoder_ || !stream_) return;
  while (true) {
    if (pending_at_ < pending_.size()) {
      // pending_at_ counts samples, two to a stereo frame.
      const std::size_t frames = (pending_.size() - pending_at_) / 2;
      const std::size_t wrote = stream_->write(pending_.data() + pending_at_, frames);
      pending_at_ += wrote * 2;
      // The rest stays in pending_ for the next pass, and nothing more is decoded until it has
      // been written.
      if (wrote < frames) return;  // the queue is full
    }
    pending_.clear();
    pending_at_ = 0;
    if (ended_) return;
    const std::uint32_t channels = decoder_->channels();
    decoded_.resize(kDecodeFrames * channels);
    std::size_t n = decoder_->read(decoded_.data(), kDecodeFrames);
    if (n == 0) {
      // End of the file: music loops from its start; a broken or empty stream stops feeding.
      if (decoder_->failed() || !decoder_->rewind() || (n = decoder_->read(decoded_.data(), kDecodeFrames)) == 0) {
        // Without this mark, a file that yields nothing even after rewinding would keep the loop
        // turning forever with the lock held.
        ended_ = true;
        return;
      }
    }
    stereo_.clear();
    sorvane::sound::keep_two_channels(decoded_.data(), n, channels, stereo_);
    if (channels == 1) {
      stereo_.resize(n * 2);
      // Mono is doubled in place from the back, because going forward would overwrite samples not
      // yet read: writing frame 0 already fills slot 1, where the second sample lies.
      for (std::size_t i = n; i-- > 0;) stereo_[2 * i] = stereo_[2 * i + 1] = stereo_[i];
    }
    resampler_->process(stereo_.data(), n, pending_);
  }
}

// Looked up on each call, so the functions below quietly do nothing, or return false, while there
// is no device.
MusicPlayer* GetMusicWindow() {
  DirectSound* ds = DirectSound::Get();
  return ds ? ds->Music() : nullptr;
}

bool PlayMusic(const char* path, int index, int argument) {
  MusicPlayer* music = GetMusicWindow();
  return music && music->Play(path, index, argument);
}

void StopMusic() {
  if (MusicPlayer* music = GetMusicWindow()) music->Stop();
}

void FadeMusic(int target, int ms) {
  if (MusicPlayer* music = GetMusicWindow()) music->Fade(target, ms);
}
