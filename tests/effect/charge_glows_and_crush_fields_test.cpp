// The charge glows and crush fields: one glow's flare, rings and sparks with its depth test and start
// time, the diamond of glows (1 glow for a radius count of 1, 25 for 4, the rows of negative z
// begun early), the rocks of the wide and the small field shrinking outward, the plus of glows and
// the rotating hit of 55, and requests that are not finite.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "effect/billboard_kinds.h"
#include "effect/catalogue/charge_glows_and_crush_fields.h"
#include "effect/catalogue/crush_and_critical_hit.h"
#include "effect/catalogue/effect_catalogue_19.h"
#include "effect/catalogue/rotate_hit.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_dispatcher.h"
#include "effect/effect_sound.h"

namespace {

const D3DXVECTOR3 kCrushPoint(3, 0.5f, -2);

class ChargeGlowsAndCrushFields : public effect_fixture::CatalogueEnv {
 protected:
  void SetUp() override {
    CatalogueEnv::SetUp();
    sorvane::effect::reset_unknown_effect_id_notice();
  }
  void TearDown() override {
    ClearAllEffects();
    clear_sound_cue_map();
    CatalogueEnv::TearDown();
  }
  // The glows' flares: flat lines anchored at one end of their height.
  static std::vector<CBillboard*> Flares() {
    std::vector<CBillboard*> out;
    for (CBillboard* b : Held(5))
      if (b->base.pivot.y == 1.0f && b->base.colour == 0x64C86432u) out.push_back(b);
    return out;
  }
};

TEST_F(ChargeGlowsAndCrushFields, AGlowPinchesItsFlareAndThrowsEightSparksAtItsStartTime) {
  EXPECT_TRUE(SpawnChargeGlow(kCrushPoint, true, 2.0f, 9.0f, 0.5, -0.25));
  const std::vector<CBillboard*> all = Held(5);
  ASSERT_EQ(all.size(), 11u);  // flare, inner ring, eight sparks, outer ring
  const CBillboard* flare = all[0];
  EXPECT_FLOAT_EQ(flare->base.size.x, 4.0f);
  EXPECT_FLOAT_EQ(flare->base.size.y, 0.0f);
  EXPECT_FLOAT_EQ(flare->tracks[kTrackSize].a[0], 0.0f);
  EXPECT_FLOAT_EQ(flare->tracks[kTrackSize].a[1], 9.0f);
  EXPECT_EQ(flare->base.colour, 0x64C86432u);
  EXPECT_NE(dynamic_cast<const CPrimitive*>(all[1]), nullptr);
  EXPECT_EQ(all[1]->base.colour, 0xFFC89664u);
  EXPECT_DOUBLE_EQ(all[1]->life, 0.6);
  EXPECT_EQ(all[10]->base.colour, 0x64C89664u);
  EXPECT_DOUBLE_EQ(all[10]->life, 0.55);
  for (std::size_t n = 2; n < 10; ++n) {
    const std::uint32_t alpha = all[n]->base.colour >> 24;
    EXPECT_GE(alpha, 140u);
    EXPECT_LE(alpha, 254u);
    EXPECT_EQ(all[n]->base.colour & 0xFFFFFFu, 0xC86432u);
    EXPECT_FLOAT_EQ(all[n]->tracks[kTrackPosition].b[1], -10.0f);  // falling back
    EXPECT_GT(all[n]->tracks[kTrackPosition].a[1], 0.0f);
  }
  for (const CBillboard* b : all) {
    EXPECT_TRUE(b->depth_test);
    EXPECT_DOUBLE_EQ(b->age, -0.25);
  }
}

TEST_F(ChargeGlowsAndCrushFields, ADiamondOfRadiusCount1Is1GlowAnd4Is25WithTheRowsBelow0BegunEarly) {
  SpawnChargeGlowDiamond(kCrushPoint, 1, 2.0f, 0.0);
  ASSERT_EQ(Flares().size(), 1u);
  EXPECT_EQ(Flares()[0]->base.position, kCrushPoint);
  ClearAllEffects();
  SpawnChargeGlowDiamond(kCrushPoint, 4, 2.0f, 0.0);
  const std::vector<CBillboard*> flares = Flares();
  ASSERT_EQ(flares.size(), 25u);
  for (const CBillboard* f : flares) {
    const float i = (f->base.position.z - kCrushPoint.z) / 1.0f;  // 0.5·scale apart
    const float j = (f->base.position.x - kCrushPoint.x) / 1.0f;
    EXPECT_LE(std::fabs(i) + std::fabs(j), 3.0f + 1e-5f);
    EXPECT_NEAR(f->age, -0.02 * std::round(i), 1e-9);
    EXPECT_FALSE(f->depth_test);
    EXPECT_FLOAT_EQ(f->base.size.x, 2.0f * 0.4f * 2.0f);
  }
  // The first row (i = -3) begins 0.06 s into its life; a delay holds every row back by it.
  EXPECT_NEAR(flares.front()->age, 0.06, 1e-9);
  ClearAllEffects();
  SpawnChargeGlowDiamond(kCrushPoint, 2, 2.0f, 0.2);
  for (const CBillboard* f : Flares()) EXPECT_LE(f->age, -0.18 + 1e-9);
}

TEST_F(ChargeGlowsAndCrushFields, TheWideFieldHas25RocksFrom2To05TwelfthsAndTheSmall13From15To05Tenths) {
  const float k = 12.0f;
  const std::vector<crush_rock_t> wide = crush_field_rocks(kCrushPoint, k, true);
  ASSERT_EQ(wide.size(), 25u);
  for (const crush_rock_t& r : wide) {
    const float d = (std::fabs(r.ground.x - kCrushPoint.x) + std::fabs(r.ground.z - kCrushPoint.z)) / (5.0f * k / 12);
    EXPECT_NEAR(r.f, (2.0f - 0.5f * d) * k / 12.0f, 1e-4f);
    EXPECT_EQ(r.ground.y, kCrushPoint.y);
  }
  EXPECT_FLOAT_EQ(wide[12].f, 2.0f);  // the centre
  EXPECT_FLOAT_EQ(wide[0].f, 0.5f);   // (0, -3)
  const std::vector<crush_rock_t> small = crush_field_rocks(kCrushPoint, k, false);
  ASSERT_EQ(small.size(), 13u);
  EXPECT_FLOAT_EQ(small[6].f, 1.5f * k / 10.0f);
  EXPECT_FLOAT_EQ(small[0].f, 0.5f * k / 10.0f);
  EXPECT_FLOAT_EQ(small[0].ground.z, kCrushPoint.z - 2.0f * 0.5f * k);
  // A scale of 0 makes rocks and glows of size 0; nothing fails.
  for (const crush_rock_t& r : crush_field_rocks(kCrushPoint, 0.0f, true)) EXPECT_EQ(r.f, 0.0f);
  EXPECT_EQ(Play(411, kCrushPoint, 0.0f), nullptr);
}

TEST_F(ChargeGlowsAndCrushFields, The55DiamondTurnsItsRotatingHitAnd410PlantsFiveGlowsWithTheirRocks) {
  Play(55, kCrushPoint, 2.0f);
  EXPECT_EQ(Flares().size(), 13u);
  efEffect::CRotateHit* whirl = Only<efEffect::CRotateHit>();
  ASSERT_NE(whirl, nullptr);
  EXPECT_FLOAT_EQ(whirl->size, 2.4f);
  EXPECT_EQ(whirl->colour, 0xC8C85032u);
  EXPECT_DOUBLE_EQ(whirl->duration, 0.3);
  EXPECT_FALSE(IsSoundCueFree("ef810"));
  ClearAllEffects();
  texture_test::LogRecorder log;
  Play(410, kCrushPoint, 2.0f);
  ASSERT_EQ(Flares().size(), 5u);
  for (const CBillboard* f : Flares()) EXPECT_TRUE(f->depth_test);
  // A rock with each glow.
  EXPECT_EQ(Registered<efEffect::CCrush>().size(), 5u);
  EXPECT_EQ(log.text().find("is not built yet"), std::string::npos);
}

TEST_F(ChargeGlowsAndCrushFields, APositionOrScaleThatIsNotFiniteMakesNothingWithALine) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  texture_test::LogRecorder log;
  for (const int id : {55, 381, 409, 410, 411, 56, 380}) {
    Play(id, D3DXVECTOR3(0, nan, 0), 1.0f);
    Play(id, kCrushPoint, std::numeric_limits<float>::infinity());
    EXPECT_EQ(HeldEverywhere(), 0u) << id;
    EXPECT_EQ(Registered<efEffect::CRotateHit>().size(), 0u) << id;
    EXPECT_NE(log.text().find("effect " + std::to_string(id) + ": a position or scale that is not a finite number"),
              std::string::npos)
        << id;
    ClearAllEffects();
  }
}

}  // namespace
