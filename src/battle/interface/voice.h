// The battle's voice lines: a line plays at once or waits in its character's queue so that no
// character talks over itself. Each character is busy until a quarter second after its last line
// started (on the program clock); kinds 1 and 3 to 14 play at once even then, kinds 33 and 34 also
// sound "sc025", and a line may be followed by another character's line (the follow-ups, by the
// kind that started). The queue is one program-wide node on the battle core while lines wait.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "adv/sound/battle_voice.h"
#include "core/scene/advancer.h"
#include "core/scene/suicider.h"

namespace sorvane::core {
class core_t;
}

namespace sorvane::Interface {

// After a line of a kind starts, this character speaks this kind.
struct follow_up_t {
  std::int32_t character = 0;
  std::int32_t voice_kind = 0;
};
using follow_ups_t = std::map<std::int32_t, follow_up_t>;
// The follow-ups of the speak operations' entries {kind, character, voice kind}; the first entry of
// a kind counts.
follow_ups_t follow_ups_of(const std::set<std::array<std::int32_t, 3>>& entries);

// What the lines play through: the sound cache, or the tests' stand-in.
class voice_output_t {
 public:
  virtual ~voice_output_t() = default;
  // Plays one of the candidates at full scale (emptying the list); `played` gets the one chosen.
  virtual std::shared_ptr<sound::buffer_t> play_one_of(std::vector<sound::voice_t>& voices, sound::voice_t& played) = 0;
  virtual void play_cue(const char* name) = 0;
};
// Installs the output (null: the sound cache); returns the one before.
voice_output_t* set_voice_output(voice_output_t* output);

// Kinds 1 and 3 to 14 play at once, never queued.
constexpr bool is_immediate_voice(std::int32_t kind) { return kind == 1 || (kind >= 3 && kind <= 14); }
// Until when (program clock seconds) the character is busy; 0 for one never heard.
double voice_busy_until(std::int32_t character);

// The queue of waiting lines, per character in request order; each batch plays one of its
// candidates once its character is free. It leaves the core when nothing waits.
class speak_t final : public advancer::node_t, public suicider::node_t {
 public:
  struct batch_t {
    std::vector<sound::voice_t> candidates;
    follow_ups_t follow_ups;
  };

  explicit speak_t(core::core_t& core) : core(&core) {}
  // The live queue of the core, or a new one on its advancers and suicide list.
  static std::shared_ptr<speak_t> of(core::core_t& core);
  // The live queue, if any.
  static std::shared_ptr<speak_t> live();

  // Plays the line now when its character is free and has nothing waiting; else it waits.
  void enqueue(const sound::voice_t& voice, const follow_ups_t& follow_ups);
  void append(std::int32_t character, batch_t batch);
  bool waiting(std::int32_t character) const;

  bool advance(const advancer::step_t& step) override;

  std::map<std::int32_t, std::deque<batch_t>> queues;
  core::core_t* core;
};

// Nothing for kind 0 or character 0; immediate kinds play now, the others through the queue.
void speak_one(core::core_t& core, const sound::voice_t& voice, const follow_ups_t& follow_ups);
// Of the immediate lines one plays now; the others, grouped by character, play one line a group
// when the character is free, else wait as one batch.
void speak_any(core::core_t& core, std::vector<sound::voice_t> voices, const follow_ups_t& follow_ups);
void play_now(core::core_t& core, const sound::voice_t& voice, const follow_ups_t& follow_ups);
// One of the candidates at full scale, at once and past every queue (a floor's arrival voices).
void play_one_voice(std::vector<sound::voice_t> voices);
// A line of the kind started for the character: its volume at full scale, the character busy a
// quarter second, "sc025" for kinds 33 and 34, and the follow-up of the kind.
void started(std::int32_t voice_kind, const std::shared_ptr<sound::buffer_t>& buffer, const follow_ups_t& follow_ups,
             core::core_t& core, std::int32_t character);

}  // namespace sorvane::Interface
