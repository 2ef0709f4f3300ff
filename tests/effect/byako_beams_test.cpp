// The Byako beams: a beam of no travel time (or a bad one, which counts 0) makes its trail and head,
// lays one point at the target and ends on its first update; a frame over several 1/45 s boundaries
// sheds one spark; the head of an arrived beam fades over the 0.3 s tail however long the flight took;
// two beams of one strike trace the same line with their own sparks.
#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <vector>

#include "effect/catalogue/byako_beams.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_dispatcher.h"
#include "effect/effect_sound.h"

namespace {

const D3DXVECTOR3 kAttacker(0, 2, 0);
const D3DXVECTOR3 kTarget(12, 2, 6);

class ByakoBeams : public effect_fixture::CatalogueEnv {
 protected:
  void TearDown() override {
    ClearAllEffects();
    clear_sound_cue_map();
    CatalogueEnv::TearDown();
  }
  static void Strike(float travel, int scheme = 1) {
    EffectCommand c;
    c.id = 400;
    c.position = kAttacker;
    c.target = kTarget;
    c.scale = 1.0f;
    c.kind = scheme;
    c.number = std::bit_cast<std::uint32_t>(travel);
    CreateEffectFromCommand(c);
  }
};

TEST_F(ByakoBeams, ABeamOfNoTravelTimeOrABadOneArrivesOnItsFirstUpdate) {
  for (const float travel : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
    SCOPED_TRACE(travel);
    Strike(travel);
    const std::vector<efEffect::CByako*> beams = Registered<efEffect::CByako>();
    ASSERT_EQ(beams.size(), 2u);
    efEffect::CByako* beam = beams[0];
    EXPECT_EQ(beam->scheme, 1);
    EXPECT_FALSE(beam->Update(0.0));
    ASSERT_NE(beam->beam, nullptr);
    ASSERT_NE(beam->head, nullptr);
    EXPECT_TRUE(beam->arrived);
    EXPECT_EQ(beam->beam->colour, 0xC8B42828u);
    EXPECT_FALSE(beam->beam->fade_mode);
    EXPECT_FALSE(beam->beam->depth_test);
    EXPECT_FLOAT_EQ(beam->beam->u1, 0.25f);
    EXPECT_EQ(beam->head->base.colour, 0x78FF3C28u);
    EXPECT_FALSE(beam->head->depth_test);
    // Two points: the start laid when the trail was made, then the target.
    ASSERT_EQ(beam->beam->newest, 1);
    const D3DXVECTOR3 last = beam->beam->points[1];
    EXPECT_FLOAT_EQ(last.x, kTarget.x);
    EXPECT_FLOAT_EQ(last.z, kTarget.z);
    delete beam;
    ClearAllEffects();
  }
}

TEST_F(ByakoBeams, AFrameOverSeveralSparkBoundariesShedsOneSpark) {
  auto* beam = new efEffect::CByako(kAttacker, kTarget, 4, 2.0, 1.0f);
  ASSERT_TRUE(Step(*beam, 0.0));
  auto sparks = [] {
    std::size_t n = 0;
    for (const CBillboard* b : Held(5)) n += (b->base.colour & 0xFFFFFFu) == 0x8C8C50u ? 1 : 0;
    return n;
  };
  EXPECT_EQ(sparks(), 0u);
  ASSERT_TRUE(Step(*beam, 0.2));  // nine 1/45 s boundaries
  EXPECT_EQ(sparks(), 1u);
  for (const CBillboard* b : Held(5))
    if ((b->base.colour & 0xFFFFFFu) == 0x8C8C50u) {
      EXPECT_GE(b->base.colour >> 24, 100u);
      EXPECT_LT(b->base.colour >> 24, 160u);
      EXPECT_TRUE(b->tracks[kTrackPosition].set());
      EXPECT_LT(b->tracks[kTrackPosition].a[1], b->base.position.y);
    }
  // Half-way along the line at half the travel time.
  beam->time = 0.9;
  ASSERT_TRUE(Step(*beam, 0.1));
  EXPECT_NEAR(beam->head_point.x, 6.0f, 1e-4f);
  EXPECT_NEAR(beam->head_point.z, 3.0f, 1e-4f);
  delete beam;
}

TEST_F(ByakoBeams, TheHeadOfAnArrivedBeamFadesOverTheTailHoweverLongTheFlight) {
  for (const double travel : {0.5, 3.0}) {
    auto* beam = new efEffect::CByako(kAttacker, kTarget, 7, travel, 1.2f);
    double t = 0.0;
    bool running = Step(*beam, 0.0);
    while (running) {
      running = Step(*beam, 0.1);
      t += 0.1;
    }
    CBillboard* head = beam->head;
    ASSERT_NE(head, nullptr);
    EXPECT_NEAR(head->life, 0.3 + beam->time, 1e-9) << travel;
    EXPECT_FLOAT_EQ(head->tracks[kTrackAlpha].a[0], 0.0f);
    EXPECT_NEAR(head->tracks[kTrackAlpha].b[0], beam->time / (0.3 + beam->time), 1e-6) << travel;
    EXPECT_GE(beam->time, travel - 1e-9);
    EXPECT_LT(beam->time, travel + 0.1 + 1e-9);
    EXPECT_EQ(beam->beam->colour, 0xC82828C8u);
    delete beam;
    ClearAllEffects();
  }
}

TEST_F(ByakoBeams, TheStrikesTwoBeamsTraceOneLineAndTheExplosionWaitsForThem) {
  Strike(0.6f, 5);
  const std::vector<efEffect::CByako*> beams = Registered<efEffect::CByako>();
  ASSERT_EQ(beams.size(), 2u);
  for (efEffect::CByako* b : beams) {
    EXPECT_FLOAT_EQ(b->size, 1.2f);
    EXPECT_FLOAT_EQ(static_cast<float>(b->travel), 0.6f);
    EXPECT_DOUBLE_EQ(b->time, 0.0);
  }
  ASSERT_TRUE(Step(*beams[0], 0.0));
  ASSERT_TRUE(Step(*beams[1], 0.0));
  ASSERT_TRUE(Step(*beams[0], 0.3));
  ASSERT_TRUE(Step(*beams[1], 0.3));
  EXPECT_FLOAT_EQ(beams[0]->head_point.x, beams[1]->head_point.x);
  EXPECT_FLOAT_EQ(beams[0]->head_point.z, beams[1]->head_point.z);
  for (const char* cue : {"ef044", "ef082", "ef933"}) EXPECT_FALSE(IsSoundCueFree(cue)) << cue;
}

}  // namespace
