// The explosions and impact bursts: the colour schemes (every unlisted number green), the flash by its
// strength, the swirl pairs up to the explosion's end at 0.75 s while its pieces live to 1.5 s, the
// storm of id 88 over its grid whatever the scale, the fire hits' pieces, every id run to its end
// leaving nothing behind, and requests that are not finite.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>

#include "effect/billboard_kinds.h"
#include "effect/catalogue/crush_and_critical_hit.h"
#include "effect/catalogue/explosions_and_impact_bursts.h"
#include "effect/catalogue/fire_storm_and_god_power.h"
#include "effect/catalogue/glaciation.h"
#include "effect/catalogue/refused_input.h"
#include "effect/catalogue/smoke_and_explosions.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_dispatcher.h"
#include "effect/effect_model.h"
#include "effect/effect_registry.h"
#include "effect/effect_sound.h"
#include "effect/lightning.h"

namespace {

const D3DXVECTOR3 kBlastPoint(2, 0, -1);

class ExplosionsAndImpactBursts : public effect_fixture::CatalogueEnv {
 protected:
  void SetUp() override {
    CatalogueEnv::SetUp();
    sorvane::effect::catalogue::reset_kind_notices();
    sorvane::effect::reset_unknown_effect_id_notice();
  }
  static efEffect::CExplosion* Explosion(float flash, int scheme, float size = 2.0f) {
    return new efEffect::CExplosion(kBlastPoint, true, flash, scheme, size);
  }
  // The facing shock rings and the "circle_11" flash billboards the explosion made.
  static std::size_t FacingRings() {
    std::size_t n = 0;
    for (const CEffectModel* m : Registered<CEffectModel>())
      if (m->face_camera) ++n;
    return n;
  }
};

TEST_F(ExplosionsAndImpactBursts, SchemesTwoThreeSixAndAnyUnlistedNumberAreTheGreenDefault) {
  const efEffect::CExplosion::scheme_t green = efEffect::CExplosion::colours_of(0);
  EXPECT_EQ(green.c1, 0xC864FA14u);
  EXPECT_EQ(green.c5, 0x64145014u);
  texture_test::LogRecorder log;
  for (const int scheme : {2, 3, 6, 8, -1}) {
    const efEffect::CExplosion::scheme_t c = efEffect::CExplosion::colours_of(scheme);
    EXPECT_EQ(c.c1, green.c1) << scheme;
    EXPECT_EQ(c.c2, green.c2) << scheme;
    EXPECT_EQ(c.c3, green.c3) << scheme;
    EXPECT_EQ(c.c4, green.c4) << scheme;
    EXPECT_EQ(c.c5, green.c5) << scheme;
  }
  // 0, 2, 3 and 6 are real numbers with the default row; 8 and -1 lie outside the table and log.
  EXPECT_NE(log.text().find("kind 8 is outside 0 to 7"), std::string::npos);
  EXPECT_EQ(efEffect::CExplosion::colours_of(1).c1, 0xC8C86432u);
  EXPECT_EQ(efEffect::CExplosion::colours_of(4).c1, 0xC8FFD700u);
  EXPECT_EQ(efEffect::CExplosion::colours_of(5).c2, 0xFAFFE6B4u);
  EXPECT_EQ(efEffect::CExplosion::colours_of(7).c4, 0x7D3232C8u);
  // The domes take the scheme's colours: the fourth c1, the fifth c2.
  efEffect::CExplosion* boom = Explosion(0.0f, 6);
  boom->Update(0.0);
  const auto domes = Registered<CEffectModel>();
  ASSERT_EQ(domes.size(), 9u);  // six domes and three rings
  std::multiset<D3DCOLOR> colours;
  for (const CEffectModel* m : domes) colours.insert(m->base.inner_colour);
  EXPECT_EQ(colours.count(green.c1), 1u);
  EXPECT_EQ(colours.count(green.c2), 1u);
  EXPECT_EQ(colours.count(0x7D000000u), 1u);
  delete boom;
}

TEST_F(ExplosionsAndImpactBursts, NoFlashWithoutStrengthAndHalfAFlashHasAlphas127And30) {
  efEffect::CExplosion* dark = Explosion(0.0f, 1);
  dark->Update(0.0);
  EXPECT_EQ(FacingRings(), 0u);
  for (const CBillboard* b : Held(5)) EXPECT_NE(b->life, 1.05) << "no flash billboard";
  delete dark;
  ClearAllEffects();

  efEffect::CExplosion* half = Explosion(0.5f, 1);
  half->Update(0.0);
  std::size_t flashes = 0;
  for (const CBillboard* b : Held(5))
    if (b->life == 1.05) {
      ++flashes;
      EXPECT_EQ(b->base.colour, 0x7FC86432u);
    }
  EXPECT_EQ(flashes, 1u);
  ASSERT_EQ(FacingRings(), 1u);
  for (const CEffectModel* m : Registered<CEffectModel>())
    if (m->face_camera) {
      EXPECT_EQ(m->base.inner_colour >> 24, 127u);
      EXPECT_EQ(m->base.outer_colour, 0x1E6464C8u);
    }
  delete half;
}

TEST_F(ExplosionsAndImpactBursts, AFramePast08And075MakesItsSwirlPairAndEndsWhileTheDomesLiveTo15) {
  efEffect::CExplosion* boom = Explosion(1.0f, 1);
  boom->Update(0.0);
  for (const CEffectModel* m : Registered<CEffectModel>())
    if (!m->face_camera) {
      EXPECT_DOUBLE_EQ(m->life, 1.5);
    }
  boom->time = 0.7;
  EXPECT_TRUE(boom->Update(0.05));
  const std::size_t before = Held(2).size();
  boom->time = 0.85;
  EXPECT_FALSE(boom->Update(0.1));
  // One pair: a swirl on layer 5, one on layer 2.
  EXPECT_EQ(Held(2).size(), before + 1);
  delete boom;
  // The first update makes one pair too (t = 0 crosses the tick at 0), and the cues.
  clear_sound_cue_map();
  efEffect::CExplosion* second = Explosion(0.0f, 1);
  const std::size_t layer2 = Held(2).size();
  second->Update(0.0);
  EXPECT_FALSE(IsSoundCueFree("ef929b"));
  EXPECT_FALSE(IsSoundCueFree("ef079"));
  EXPECT_GE(Held(2).size(), layer2);
  delete second;
}

TEST_F(ExplosionsAndImpactBursts, TheDomesSwellToTheSizeAndScrollAtTheirOwnSpeeds) {
  efEffect::CExplosion* boom = Explosion(0.0f, 1, 3.0f);
  boom->Update(0.0);
  std::multiset<float> speeds;
  for (const CEffectModel* m : Registered<CEffectModel>()) {
    if (m->model.rings != 16) continue;  // the rings
    EXPECT_FLOAT_EQ(m->tracks[kModelScale].a[0], 3.0f);
    EXPECT_FLOAT_EQ(m->tracks[kModelScale].a[1], 3.0f);
    EXPECT_EQ(m->base.outer_colour >> 24, 0u);
    speeds.insert(m->tracks[kModelRect].a[1]);
  }
  EXPECT_EQ(speeds, (std::multiset<float>{-0.8f, -0.4f, 1.0f, 1.2f, 1.4f, 1.6f}));
  delete boom;
}

TEST_F(ExplosionsAndImpactBursts, TheStormOfId88Spans30UnitsWhateverTheScale) {
  texture_test::LogRecorder log;
  EXPECT_EQ(Play(88, kBlastPoint, 5.0f), nullptr);
  // Three volts on each of the eight cells two steps from the centre, a blue thunder ball on each.
  const auto volts = Registered<CLightningVolt>();
  ASSERT_EQ(volts.size(), 24u);
  std::set<std::pair<float, float>> cells;
  for (const CLightningVolt* v : volts) {
    EXPECT_TRUE(v->pinched_ends);
    EXPECT_DOUBLE_EQ(v->time, -0.3);
    cells.insert({v->end.x - kBlastPoint.x, v->end.z - kBlastPoint.z});
  }
  EXPECT_EQ(cells.size(), 8u);
  for (const auto& [x, z] : cells) EXPECT_FLOAT_EQ(std::fabs(x) + std::fabs(z), 10.0f);
  const auto balls = Registered<CThunderBall>();
  ASSERT_EQ(balls.size(), 8u);
  for (const CThunderBall* b : balls) EXPECT_TRUE(b->blue);
  EXPECT_NE(Only<efEffect::CGlaciation>(), nullptr);
  // Eight wind sweeps of size 30, 0.2 s apart.
  std::set<double> delays;
  for (const CBillboard* b : Held(2))
    if (b->base.size.x == 30.0f) delays.insert(-b->age);
  EXPECT_EQ(delays.size(), 8u);
  EXPECT_NEAR(*delays.rbegin(), 1.4, 1e-9);
  // The fire storm plays, and the thirteen rocks.
  EXPECT_EQ(Registered<efEffect::CFireStorm>().size(), 1u);
  EXPECT_EQ(Registered<efEffect::CCrush>().size(), 13u);
  EXPECT_EQ(log.text().find("is not built yet"), std::string::npos);
  EXPECT_EQ(log.text().find("CFireStorm is not built"), std::string::npos);
}

TEST_F(ExplosionsAndImpactBursts, TheFireHitsMakeTheirStreaksAndExplosionsAsTheirIdsSay) {
  struct row_t {
    int id;
    bool explode;
  };
  for (const row_t& r : {row_t{285, false}, {286, false}, {288, true}, {289, true}}) {
    clear_sound_cue_map();
    EXPECT_EQ(Play(r.id, kBlastPoint, 2.0f), nullptr) << r.id;
    EXPECT_EQ(Registered<efEffect::CExplode>().size(), r.explode ? 1u : 0u) << r.id;
    const bool streaks = r.id == 286 || r.id == 289;
    EXPECT_EQ(IsSoundCueFree("ef060"), !streaks) << r.id;
    EXPECT_FALSE(IsSoundCueFree("sb002")) << r.id;
    ClearAllEffects();
  }
  // 264 and 383: a ground flash and the fire explosion with its flash.
  for (int id : {264, 383}) {
    EXPECT_EQ(Play(id, kBlastPoint, 2.0f), nullptr);
    efEffect::CExplosion* boom = Only<efEffect::CExplosion>();
    ASSERT_NE(boom, nullptr) << id;
    EXPECT_EQ(boom->scheme, 1);
    EXPECT_FLOAT_EQ(boom->flash, 1.0f);
    EXPECT_TRUE(boom->cue);
    ClearAllEffects();
  }
}

TEST_F(ExplosionsAndImpactBursts, TheEmbersDoNotGrowWithTheBurstAndTheSmokeStartsLate) {
  SpawnEmberBurst(kBlastPoint, 10.0f);
  const auto embers = Held(5);
  ASSERT_EQ(embers.size(), 20u);
  for (std::size_t i = 0; i < embers.size(); ++i) {
    const float most = (i < 10 ? 1.0f : 0.5f) * 2.1f * 0.2f;
    EXPECT_LE(embers[i]->base.size.x, most + 1e-6f);
    EXPECT_LE(-embers[i]->age, 0.07);
    EXPECT_FALSE(embers[i]->depth_test);
  }
  ClearAllEffects();
  SpawnSmokeRing(kBlastPoint, 1.0f, 0.5, 0.3);
  std::size_t puffs = 0;
  for (const CBillboard* b : Held(5)) {
    ++puffs;
    EXPECT_NEAR(b->age, -0.1, 1e-9);
  }
  EXPECT_EQ(puffs, 20u);
}

TEST_F(ExplosionsAndImpactBursts, EveryIdRunsToItsEndAndLeavesNothingBehind) {
  const double step = 1.0 / 30.0;
  for (int id : {88, 264, 285, 286, 288, 289, 383}) {
    EXPECT_EQ(Play(id, kBlastPoint, 1.5f), nullptr) << id;
    UpdateAllEffects(0.0);
    for (int frame = 0; frame < 30 * 5; ++frame) UpdateAllEffects(step);
    ExpectNothingLeft(id);
    ClearAllEffects();
  }
}

TEST_F(ExplosionsAndImpactBursts, ARequestThatIsNotFiniteLogsItsIdAndMakesNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (int id : {88, 264, 285, 286, 288, 289, 383}) {
    texture_test::LogRecorder log;
    Play(id, D3DXVECTOR3(0, nan, 0));
    if (id != 88) Play(id, kBlastPoint, std::numeric_limits<float>::infinity());
    EXPECT_NE(log.text().find("effect " + std::to_string(id) + ":"), std::string::npos) << id;
    EXPECT_EQ(HeldEverywhere(), 0u) << id;
    for (CEffect* e : sorvane::effect::registry().table)
      if (e) {
        EXPECT_NE(dynamic_cast<CVertexMgr*>(e), nullptr) << id;
      }
    ClearAllEffects();
  }
}

}  // namespace
