// Knife skill 04 (its cue at once, its burst only after the delay, never outliving it), the polar
// swing of the wind blade's anchor, and the flurry of 228 (two slashes 0.2 s apart by default, a
// quarter turn from each other, from a huge count word as many as one request may hold the pieces
// of, with a line).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <set>

#include "effect/catalogue/effect_catalogue_18.h"
#include "effect/catalogue/knife_skill_04.h"
#include "effect/catalogue/knife_skill_and_rotate_blow.h"
#include "effect/catalogue/request_checks.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_sound.h"

namespace {

const D3DXVECTOR3 kKnifeMark(0, 1, 5);
constexpr float kKnifeQuarter = 3.14159265f / 2.0f;

class KnifeSkill04 : public effect_fixture::CatalogueEnv {
 protected:
  void TearDown() override {
    ClearAllEffects();
    clear_sound_cue_map();
    CatalogueEnv::TearDown();
  }
};

TEST_F(KnifeSkill04, ItsCueSoundsAtOnceAndItsBurstOnlyAfterTheDelay) {
  new efEffect::CKnifeSkill04(kKnifeMark, 1.0f, 0.15);
  EXPECT_FALSE(IsSoundCueFree("ef907"));
  UpdateAllEffects(0.0);
  UpdateAllEffects(0.1);
  EXPECT_EQ(Held(5).size(), 0u);
  ASSERT_NE(Only<efEffect::CKnifeSkill04>(), nullptr);
  UpdateAllEffects(0.1);
  // The burst: five flashes, the shine burst, three rings, 24 streaks and 32 glows; and the effect is gone.
  EXPECT_EQ(Only<efEffect::CKnifeSkill04>(), nullptr);
  std::size_t glows = 0;
  for (const CBillboard* b : Held(5))
    if (b->base.colour == 0xC86464C8u && b->life == 0.4) {
      EXPECT_GT(b->age, -0.2 - 1e-9);
      EXPECT_LE(b->age, 0.0);
      ++glows;
    }
  EXPECT_EQ(glows, 32u);
}

TEST_F(KnifeSkill04, ThePolarTrackSwingsTheAnchorRoundAtItsRadius) {
  const float angles[2] = {kKnifeQuarter, 5.0f * kKnifeQuarter};
  const float radius[2] = {0.5f, 0.5f};
  for (const auto& [t, x, y] :
       {std::tuple{0.0, 0.5f, 0.0f}, {0.25, 0.0f, 0.5f}, {0.5, -0.5f, 0.0f}, {1.0, 0.5f, 0.0f}}) {
    float out[2];
    EXPECT_TRUE(tween_polar(out, angles, t, 1.0, ease_linear, radius, nullptr));
    EXPECT_NEAR(out[0], x, 1e-5f) << t;
    EXPECT_NEAR(out[1], y, 1e-5f) << t;
  }
}

TEST_F(KnifeSkill04, TheFlurryDefaultsToTwoSlashesAFifthApartAndCutsAHugeCountToWhatARequestHolds) {
  SpawnEffect228(kKnifeMark, 0, 1.0f, 0);
  auto knives = Registered<efEffect::CKnifeSkill>();
  ASSERT_EQ(knives.size(), 2u);
  EXPECT_FLOAT_EQ(knives[0]->angle, kKnifeQuarter / 2.0f);
  EXPECT_FLOAT_EQ(knives[1]->angle, 3.0f * kKnifeQuarter / 2.0f);
  EXPECT_DOUBLE_EQ(knives[0]->time, 0.0);
  EXPECT_NEAR(knives[1]->time, -0.2, 1e-9);
  EXPECT_FLOAT_EQ(knives[0]->width_factor, 0.7f);
  EXPECT_FLOAT_EQ(knives[0]->length, 7.5f);
  ClearAllEffects();
  clear_sound_cue_map();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const auto& [count, interval, made, logged] :
       {std::tuple{1e9f, 0.1f,
                   static_cast<unsigned>(sorvane::effect::catalogue::kMostPiecesAtOnce /
                                         sorvane::effect::catalogue::kKnifeSlashPieces),
                   true},
        {nan, nan, 2u, true},
        {3.9f, 0.05f, 3u, false},
        {65.0f, 0.05f, 65u, false}}) {
    texture_test::LogRecorder log;
    SpawnEffect228(kKnifeMark, std::bit_cast<std::int32_t>(count), 1.0f, std::bit_cast<std::uint32_t>(interval));
    knives = Registered<efEffect::CKnifeSkill>();
    EXPECT_EQ(knives.size(), made) << count;
    EXPECT_EQ(log.Contains("a slash count"), logged) << count;
    const double step = std::isfinite(interval) ? interval : 0.2;
    EXPECT_NEAR(knives.back()->time, -step * (made - 1), 1e-6) << count;
    ClearAllEffects();
    clear_sound_cue_map();
  }
}

}  // namespace
