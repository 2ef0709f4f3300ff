/*
 * Turns a request for a battle voice into a sound from the cache, by way of the voice's record.
 * play_one_of picks one candidate and hands it to play_voice; both return null when nothing is to
 * be played.
 */
#include "adv/sound/battle_voice.h"

#include <string>

#include "core/log.h"
#include "core/random/xorshift.h"
#include "data/voice_record.h"
#include "device/sound/sound_levels.h"

namespace sorvane::sound {
namespace {

// The draw among several candidates: one stream for the program, from a fixed start so that runs
// repeat.
Xorshift::xorshift_t<32>& voice_draw() {
  static Xorshift::xorshift_t<32> stream(0x2545F491u);
  return stream;
}

}  // namespace

std::shared_ptr<buffer_t> play_voice(const voice_t& voice, float scale, int flag) {
  // Written as a negated comparison so that a NaN scale is refused too.
  if (voice.character == 0 || voice.voice_kind == 0 || !(scale > 0.0f) || voice_volume_level <= 0) return nullptr;
  const data::voice_record_t record =
      data::find_voice_record(data::voice_key(voice.character, voice.variant, voice.voice_kind));
  if (!record) return nullptr;
  const std::string name = record.name();
  if (name.empty()) {
    DebugPrintf("sound: the btVoice record %08X names no file", static_cast<unsigned>(record.id()));
    return nullptr;
  }
  return play("*" + name, scale, 0.0f, flag);
}

std::shared_ptr<buffer_t> play_one_of(std::vector<voice_t>& voices, float scale, int flag, voice_t* played) {
  std::vector<voice_t> candidates;
  // The swap empties the caller's list before any return.
  candidates.swap(voices);
  if (candidates.empty() || voice_volume_level <= 0) return nullptr;
  std::size_t pick = 0;
  // A single candidate takes no number from the stream. With three candidates, a draw of 7 picks
  // index 1.
  if (candidates.size() > 1) pick = voice_draw().next() % candidates.size();
  // Filled before playing, so it names the choice even if play_voice then returns null.
  if (played) *played = candidates[pick];
  return play_voice(candidates[pick], scale, flag);
}

}  // namespace sorvane::sound
