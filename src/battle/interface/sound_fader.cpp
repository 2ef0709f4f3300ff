/*
 * Fades sounds to silence in timed steps. fade_out moves a list into the shared state and starts
 * the timer if needed; each timer call runs tick, which lowers or stops the sounds and drops what
 * is finished. When no list is left tick kills the timer and zeroes its id, which is what lets the
 * next fade_out start it again.
 */
#include "battle/interface/sound_fader.h"

#include <algorithm>
#include <cmath>

#include "app/clock/timer_queue.h"
#include "app/shell/messages.h"
#include "device/sound/attenuation.h"

namespace sorvane::Interface::sound_fader {

namespace {

// The fader's program-wide state. Its end (at program exit) stops the timer and lets every sound
// still fading go.
struct state_t {
  state_t() = default;
  state_t(const state_t&) = delete;
  state_t& operator=(const state_t&) = delete;
  ~state_t() {
    alive = false;
    if (timer != 0) KillTimer(timer);
    timer = 0;
    lists.clear();
  }
  std::vector<sound_list_t> lists;
  sorvane::clock::TimerId timer = 0;
  bool alive = true;
};

state_t& state() {
  static state_t fader;
  return fader;
}

// The linear amplitude of a volume in hundredths of a decibel, 0..1.
double amplitude(long volume) {
  if (volume <= DSBVOLUME_MIN) return 0.0;
  if (volume >= 0) return 1.0;
  // The value halves about every 1000 units: -1000 gives 10^(-10 / 33.2), about 0.4998.
  return std::clamp(std::pow(10.0, static_cast<double>(volume) / 100.0 / 33.2), 0.0, 1.0);
}

// The step's amplitude back in hundredths of a decibel, toward zero.
long volume_of(double a) {
  if (a >= 1.0) return 0;
  // The inverse of amplitude: 0.9 gives -151.9, truncated to -151. The argument must be above zero
  // for the logarithm, so tick stops a sound before it gets here with less.
  return static_cast<long>(std::clamp(std::trunc(std::log10(a) * 3320.0000000000005), -10000.0, 0.0));
}

}  // namespace

void fade_out(sound_list_t& sounds) {
  state_t& fader = state();
  // When refused, the list is left untouched and the caller still owns its sounds.
  if (!fader.alive || IsQuitting()) return;
  fader.lists.push_back(std::move(sounds));
  // A moved-from vector has no guaranteed content, so it is emptied explicitly.
  sounds.clear();
  // All lists share one timer, so a list that joins while it runs may get its first step sooner
  // than tick_ms.
  if (fader.timer == 0) fader.timer = SetTimer(0, tick_ms, [](sorvane::clock::TimerId, DWORD) { tick(); });
}

void tick() {
  state_t& fader = state();
  for (sound_list_t& list : fader.lists) {
    list.erase(std::remove_if(list.begin(), list.end(),
                              [](const CountedRef<DSSound>& entry) {
                                DSSound* sound = entry.get();
                                if (!sound || (sound->GetStatus() & DSBSTATUS_PLAYING) == 0) return true;
                                const LONG volume = sound->GetVolume();
                                // The step is a tenth of full amplitude, not of the current one,
                                // so a sound starting at about 0.5 falls silent in about five
                                // ticks and one at full volume in about ten.
                                const double a = amplitude(volume) - 0.1;
                                if (a <= 0.0) {
                                  sound->Stop();
                                  return true;
                                }
                                const auto next = static_cast<LONG>(volume_of(a));
                                if (next != volume) sound->SetVolume(next);
                                return false;
                              }),
               list.end());
  }
  fader.lists.erase(
      std::remove_if(fader.lists.begin(), fader.lists.end(), [](const sound_list_t& list) { return list.empty(); }),
      fader.lists.end());
  if (fader.lists.empty() && fader.timer != 0) {
    KillTimer(fader.timer);
    fader.timer = 0;
  }
}

std::uintptr_t timer() { return state().timer; }
std::size_t list_count() { return state().lists.size(); }

}  // namespace sorvane::Interface::sound_fader
