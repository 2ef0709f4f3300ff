// The removal flash and smoke: the white box's fade over its phases, and where the sixteen puffs of
// an erased unit's smoke stand.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "battle/interface/erase_smoke.h"
#include "battle/interface/white_flash.h"
#include "battle/puppet/events.h"
#include "core/random/xorshift.h"
#include "core/scene/core.h"
#include "effect/recording_effect_runtime.h"
#include "widget/box/solid_box.h"

namespace {

using namespace sorvane;

class white_flash_test_t : public ::testing::Test {
 protected:
  void step(double dt, bool running = true) {
    advancer::step_t s;
    s.dt = s.running_dt = dt;
    s.running = s.front = running;
    core.suicides().begin_step();
    core.advancers().advance_all(s);
    core.suicides().end_step();
    core.suicides().release_removed();
  }
  // The flash's box while it lives (the flash holds it), else null.
  widget::solid_box_t* box() {
    widget::solid_box_t* found = nullptr;
    core.draws().for_each([&](draw::node_t& node) {
      if (auto* b = dynamic_cast<widget::solid_box_t*>(&node)) found = b;
    });
    return found;
  }
  // Steps of 0.01 s until the test holds: the time it took.
  template <class Done>
  double time_until(Done done) {
    double t = 0.0;
    for (int i = 0; i < 1000 && !done(); ++i) {
      step(0.01);
      t += 0.01;
    }
    return t;
  }

  core::core_t core;
};

TEST_F(white_flash_test_t, TheFlashFadesInHoldsAndFadesOut) {
  struct case_t {
    bool strong;
    double gone;
  };
  for (const case_t c : {case_t{false, 0.5}, case_t{true, 1.2}}) {
    SCOPED_TRACE(c.strong);
    Interface::playBombRemove(core, c.strong);
    widget::solid_box_t* white = box();
    ASSERT_TRUE(white);
    EXPECT_EQ(white->left, 0.0f);
    EXPECT_EQ(white->top, 0.0f);
    EXPECT_EQ(white->right, 1280.0f);
    EXPECT_EQ(white->bottom, 720.0f);
    EXPECT_EQ(white->color, 0xFFFFFFFFu);
    EXPECT_EQ(white->order().priority(), 0x7FFFFFFC);
    EXPECT_EQ(white->order().sub_order(), 1.0f);
    EXPECT_EQ(white->alpha, 0.0);
    step(0.5, false);  // paused steps change nothing
    step(0.5);         // the first running step only starts the fade-in
    EXPECT_EQ(white->alpha, 0.0);
    EXPECT_NEAR(time_until([&] { return white->alpha >= 1.0; }), 0.1, 0.011);
    double white_time = 0.0;
    const double gone = time_until([&] {
      if (box() && box()->alpha >= 1.0) white_time += 0.01;
      return box() == nullptr;
    });
    EXPECT_NEAR(0.1 + gone, c.gone, 0.021);
    EXPECT_NEAR(white_time, c.strong ? 0.3 : 0.1, 0.021);
  }
}

TEST_F(white_flash_test_t, AStepLongerThanAPhaseGoesOnIntoTheNext) {
  Interface::playBombRemove(core, false);
  widget::solid_box_t* white = box();
  step(0.01);
  step(0.25);  // ends the fade-in and begins the hold, which starts from 0
  EXPECT_EQ(white->alpha, 1.0);
  step(0.09);
  ASSERT_EQ(box(), white);
  EXPECT_EQ(white->alpha, 1.0);
  step(0.02);  // the hold ends: the fade-out begins
  step(0.15);
  EXPECT_NEAR(white->alpha, 0.5, 1e-9);
  step(10.0);  // the fade-out and the flash end within one step
  EXPECT_EQ(box(), nullptr);
}

TEST_F(white_flash_test_t, FlashesOverlap) {
  Interface::playBombRemove(core, false);
  step(0.05);
  Interface::playBombRemove(core, true);
  int boxes = 0;
  core.draws().for_each([&](draw::node_t&) { ++boxes; });
  EXPECT_EQ(boxes, 2);
}

class erase_smoke_test_t : public ::testing::Test {
 protected:
  erase_smoke_test_t() {
    puppet::set_cue_player([this](const std::string& cue, float volume) { cues.push_back({cue, volume}); });
    Xorshift::shared_state() = Xorshift::xorshift_t<128>(0x12345678u, 0x9ABCDEF0u, 0x0F1E2D3Cu, 0x4B5A6978u);
  }
  ~erase_smoke_test_t() override { puppet::set_cue_player(nullptr); }

  effect_test::recording_effect_runtime_t runtime;
  std::vector<std::pair<std::string, float>> cues;
  const D3DXVECTOR3 base{10.0f, 2.0f, -4.0f};
};

TEST_F(erase_smoke_test_t, WithoutSizeEveryPuffStandsAtARingPoint) {
  Interface::erase_smoke(base, 0);
  ASSERT_EQ(runtime.calls.size(), 16u);
  for (std::size_t i = 0; i < 16; ++i) {
    const auto& puff = runtime.calls[i];
    EXPECT_EQ(puff.what, "smoke_puff");
    EXPECT_EQ(puff.colour, 0xA0F0F0F0u);
    EXPECT_EQ(puff.size, 0.0f);
    const float z = i < 8 ? base.z - 3.3f : base.z - 6.65f;
    EXPECT_EQ(puff.position, D3DXVECTOR3(base.x, base.y, z)) << i;
  }
  ASSERT_EQ(cues.size(), 1u);
  EXPECT_EQ(cues[0].first, "sc113");
  EXPECT_EQ(cues[0].second, 1.0f);
}

TEST_F(erase_smoke_test_t, TheFirstRingsFirstPuffsStandTwoAndAHalfToFourAndAHalfAbove) {
  for (int round = 0; round < 50; ++round) {
    runtime.calls.clear();
    Interface::erase_smoke(base, 1);
    ASSERT_EQ(runtime.calls.size(), 16u);
    for (std::size_t i = 0; i < 8; i += 2) {
      const auto& first = runtime.calls[i];
      EXPECT_GE(first.position.y - base.y, 2.5f);
      EXPECT_LE(first.position.y - base.y, 4.5f);
      EXPECT_EQ(first.size, 10.0f);
      EXPECT_NEAR(first.position.x, base.x, 1.0f);
      // The second puff of the pair stands 5 to 7 units out from the first, level with it.
      const auto& second = runtime.calls[i + 1];
      const float out = std::hypot(second.position.x - first.position.x, second.position.z - first.position.z);
      EXPECT_GE(out, 5.0f - 1e-4f);
      EXPECT_LE(out, 7.0f + 1e-4f);
      EXPECT_EQ(second.position.y, first.position.y);
      EXPECT_GE(second.size, 5.0f);
      EXPECT_LE(second.size, 7.0f);
    }
  }
}

// The sixteen puffs of n = 2 from a fixed state of the shared stream, in spawning order (x, y, z,
// size): rings 3.3 and 6.65 behind the base at heights 4 and 6 plus 5 and the draw, pairs 10 to 14
// apart.
TEST_F(erase_smoke_test_t, SeededPuffsMatchTheGolden) {
  const float golden[16][4] = {
      {10.1148977f, 10.9285545f, -7.30000019f, 20.0f}, {18.9476738f, 10.9285545f, -15.5647488f, 11.7680664f},
      {11.0353184f, 7.59369087f, -7.30000019f, 20.0f}, {11.2966137f, 7.59369087f, -17.5449123f, 10.4386988f},
      {11.4663134f, 10.1839514f, -7.30000019f, 20.0f}, {16.9027615f, 10.1839514f, -18.7710342f, 10.8741655f},
      {11.3759871f, 7.66697502f, -7.30000019f, 20.0f}, {23.0929909f, 7.66697502f, -12.5163631f, 12.9005394f},
      {10.3544407f, 12.5080004f, -10.6499996f, 20.0f}, {3.63787985f, 12.5080004f, -22.9145851f, 11.3039122f},
      {8.79611778f, 11.9435711f, -10.6499996f, 20.0f}, {18.2585983f, 11.9435711f, -20.0623512f, 11.1105194f},
      {9.2294817f, 12.6488619f, -10.6499996f, 20.0f},  {1.21853733f, 12.6488619f, -19.8538284f, 11.9385452f},
      {10.4360619f, 10.188838f, -10.6499996f, 20.0f},  {10.3710346f, 10.188838f, 0.50629425f, 12.5575008f},
  };
  Interface::erase_smoke(base, 2);
  ASSERT_EQ(runtime.calls.size(), 16u);
  for (std::size_t i = 0; i < 16; ++i) {
    const auto& puff = runtime.calls[i];
    EXPECT_NEAR(puff.position.x, golden[i][0], 1e-4f) << i;
    EXPECT_NEAR(puff.position.y, golden[i][1], 1e-4f) << i;
    EXPECT_NEAR(puff.position.z, golden[i][2], 1e-4f) << i;
    EXPECT_NEAR(puff.size, golden[i][3], 1e-4f) << i;
  }
}

}  // namespace
