/*
 * Plays the voices of a scenario: page voices held in one list, and background voices held in
 * numbered channels. A page voice goes from its name to a percent in the character table, then to
 * a file and a sound, which is started and appended to the list. Fades are kept apart from the
 * list with their own reference to the sound and advance only when UpdateSoundFades is called with
 * the frame time. A stop request is only noted at first; the next page voice that really gets a
 * sound carries it out. The script commands at the end build on these parts and do less while a
 * saved record is being replayed.
 */
#include "adv/voice/scenario_voices.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "adv/process/scenario_state.h"
#include "adv/process/system_flags.h"
#include "app/files/file_access.h"
#include "app/settings/main_settings.h"
#include "core/log.h"
#include "core/numbers.h"
#include "device/sound/attenuation.h"
#include "device/sound/direct_sound.h"
#include "device/sound/sound_file_source.h"
#include "device/sound/sound_levels.h"

namespace {

// A line taken off by a command fades out over a second (the fader takes half a second a level).
constexpr double kCommandFadeLevel = 2.0;
constexpr int kFadeSteps = 100;

DWORD Setting(const char* name) { return sorvane::settings::MainSettingValues().Get(name); }

// The volume (hundredths of a decibel) of a voice at `percent` of the voice level.
LONG VolumeAt(int level, int percent) {
  // Turns a level of 0 to 10000 into an attenuation of -10000 to 0, so 8000 becomes -2000. A
  // percent of 100 or more leaves that as it is.
  const LONG full = static_cast<LONG>(level) - 10000;
  return percent >= 100 ? full : ScaleAttenuation(full, percent / 100.0);
}

}  // namespace

std::string VoiceFiles::Path(const std::string& name) { return sorvane::sound::MakeCuePath(true, name); }

bool VoiceFiles::Exists(const std::string& path) { return !path.empty() && LocateFile(path) != 0; }

// The pointer stays null when no buffer is made. Otherwise the caller takes over its reference, as
// OpenVoiceFile does with Adopt.
DSSound* VoiceFiles::Open(const std::string& path, float gain) {
  DSSound* sound = nullptr;
  DirectSound::CreateWaveBufferIfReady(path.c_str(), &sound, DSBCAPS_CTRLVOLUME, 0, gain);
  return sound;
}

bool VoiceNameInFolder(const char* name) {
  if (!name || !*name) return false;
  if (name[0] == '\\' || name[0] == '/' || std::strchr(name, ':')) return false;
  // No part of the name may be "..".
  const char* part = name;
  for (const char* p = name;; ++p) {
    if (*p == '\\' || *p == '/' || *p == '\0') {
      // Only a part of exactly two dots is refused: "a/../b" fails at the second slash, while
      // "a/..b" passes because that part has three characters. The terminator is tested like a
      // separator, so a name ending in ".." fails too.
      if (p - part == 2 && part[0] == '.' && part[1] == '.') return false;
      if (*p == '\0') break;
      part = p + 1;
    }
  }
  return true;
}

ScenarioVoices::ScenarioVoices() = default;

ScenarioVoices::~ScenarioVoices() {
  channels.clear();
  fades_.clear();
  voiceList.clear();
}

int ScenarioVoices::VoiceLevel() { return voiceLevelOverride >= 0 ? voiceLevelOverride : voice_volume_level; }

bool ScenarioVoices::BackVoiceSetting() { return Setting("BackVoice") != 0; }

bool ScenarioVoices::IsAnyVoicePlaying() {
  return std::any_of(voiceList.begin(), voiceList.end(), [](const CountedRef<DSSound>& s) { return s->IsPlaying(); });
}

bool ScenarioVoices::IsFirstVoicePlaying() { return !voiceList.empty() && voiceList.front()->IsPlaying(); }

std::vector<DSSound*> ScenarioVoices::PlayingPageVoices() {
  std::vector<DSSound*> playing;
  for (const CountedRef<DSSound>& s : voiceList)
    if (s->IsPlaying()) playing.push_back(s.get());
  return playing;
}

void ScenarioVoices::ReleaseAllVoiceSounds() {
  for (const CountedRef<DSSound>& s : voiceList) {
    s->Stop();
    // A fade holds its own reference, so without this the stopped sound would live on and still be
    // stepped. Fades of sounds outside the list are left running.
    std::erase_if(fades_, [&](const Fade& f) { return f.sound.get() == s.get(); });
  }
  voiceList.clear();
  voiceOnPage = 0;
  stopRequest = 0;
}

int ScenarioVoices::GetVoiceVolume(const char* name, bool remember) {
  return table.GetVoiceVolume(name, remember, VoiceLevel());
}

HRESULT ScenarioVoices::OpenVoice(const char* name, bool remember, CountedRef<DSSound>* sound, int* percent) {
  sound->reset();
  const int p = GetVoiceVolume(name, remember);
  if (percent) *percent = p;
  // Silence counts as success with a null sound, so callers have to test the sound as well as the
  // result. A stored volume can be negative, hence the comparison with 0 or less.
  if (p <= 0) return S_OK;
  return OpenVoiceFile(name, true, sound);
}

HRESULT ScenarioVoices::OpenVoiceFile(const char* name, bool skip_test, CountedRef<DSSound>* sound) {
  if (!VoiceNameInFolder(name)) {
    DebugPrintf("Voice \"%s\": the name leaves the voice folder; not played.", name);
    return E_FAIL;
  }
  const std::string path = files->Path(name);
  if (path.empty()) return E_FAIL;
  // While skipping, a file that exists is passed over with success and no sound. A missing one
  // goes on to Open, so its failure can still be reported.
  if (skip_test && ScenarioServices().skipAuto->IsSkipping() && !ignore_skipping_ && files->Exists(path)) return S_OK;
  // A switch: on at exactly 1 (the stored default, 100, reads as off).
  const float gain = Setting("VoicePower") == 1 ? 2.0f : 1.0f;
  DSSound* made = files->Open(path, gain);
  if (!made) return E_FAIL;
  *sound = CountedRef<DSSound>::Adopt(made);
  return S_OK;
}

CountedRef<DSSound> ScenarioVoices::OpenLine(const std::string& name, int* percent) {
  CountedRef<DSSound> sound;
  if (FAILED(OpenVoice(name.c_str(), true, &sound, percent))) return {};
  return sound;
}

int ScenarioVoices::PlayVoice(const char* name, bool remember) {
  // Set before anything can fail or be silent, so the page counts as voiced even when nothing is
  // heard.
  voiceOnPage = 1;
  CountedRef<DSSound> sound;
  int p = 0;
  if (FAILED(OpenVoice(name, remember, &sound, &p))) return 0;
  // A null name also ends here, as its volume is 0; the lines below can therefore use the name
  // without a test.
  if (!sound) return 1;
  // The request waits until a new sound exists, so a silent, skipped or failed voice leaves the
  // earlier ones playing and the request pending.
  if (stopRequest) {
    ReleaseAllVoiceSounds();
    voiceOnPage = 1;  // the voice about to play is on this page
  }
  sound->SetKind(DSSound::kKindVoice);
  sound->SetName(replayMark ? ("@@" + std::string(name)).c_str() : name);
  sound->SetVolumePercent(p);
  const LONG volume = VolumeAt(VoiceLevel(), p);
  // Kept on the 0 to 10000 scale because CmdFadevoice takes its percentages from it: a volume of
  // -2000 is kept as 8000.
  currentVoiceLevel = volume + 10000;
  sound->SetVolume(volume);
  sound->Play(false);
  ScenarioPlayState& play = ScenarioPlay();
  // A started voice ends the page's timed wait, both the running timer and the stored time.
  play.timedWait.Expire();
  play.page.waitTimeMs = 0;
  voiceList.push_back(std::move(sound));
  return 1;
}

CountedRef<DSSound> ScenarioVoices::PlayTestVoice(int row, std::string* name) {
  std::string last;
  if (!table.GetLastVoiceName(row, &last)) return {};
  if (name) *name = last;
  // Passes false for remember, so a test does not change which voice is the character's last.
  const int p = GetVoiceVolume(last.c_str(), false);
  if (p <= 0) return {};
  CountedRef<DSSound> sound;
  if (FAILED(OpenVoiceFile(last.c_str(), false, &sound)) || !sound) return {};
  sound->SetKind(DSSound::kKindVoice);
  sound->SetName(last.c_str());
  sound->SetVolumePercent(p);
  sound->SetVolume(VolumeAt(VoiceLevel(), p));
  sound->Play(false);
  return sound;
}

// With a name, the voice is opened but not played, and its length is returned; 0 comes back when
// it is silent, skipped or cannot be opened. The name is still noted as the character's last
// voice. Without a name, the answer is the longest time left among the playing page voices.
double ScenarioVoices::GetVoiceTime(const char* name) {
  if (name) {
    CountedRef<DSSound> sound;
    if (FAILED(OpenVoice(name, true, &sound, nullptr)) || !sound) return 0.0;
    return sound->GetLength();
  }
  double longest = 0.0;
  for (const CountedRef<DSSound>& s : voiceList) {
    if (!s->IsPlaying()) continue;
    const double t = s->GetRemainingTime();
    // An infinite or undefined time is passed over, so it cannot become the longest.
    if (std::isfinite(t)) longest = std::max(longest, t);
  }
  return longest;
}

double ScenarioVoices::LipSyncLevel(const char* prefix) {
  // Each playing voice of the character moves the mouth in turn: the one started last has the say.
  double level = -1.0;
  for (const CountedRef<DSSound>& s : voiceList) {
    // Sounds named with the "@@" replay mark do not match a plain character prefix, and a null
    // prefix matches each named voice.
    if (!s->IsPlaying() || s->GetName().empty() || !BeginsWithNoCase(s->GetName(), prefix ? prefix : "")) continue;
    // The reading is doubled and capped at 1: 8192 gives about 0.5, and 16384 or more gives 1.
    level = std::clamp(s->GetCurrentPosition() / 32767.0 * 2.0, 0.0, 1.0);
  }
  return level;
}

void ScenarioVoices::StartFade(DSSound* sound, LONG target, DWORD total_ms) {
  if (!sound) return;
  // A sound has at most one fade here; two would step it twice as often.
  std::erase_if(fades_, [&](const Fade& f) { return f.sound.get() == sound; });
  const DWORD interval = sound->StartFade(target, total_ms, kFadeSteps);
  fades_.push_back({CountedRef<DSSound>::Share(sound), static_cast<double>(interval), 0.0});
}

void ScenarioVoices::UpdateSoundFades(double dt) {
  for (Fade& f : fades_) {
    f.elapsed_ms += dt * 1000.0;
    // One slow frame may owe several steps: with an interval of 10 ms and a frame of 35 ms, three
    // steps run and 5 ms carry over. With an interval of 0 the steps run on until the sound stops
    // fading, all within this frame.
    while (f.elapsed_ms >= f.interval_ms && f.sound->IsFading()) {
      f.elapsed_ms -= f.interval_ms;
      f.sound->FadeStep();
    }
  }
  std::erase_if(fades_, [](const Fade& f) { return !f.sound->IsFading(); });
}

void ScenarioVoices::UpdateBackVoices(double dt) {
  for (auto& [number, channel] : channels) channel->Update(dt, *this);
}

void ScenarioVoices::WakeBackVoices() {
  for (auto& [number, channel] : channels) channel->wait = -1.0;
}

void ScenarioVoices::StopBackVoiceSounds() {
  for (auto& [number, channel] : channels) channel->StopCurrent();
}

bool ScenarioVoices::CmdPlayvoice(const char* name, bool always) {
  scenario_services_t& sc = ScenarioServices();
  // The backlog entry is made before the replay test, so replaying a record still fills the
  // backlog though it plays nothing.
  if (!GetSystemFlag(kFlagBacklogRecordingOff)) ScenarioServices().backlog->AddVoice(name ? name : "");
  if (sc.saveRecords->Replaying()) return true;
  WakeBackVoices();
  // Holds for this one call only; it is cleared right after PlayVoice so that later voices follow
  // the skip test again.
  ignore_skipping_ = always && sc.skipAuto->IsSkipping();
  const int played = PlayVoice(name, true);
  ignore_skipping_ = false;
  return played != 0;
}

void ScenarioVoices::CmdStopvoice() {
  ReleaseAllVoiceSounds();
  WakeBackVoices();
}

void ScenarioVoices::CmdFadevoice(int percent, double seconds) {
  // A script's seconds and percent may be anything: the fade's length stays within the int range and
  // the target within the device's volumes.
  const DWORD total_ms =
      seconds > 0.0 ? static_cast<DWORD>(std::max(sorvane::to_int32_clamped(seconds * 1000.0), 0)) : 0;
  // Each voice in the list fades toward a share of the level of the page voice played last. With
  // that level at 8000 and 50 percent, the target is 4000 - 10000 = -6000.
  for (const CountedRef<DSSound>& s : voiceList) {
    s->SetVolumePercent(percent);
    const LONG target = static_cast<LONG>(
        std::clamp<long long>(static_cast<long long>(percent) * currentVoiceLevel / 100, 0, 10000) - 10000);
    StartFade(s.get(), target, total_ms);
  }
}

void ScenarioVoices::CmdBackvoice(int channel, const char* const names[BackVoiceChannel::kMaxNames]) {
  // Channel 0 cannot hold voices because CmdStopbackvoice reads 0 as all channels.
  if (channel == 0) return;
  std::unique_ptr<BackVoiceChannel>& slot = channels[channel];
  if (!slot) slot = std::make_unique<BackVoiceChannel>();
  BackVoiceChannel& c = *slot;
  // The old line starts fading before the name list is replaced, and the channel is off until the
  // new names are in.
  c.FadeOut(kCommandFadeLevel);
  c.active = false;
  c.playOrder.clear();
  c.names.clear();
  for (std::size_t i = 0; i < BackVoiceChannel::kMaxNames; ++i)
    if (names[i] && *names[i]) c.names.emplace_back(names[i]);
  // During a replay the names are stored but the channel stays inactive. A command with no usable
  // name leaves it inactive as well.
  if (!ScenarioServices().saveRecords->Replaying()) c.active = !c.names.empty();
}

void ScenarioVoices::CmdStopbackvoice(int channel) {
  auto stop = [](BackVoiceChannel& c) {
    c.FadeOut(kCommandFadeLevel);
    c.active = false;
    c.playOrder.clear();
    c.names.clear();
  };
  if (channel == 0) {
    for (auto& [number, c] : channels) stop(*c);
  } else if (auto it = channels.find(channel); it != channels.end()) {
    stop(*it->second);
  }
}
