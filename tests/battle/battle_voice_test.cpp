// The battle's voice lines on a fixed clock through a recording output: a character never talks
// over itself (a second line waits a quarter second), a free character speaks at once without a
// queue, immediate kinds ignore the wait, kinds 33 and 34 sound "sc025", follow-ups inherit the busy
// time, and the interface's speak operations speak {record id, 0, kind}.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/clock/clock.h"
#include "battle/interface/voice.h"
#include "data/voice_record.h"
#include "interface_fixture.h"

namespace {

using namespace sorvane;
using Interface::follow_ups_t;
using sound::voice_t;

class fixed_clock_t final : public clock::ClockSource {
 public:
  double Seconds() override { return now; }
  double now = 100.0;
};

// Records what plays; every voice starts (the first candidate is chosen).
class recording_output_t final : public Interface::voice_output_t {
 public:
  std::shared_ptr<sound::buffer_t> play_one_of(std::vector<voice_t>& voices, voice_t& played) override {
    std::vector<voice_t> candidates;
    candidates.swap(voices);
    if (candidates.empty()) return nullptr;
    played = candidates.front();
    lines.push_back(std::to_string(played.character) + ":" + std::to_string(played.voice_kind));
    return std::make_shared<sound::buffer_t>(nullptr, true);
  }
  void play_cue(const char* name) override { lines.push_back(name); }
  std::vector<std::string> lines;
};

class battle_voice_test_t : public interface_test::interface_test_t {
 protected:
  battle_voice_test_t() {
    clock::SetClockSource(&clock);
    previous = Interface::set_voice_output(&output);
  }
  ~battle_voice_test_t() override {
    Interface::set_voice_output(previous);
    clock::SetClockSource(nullptr);
  }
  // Characters of each test are fresh: the busy times last for the program.
  static std::int32_t fresh() {
    static std::int32_t next = 0x7000;
    return ++next;
  }
  void pass(double seconds) {
    clock.now += seconds;
    step(0.01);
  }
  std::vector<std::string> take() { return std::exchange(output.lines, {}); }
  static std::string line(std::int32_t character, std::int32_t kind) {
    return std::to_string(character) + ":" + std::to_string(kind);
  }

  fixed_clock_t clock;
  recording_output_t output;
  Interface::voice_output_t* previous = nullptr;
};

TEST_F(battle_voice_test_t, TheSecondLineOfACharacterWaitsAQuarterSecond) {
  const std::int32_t a = fresh();
  Interface::speak_one(core, {a, 0, 20}, {});
  Interface::speak_one(core, {a, 0, 21}, {});
  EXPECT_EQ(take(), std::vector<std::string>{line(a, 20)});
  EXPECT_DOUBLE_EQ(Interface::voice_busy_until(a), ReadClock() + 0.25);
  ASSERT_TRUE(Interface::speak_t::live());
  pass(0.2);
  EXPECT_TRUE(take().empty());
  pass(0.05);
  EXPECT_EQ(take(), std::vector<std::string>{line(a, 21)});
  // Nothing waits any more: the queue leaves the core.
  pass(0.01);
  EXPECT_FALSE(Interface::speak_t::live());
}

TEST_F(battle_voice_test_t, AFreeCharacterSpeaksAtOnceWithoutAQueueEntry) {
  const std::int32_t a = fresh();
  const std::int32_t b = fresh();
  Interface::speak_one(core, {a, 0, 20}, {});
  Interface::speak_one(core, {b, 0, 20}, {});
  EXPECT_EQ(take(), (std::vector<std::string>{line(a, 20), line(b, 20)}));
  if (auto queue = Interface::speak_t::live()) {
    EXPECT_FALSE(queue->waiting(a));
    EXPECT_FALSE(queue->waiting(b));
  }
  // Kind 0 and character 0 never speak.
  Interface::speak_one(core, {a, 0, 0}, {});
  Interface::speak_one(core, {0, 0, 20}, {});
  EXPECT_TRUE(take().empty());
}

TEST_F(battle_voice_test_t, ImmediateKindsPlayWhileBusyAndKinds33And34SoundTheCue) {
  const std::int32_t a = fresh();
  Interface::speak_one(core, {a, 0, 20}, {});
  take();
  for (std::int32_t kind = -1; kind <= 36; ++kind) {
    Interface::speak_one(core, {a, 0, kind}, {});
    const std::vector<std::string> lines = take();
    const bool immediate = kind == 1 || (kind >= 3 && kind <= 14);
    EXPECT_EQ(Interface::is_immediate_voice(kind), immediate) << kind;
    EXPECT_EQ(lines.size(), immediate ? 1u : 0u) << kind;
  }
  const std::int32_t b = fresh();
  Interface::speak_one(core, {b, 0, 33}, {});
  EXPECT_EQ(take(), (std::vector<std::string>{line(b, 33), "sc025"}));
  const std::int32_t c = fresh();
  Interface::speak_one(core, {c, 0, 34}, {});
  EXPECT_EQ(take(), (std::vector<std::string>{line(c, 34), "sc025"}));
}

TEST_F(battle_voice_test_t, AFollowUpInheritsTheBusyTime) {
  const std::int32_t a = fresh();
  const std::int32_t b = fresh();
  // b speaks kind 22 after a's kind 20; a's kind 22 would lead back to a: each kind follows once.
  const follow_ups_t follow_ups{{20, {b, 22}}, {22, {a, 20}}};
  Interface::speak_one(core, {a, 0, 20}, follow_ups);
  // b was given a's busy time, so its line waits for it.
  EXPECT_EQ(take(), std::vector<std::string>{line(a, 20)});
  EXPECT_DOUBLE_EQ(Interface::voice_busy_until(b), Interface::voice_busy_until(a));
  pass(0.25);
  EXPECT_EQ(take(), std::vector<std::string>{line(b, 22)});
  pass(0.25);
  EXPECT_EQ(take(), std::vector<std::string>{line(a, 20)});
  pass(0.5);
  EXPECT_TRUE(take().empty());
}

TEST_F(battle_voice_test_t, ListsPlayOneImmediateLineAndOneLinePerFreeCharacter) {
  const std::int32_t a = fresh();
  const std::int32_t b = fresh();
  const std::int32_t c = fresh();
  Interface::speak_one(core, {c, 0, 20}, {});
  take();
  // The immediate lines: the first is played (the output picks the first); a plays one of its two,
  // c (busy) waits with its batch.
  Interface::speak_any(core, {{a, 0, 20}, {b, 0, 5}, {c, 0, 23}, {a, 0, 21}, {b, 0, 6}}, {});
  EXPECT_EQ(take(), (std::vector<std::string>{line(b, 5), line(a, 20)}));
  ASSERT_TRUE(Interface::speak_t::live());
  EXPECT_TRUE(Interface::speak_t::live()->waiting(c));
  pass(0.25);
  EXPECT_EQ(take(), std::vector<std::string>{line(c, 23)});
}

TEST_F(battle_voice_test_t, TheSpeakOperationsSpeakTheRecordIdAsCharacter) {
  const std::int32_t a = fresh();
  driver::push_into(impl.primary, ui.speak(a, 20, {{20, a + 1000, 6}}));
  EXPECT_EQ(take(), (std::vector<std::string>{line(a, 20), line(a + 1000, 6)}));
  const std::int32_t b = fresh();
  driver::push_into(impl.primary, ui.speak(b));
  EXPECT_EQ(take(), std::vector<std::string>{line(b, 1)});
  const std::int32_t c = fresh();
  driver::push_into(impl.primary, ui.speak_subject({{c, 0, 14}}, {}));
  EXPECT_EQ(take(), std::vector<std::string>{line(c, 14)});
}

// The speech lines after an action and the consumption speech come as a shared list: a queued line
// of a busy character waits in its voice queue and plays once the character is free; an empty or
// missing list says nothing.
TEST_F(battle_voice_test_t, ASpeechLineAfterAnActionReachesTheVoiceQueue) {
  const std::int32_t a = fresh();
  Interface::speak_one(core, {a, 0, 20}, {});
  take();
  const auto lines = std::make_shared<Interface::interface_t::speech_list_t>(
      Interface::interface_t::speech_list_t{{a, 0, 17}, {a, 0, 33}});
  const auto node = ui.speak_consumed(lines, {});
  if (const auto queue = Interface::speak_t::live()) {
    EXPECT_FALSE(queue->waiting(a)) << "nothing is said before the chain reaches the node";
  }
  driver::push_into(impl.primary, node);
  EXPECT_TRUE(take().empty());
  ASSERT_TRUE(Interface::speak_t::live());
  EXPECT_TRUE(Interface::speak_t::live()->waiting(a));
  pass(0.25);
  EXPECT_EQ(take(), (std::vector<std::string>{line(a, 17)})) << "one line of the list, the first candidate";

  const std::int32_t b = fresh();
  driver::push_into(impl.primary, ui.speak_consumed(std::make_shared<Interface::interface_t::speech_list_t>(), {}));
  driver::push_into(impl.primary, ui.speak_consumed(nullptr, {}));
  driver::push_into(impl.primary, ui.speak_consumed(std::make_shared<Interface::interface_t::speech_list_t>(
                                                        Interface::interface_t::speech_list_t{{b, 0, 34}}),
                                                    {}));
  EXPECT_EQ(take(), (std::vector<std::string>{line(b, 34), "sc025"}));
}

TEST(VoiceRecord, KeysPackCharacterVariantAndKind) {
  EXPECT_EQ(data::voice_key(0x12345, 2, 5), 0x05022345);
  EXPECT_EQ(data::voice_key(1, 0, 33), 0x21000001);
  EXPECT_EQ(static_cast<std::uint32_t>(data::voice_key(-1, 255, 255)), 0xFFFFFFFFu);
}

}  // namespace
