// Animation events: sounds, callbacks and smoke fired by the run in time order, each once per run.
#include <gtest/gtest.h>

#include "effect/recording_effect_runtime.h"
#include "puppet_fixture.h"

namespace {

using namespace puppet_test;

class PuppetEvents : public puppet_test_t {
 protected:
  PuppetEvents() {
    maker.clips = {{"STAND", 1.0}, {"A", 1.0}};
    sorvane::puppet::set_cue_player([this](const std::string& cue, float volume) {
      cues.push_back(cue + " " + std::to_string(volume).substr(0, 4));
    });
  }
  ~PuppetEvents() override { sorvane::puppet::set_cue_player(nullptr); }
  std::vector<std::string> cues;
  effect_test::recording_effect_runtime_t effects;
};

TEST_F(PuppetEvents, SoundsFireInTimeOrderOncePerRun) {
  document(R"(document { S: { F: { talk: { xA: [[9, 2.0, "A"]], xE: [
    [0, 0.5, "se003"]
    [0, 0, "se001"]
    [0, 0, "se002", 0.5]
    [0, 3.0, "se009"]
  ] } } } })");
  auto puppet = make("F");
  auto talk = puppet->play(text("TALK"), 10, true);
  // Both events at time 0 fire at the start, in the document's order; no volume means 1.0.
  EXPECT_EQ(cues, std::vector<std::string>({"se001 1.00", "se002 0.50"}));
  step(*puppet, 0.49);
  EXPECT_EQ(cues.size(), 2u);
  step(*puppet, 0.02);
  EXPECT_EQ(cues.back(), "se003 1.00");
  // The run ends at 2 s and restarts (a looping request): the event beyond the end never fires.
  step(*puppet, 1.5);
  EXPECT_EQ(cues, std::vector<std::string>({"se001 1.00", "se002 0.50", "se003 1.00", "se001 1.00", "se002 0.50"}));
}

TEST_F(PuppetEvents, SmokeRisesAtTheLocaterOfItsIndex) {
  document(R"(document { S: { F: {
    ".l": ["foot", "hand"]
    puff: { xA: [[8, "A"]], xE: [[2, 0, 1, 2.0], [2, 0, 0, 1.0, true], [2, 0, -1, 1.0], [2, 0, 2, 1.0], [2, 0]] }
  } } })");
  maker.locater_points = {{"foot", {1, 0, 0}}, {"hand", {0, 2, 0}}};
  puppet_t puppet(context, 'S', text("F"), 1.5f, false, false);
  figure = maker.last;
  puppet.body().scale_x = 2.0f;
  auto puff = puppet.play(text("PUFF"), 10, true);
  // Index 1 at "hand": dust puffs of 2 × 2.0 × 1.5; index 0 a smoke column; -1, 2 and none: nothing.
  ASSERT_EQ(effects.calls.size(), 2u);
  EXPECT_EQ(effects.calls[0].what, "dust_puffs");
  EXPECT_EQ(effects.calls[0].position, D3DXVECTOR3(0, 2, 0));
  EXPECT_FLOAT_EQ(effects.calls[0].size, 6.0f);
  EXPECT_EQ(effects.calls[1].what, "smoke_at");
  EXPECT_EQ(effects.calls[1].position, D3DXVECTOR3(1, 0, 0));
  EXPECT_FLOAT_EQ(effects.calls[1].size, 3.0f);
}

TEST_F(PuppetEvents, AFigureWithoutLocatersMakesNoSmoke) {
  document(R"(document { S: { F: { ".l": "foot", puff: { xA: [[8, "A"]], xE: [[2, 0, 0, 1.0]] } } } })");
  auto puppet = make("F");
  auto puff = puppet->play(text("PUFF"), 10, true);
  EXPECT_TRUE(effects.calls.empty());
}

TEST_F(PuppetEvents, CallbacksAreReadAndFireToNoEffect) {
  document(R"(document { S: { F: { wave: { xA: [[8, "A"]], xE: [[1, 0, 7, 2.5], [1, 0.5]] } } } })");
  auto puppet = make("F");
  auto wave = puppet->play(text("WAVE"), 10, true);
  ASSERT_TRUE(wave);
  step(*puppet, 0.6);
  EXPECT_TRUE(effects.calls.empty());
}

TEST_F(PuppetEvents, ASetEventHookHearsEachCallbackWithItsIdAndValue) {
  document(R"(document { S: { F: { wave: { xA: [[8, "A"]], xE: [[1, 0, 7, 2.5], [1, 0.5]] } } } })");
  auto puppet = make("F");
  std::vector<std::string> heard;
  puppet->body().event_hook = [&](sorvane::puppet::puppet_t* owner, std::int32_t id, double value) {
    heard.push_back((owner == puppet.get() ? "owner " : "other ") + std::to_string(id) + " " +
                    std::to_string(value).substr(0, 3));
  };
  auto wave = puppet->play(text("WAVE"), 10, true);
  ASSERT_TRUE(wave);
  EXPECT_EQ(heard, std::vector<std::string>({"owner 7 2.5"}));
  // The second one takes the defaults of what it leaves out.
  step(*puppet, 0.6);
  EXPECT_EQ(heard, std::vector<std::string>({"owner 7 2.5", "owner 0 0.0"}));
}

}  // namespace
