/*
 * Decides whether a requested voice line starts now or waits behind its character's earlier lines.
 * speak_one and speak_any split requests by kind and by whether the character is free; what must
 * wait goes into the speak_t node, whose advance plays it as the busy time runs out. Both ways end
 * in play_batch, which calls started when the output returned a buffer, and started may speak a
 * follow-up through speak_one again. Busy times, the live queue and the installed output are
 * function-level statics, so a character's busy time holds across cores.
 */
#include "battle/interface/voice.h"

#include <algorithm>

#include "app/clock/clock.h"
#include "core/scene/core.h"

namespace sorvane::Interface {
namespace {

constexpr double busy_seconds = 0.25;
constexpr const char* loud_cue = "sc025";

class cache_output_t final : public voice_output_t {
 public:
  std::shared_ptr<sound::buffer_t> play_one_of(std::vector<sound::voice_t>& voices, sound::voice_t& played) override {
    return sound::play_one_of(voices, 1.0f, 0, &played);
  }
  void play_cue(const char* name) override { sound::play(name, 1.0f, 0.0f, 0); }
};

// Gives out the slot itself so that set_voice_output can exchange it. The pointer is not owned: an
// installed output must live until another replaces it.
voice_output_t*& installed_output() {
  static voice_output_t* output = nullptr;
  return output;
}

voice_output_t& output() {
  static cache_output_t cache;
  voice_output_t* installed = installed_output();
  return installed ? *installed : cache;
}

std::map<std::int32_t, double>& busy_times() {
  static std::map<std::int32_t, double> busy;
  return busy;
}

// Weak, so that this handle never keeps a queue alive after its core has let it go.
std::weak_ptr<speak_t>& live_queue() {
  static std::weak_ptr<speak_t> queue;
  return queue;
}

// The character is free at the very moment its time is reached, which agrees with the <= in
// speak_t::advance.
bool busy_now(std::int32_t character) { return voice_busy_until(character) > ReadClock(); }

// Plays one candidate and runs the start of the one that played.
void play_batch(core::core_t& core, std::vector<sound::voice_t> candidates, const follow_ups_t& follow_ups) {
  sound::voice_t played;
  const std::shared_ptr<sound::buffer_t> buffer = output().play_one_of(candidates, played);
  // Without a buffer nothing started: the busy time stays as it was, no follow-up is spoken and
  // the batch is gone.
  if (buffer) started(played.voice_kind, buffer, follow_ups, core, played.character);
}

}  // namespace

follow_ups_t follow_ups_of(const std::set<std::array<std::int32_t, 3>>& entries) {
  follow_ups_t out;
  // emplace keeps the first entry, and the set is sorted: of {5, 2, 9} and {5, 3, 1}, character 2
  // speaking kind 9 wins.
  for (const auto& [kind, character, voice_kind] : entries) out.emplace(kind, follow_up_t{character, voice_kind});
  return out;
}

void play_one_voice(std::vector<sound::voice_t> voices) {
  sound::voice_t played;
  output().play_one_of(voices, played);
}

voice_output_t* set_voice_output(voice_output_t* output) { return std::exchange(installed_output(), output); }

double voice_busy_until(std::int32_t character) {
  const auto found = busy_times().find(character);
  return found == busy_times().end() ? 0.0 : found->second;
}

// --- The queue.

std::shared_ptr<speak_t> speak_t::live() { return live_queue().lock(); }

std::shared_ptr<speak_t> speak_t::of(core::core_t& core) {
  // A queue of another core is not reused. The handle moves to the new queue, and live() no longer
  // finds the old one.
  if (std::shared_ptr<speak_t> queue = live(); queue && queue->core == &core) return queue;
  auto made = std::make_shared<speak_t>(core);
  core.advancers().push(std::shared_ptr<advancer::node_t>(made));
  core.suicides().adopt(std::shared_ptr<suicider::node_t>(made));
  live_queue() = made;
  return made;
}

void speak_t::append(std::int32_t character, batch_t batch) { queues[character].push_back(std::move(batch)); }

bool speak_t::waiting(std::int32_t character) const {
  const auto found = queues.find(character);
  return found != queues.end() && !found->second.empty();
}

void speak_t::enqueue(const sound::voice_t& voice, const follow_ups_t& follow_ups) {
  // Without the waiting test a new line could overtake older ones when the busy time has run out
  // but advance has not come round yet.
  if (!busy_now(voice.character) && !waiting(voice.character)) {
    play_now(*core, voice, follow_ups);
    return;
  }
  append(voice.character, batch_t{{voice}, follow_ups});
}

bool speak_t::advance(const advancer::step_t&) {
  // A line that starts may add lines of other characters (never erasing), so the walk goes on by key.
  for (auto it = queues.begin(); it != queues.end();) {
    const std::int32_t character = it->first;
    // A batch that starts makes its character busy and so ends the loop; one that gives no buffer
    // lets the next be tried in the same step.
    while (!it->second.empty() && voice_busy_until(character) <= ReadClock()) {
      batch_t batch = std::move(it->second.front());
      // Popped before playing, because the follow-up may append to this same deque.
      it->second.pop_front();
      play_batch(*core, std::move(batch.candidates), batch.follow_ups);
    }
    // Erasing leaves other map iterators valid. A character added during the walk is reached now
    // if its number is higher, else on the next step.
    it = it->second.empty() ? queues.erase(it) : std::next(it);
  }
  if (queues.empty() && owned()) suicide();
  return true;
}

// --- Speaking.

void play_now(core::core_t& core, const sound::voice_t& voice, const follow_ups_t& follow_ups) {
  play_batch(core, {voice}, follow_ups);
}

void speak_one(core::core_t& core, const sound::voice_t& voice, const follow_ups_t& follow_ups) {
  if (voice.voice_kind == 0 || voice.character == 0) return;
  if (is_immediate_voice(voice.voice_kind))
    play_now(core, voice, follow_ups);
  else
    speak_t::of(core)->enqueue(voice, follow_ups);
}

void speak_any(core::core_t& core, std::vector<sound::voice_t> voices, const follow_ups_t& follow_ups) {
  // The queued kinds before the immediate ones, each group in request order.
  const auto immediate = std::stable_partition(
      voices.begin(), voices.end(), [](const sound::voice_t& v) { return !is_immediate_voice(v.voice_kind); });
  // The immediate lines compete as one list whatever their characters. They go first, so a queued
  // kind of the character just heard finds it busy and waits.
  if (immediate != voices.end()) {
    play_batch(core, std::vector<sound::voice_t>(immediate, voices.end()), follow_ups);
    voices.erase(immediate, voices.end());
  }
  // The map sorts by number, so this list keeps the request order: lines for 7, 2, 7 give 7, then
  // 2.
  std::vector<std::int32_t> order;
  std::map<std::int32_t, std::vector<sound::voice_t>> groups;
  for (const sound::voice_t& v : voices) {
    auto& group = groups[v.character];
    if (group.empty()) order.push_back(v.character);
    group.push_back(v);
  }
  for (const std::int32_t character : order) {
    // Looked up anew each round, since a follow-up of the previous group may have made the queue.
    // live() is used because merely asking must not create one.
    std::shared_ptr<speak_t> queue = speak_t::live();
    if (busy_now(character) || (queue && queue->core == &core && queue->waiting(character)))
      speak_t::of(core)->append(character, speak_t::batch_t{std::move(groups[character]), follow_ups});
    else
      play_batch(core, std::move(groups[character]), follow_ups);
  }
}

void started(std::int32_t voice_kind, const std::shared_ptr<sound::buffer_t>& buffer, const follow_ups_t& follow_ups,
             core::core_t& core, std::int32_t character) {
  if (buffer && buffer->sound()) buffer->update_volume(1.0f);
  double& busy = busy_times()[character];
  // A line at 10.0 makes the character busy until 10.25; an immediate one at 10.1 moves that to
  // 10.35.
  busy = std::max(busy, ReadClock() + busy_seconds);
  if (voice_kind == 33 || voice_kind == 34) output().play_cue(loud_cue);
  const auto follow = follow_ups.find(voice_kind);
  if (follow == follow_ups.end()) return;
  // The follower takes over the speaker's busy time, so a queued kind waits until the first line's
  // quarter second is over.
  busy_times()[follow->second.character] = busy_times()[character];
  // Each kind follows once in a chain, so that a map leading back to a kind cannot speak for ever.
  follow_ups_t rest = follow_ups;
  // With 5 leading to 6 and 6 back to 5, a started 5 brings 6, that brings 5 once more, and then
  // the map is empty.
  rest.erase(voice_kind);
  speak_one(core, sound::voice_t{follow->second.character, 0, follow->second.voice_kind}, rest);
}

}  // namespace sorvane::Interface
