// The stat-down rain, the webs, the wind vortex and the ground rings: the rain's sixty streaks and its
// end within a frame, its radius at scale 0, the sparkle column before it, the vortex's helices, the
// webs' stagger, the ground rings' spiral and pulse curves, and requests that are not finite.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "effect/billboard_kinds.h"
#include "effect/catalogue/smoke_and_explosions.h"
#include "effect/catalogue/stat_down_rain_and_rings.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_sound.h"
#include "effect/lightning.h"

namespace {

// Requests go in through Play with an id, a place and a scale, and the results are picked up with
// Only or Registered for effects in the registry and with Held for the billboards of one layer.
// Pieces are judged by their base values, tracks and ages. Where a moment matters, a test writes
// time or age itself and then calls Update, so it can reach that moment without running frames. A
// test's requests share the registry and the layers, so ClearAllEffects has to separate them
// wherever pieces are counted.
const D3DXVECTOR3 kRainUnit(2, 1, -2);
constexpr float kFullTurn = 6.28318548f;

class StatDownRainAndRings : public effect_fixture::CatalogueEnv {};

TEST_F(StatDownRainAndRings, TheRainEndsWithItsSixtiethStreakEvenInAFrameOfFiveTicks) {
  Play(38, kRainUnit, 1.0f);
  efEffect::CDowner* rain = Only<efEffect::CDowner>();
  ASSERT_TRUE(rain);
  EXPECT_EQ(rain->colour, 0xC8969632u);
  EXPECT_FLOAT_EQ(rain->radius, 2.0f);
  EXPECT_FLOAT_EQ(rain->height, 3.0f);
  EXPECT_TRUE(rain->Update(0.0));
  // With 58 streaks counted, two are left of the sixty. The frame runs from 0.025 to 0.1 s and
  // crosses five boundaries 0.015 s apart, so the limit must be checked at each tick and not once
  // a frame, or layer 2 would hold five new streaks.
  rain->streaks = 58;
  rain->time = 0.1;
  EXPECT_FALSE(rain->Update(0.075));  // boundaries 0.03 .. 0.09
  const auto streaks = Held(2);
  ASSERT_EQ(streaks.size(), 2u);
  for (const CBillboard* b : streaks) {
    const auto* q = dynamic_cast<const CPrimitive*>(b);
    ASSERT_TRUE(q);
    EXPECT_TRUE(q->orient && q->face);
    EXPECT_LT(q->axis.y, 0.0f);  // falling
    // The unit stands at y = 1, so a streak starts at 10 or higher and its position track ends at
    // -2 or lower, below the unit's feet.
    EXPECT_GE(b->base.position.y, kRainUnit.y + 9.0f);
    EXPECT_LE(b->tracks[kTrackPosition].a[1], kRainUnit.y - 3.0f);
  }
}

TEST_F(StatDownRainAndRings, EveryRainIdHasItsColourAndScaleZeroStillHasRadiusOne) {
  struct row_t {
    int id;
    std::uint32_t colour;
  };
  for (const row_t& r : {row_t{38, 0xC8969632u},
                         {39, 0xC8C83232u},
                         {355, 0xC8C83232u},
                         {40, 0xC8C86432u},
                         {356, 0xC8C86432u},
                         {357, 0xC8643296u},
                         {358, 0xC832C832u},
                         {359, 0xC83232C8u},
                         {391, 0xC86464C8u}}) {
    // Cues claimed by the previous id would still count as taken, and the check on ef064 would
    // then pass without this id having played it.
    clear_sound_cue_map();
    Play(r.id, kRainUnit, 0.0f);
    efEffect::CDowner* rain = Only<efEffect::CDowner>();
    ASSERT_TRUE(rain) << r.id;
    EXPECT_EQ(rain->colour, r.colour) << r.id;
    EXPECT_FLOAT_EQ(rain->radius, 1.0f) << r.id;
    EXPECT_FALSE(IsSoundCueFree("ef064"));
    // Sixty ticks of 0.015 s make 0.9 s. The bounds leave room for the frame of 1/64 s in which
    // the last tick falls.
    double ended = Drive(rain, 1.0 / 64.0, 5.0);
    EXPECT_GT(ended, 0.88) << r.id;
    EXPECT_LT(ended, 0.95) << r.id;
    EXPECT_EQ(Held(2).size(), 60u) << r.id;
    ClearAllEffects();
  }
}

TEST_F(StatDownRainAndRings, TheSparkleColumnLightsFromTheTopDown) {
  Play(391, kRainUnit, 1.0f);
  const auto sparkles = Held(5);
  ASSERT_EQ(sparkles.size(), 40u);
  for (std::size_t i = 0; i < sparkles.size(); ++i) {
    // A negative age is a delay before the sparkle shows: the second waits 0.02 s and the fortieth
    // 0.78 s.
    EXPECT_NEAR(sparkles[i]->age, -0.02 * static_cast<double>(i), 1e-12);
    EXPECT_FALSE(sparkles[i]->depth_test);
    EXPECT_EQ(sparkles[i]->base.colour, 0xB46464C8u);
  }
}

TEST_F(StatDownRainAndRings, TheVortexWindsTwoHelicesWhoseFirstSliceIsInvisible) {
  Play(35, kRainUnit, 2.0f);
  const auto winds = Held(5);
  ASSERT_EQ(winds.size(), 120u);
  // At scale 2 this gives 5.5, so with the unit at y = 1 the first wind starts at 1 and the second
  // at 6.5. Even and odd indices belong to the two helices, one from the foot and one from the
  // top.
  const float height = 1.1f * 2.0f + 3.3f;
  EXPECT_EQ(winds[0]->base.size.x, 0.0f);
  EXPECT_EQ(winds[0]->tracks[kTrackPosition].a[2], 0.0f);
  EXPECT_EQ(winds[1]->tracks[kTrackPosition].a[2], 0.0f);
  EXPECT_FLOAT_EQ(winds[0]->base.position.y, kRainUnit.y);
  EXPECT_FLOAT_EQ(winds[1]->base.position.y, kRainUnit.y + height);
  // Half way up both helices are widest: a fifth of the size.
  EXPECT_FLOAT_EQ(winds[60]->tracks[kTrackPosition].a[2], 0.4f);
  for (const CBillboard* w : winds) {
    // Elements 0 of a and b are the start and end angle in radians. Four turns per second of life
    // means that a wind living 0.5 s would go round twice.
    const float turns = (w->tracks[kTrackPosition].b[0] - w->tracks[kTrackPosition].a[0]) / kFullTurn;
    EXPECT_NEAR(turns, 4.0 * w->life, 1e-3);
    // The alpha byte is zero before the first update, so a wind cannot flash up at its starting
    // place.
    EXPECT_EQ(w->current.colour, 0x00C86432u);
  }
  for (const char* cue : {"ef073", "ef810", "ef098"}) EXPECT_FALSE(IsSoundCueFree(cue)) << cue;
}

TEST_F(StatDownRainAndRings, TheWebsGrowStaggeredAndTheNetGathersFirst) {
  Play(93, kRainUnit, 1.0f);
  auto webs = Held(5);
  ASSERT_EQ(webs.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) {
    // The delays are 0, 0.07, 0.14, 0.21 and 0.28 s. The two late cues counted below fall together
    // with the third and the fifth web.
    EXPECT_NEAR(webs[i]->age, -0.07 * static_cast<double>(i), 1e-12);
    EXPECT_GE(webs[i]->tracks[kTrackSize].a[0], 1.2f);
    EXPECT_LT(webs[i]->tracks[kTrackSize].a[0], 1.8f);
  }
  int late_cues = 0;
  // A cue that has to wait is a CSoundEffect in the registry, so counting those by name finds the
  // delayed plays and leaves out the immediate one.
  for (CSoundEffect* s : Registered<CSoundEffect>()) late_cues += s->cue == "ef044";
  EXPECT_EQ(late_cues, 2);  // at 0.14 and 0.28 s; the first plays at once
  // Webs left from 93 would be added to the layer 5 count of 396.
  ClearAllEffects();

  Play(396, kRainUnit, 1.0f);
  EXPECT_EQ(Registered<efEffect::CConcentrate>().size(), 1u);
  EXPECT_EQ(Held(5).size(), 3u + 5u);
}

TEST_F(StatDownRainAndRings, TheSpiralRingsStartSpreadAtAThirdOfATurnAndMeetOnTheColumn) {
  const float s = 1.5f;
  Play(388, kRainUnit, s);
  const auto rings = Held(5);
  ASSERT_EQ(rings.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    CBillboard* ring = rings[i];
    // A step of zero length works out the current values from the tracks at the present age
    // without moving time on.
    ring->Update(0.0);
    // For the second ring the angle is 120 degrees and the radius 2 * 1.5 = 3, which puts it about
    // 2.598 along x, -1.5 along z and 0.375 up.
    const float angle = static_cast<float>(i) * kFullTurn / 3.0f;
    const D3DXVECTOR3 off = ring->current.position - kRainUnit;
    EXPECT_NEAR(off.x, 2.0f * s * std::sin(angle), 1e-4f) << i;
    EXPECT_NEAR(off.z, 2.0f * s * std::cos(angle), 1e-4f) << i;
    EXPECT_FLOAT_EQ(off.y, 0.25f * s * static_cast<float>(i));
    ring->age = 1.25;  // on the column, not yet shrinking
    ring->Update(0.0);
    EXPECT_NEAR(ring->current.position.x, kRainUnit.x, 1e-5f);
    EXPECT_FLOAT_EQ(ring->current.size.x, s);
  }
}

TEST_F(StatDownRainAndRings, TheRingCurvesHoldFallRampAndPulse) {
  struct row_t {
    ease_curve_t curve;
    double x;
    float value;
  };
  // Each row is one curve at one point of its run from 0 to 1. The pulse goes 0, 1, 0, 1 at 0.1,
  // 0.4, 0.6 and 0.9, and the row at 0.7 pins the sine shape of its second rise, about 0.707.
  for (const row_t& r : {row_t{ease_hold_fall, 0.0, 1.0f},
                         {ease_hold_fall, 0.4, 0.5f},
                         {ease_hold_fall, 0.6, 0.0f},
                         {ease_tail_ramp, 0.6, 0.0f},
                         {ease_tail_ramp, 1.0, 1.0f},
                         {ease_delayed_ramp, 0.65, 0.5f},
                         {ease_pulse_settle, 0.1, 0.0f},
                         {ease_pulse_settle, 0.4, 1.0f},
                         {ease_pulse_settle, 0.6, 0.0f},
                         {ease_pulse_settle, 0.7, std::sin(3.14159265f / 4.0f)},
                         {ease_pulse_settle, 0.9, 1.0f}})
    EXPECT_NEAR(r.curve(r.x), r.value, 1e-6f) << r.x;
  // The pulsing rings: each shrinks to half and back, then to half again.
  Play(643, kRainUnit, 2.0f);
  const auto pulsing = Held(5);
  ASSERT_EQ(pulsing.size(), 6u);
  // The size track leads to half the scale, 1 for a scale of 2. Where the pulse curve is 1 the
  // ring has this half size, and where it is 0 it is back at its base size.
  EXPECT_FLOAT_EQ(pulsing[0]->tracks[kTrackSize].a[0], 1.0f);
  EXPECT_EQ(pulsing[1]->base.colour, 0xFF50283Cu);
}

TEST_F(StatDownRainAndRings, ARequestThatIsNotFiniteLogsItsIdAndMakesNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (int id : {35, 36, 38, 39, 93, 278, 279, 280, 282, 283, 388, 391, 394, 396, 402, 633, 643}) {
    // A fresh recorder for each id keeps the message of an earlier id out of the search below.
    texture_test::LogRecorder log;
    EXPECT_EQ(Play(id, D3DXVECTOR3(nan, 0, 0), 1.0f), nullptr) << id;
    EXPECT_EQ(Play(id, kRainUnit, std::numeric_limits<float>::infinity()), nullptr) << id;
    EXPECT_EQ(HeldEverywhere(), 0u) << id;
    // Vertex managers may stay in the table because they serve the layers and belong to no single
    // request. An entry of another type would be a piece made from refused values.
    for (CEffect* e : sorvane::effect::registry().table)
      if (e) {
        EXPECT_NE(dynamic_cast<CVertexMgr*>(e), nullptr) << id;
      }
    EXPECT_NE(log.text().find("effect " + std::to_string(id) + ": a position or scale"), std::string::npos) << id;
    ClearAllEffects();
  }
}

TEST_F(StatDownRainAndRings, TheThunderBallOf36PlaysItsBlueBall) {
  Play(36, kRainUnit, 1.0f);
  CThunderBall* ball = Only<CThunderBall>();
  ASSERT_TRUE(ball);
  EXPECT_TRUE(ball->blue);
  EXPECT_DOUBLE_EQ(ball->life, 0.5);
  EXPECT_FLOAT_EQ(ball->size, 8.1f);
  EXPECT_FALSE(IsSoundCueFree("ef153"));
}

}  // namespace
