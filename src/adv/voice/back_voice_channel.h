// A background voice channel: up to ten short lines of a character murmured behind the scene, in a
// shuffled order (each line twice per round), one at a time, looked at every half second, resting
// five seconds when it has nothing to play, fading its line out when a page voice of the same
// character starts or the BackVoice setting is switched off.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "core/random/xorshift.h"
#include "device/sound/ds_sound.h"
#include "platform/counted_ref.h"

// What a channel needs of the page voices around it.
class BackVoiceHost {
 public:
  virtual ~BackVoiceHost() = default;
  // The voice level, 0..10000.
  virtual int VoiceLevel() = 0;
  virtual bool BackVoiceSetting() = 0;
  // Opens a voice line: its sound (null when nothing is to be played or it failed) and percent.
  virtual CountedRef<DSSound> OpenLine(const std::string& name, int* percent) = 0;
  // The page voices that are playing.
  virtual std::vector<DSSound*> PlayingPageVoices() = 0;
};

class BackVoiceChannel {
 public:
  static constexpr std::size_t kMaxNames = 10;
  static constexpr double kCheckInterval = 0.5;
  static constexpr double kRestTime = 5.0;

  BackVoiceChannel();  // seeded from the shared seed source
  explicit BackVoiceChannel(const sorvane::Xorshift::xorshift_t<128>& random) : random_(random) {}
  ~BackVoiceChannel();
  BackVoiceChannel(const BackVoiceChannel&) = delete;
  BackVoiceChannel& operator=(const BackVoiceChannel&) = delete;

  void Update(double dt, BackVoiceHost& host);
  // Stops every sound at once and empties the channel; inactive.
  void Clear();
  // Hands the current sound to the fader at `level` (1.0: out in half a second).
  void FadeOut(double level = 1.0);
  // Stops the current sound of the channel at once.
  void StopCurrent();

  std::vector<std::string> names;
  std::vector<std::size_t> playOrder;  // indices into names
  std::string currentName;
  bool active = false;
  double wait = 0.0;

  DSSound* current() const { return current_.get(); }
  std::size_t fading() const { return fader_.size(); }

 private:
  struct Fading {
    CountedRef<DSSound> sound;
    double level = 1.0;
  };
  // The next line to try; false when there is none.
  bool NextLine(std::string* name);

  sorvane::Xorshift::xorshift_t<128> random_;
  CountedRef<DSSound> current_;
  std::deque<Fading> fader_;
};

// The attenuation of a voice at `percent` of the voice level `level`.
LONG VoiceAttenuation(int level, int percent);
