// The drain: an orb whose source is its target ends at its first update (dt 0) leaving its trail and a
// head glow that fades over 0.3 s; an orb flies out upward, bends onto its target and arrives; at most
// one spark an update; the ball stream's 120 glows; and the factories' volleys (colours, sizes, speed
// factors, staggered starts and cues).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <vector>

#include "effect/billboard.h"
#include "effect/catalogue/drain.h"
#include "effect/catalogue/effect_catalogue_18.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_beam.h"
#include "effect/effect_dispatcher.h"
#include "effect/effect_sound.h"

namespace {

// The target lies 30 units along x at the same height, so a path straight to it keeps y at 0 and
// an orb's y shows the height of its arc alone.
const D3DXVECTOR3 kDrainSource(0, 0, 0);
const D3DXVECTOR3 kDrainTarget(30, 0, 0);

class Drain : public effect_fixture::CatalogueEnv {
 protected:
  // Effects are cleared while the base fixture's environment still stands. The cue map is emptied
  // as well, so a cue played here is not still taken when the next test asks whether it is free.
  void TearDown() override {
    ClearAllEffects();
    clear_sound_cue_map();
    CatalogueEnv::TearDown();
  }
};

TEST_F(Drain, AnOrbWhoseSourceIsItsTargetEndsAtItsFirstUpdateAndItsHeadFades) {
  auto* orb = new efEffect::CDrain(kDrainSource, kDrainSource, 0.3f, true, 1.0);
  // False means the orb is finished. The test drives Update itself, so it also has to delete the
  // orb.
  EXPECT_FALSE(orb->Update(0.0));
  ASSERT_NE(orb->beam, nullptr);
  ASSERT_NE(orb->head, nullptr);
  EXPECT_EQ(orb->head->life, 0.3);
  EXPECT_EQ(orb->beam->colour, 0xC82828B4u);
  EXPECT_EQ(orb->beam->newest, 0);
  // Taken before the delete, because the orb's own pointer cannot be read afterwards. The beam
  // stays registered without the orb and by then holds the head in its list.
  CEffectBeam* beam = orb->beam;
  delete orb;
  EXPECT_EQ(Registered<CEffectBeam>().size(), 1u);  // the trail lives on
  EXPECT_EQ(beam->heads.size(), 1u);
}

TEST_F(Drain, AnOrbLeavesUpwardBendsOntoItsTargetAndArrives) {
  auto* orb = new efEffect::CDrain(kDrainSource, kDrainTarget, 0.3f, false, 1.0);
  EXPECT_GT(orb->launch.y, 0.8f);  // steeply upward
  EXPECT_NEAR(D3DXVec3Length(&orb->launch), 1.0f, 1e-5f);
  EXPECT_TRUE(orb->Update(0.0));
  EXPECT_TRUE(Step(*orb, 1.0 / 60.0));
  EXPECT_GT(orb->position.y, 0.0f);
  bool running = true;
  float highest = 0.0f;
  // The 5 s bound ends the loop for an orb that never arrives; running is then still true and the
  // check after the loop fails instead of the test hanging.
  while (running && orb->time < 5.0) {
    running = Step(*orb, 1.0 / 60.0);
    highest = std::max(highest, orb->position.y);
    // Once the orb has arrived the gap is zero and the division below would have no meaning, so
    // only a running orb is measured. A ratio under 0.2 keeps the direction within about 12
    // degrees of level.
    if (orb->time > 1.0 && running) {
      // Past h = 1 it heads straight at the target.
      const D3DXVECTOR3 gap = kDrainTarget - orb->position;
      EXPECT_LT(std::fabs(gap.y) / D3DXVec3Length(&gap), 0.2f);
    }
  }
  EXPECT_FALSE(running);
  // Compared exactly: the last step has to end on the target itself, not merely near it.
  EXPECT_EQ(orb->position, kDrainTarget);
  EXPECT_GT(highest, 1.0f);
  // The head's life is set to the flight time plus 0.3, so the fade lasts 0.3 s from the arrival
  // however long the flight took.
  EXPECT_NEAR(orb->head->life, 0.3 + orb->time, 1e-9);
  EXPECT_EQ(orb->head->base.colour, 0x78FF3CFFu);
  delete orb;
}

TEST_F(Drain, ATwiceFasterOrbHeadsStraightForItsTargetInHalfTheTime) {
  efEffect::CDrain orb(kDrainSource, D3DXVECTOR3(300, 0, 0), 0.3f, true, 2.0);
  EXPECT_TRUE(orb.Update(0.0));
  // The clock is set by hand along with the matching dt. At factor 2, half a second brings the orb
  // as far through its bend as a full second does at factor 1.
  orb.time = 0.5;
  EXPECT_TRUE(orb.Update(0.5));
  const D3DXVECTOR3 before = orb.position;
  EXPECT_TRUE(Step(orb, 1.0 / 60.0));
  const D3DXVECTOR3 moved = orb.position - before;
  const D3DXVECTOR3 gap = D3DXVECTOR3(300, 0, 0) - before;
  // The dot product over both lengths is the cosine of the angle between the step and the
  // remaining way; 1 means the step points straight at the target.
  EXPECT_NEAR(D3DXVec3Dot(&moved, &gap) / (D3DXVec3Length(&moved) * D3DXVec3Length(&gap)), 1.0f, 1e-4f);
  EXPECT_NEAR(D3DXVec3Length(&moved), 1.0f, 1e-4f);  // 60 units a second
}

TEST_F(Drain, ALongUpdateDropsOneSparkAtMost) {
  efEffect::CDrain orb(kDrainSource, D3DXVECTOR3(300, 0, 0), 0.3f, true, 1.0);
  EXPECT_TRUE(orb.Update(0.0));
  // The first update leaves layer 5 empty, so the glow found there later is the spark.
  EXPECT_TRUE(Held(5).empty());
  // One update covers 0.3 s at once, so sparks made up for the elapsed time would show here as
  // more than one.
  orb.time = 0.3;
  EXPECT_TRUE(orb.Update(0.3));
  EXPECT_EQ(Held(5).size(), 1u);
  EXPECT_EQ(Held(5).front()->base.colour, 0xA05050B4u);
}

TEST_F(Drain, TheBallStreamRaisesOneHundredTwentyStaggeredGlows) {
  Play(453, kDrainSource, 2.0f);
  const std::vector<CBillboard*> glows = Held(5);
  ASSERT_EQ(glows.size(), 120u);
  // 0xC8: trunc(0.6 × floor(200² / 255)) = 93.
  for (CBillboard* g : glows) {
    // In steps: 200² / 255 = 156.9, floored to 156; 156 × 0.6 = 93.6, cut to 93, which is the
    // alpha byte 0x5D.
    EXPECT_EQ(g->base.colour, 0x5DC83232u);
    EXPECT_TRUE(g->depth_test);
    // The source is the origin, so this is the horizontal distance from it, bounded by the 2.0
    // passed to Play. Height is left out.
    EXPECT_LE(std::hypot(g->base.position.x, g->base.position.z), 2.0f);
  }
  EXPECT_EQ(glows[0]->age, 0.0);
  // A negative age is a wait before the start. From 0 down to −1.19 over 119 gaps makes 0.01 s
  // between one glow and the next.
  EXPECT_NEAR(glows[119]->age, -1.19, 1e-9);
  EXPECT_FALSE(IsSoundCueFree("ef077b"));
  EXPECT_FALSE(IsSoundCueFree("ef098"));
}

TEST_F(Drain, TheFactoriesFireStaggeredVolleysOfTheirColours) {
  struct row_t {
    int id;
    std::size_t orbs;
    D3DCOLOR beam;
    float size;
    double speed;
    float delay;
    bool blue;  // the colour set the orb is made with (the green one is made blue, then recoloured)
  };
  for (const row_t& r : {row_t{315, 3, 0xC82828B4u, 0.2f, 1.0, 0.0f, true},
                         {316, 3, 0xC8B428B4u, 0.2f, 1.0, 0.0f, false},
                         {72, 3, 0xC8B428B4u, 0.6f, 1.0, 0.0f, false},
                         {81, 3, 0xC82828B4u, 0.6f, 1.0, 0.0f, true},
                         {313, 3, 0xC8B428B4u, 0.2f, 1.0, 0.0f, false},
                         {399, 3, 0xC8B428B4u, 0.3f, 1.0, 0.5f, false},
                         {565, 3, 0xC828B428u, 0.6f, 1.0, 0.0f, true},
                         {155, 6, 0xC8B428B4u, 0.3f, 2.0, 0.0f, false}}) {
    clear_sound_cue_map();
    // The delay travels through an integer parameter as its raw float bits. A plain conversion
    // would cut 0.5 to 0 and the staggered row would lose its delay.
    Play(r.id, kDrainSource, 2.0f, std::bit_cast<std::uint32_t>(r.delay), 0, 0, 1.0f);
    const std::vector<efEffect::CDrain*> orbs = Registered<efEffect::CDrain>();
    ASSERT_EQ(orbs.size(), r.orbs) << r.id;
    for (std::size_t i = 0; i < orbs.size(); ++i) {
      EXPECT_EQ(orbs[i]->beam_colour, r.beam) << r.id;
      EXPECT_EQ(orbs[i]->blue, r.blue) << r.id;
      EXPECT_FLOAT_EQ(orbs[i]->size, r.size) << r.id;
      EXPECT_EQ(orbs[i]->speed_factor, r.speed) << r.id;
      // Each orb starts 0.1 s after the one before it, on top of the row's delay: for 399 the
      // third orb stands at −(0.2 + 0.5) = −0.7.
      EXPECT_NEAR(orbs[i]->time, -(0.1 * static_cast<double>(i) + r.delay), 1e-6) << r.id << " " << i;
    }
    // Only volleys that start at once are checked for their cue; row 399, with its delay, is left
    // out.
    if (r.delay == 0.0f) {
      EXPECT_FALSE(IsSoundCueFree("ef048")) << r.id;
    }
    // Without this the next row would also count this row's orbs.
    ClearAllEffects();
  }
}

TEST_F(Drain, TheOrbsOfOneFiftyFiveLeaveFromBesideThePositionAndComeBackToIt) {
  // The two float parameters are offsets from the position and the last argument turns the x one
  // round: x = 1 − 4 = −3, y = 0 + 3 = 3, z unchanged.
  Play(155, D3DXVECTOR3(1, 0, 1), 2.0f, std::bit_cast<std::uint32_t>(4.0f), std::bit_cast<std::uint32_t>(3.0f), 0,
       -1.0f);
  for (efEffect::CDrain* orb : Registered<efEffect::CDrain>()) {
    EXPECT_EQ(orb->position, D3DXVECTOR3(-3, 3, 1));
    EXPECT_EQ(orb->target, D3DXVECTOR3(1, 0, 1));
  }
}

}  // namespace
