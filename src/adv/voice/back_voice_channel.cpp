/*
 * Plays a channel's lines one after another while earlier ones fade out beside them. Each update
 * first moves the fades on, then, when the wait has run out, gives way to page voices, checks the
 * current line and finally starts another. Fading moves a sound from the current slot to the
 * fader, so the slot is free at once and the fader keeps the sound alive until it is silent or
 * ends.
 */
#include "adv/voice/back_voice_channel.h"

#include <utility>

#include "adv/voice/character_voices.h"
#include "device/sound/attenuation.h"

// A level of 0..10000 becomes an attenuation of -10000..0, so 7000 gives -3000; a percent of 100
// or more leaves that unscaled.
LONG VoiceAttenuation(int level, int percent) {
  const LONG full = static_cast<LONG>(level) - 10000;
  return percent < 100 ? ScaleAttenuation(full, percent / 100.0) : full;
}

BackVoiceChannel::BackVoiceChannel() = default;

BackVoiceChannel::~BackVoiceChannel() { Clear(); }

void BackVoiceChannel::StopCurrent() {
  if (current_) current_->Stop();
}

void BackVoiceChannel::Clear() {
  StopCurrent();
  current_.reset();
  for (Fading& f : fader_) f.sound->Stop();
  fader_.clear();
  // The order holds indices into names, so the two are emptied together.
  playOrder.clear();
  names.clear();
  currentName.clear();
  active = false;
}

void BackVoiceChannel::FadeOut(double level) {
  if (current_) fader_.push_back({std::move(current_), level});
  current_.reset();
}

bool BackVoiceChannel::NextLine(std::string* name) {
  if (names.empty()) return false;
  if (names.size() == 1) {
    *name = names.front();
    return true;
  }
  if (playOrder.empty()) {
    // Three names give 0, 1, 2, 0, 1, 2 before the shuffle. Lines are then taken from the back,
    // and a new round is dealt once the order is empty.
    for (int round = 0; round < 2; ++round)
      for (std::size_t i = 0; i < names.size(); ++i) playOrder.push_back(i);
    for (std::size_t i = playOrder.size() - 1; i > 0; --i) {
      // The upper bound is excluded, so i + 1 lets an element stay in its place, as an even
      // shuffle requires.
      const std::size_t j = random_.uniform_half_open(0, static_cast<std::uint32_t>(i + 1));
      std::swap(playOrder[i], playOrder[j]);
    }
  }
  *name = names[playOrder.back()];
  playOrder.pop_back();
  return true;
}

void BackVoiceChannel::Update(double dt, BackVoiceHost& host) {
  // 1. The fader.
  for (auto it = fader_.begin(); it != fader_.end();) {
    bool keep = false;
    if (it->sound->IsPlaying()) {
      // Level falls by 2 per second, so 1.0 lasts half a second. At level 0.5 a line of 80 percent
      // is scaled by 0.4.
      it->level -= 2.0 * dt;
      const double r = it->sound->GetVolumePercent() * it->level / 100.0;
      if (r > 0.0) {
        it->sound->SetVolume(ScaleAttenuation(static_cast<LONG>(host.VoiceLevel()) - 10000, r));
        keep = true;
      } else {
        it->sound->Stop();
      }
    }
    it = keep ? std::next(it) : fader_.erase(it);
  }

  // 2. The wait between looks.
  if (wait >= 0.0) wait -= dt;
  // An inactive channel is still looked at while it has a current line, so that line can finish or
  // fade.
  if (wait > 0.0 || (!current_ && !active)) return;
  wait = kCheckInterval;

  // 3. A page voice of the channel's character (or of nobody known) takes over.
  for (DSSound* voice : host.PlayingPageVoices()) {
    const std::string& name = voice->GetName();
    const char* prefix = CharacterVoices::RowPrefix(CharacterVoices::FindRow(name.c_str()));
    // FadeOut leaves currentName set, so while the same character's page voice goes on, later
    // looks also return here and no new line starts.
    if (name.empty() || BeginsWithNoCase(currentName, prefix)) {
      FadeOut();
      return;
    }
  }

  // 4. The line playing.
  if (current_) {
    if (current_->IsPlaying()) {
      if (!host.BackVoiceSetting()) FadeOut();
      return;
    }
    current_.reset();
    currentName.clear();
  }

  // 5, 6. The next line.
  if (!active || !host.BackVoiceSetting()) return;
  // Bounds the attempts to one per name, so lines that do not open cannot keep the loop going.
  const std::size_t tries = names.size();
  for (std::size_t attempt = 0; attempt < std::max<std::size_t>(tries, 1); ++attempt) {
    std::string name;
    if (!NextLine(&name)) break;
    int percent = 0;
    CountedRef<DSSound> sound = host.OpenLine(name, &percent);
    if (!sound) continue;
    current_ = std::move(sound);
    currentName = name;
    current_->SetKind(DSSound::kKindVoice);
    current_->SetName(name.c_str());
    current_->SetVolumePercent(percent);
    current_->SetVolume(VoiceAttenuation(host.VoiceLevel(), percent));
    current_->Play(false);
    return;
  }
  // Reached only when no line could be started; it replaces the half-second wait set above.
  wait = kRestTime;
}
