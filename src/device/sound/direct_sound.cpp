/*
 * Runs the program's one sound device: a mixer, the output that plays its mix, the music player
 * and a list of the sounds made. A sound file is loaded, decoded for the mixer's rate and listed
 * by CreateSound. The list adds no reference of its own, so code that keeps a sound beyond the
 * lock must take one. The lock is recursive because some methods call others while holding it.
 * Render mixes and then lets go of the sounds that were only waiting to finish.
 */
#include "device/sound/direct_sound.h"

#include <algorithm>

#include "app/clock/clock.h"
#include "core/log.h"
#include "device/sound/attenuation.h"
#include "device/sound/sound_file_source.h"
#include "platform/platform_log.h"

namespace {

DirectSound* g_instance = nullptr;
std::atomic<LONG> g_volume_limit{DSBVOLUME_MAX};

}  // namespace

DirectSound* DirectSound::Create(Output output) {
  // Any earlier device goes first, so one exists at a time.
  Destroy();
  // The sound output reports into the program's log.
  platform::SetLogSink([](const char* line) { DebugPrintf("%s", line); });
  auto* ds = new DirectSound();
  // Only kDevice falls back to the silent output when opening fails; another kind is then left
  // with no open output.
  if (output != Output::kNone && !ds->output_.open(kRate, *ds) && output == Output::kDevice)
    ds->output_.open_silent(kRate, *ds);
  // The music's stream is topped up by a thread of its own while an output takes the mix by itself;
  // otherwise whoever calls `Render` tops it up first.
  ds->music_ = std::make_unique<MusicPlayer>(ds->mixer_, ds->music_clock_, ds->output_.is_open());
  g_instance = ds;
  return ds;
}

void DirectSound::Destroy() {
  DirectSound* ds = g_instance;
  // Cleared before the delete, so Get returns null while the destructor runs.
  g_instance = nullptr;
  delete ds;
}

DirectSound* DirectSound::Get() { return g_instance; }

DirectSound::DirectSound() : mixer_(kRate) {}

std::uint64_t DirectSound::ProgramMusicClock::Milliseconds() {
  const DWORD now = timeGetTime();
  // timeGetTime counts milliseconds in 32 bits and wraps after about 49.7 days. A reading below
  // the last one is taken as one wrap: going from 0xFFFFFFF0 to 0x10 adds 2^32 and so moves the
  // clock on by 32 ms. A wrap is missed if no call falls close enough to it to see the value drop.
  if (now < last_) high_ += std::uint64_t{1} << 32;
  last_ = now;
  return high_ + now;
}

DirectSound::~DirectSound() {
  // The output was opened on this object, so it is closed before the music and the sounds are
  // taken apart.
  output_.close();
  music_.reset();
  std::vector<DSSound*> left;
  {
    std::lock_guard<std::recursive_mutex> hold(list_lock_);
    // Swapping empties the list under the lock, so the releases below run without it, and a Remove
    // they lead to finds nothing to erase.
    left.swap(sounds_);
  }
  // Sounds still referenced by the game outlive the device as silent shells; the ones that were only
  // waiting to finish playing go now.
  for (DSSound* s : left) {
    mixer_.remove_voice(s->voice_);
    s->owner_ = nullptr;
    if (s->delete_when_done_) s->Release();
  }
}

DSSound* DirectSound::CreateSound(std::shared_ptr<const sorvane::audio::pcm_buffer_t> pcm) {
  if (!pcm) return nullptr;
  std::lock_guard<std::recursive_mutex> hold(list_lock_);
  // The lock covers the id as well as the list, so two threads cannot give out the same number.
  auto* sound = new DSSound(this, std::move(pcm), next_id_++);
  sounds_.push_back(sound);
  return sound;
}

DSSound* DirectSound::CreateWaveBufferFromMemory(sorvane::sound::file_bytes_t bytes, const std::string& name,
                                                 float gain) {
  auto pcm = sorvane::sound::decode_sound(std::move(bytes), name, gain, mixer_.rate());
  if (!pcm) {
    DebugPrintf("DirectSound::CreateWaveBuffer");
    return nullptr;
  }
  return CreateSound(std::move(pcm));
}

DSSound* DirectSound::CreateWaveBuffer(const char* path, DWORD /*flags*/, DWORD /*reserved*/, float gain) {
  if (!path || !*path) {
    DebugPrintf("DirectSound::CreateWaveBuffer");
    return nullptr;
  }
  auto bytes = sorvane::sound::LoadSoundFile(path);
  if (!bytes) {
    DebugPrintf("DirectSound::CreateWaveBuffer");
    return nullptr;
  }
  return CreateWaveBufferFromMemory(std::move(bytes), path, gain);
}

HRESULT DirectSound::CreateWaveBufferIfReady(const char* path, DSSound** out, DWORD flags, DWORD /*min_size*/,
                                             float factor) {
  if (!out) return E_POINTER;
  *out = nullptr;
  DirectSound* ds = Get();
  if (!ds) return E_FAIL;
  *out = ds->CreateWaveBuffer(path, flags, 0, factor);
  return *out ? S_OK : E_FAIL;
}

DSSound* DirectSound::FindSound(const char* name) {
  if (!name) return nullptr;
  std::lock_guard<std::recursive_mutex> hold(list_lock_);
  // New sounds go on the end, so among several of one name the oldest is found. The pointer
  // carries no reference; FindSoundRef adds one.
  for (DSSound* s : sounds_)
    if (s->name_ == name) return s;
  return nullptr;
}

DSSound* DirectSound::FindSoundRef(const char* name) {
  // Held across both the search and the AddRef, so the sound cannot leave the list in between;
  // FindSound locks again, which the recursive mutex allows.
  std::lock_guard<std::recursive_mutex> hold(list_lock_);
  DSSound* s = FindSound(name);
  if (s) s->AddRef();
  return s;
}

std::vector<DSSound*> DirectSound::Sounds() {
  std::lock_guard<std::recursive_mutex> hold(list_lock_);
  // The caller owes a Release for each sound returned. The list is copied while the lock is still
  // held, so it matches the references taken.
  for (DSSound* s : sounds_) s->AddRef();
  return sounds_;
}

std::size_t DirectSound::SoundCount() {
  std::lock_guard<std::recursive_mutex> hold(list_lock_);
  return sounds_.size();
}

void DirectSound::SetVolumeLimit(LONG limit) {
  // The limit lives outside the device: it can be set before Create and survives Destroy. With a
  // device present, its sounds and music are brought in line at once.
  g_volume_limit = std::clamp(limit, DSBVOLUME_MIN, DSBVOLUME_MAX);
  if (DirectSound* ds = Get()) {
    std::lock_guard<std::recursive_mutex> hold(ds->list_lock_);
    for (DSSound* s : ds->sounds_) s->ApplyVolume();
    if (ds->music_) ds->music_->ApplyVolume();
  }
}

LONG DirectSound::GetVolumeLimit() { return g_volume_limit; }

bool DirectSound::OnFadeTimer(UINT timer_id) {
  std::lock_guard<std::recursive_mutex> hold(list_lock_);
  for (DSSound* s : sounds_)
    if (s->id_ + 9000 == timer_id) return s->FadeStep();
  return false;
}

void DirectSound::Render(std::int16_t* stereo, std::size_t frames) {
  mixer_.mix(stereo, frames);
  const auto finished = mixer_.take_finished();
  if (finished.empty()) return;
  std::vector<DSSound*> done;
  {
    std::lock_guard<std::recursive_mutex> hold(list_lock_);
    for (DSSound* s : sounds_) {
      // The exchange reads and clears the mark in one step, so a sound is collected here at most
      // once for each time it was marked.
      if (std::find(finished.begin(), finished.end(), s->voice_) != finished.end() &&
          s->delete_when_done_.exchange(false))
        done.push_back(s);
    }
  }
  // Released after the walk and outside the lock: a Release that led to Remove would otherwise
  // erase from the list being walked.
  for (DSSound* s : done) s->Release();
}

void DirectSound::Remove(DSSound* sound) {
  std::lock_guard<std::recursive_mutex> hold(list_lock_);
  sounds_.erase(std::remove(sounds_.begin(), sounds_.end(), sound), sounds_.end());
}

HRESULT PlaySoundFile(const char* path, LONG volume, DWORD flags, float factor) {
  DirectSound* ds = DirectSound::Get();
  if (!ds) return E_FAIL;
  DSSound* sound = ds->CreateWaveBuffer(path, flags, 0, factor);
  if (!sound) return E_FAIL;
  sound->SetVolume(volume);
  const HRESULT hr = sound->PlayAndDelete();
  // On success the reference stays with the playing sound; on failure nothing else would drop it,
  // so it goes here.
  if (FAILED(hr)) sound->Release();
  return hr;
}
