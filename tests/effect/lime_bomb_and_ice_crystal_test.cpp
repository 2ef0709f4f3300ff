// The lime bomb and the ice crystal: a long frame over both of the bomb's moments, the 33 fuses and
// which of them throw embers and play cues, the centre meteor's landing time and explosion, a meteor
// whose beam ends or is cleared in the middle of its fall, the crystal's closing cues by size, a
// delayed crystal, a crystal made after a stall (made, then shattered), the flame streaks' least
// alpha, and id 211 run to its end leaving nothing behind.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "effect/billboard_kinds.h"
#include "effect/catalogue/aria_gathering_light.h"
#include "effect/catalogue/explosions_and_impact_bursts.h"
#include "effect/catalogue/lime_bomb_and_ice_crystal.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_beam.h"
#include "effect/effect_dispatcher.h"
#include "effect/effect_model.h"
#include "effect/effect_registry.h"
#include "effect/effect_sound.h"

namespace {

const D3DXVECTOR3 kBombPoint(-4, 0, 3);

class LimeBombAndIceCrystal : public effect_fixture::CatalogueEnv {
 protected:
  // Runs the registry at the step until the clock reaches `seconds` (a first step of 0 first).
  static void RunFor(double seconds, double step) {
    UpdateAllEffects(0.0);
    for (double t = step; t <= seconds + 1e-9; t += step) UpdateAllEffects(step);
  }
};

TEST_F(LimeBombAndIceCrystal, AFrameOverTwoAndThreeTenthsMakesThePulseRingAndTheFusesAndEnds) {
  EXPECT_EQ(Play(211, kBombPoint), nullptr);
  efEffect::CLimeBomb* bomb = Only<efEffect::CLimeBomb>();
  ASSERT_NE(bomb, nullptr);
  EXPECT_FLOAT_EQ(bomb->size, 17.0f);
  EXPECT_DOUBLE_EQ(bomb->bomb_time, 3.0);
  // The fuse ring: 6s wide, shrinking onto the bomb, for the bomb time.
  auto rings = Held(5);
  ASSERT_EQ(rings.size(), 1u);
  EXPECT_FLOAT_EQ(rings[0]->base.size.x, 102.0f);
  EXPECT_DOUBLE_EQ(rings[0]->life, 3.0);
  EXPECT_NEAR(rings[0]->base.position.y, kBombPoint.y + 0.1f, 1e-6f);
  EXPECT_EQ(rings[0]->tracks[kTrackSize].curve, ease_sqrt_fifth);
  bomb->Update(0.0);
  bomb->time = 0.95;
  EXPECT_FALSE(bomb->Update(0.5));
  rings = Held(5);
  ASSERT_EQ(rings.size(), 2u);
  EXPECT_DOUBLE_EQ(rings[1]->life, 0.7);
  const auto fuses = Registered<efEffect::CLimeBombFire>();
  ASSERT_EQ(fuses.size(), 33u);
  int outer = 0, inner = 0, centre = 0;
  for (const efEffect::CLimeBombFire* f : fuses) {
    const D3DXVECTOR3 d = f->position - kBombPoint;
    const float r = std::hypot(d.x, d.z);
    if (f->raised) {
      ++centre;
      EXPECT_NEAR(r, 0.0f, 1e-5f);
      EXPECT_DOUBLE_EQ(f->fuse_time, 2.4);
      EXPECT_FLOAT_EQ(f->size, 5.1f);
      EXPECT_TRUE(f->cue);
      continue;
    }
    EXPECT_FLOAT_EQ(f->size, 1.7f);
    EXPECT_GE(f->fuse_time, 0.9);
    EXPECT_LT(f->fuse_time, 2.1);
    if (std::fabs(r - 17.0f) < 1e-3f) {
      ++outer;
      EXPECT_TRUE(f->cue);
    } else {
      ++inner;
      EXPECT_NEAR(r, 8.5f, 1e-3f);
      EXPECT_FALSE(f->cue);
    }
  }
  EXPECT_EQ(outer, 16);
  EXPECT_EQ(inner, 16);
  EXPECT_EQ(centre, 1);
  delete bomb;
}

TEST_F(LimeBombAndIceCrystal, TheCentreFuseThrowsNoEmbersAndInnerMeteorsLandSilently) {
  auto* centre = new efEffect::CLimeBombFire(kBombPoint, true, true, 2.4, 5.1f);
  auto* ring = new efEffect::CLimeBombFire(kBombPoint, false, true, 2.4, 1.7f);
  centre->Update(0.0);
  Step(*centre, 0.5);
  EXPECT_EQ(HeldEverywhere(), 0u);
  ring->Update(0.0);
  Step(*ring, 0.5);
  EXPECT_EQ(HeldEverywhere(), 10u);  // one ember each 0.05 s
  delete centre;
  delete ring;
  ClearAllEffects();
  // An inner meteor lands without its cues; an outer one plays them.
  for (const bool cue : {false, true}) {
    clear_sound_cue_map();
    auto* meteor = new efEffect::CLimeBombMeteo(kBombPoint, false, cue, 1.0, 1.19f, 30.0f);
    EXPECT_EQ(IsSoundCueFree("ef933"), !cue);
    meteor->Update(0.0);
    meteor->time = 1.0;
    EXPECT_TRUE(meteor->Update(0.1));
    EXPECT_EQ(IsSoundCueFree("ef060"), !cue);
    EXPECT_EQ(IsSoundCueFree("ef061"), !cue);
    delete meteor;
    ClearAllEffects();
  }
}

TEST_F(LimeBombAndIceCrystal, TheCentreMeteorLandsAt43SecondsInAnExplosionOfSize1785) {
  Play(211, kBombPoint);
  const double step = 0.01;
  UpdateAllEffects(0.0);
  double t = 0.0;
  efEffect::CExplosion* boom = nullptr;
  while (!boom && t < 5.0) {
    UpdateAllEffects(step);
    t += step;
    for (efEffect::CExplosion* e : Registered<efEffect::CExplosion>()) boom = e;
  }
  ASSERT_NE(boom, nullptr);
  // Each of the bomb, the fuse and the meteor starts on the frame after its maker's.
  EXPECT_NEAR(t, 4.3, 3 * step + 1e-9);
  EXPECT_FLOAT_EQ(boom->size, 17.85f);
  EXPECT_EQ(boom->scheme, 1);
  EXPECT_TRUE(boom->cue);
  EXPECT_NEAR(boom->position.y, kBombPoint.y + 0.1f, 1e-5f);
}

TEST_F(LimeBombAndIceCrystal, AMeteorWhoseBeamEndsOrIsClearedMidFallTakesNoPointsAndEndsOnTime) {
  // A raised meteor falling for 2 s without its head glow: its beam's one point expires at 0.6 s and
  // the beam ends while the meteor still hangs.
  auto* meteor = new efEffect::CLimeBombMeteo(kBombPoint, true, false, 2.0, 1.0f, 30.0f);
  ASSERT_NE(meteor->beam, nullptr);
  for (CBillboard* head : meteor->beam->heads) delete head;
  meteor->beam->heads.clear();
  CEffectBeam* beam = meteor->beam;
  const double step = 1.0 / 30.0;
  UpdateAllEffects(0.0);
  double t = 0.0, ended = -1.0;
  while (t < 6.0) {
    UpdateAllEffects(step);
    t += step;
    const bool running = !Registered<efEffect::CLimeBombMeteo>().empty();
    if (running && t > 1.5) {
      EXPECT_FALSE(beam->flags & CEffect::kRegistered);
      EXPECT_EQ(beam->newest, 0);  // its first point only
    }
    if (!running && ended < 0.0) ended = t;
  }
  // It ended at the fall time and its tail, deleting its ended beam (once: the sanitizers watch).
  EXPECT_NEAR(ended, 2.6, step + 1e-9);
  ExpectNothingLeft(211);

  // Cleared in the middle of its fall, after or before its beam in the table.
  for (int order = 0; order < 2; ++order) {
    auto* falling = new efEffect::CLimeBombMeteo(kBombPoint, false, true, 1.0, 1.0f, 30.0f);
    UpdateAllEffects(0.0);
    for (int i = 0; i < 10; ++i) UpdateAllEffects(step);
    ASSERT_GT(falling->beam->newest, 0);
    if (order == 1) {
      auto& table = sorvane::effect::registry().table;
      std::swap(table[static_cast<std::size_t>(falling->slot)], table[static_cast<std::size_t>(falling->beam->slot)]);
      std::swap(falling->slot, falling->beam->slot);
    }
    ClearAllEffects();
    EXPECT_TRUE(sorvane::effect::registry().table.empty()) << order;
  }
}

TEST_F(LimeBombAndIceCrystal, TheCrystalsClosingCuesFollowItsSizeAndItsFinale) {
  struct row_t {
    float size;
    bool finale;
    bool ef095, ef806, ef803;
  };
  for (const row_t& r :
       {row_t{0.7f, true, true, true, false}, {0.9f, true, true, true, true}, {0.7f, false, false, false, false}}) {
    auto* ice = new efEffect::CCrushIce(kBombPoint, D3DXVECTOR3(0, 1, 0), r.finale, 1.0, r.size);
    ice->Update(0.0);
    Step(*ice, 0.02);
    EXPECT_EQ(ice->built, 1);
    clear_sound_cue_map();
    ice->time = 1.0;
    EXPECT_FALSE(ice->Update(0.1));
    EXPECT_EQ(IsSoundCueFree("ef095"), !r.ef095) << r.size;
    EXPECT_EQ(IsSoundCueFree("ef376"), !r.ef095) << r.size;
    EXPECT_EQ(IsSoundCueFree("ef806"), !r.ef806) << r.size;
    EXPECT_EQ(IsSoundCueFree("ef803"), !r.ef803) << r.size;
    delete ice;
    ClearAllEffects();
  }
}

TEST_F(LimeBombAndIceCrystal, ADelayedCrystalMakesItsPartsAHundredthAfterItsDelay) {
  auto* ice = new efEffect::CCrushIce(kBombPoint, D3DXVECTOR3(0, 1, 0), true, 1.0, 2.0f);
  ice->time = -0.5;
  const double step = 0.005;
  UpdateAllEffects(0.0);
  double t = 0.0;
  while (Registered<CEffectModel>().empty() && t < 1.0) {
    UpdateAllEffects(step);
    t += step;
  }
  EXPECT_NEAR(t, 0.51, step + 1e-9);
  const auto crystals = Registered<CEffectModel>();
  ASSERT_EQ(crystals.size(), 1u);
  EXPECT_NEAR(crystals[0]->life, 0.99, step + 1e-9);
  EXPECT_EQ(crystals[0]->end_value, 10);  // int(5·2)
  EXPECT_FLOAT_EQ(crystals[0]->tracks[kModelScale].a[1], 6.0f);
  EXPECT_TRUE(crystals[0]->orient_to_axis);
  // Its glows live with it; the swirls and sparkles live their own lives.
  std::size_t glows = 0;
  for (const CBillboard* b : Held(5))
    if (std::fabs(b->life - crystals[0]->life) < 1e-9) ++glows;
  EXPECT_EQ(glows, 6u);
}

// A frame stalled past the crystal's end still makes it with its glows: each lives what is left
// (less than nothing) and the crystal shatters into triangles on its first update.
TEST_F(LimeBombAndIceCrystal, ACrystalMadeAfterAStallIsMadeAndShattersOnItsFirstUpdate) {
  auto* ice = new efEffect::CCrushIce(kBombPoint, D3DXVECTOR3(0, 1, 0), false, 0.5, 1.0f);
  ice->Update(0.0);
  EXPECT_FALSE(Step(*ice, 0.8));
  EXPECT_EQ(ice->built, 1);
  const auto crystals = Registered<CEffectModel>();
  ASSERT_EQ(crystals.size(), 1u);
  EXPECT_NEAR(crystals[0]->life, 0.5 - 0.8, 1e-9);
  EXPECT_EQ(HeldOfColour(0x406464C8u), 2u);
  EXPECT_EQ(HeldOfColour(0xA0643296u), 2u);
  EXPECT_EQ(HeldOfColour(0xA03232C8u), 2u);
  // The swirls (layer 2) are still made.
  EXPECT_EQ(Held(2).size(), 4u);
  EXPECT_FALSE(crystals[0]->Update(0.0));
  EXPECT_GT(HeldOf<CTriangle>(5), 0u);
  delete ice;
}

TEST_F(LimeBombAndIceCrystal, AFlameStreakIsNeverFainterThanAlpha153) {
  for (int i = 0; i < 200; ++i) SpawnFlameStreak(kBombPoint, 2.0f, 1.0);
  const auto streaks = Held(5);
  ASSERT_EQ(streaks.size(), 200u);
  for (const CBillboard* s : streaks) {
    EXPECT_GE(s->base.colour >> 24, 153u);
    EXPECT_EQ(s->base.colour & 0xFFFFFFu, 0xFF5032u);
    EXPECT_TRUE(dynamic_cast<const CPrimitive*>(s)->orient);
  }
  EXPECT_FLOAT_EQ(ease_late_ramp(0.1), 0.0f);
  EXPECT_FLOAT_EQ(ease_late_ramp(0.35), 0.5f);
  EXPECT_FLOAT_EQ(ease_late_ramp(0.9), 1.0f);
  // The rings' curve reaches 1 at a fifth and holds it.
  for (const auto& [x, e] : {std::pair{0.0, 0.0f}, {0.05, 0.5f}, {0.2, 1.0f}, {0.7, 1.0f}})
    EXPECT_FLOAT_EQ(ease_sqrt_fifth(x), e) << x;
}

TEST_F(LimeBombAndIceCrystal, Id211RunsToItsEndAndLeavesNothingBehind) {
  sorvane::effect::reset_unknown_effect_id_notice();
  texture_test::LogRecorder log;
  EXPECT_EQ(Play(211, kBombPoint), nullptr);
  // Its magic circle: a chant light 4 above the point for 0.8 s.
  const efEffect::CAria* chant = Only<efEffect::CAria>();
  ASSERT_NE(chant, nullptr);
  EXPECT_EQ(chant->duration, 0.8);
  EXPECT_FLOAT_EQ(chant->position.y, kBombPoint.y + 4.0f);
  RunFor(7.0, 1.0 / 30.0);
  ExpectNothingLeft(211);
  EXPECT_EQ(log.text().find("effect 211:"), std::string::npos);
  ClearAllEffects();
  texture_test::LogRecorder bad;
  Play(211, D3DXVECTOR3(std::numeric_limits<float>::quiet_NaN(), 0, 0));
  EXPECT_NE(bad.text().find("effect 211: a position or scale"), std::string::npos);
  EXPECT_TRUE(Registered<efEffect::CLimeBomb>().empty());
}

}  // namespace
