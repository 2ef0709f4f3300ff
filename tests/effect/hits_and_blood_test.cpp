// Hit, slash and blood effects: the variant read from a command word, the colour rows it picks,
// what the circle hits, the repeated flashes and the blood splashes make, their cues, and the line of
// sight the triple slash lies across.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "device/d3d/d3d_application.h"
#include "effect/billboard_kinds.h"
#include "effect/catalogue/hits_and_blood.h"
#include "effect/catalogue/request_checks.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_sound.h"
#include "effect/effect_view.h"

namespace {

const D3DXVECTOR3 kStruck(0, 1, 2);

std::uint32_t Word(float f) { return std::bit_cast<std::uint32_t>(f); }

class HitsAndBlood : public effect_fixture::CatalogueEnv {};

TEST_F(HitsAndBlood, VariantsAreTheIntegerPartAndEveryOtherValueTakesTheLastRow) {
  struct row_t {
    float value;
    int variant;
  };
  for (const row_t& r : {row_t{0.0f, 0},
                         {7.0f, 7},
                         {0.5f, 0},
                         {std::numeric_limits<float>::quiet_NaN(), 0},
                         {6.9f, 6},
                         {-3.5f, -3},
                         {1e30f, std::numeric_limits<int>::max()}})
    EXPECT_EQ(hit_variant(Word(r.value)), r.variant) << r.value;
  // The last row for 0 and 7, the sixth for 6.
  EXPECT_EQ(HitFlashTargetColour(0).target, 0xC85032u);
  EXPECT_EQ(HitFlashTargetColour(7).target, 0xC85032u);
  EXPECT_EQ(HitFlashTargetColour(6).target, 0xC86432u);
  EXPECT_EQ(HitColourSet(-3).glow, 0x8C6464C8u);
  EXPECT_EQ(CircleHitColourSet(7).circle, 0x506464C8u);
  // The two circle sets differ in the circle and in the flash of variant 6 only.
  EXPECT_EQ(CircleHitColourSet2(6).flash, 0x8C502814u);
  EXPECT_EQ(CircleHitColourSet(6).flash, 0xDC502814u);
  for (int v = 0; v <= 7; ++v) {
    EXPECT_EQ(CircleHitColourSet2(v).sparks, CircleHitColourSet(v).sparks);
    EXPECT_EQ(CircleHitColourSet2(v).streaks, CircleHitColourSet(v).streaks);
    if (v != 6) {
      EXPECT_EQ(CircleHitColourSet2(v).flash, CircleHitColourSet(v).flash);
    }
  }
}

TEST_F(HitsAndBlood, CircleHitsOfVariantSixFlashInTheirOwnColourAndPlayTheirCues) {
  struct row_t {
    int id;
    std::uint32_t flash;  // 0: no flash
    bool streaks;
    const char* cues[2];
    std::size_t spark_coloured;
  };
  for (const row_t& r : {row_t{297, 0, false, {"sb024", nullptr}, 10},
                         {299, 0x8C502814u, true, {"sb021", "sb023"}, 10},
                         {301, 0xDC502814u, false, {"sb024", "sb023"}, 8}}) {
    clear_sound_cue_map();
    Play(r.id, kStruck, 1.0f, Word(6.9f));
    for (const char* cue : r.cues)
      if (cue) {
        EXPECT_FALSE(IsSoundCueFree(cue)) << r.id << cue;
      }
    const auto made = Held(5);
    bool flash_seen = false;
    for (const CBillboard* b : made) flash_seen = flash_seen || b->base.colour == r.flash;
    EXPECT_EQ(flash_seen, r.flash != 0) << r.id;
    // The eight sparks of variant 6; for 297 to 299 also the circle's two glows, whose halved alpha
    // (DC to 6E) gives the same colour.
    std::size_t sparks = 0;
    for (const CBillboard* b : made) sparks += b->base.colour == 0x6EC86432u;
    EXPECT_EQ(sparks, r.spark_coloured) << r.id;
    ClearAllEffects();
  }
}

TEST_F(HitsAndBlood, RepeatedFlashesFollowTheCountAndABadCountPlaysOne) {
  auto flashes_of = [this](float count) {
    EffectCommand c;
    c.id = 154;
    c.position = kStruck;
    c.number = Word(count);
    CreateEffectFromCommand(c);
    // One delayed cue per flash after the first.
    std::size_t delayed = Registered<CSoundEffect>().size();
    ClearAllEffects();
    return delayed + 1;
  };
  EXPECT_EQ(flashes_of(1.9f), 1u);
  EXPECT_EQ(flashes_of(std::numeric_limits<float>::quiet_NaN()), 1u);
  EXPECT_EQ(flashes_of(-5.0f), 1u);
  EXPECT_EQ(flashes_of(4.5f), 4u);
  EXPECT_EQ(flashes_of(65.0f), 65u);
  // A count past what one request holds (five pieces a flash) is cut there.
  EXPECT_EQ(flashes_of(1e9f), static_cast<std::size_t>(sorvane::effect::catalogue::kMostPiecesAtOnce / 5));
}

TEST_F(HitsAndBlood, BloodIsTwelveDropsOnLayerTwoWithACentralSplashFor174) {
  struct row_t {
    int id;
    std::size_t count;
  };
  for (const row_t& r : {row_t{173, 12}, {174, 13}}) {
    Play(r.id, kStruck, 2.0f);
    const auto drops = Held(2);
    ASSERT_EQ(drops.size(), r.count) << r.id;
    for (std::size_t i = 0; i < 12; ++i) {
      const auto* drop = dynamic_cast<const CBBSprite*>(drops[i]);
      ASSERT_NE(drop, nullptr);
      const bool second_row = r.id == 173 ? i % 4 == 0 : i % 2 == 0;
      EXPECT_EQ(drop->animation.first, second_row ? 4u : 12u) << r.id << " " << i;
      EXPECT_DOUBLE_EQ(drop->age, -0.005 * static_cast<double>(i));
      EXPECT_FLOAT_EQ(drop->base.pivot.y, 0.9f);
      EXPECT_FLOAT_EQ(drop->tracks[kTrackPivot].a[1], 1.1f);
      EXPECT_GE(drop->base.size.x, 0.6f);
      EXPECT_LT(drop->base.size.x, 1.2f);
      EXPECT_FALSE(drop->depth_test);
    }
    if (r.count == 13) {
      const auto* splash = dynamic_cast<const CBBSprite*>(drops[12]);
      ASSERT_NE(splash, nullptr);
      EXPECT_EQ(splash->animation.first, 0u);
      EXPECT_FLOAT_EQ(splash->base.size.x, 1.8f);
      EXPECT_FLOAT_EQ(splash->tracks[kTrackSize].a[0], 3.6f);
      EXPECT_FALSE(splash->tracks[kTrackPivot].set());
    }
    ClearAllEffects();
  }
}

TEST_F(HitsAndBlood, ThePlainHitMarkIsSparksTwoRingsAndStreaks) {
  Play(12, kStruck, 1.0f);
  const auto made = Held(5);
  std::size_t sparks = 0, streaks = 0;
  for (const CBillboard* b : made) {
    sparks += b->base.colour == 0xC8C86432u;
    streaks += b->base.colour == 0xF0C83232u;
  }
  EXPECT_EQ(sparks, 16u + 2u);  // and the brightest part of each of the rings' two shine flashes
  EXPECT_EQ(streaks, 12u);
  // Id 161 is the same mark.
  const std::size_t count = made.size();
  ClearAllEffects();
  Play(161, kStruck, 1.0f);
  EXPECT_EQ(Held(5).size(), count);
}

TEST_F(HitsAndBlood, TheTripleSlashLiesAcrossTheCamerasCurrentLineOfSight) {
  ASSERT_NE(D3DApplication::Instance(), nullptr);
  const D3DXVECTOR3 kept_camera = D3DApplication::Instance()->view_direction;
  const D3DXVECTOR3 kept_copy = effect_view().direction;
  constexpr float kScale = 2.0f;
  // Angle 0: the stroke offset before the turn is (sin −72°, cos −72°, 0).
  const float a = std::sin(-0.4f * 3.14159274f), b = std::cos(-0.4f * 3.14159274f);
  struct row_t {
    D3DXVECTOR3 camera;
    D3DXVECTOR3 across;  // d / (0.6 × scale)
  };
  for (const row_t& r :
       {row_t{D3DXVECTOR3(1, 0, 0), D3DXVECTOR3(0, b, -a)}, row_t{D3DXVECTOR3(0, -0.6f, -0.8f), D3DXVECTOR3(-a, b, 0)},
        row_t{D3DXVECTOR3(0, -1, 0), D3DXVECTOR3(a, b, 0)}}) {
    D3DApplication::Instance()->view_direction = r.camera;
    // The effect view's copy still faces where the camera looked when effects were last drawn.
    effect_view().direction = D3DXVECTOR3(0, 0, 1);
    for (const int id : {595, 596}) {
      Play(id, kStruck, kScale, Word(0.0f));
      std::size_t strokes[3] = {0, 0, 0};  // at the position − d, at it, at + d
      for (const CBillboard* made : Held(5)) {
        const D3DXVECTOR3 off = made->base.position - kStruck;
        const float along = D3DXVec3Dot(&off, &r.across) / (0.6f * kScale);
        const D3DXVECTOR3 rest = off - r.across * (0.6f * kScale * along);
        // Every piece starts at the position or at one stroke's offset across the line of sight.
        EXPECT_LT(D3DXVec3Length(&rest), 1e-4f) << id << " " << r.camera.x << " " << r.camera.y;
        if (made->base.colour == 0xC8C85032u && std::fabs(std::fabs(along) - 1.0f) < 1e-4f)
          ++strokes[along < 0.0f ? 0 : 2];
        else if (made->base.colour == 0xC8C85032u && std::fabs(along) < 1e-4f)
          ++strokes[1];
      }
      // Two angles, a pair of streaks each, at each of the three points.
      EXPECT_EQ(strokes[0], 4u) << id;
      EXPECT_EQ(strokes[1], 4u) << id;
      EXPECT_EQ(strokes[2], 4u) << id;
      ClearAllEffects();
    }
  }
  D3DApplication::Instance()->view_direction = kept_camera;
  effect_view().direction = kept_copy;
}

TEST_F(HitsAndBlood, EveryHitIdPlaysWithoutAnEffectLeftBehind) {
  for (int id : {12,  18,  154, 160, 161, 162, 163, 165, 166, 167, 169, 170, 171, 173, 174, 290, 291,
                 292, 293, 294, 295, 296, 297, 298, 299, 300, 301, 302, 373, 505, 506, 595, 596, 606}) {
    EXPECT_EQ(Play(id, kStruck, 1.0f, Word(2.0f), Word(3.0f)), nullptr) << id;
    EXPECT_GT(HeldEverywhere(), 0u) << id;
    for (CEffect* e : sorvane::effect::registry().table)
      if (e) {
        EXPECT_TRUE(dynamic_cast<CVertexMgr*>(e) || dynamic_cast<CSoundEffect*>(e)) << id;
      }
    ClearAllEffects();
  }
}

}  // namespace
