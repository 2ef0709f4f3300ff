// Effect figures: the persistent object made from the id while the puppet shows, following its
// position and scale, released when hidden and made again from the same id.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "battle/puppet/effect_figure.h"
#include "effect/effect.h"
#include "effect/recording_effect_runtime.h"

namespace {

using sorvane::puppet::effect_t;

// Written by the fake effects and owned by the fixture, so a test can still read it once the
// figure has deleted the object that wrote to it.
struct effect_log_t {
  int alive = 0;
  std::vector<D3DXVECTOR3> positions;
  std::vector<float> scales;
};

// Counts itself in and out of the log, so alive shows whether the figure really deleted the object
// and did not merely let go of the pointer.
class kept_effect_t final : public CEffect {
 public:
  explicit kept_effect_t(effect_log_t& log) : CEffect(0, 0.0), log_(log) { ++log_.alive; }
  ~kept_effect_t() override { --log_.alive; }
  bool Update(double) override { return true; }
  void SetPosition(const D3DXVECTOR3* p) override { log_.positions.push_back(*p); }
  // The scale arrives as the raw bits of a float, so 2.0f comes in as 0x40000000; memcpy turns it
  // back without breaking the aliasing rules.
  void SetParam(std::uint32_t bits) override {
    float v;
    std::memcpy(&v, &bits, sizeof v);
    log_.scales.push_back(v);
  }

 private:
  effect_log_t& log_;
};

class EffectFigure : public ::testing::Test {
 protected:
  // Plays one frame of the puppet. The shift binds tighter than the or, so alpha 255 gives the
  // colour 0xFF808080 and alpha 15 gives 0x0F808080.
  void apply(effect_t& figure, std::uint32_t alpha, D3DXVECTOR3 at = {1, 2, 3}, float scale = 1.5f) {
    figure.apply({}, at, 1.0f, scale, 0.0f, alpha << 24 | 0x808080);
  }
  // Counts requests and not objects: a create that yields no object is counted too, which the test
  // of the id without an object relies on.
  int creates() const {
    return static_cast<int>(
        std::count_if(runtime.calls.begin(), runtime.calls.end(), [](const auto& c) { return c.what == "create"; }));
  }
  effect_test::recording_effect_runtime_t runtime;
  effect_log_t log;
};

TEST_F(EffectFigure, TheObjectFollowsThePuppetAndComesBackAfterBeingHidden) {
  effect_t figure(96, 7, 0x11, 0x22);
  figure.direction = 3.14159265f / 2;
  // The runtime hands this object out for id 96, so it has to be in place before the first visible
  // frame asks for one.
  runtime.made[96] = new kept_effect_t(log);
  apply(figure, 255);
  ASSERT_NE(figure.object(), nullptr);
  ASSERT_EQ(runtime.commands.size(), 1u);
  const EffectCommand& c = runtime.commands[0];
  EXPECT_EQ(c.id, 96);
  EXPECT_EQ(c.position, D3DXVECTOR3(1, 2, 3));
  EXPECT_FLOAT_EQ(c.scale, 1.5f);
  EXPECT_EQ(c.kind, 7);
  EXPECT_EQ(c.number, 0x11u);
  EXPECT_EQ(c.flag, 0x22u);
  // The effect is given the facing angle itself.
  EXPECT_EQ(c.direction, D3DXVECTOR3(3.14159265f / 2, 0, 0));
  EXPECT_TRUE(figure.object()->flags & CEffect::kRegistered);
  EXPECT_TRUE(figure.object()->flags & CEffect::kOwnerKept);
  EXPECT_TRUE(runtime.registered.count(figure.object()));

  // Only what changed is passed on.
  log.positions.clear(), log.scales.clear();
  // Three visible frames: the first repeats the old values and logs nothing, the second moves the
  // figure and the third scales it, so one position and one scale are left. Alpha 16 still counts
  // as shown, while 15 below hides the figure.
  apply(figure, 255);
  apply(figure, 16, {4, 5, 6});
  apply(figure, 200, {4, 5, 6}, 2.0f);
  EXPECT_EQ(log.positions, std::vector<D3DXVECTOR3>({{4, 5, 6}}));
  EXPECT_EQ(log.scales, std::vector<float>({2.0f}));
  EXPECT_EQ(creates(), 1);

  // Hidden: released and deleted; shown: a new object of the same id.
  apply(figure, 15);
  EXPECT_EQ(figure.object(), nullptr);
  EXPECT_EQ(log.alive, 0);
  EXPECT_TRUE(runtime.registered.empty());
  apply(figure, 15);
  EXPECT_EQ(creates(), 1);
  // The first object was deleted on hiding, so the runtime needs a new one before the figure is
  // shown again.
  runtime.made[96] = new kept_effect_t(log);
  apply(figure, 255);
  ASSERT_NE(figure.object(), nullptr);
  EXPECT_EQ(creates(), 2);
  EXPECT_EQ(runtime.commands.back().id, 96);
}

// The second visible frame makes no new request although the first one failed; the frame at alpha
// 0 clears that state, and the next visible frame brings the count to 2.
TEST_F(EffectFigure, AnIdWithoutAnObjectIsTriedAgainOnlyAfterAHiddenFrame) {
  effect_t figure(12, 0, 0, 0);
  apply(figure, 255);
  apply(figure, 255);
  EXPECT_EQ(figure.object(), nullptr);
  EXPECT_EQ(creates(), 1);
  apply(figure, 0);
  apply(figure, 255);
  EXPECT_EQ(creates(), 2);
  // It answers nothing else.
  EXPECT_FALSE(figure.play(sorvane::string_t::from_cstr("A"), false));
  EXPECT_EQ(figure.length(sorvane::string_t::from_cstr("A")), 0.0);
}

TEST_F(EffectFigure, TheFigureReleasesItsObjectWhenItGoes) {
  {
    // The inner scope ends the figure's life while the runtime and the log still exist, so the
    // release can be checked afterwards.
    effect_t figure(96, 0, 0, 0);
    runtime.made[96] = new kept_effect_t(log);
    apply(figure, 255);
    EXPECT_EQ(log.alive, 1);
  }
  EXPECT_EQ(log.alive, 0);
  EXPECT_TRUE(runtime.registered.empty());
}

}  // namespace
