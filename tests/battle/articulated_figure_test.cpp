// SpriteStudio figures over a fake player: clips chosen by direction variant, counted plays through
// the player's loop callback, and the draw steps of each pass with their alpha reference.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/puppet/articulated_figure.h"
#include "battle/puppet/locater.h"
#include "sprite/ss/render_preprocess.h"

namespace {

using sorvane::string_t;
using sorvane::puppet::articulated_t;

string_t text(const char* s) { return string_t::from_cstr(s); }

// Animations of 30 frames at 30 per second (1 s) under the names the test gives.
class fake_player_t final : public articulated::CArticulated {
 public:
  // One SetAnimation call as it arrived; the tests read the newest through sets.back().
  struct set_t {
    std::string name;
    bool loop;
    double start;
  };
  // One Draw call: the steps passed together, and the alpha reference copied out of the scope at
  // that moment.
  struct drawn_t {
    std::vector<int> steps;
    int alpha_ref;
  };
  // Held by pointer because FindAnimation hands out raw addresses of the animations.
  std::map<std::string, std::unique_ptr<SsAnimation>> animations;
  SsAnimePack fake_pack;
  std::vector<set_t> sets;
  std::vector<drawn_t> draws;

  void add(const std::string& name) {
    auto made = std::make_unique<SsAnimation>();
    made->name = name;
    made->settings.fps = 30;
    made->settings.frameCount = 30;
    animations.emplace(name, std::move(made));
  }
  articulated::AnimationHandle FindAnimation(const char* name) const override {
    auto it = animations.find(name);
    // An unknown name gives an empty handle, so a clip exists for the figure only if the test
    // listed its name.
    if (it == animations.end()) return {};
    return {&fake_pack, it->second.get()};
  }
  bool SetAnimation(const articulated::AnimationHandle& handle, bool loop, double start) override {
    sets.push_back({handle.animation->name, loop, start});
    // The clock restarts at the given start, and Advance then adds to it.
    time = start;
    looping = loop;
    return true;
  }
  // Time moves on every call whatever the playing flag says, so a clock that stands still is the
  // caller's doing.
  void Advance(double seconds) override { time += seconds; }
  bool SetColor(std::uint32_t) override { return false; }
  bool SetPosition(float, float, float) override { return false; }
  bool SetScale(float, float) override { return false; }
  articulated::Bounds GetBounds(const articulated::ViewCapture*, const std::vector<int>&) override { return {}; }
  void Draw(articulated::CRenderPreprocess& scope, const std::vector<int>& steps) override {
    EXPECT_TRUE(parts.visible);
    draws.push_back({steps, scope.alphaRef});
  }
};

// Installs itself as the maker for its lifetime, so it must be declared before the figure whose
// player it creates, with names filled in before that too.
class fake_player_maker_t final : public articulated::maker_t {
 public:
  fake_player_maker_t() { articulated::maker().Use(this); }
  ~fake_player_maker_t() override { articulated::maker().Use(nullptr); }
  std::shared_ptr<articulated::CArticulated> create(const char*) override {
    auto made = std::make_shared<fake_player_t>();
    for (const std::string& name : names) made->add(name);
    last = made.get();
    return made;
  }
  std::vector<std::string> names;
  // Not owning: create returns the only shared pointer, so this is usable only while the figure
  // keeps its player.
  fake_player_t* last = nullptr;
};

class no_lift_t final : public sorvane::puppet::render_param_t {
 public:
  bool has_lift() const override { return false; }
  sorvane::puppet::lift_transform_t lift_transform() const override { return {}; }
};

TEST(ArticulatedFigure, ClipsByDirectionAndCountedPlays) {
  fake_player_maker_t maker;
  maker.names = {"RUN_1", "RUN_3", "WAIT"};
  articulated_t figure(text("unit\\ch020"), 0);
  ASSERT_NE(maker.last, nullptr);
  fake_player_t& player = *maker.last;
  EXPECT_DOUBLE_EQ(figure.directed_length(text("RUN")), 1.0);
  // No clip is called plain RUN, so the undirected length is 0, while the directed one finds a
  // variant of 30 frames at 30 per second.
  EXPECT_EQ(figure.length(text("RUN")), 0.0);

  ASSERT_TRUE(figure.play(text("RUN"), false));
  EXPECT_EQ(figure.facing().mode(), 2);
  EXPECT_EQ(player.sets.back().name, "RUN_3");
  EXPECT_TRUE(player.sets.back().loop);
  EXPECT_TRUE(player.playing);

  // 2.5 s into three loops: from 0.5 s, not looping; the player's end hook counts the end.
  ASSERT_TRUE(figure.play_count(text("WAIT"), 2.5, 3));
  EXPECT_EQ(player.sets.back().name, "WAIT");
  EXPECT_FALSE(player.sets.back().loop);
  EXPECT_DOUBLE_EQ(player.sets.back().start, 0.5);
  ASSERT_TRUE(player.EndHook);
  // A copy is called because the figure clears player.EndHook during the call.
  articulated::CArticulated::Hook hook = player.EndHook;
  hook(nullptr, 0.0);
  EXPECT_FALSE(figure.playing);
  EXPECT_FALSE(player.playing);
  EXPECT_FALSE(player.EndHook);

  // Two loops left: the first end starts the clip again from the overshoot the player reports.
  ASSERT_TRUE(figure.play_count(text("WAIT"), 0.25, 2));
  hook = player.EndHook;
  hook(nullptr, 0.25);
  EXPECT_TRUE(figure.playing);
  EXPECT_DOUBLE_EQ(player.sets.back().start, 0.25);

  figure.advance(0.5);
  // The restart left the clock at 0.25, and the half second brings it to 0.75.
  EXPECT_DOUBLE_EQ(player.time, 0.75);
  figure.stop();
  figure.advance(0.5);
  EXPECT_DOUBLE_EQ(player.time, 0.75);  // a stopped figure's player stands still
  EXPECT_EQ(figure.locater(nullptr, text("head")), nullptr);
}

// Draws one figure through a table of passes, without playing a clip first.
TEST(ArticulatedFigure, PassesDrawTheirSteps) {
  fake_player_maker_t maker;
  maker.names = {"STAND"};
  articulated_t figure(text("unit\\ch020"), 0);
  fake_player_t& player = *maker.last;
  const no_lift_t no_lift;
  struct Case {
    int pass;
    std::uint8_t flags;
    int alpha;
    bool overlay;
    std::vector<std::vector<int>> steps;
    int alpha_ref;  // of the first draw
  };
  // Pass 1 draws steps 1 and 4 in one call, pass 3 step 3 and pass 5 step 2; passes 2 and 4 draw
  // nothing, nor does alpha 0. The overlay flag moves steps 1 and 4 to pass 5, ahead of step 2,
  // unless the pass carries flag 1. For those two steps the reference is 128 at alpha 255 and 247
  // at alpha 200. In rows without steps the last number is not read.
  const Case cases[] = {
      {1, 0, 200, false, {{1, 4}}, 247},     {1, 0, 255, false, {{1, 4}}, 128}, {1, 0, 255, true, {}, 0},
      {1, 1, 255, true, {{1, 4}}, 128},      {1, 0, 0, false, {}, 0},           {2, 0, 255, false, {}, 0},
      {3, 0, 255, false, {{3}}, 0},          {4, 0, 255, false, {}, 0},         {5, 0, 255, false, {{2}}, 0},
      {5, 0, 200, true, {{1, 4}, {2}}, 247},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pass " << c.pass << " flags " << int(c.flags) << " alpha " << c.alpha
                                    << " overlay " << c.overlay);
    // Set for every row, since the figure is shared and would keep the flag of the row before.
    figure.set_flag(c.overlay);
    player.draws.clear();
    figure.draw({c.pass, c.flags}, c.alpha, no_lift);
    ASSERT_EQ(player.draws.size(), c.steps.size());
    for (std::size_t i = 0; i < c.steps.size(); ++i) EXPECT_EQ(player.draws[i].steps, c.steps[i]);
    if (!c.steps.empty()) {
      EXPECT_EQ(player.draws[0].alpha_ref, c.alpha_ref);
    }
    // Draw expects the parts visible, so the figure shows them just for the call; they must be
    // hidden again afterwards, also in rows that draw nothing.
    EXPECT_FALSE(player.parts.visible);
  }
}

}  // namespace
