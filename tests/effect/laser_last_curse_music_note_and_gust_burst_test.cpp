// The laser's root rings until 0.9 of its life (none past 1.8 s of a 2 s laser, also in a long frame)
// and its beam (none for a thickness of 0); the last curse's clock at twice real time (one collapsing
// ring for 3.8 and 3.9 crossed in one update, its end at 3.25 s of real time, its burst and fade); the
// music note's cells (a random one of the first twelve for −1, row 3 column 1 for 13, none past 15);
// and the gust burst's delay and its hop rings.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <vector>

#include "effect/billboard_kinds.h"
#include "effect/catalogue/effect_catalogue_18.h"
#include "effect/catalogue/fades_and_lights.h"
#include "effect/catalogue/laser_last_curse_music_note_and_gust_burst.h"
#include "effect/catalogue/smoke_and_explosions.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_dispatcher.h"
#include "effect/effect_model.h"
#include "effect/effect_sound.h"

namespace {

const D3DXVECTOR3 kMuzzle(1, 2, -3);

class LaserCurseNotesAndGust : public effect_fixture::CatalogueEnv {
 protected:
  void TearDown() override {
    ClearAllEffects();
    clear_sound_cue_map();
    CatalogueEnv::TearDown();
  }
  // The root rings held on layer 5: the quads of life 0.3.
  static std::size_t RootRings() {
    std::size_t n = 0;
    for (CBillboard* b : Held(5))
      if (b->life == 0.3) ++n;
    return n;
  }
  // The models of the life registered on the layer.
  static std::size_t Models(int layer, double life) {
    std::size_t n = 0;
    for (CEffectModel* m : Registered<CEffectModel>())
      if (m->layer == layer && m->life == life) ++n;
    return n;
  }
};

TEST_F(LaserCurseNotesAndGust, ALaserEmitsItsLastRootRingAtOnePointEightAndEndsAtItsLife) {
  auto* laser = new efEffect::CLaser(&kMuzzle, 1.0f, 2.0, 0.5f, 200.0f);
  std::vector<CBillboard*> beam;
  for (CBillboard* b : Held(5))
    if (b->life == 2.0) beam.push_back(b);
  ASSERT_EQ(beam.size(), 1u);
  auto* quad = dynamic_cast<CPrimitive*>(beam.front());
  ASSERT_NE(quad, nullptr);
  EXPECT_TRUE(quad->orient && quad->face);
  EXPECT_NEAR(quad->axis.x, std::sin(0.5f), 1e-6f);
  EXPECT_FLOAT_EQ(quad->base.rect.v1, 50.0f);  // a quarter of length / thickness
  EXPECT_TRUE(laser->Update(0.0));
  double last_ring = -1.0;
  std::size_t rings = 0;
  bool running = true;
  while (running) {
    running = Step(*laser, 1.0 / 60.0);
    if (RootRings() != rings) last_ring = laser->time;
    rings = RootRings();
  }
  // In the frames that pass 2 s and 1.8 s (frame times gather rounding).
  EXPECT_GE(laser->time, 2.0 - 1e-9);
  EXPECT_LT(laser->time, 2.0 + 1.0 / 60.0);
  EXPECT_GE(last_ring, 1.8 - 1e-9);
  EXPECT_LT(last_ring, 1.8 + 1.0 / 60.0);
  EXPECT_EQ(Models(5, 0.3), rings);  // a band with each ring
  delete laser;
}

TEST_F(LaserCurseNotesAndGust, ALongFramePastTheLastRingEmitsOnlyThoseBeforeIt) {
  efEffect::CLaser laser(&kMuzzle, 1.0f, 2.0, 0.0f, 200.0f);
  EXPECT_TRUE(laser.Update(0.0));
  laser.time = 1.7;
  EXPECT_TRUE(laser.Update(0.0));
  laser.time = 1.95;
  EXPECT_TRUE(laser.Update(0.25));  // marks 1.75 to 1.95: only those up to 1.8
  EXPECT_EQ(RootRings(), 2u);
}

TEST_F(LaserCurseNotesAndGust, AThicknessOfZeroMakesNoBeamButTheRingsStillCome) {
  efEffect::CLaser laser(&kMuzzle, 0.0f, 2.0, 0.0f, 200.0f);
  EXPECT_TRUE(Held(5).empty());
  EXPECT_TRUE(laser.Update(0.0));
  laser.time = 0.05;
  EXPECT_TRUE(laser.Update(0.05));
  EXPECT_EQ(RootRings(), 1u);
}

TEST_F(LaserCurseNotesAndGust, TheCurseRunsAtTwiceRealTimeWithOneRingForTwoMarksInOneUpdate) {
  auto* curse = new efEffect::CLastCurse(&kMuzzle, 0.1f);
  EXPECT_FALSE(IsSoundCueFree("ef075"));
  curse->Update(0.0);
  double real = 0.0;
  while (curse->time < 3.0) {  // the curse's clock, at 3.0 after 1.5 s
    real += 0.2;
    curse->time += 0.2;
    ASSERT_TRUE(curse->Update(0.2));
  }
  EXPECT_NEAR(real, 1.6, 1e-9);
  EXPECT_EQ(curse->state, 1);
  // 1.8 s real: 3.6 on its clock; 2.0 s: 4.0, crossing 3.8, 3.9 and 4.0 at once.
  curse->time += 0.2;
  ASSERT_TRUE(curse->Update(0.2));
  curse->time += 0.2;
  ASSERT_TRUE(curse->Update(0.2));
  EXPECT_EQ(Models(2, 0.5), 1u);
  curse->time += 0.2;  // 4.4
  ASSERT_TRUE(curse->Update(0.2));
  EXPECT_TRUE(Registered<efEffect::CExplode>().empty());
  curse->time += 0.2;  // 4.8: the burst
  ASSERT_TRUE(curse->Update(0.2));
  EXPECT_EQ(Registered<efEffect::CExplode>().size(), 1u);
  delete curse;
}

TEST_F(LaserCurseNotesAndGust, TheCurseEndsAtThreePointTwoFiveSecondsWithThreeRingsAndItsFade) {
  auto* curse = new efEffect::CLastCurse(&kMuzzle, 0.1f);
  curse->Update(0.0);
  bool running = true;
  bool faded = false;
  while (running) {
    curse->time += 1.0 / 60.0;
    running = curse->Update(1.0 / 60.0);
    faded = faded || !Registered<efEffect::CScreenFade>().empty();
  }
  EXPECT_NEAR(curse->time / 2.0, 3.25, 1.0 / 60.0);
  EXPECT_EQ(Models(2, 0.5), 3u);
  EXPECT_TRUE(faded);
  delete curse;
}

TEST_F(LaserCurseNotesAndGust, ANoteTakesItsCellARandomOneForMinusOneAndNoneFromSixteen) {
  struct row_t {
    float value;
    bool made;
  };
  for (const row_t& r : {row_t{13.0f, true}, {13.9f, true}, {-1.0f, true}, {16.0f, false}}) {
    texture_test::LogRecorder log;
    Play(598, kMuzzle, 1.0f, std::bit_cast<std::uint32_t>(r.value));
    const std::vector<CBillboard*> notes = Held(2);
    ASSERT_EQ(notes.size(), r.made ? 1u : 0u) << r.value;
    if (!r.made) {
      EXPECT_TRUE(log.Contains("effect 598: the music note 16 names no cell")) << r.value;
      continue;
    }
    const BillboardRect& cell = notes.front()->base.rect;
    EXPECT_FLOAT_EQ(cell.u1 - cell.u0, 0.25f);
    if (r.value > 0.0f) {
      EXPECT_FLOAT_EQ(cell.u0, 0.25f) << r.value;  // column 1
      EXPECT_FLOAT_EQ(cell.v0, 0.75f) << r.value;  // row 3
    } else {
      EXPECT_LT(cell.v0, 0.75f);  // among the first twelve
    }
    EXPECT_GT(notes.front()->base.position.y, kMuzzle.y);  // above the point
    EXPECT_LT(notes.front()->base.position.z, kMuzzle.z);  // toward −Z
    ClearAllEffects();
  }
}

TEST_F(LaserCurseNotesAndGust, AGustBurstDelayedOneSecondStartsItsRingsThenAndItsSwirlsFromOnePointTwoFive) {
  CPrimitive* last = SpawnGustBurst(kMuzzle, 2.0f, 1.0);
  ASSERT_NE(last, nullptr);
  EXPECT_NEAR(last->age, -(0.25 + 0.08 * 5 + 1.0), 1e-9);
  const std::vector<CEffectModel*> rings = Registered<CEffectModel>();
  ASSERT_EQ(rings.size(), 4u);
  for (CEffectModel* ring : rings) {
    EXPECT_EQ(ring->time, -1.0);
    EXPECT_EQ(ring->life, 0.5);
    EXPECT_EQ(ring->cull, ring->layer != 2);
    EXPECT_EQ(ring->base.inner_colour >> 24, 0u);
  }
  EXPECT_EQ(rings[0]->tracks[kModelScale].a[1], 16.0f);  // 8 × the size high at its top
  std::size_t swirls = 0;
  for (CBillboard* b : Held(5))
    if (b->life == 0.6) {
      ++swirls;
      EXPECT_LE(b->age, -1.25 + 1e-9);
    }
  EXPECT_EQ(swirls, 6u);
}

TEST_F(LaserCurseNotesAndGust, TheGustOfIdSixNinetyFiveBurstsAtOnceWithItsCue) {
  Play(695, kMuzzle, 1.0f);
  EXPECT_EQ(Registered<CEffectModel>().size(), 4u);
  for (CEffectModel* ring : Registered<CEffectModel>()) EXPECT_EQ(ring->time, 0.0);
  EXPECT_FALSE(IsSoundCueFree("ef105"));
}

}  // namespace
