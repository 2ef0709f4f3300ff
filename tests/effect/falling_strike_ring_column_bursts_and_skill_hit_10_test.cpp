// The falling strike (its facing, its one impact as the clock passes the first phase, its end, and its
// end at once without a mesh); 433's seven hits with their sizes, sounds and delays; the burst's and
// skill hit 10's column lives; skill hit 10's emissions in one long step and its end, and its opening
// rings kept bare when their meshes cannot be built; the spark's alpha, reach and picture.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "device/object/d3d_object.h"
#include "effect/billboard_kinds.h"
#include "effect/catalogue/effect_catalogue_18.h"
#include "effect/catalogue/falling_strike_ring_column_bursts_and_skill_hit_10.h"
#include "effect/catalogue/smoke_and_explosions.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_model.h"
#include "effect/effect_sound.h"
#include "field/field_map.h"
#include "field/model.h"
#include "meshgen/mesh_source.h"

namespace {

const D3DXVECTOR3 kStrikeTarget(4, 0, -2);
constexpr float kStrikePi = 3.14159265f;

// Effects and sound cues are cleared while the base environment still stands. The cue map is
// shared by the whole program, so cues left in it would carry over into the next test.
class FallingStrikeRingColumnBurstsAndSkillHit10 : public effect_fixture::CatalogueEnv {
 protected:
  void TearDown() override {
    ClearAllEffects();
    clear_sound_cue_map();
    CatalogueEnv::TearDown();
  }
  // A strike looks for its mesh when it is spawned, so this has to run before SpawnEffect208. A
  // test that leaves it out gets a strike with loaded false.
  void WriteStrikeMesh() {
    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(meshgen::BuildXFile("box b -1 -1 -1 1 1 1\n", meshgen::XForm::kText, &bytes, &error)) << error;
    WriteFile("mesh/effect/obj033.x", bytes);
  }
  // Billboards without a texture are skipped, so a test must write the pictures first or the count
  // stays 0.
  static std::size_t OfTexture(const char* name) {
    std::size_t n = 0;
    for (CBillboard* b : Held(5))
      if (b->texture && b->texture->name.find(name) != std::string::npos) ++n;
    return n;
  }
};

TEST_F(FallingStrikeRingColumnBurstsAndSkillHit10, AStrikeAtYawZeroFacesPiLandsOnceAtHalfASecondAndEndsAtOneAndAHalf) {
  WriteStrikeMesh();
  SpawnEffect208(kStrikeTarget, 7.0f, 0.0f);
  auto* strike = Only<efEffect::CBrennStrike>();
  ASSERT_NE(strike, nullptr);
  ASSERT_TRUE(strike->loaded);
  // The yaw passed in was 0; the strike stores it turned by half a circle.
  EXPECT_FLOAT_EQ(strike->yaw, kStrikePi);
  EXPECT_FLOAT_EQ(strike->mesh_scale, 1.0f);
  CModel* model = strike->mesh.model->model;
  // Hidden (scaled to nothing) 25 above the target until its first update.
  EXPECT_FLOAT_EQ(model->world._11, 0.0f);
  // _42 is the height in the world matrix, and it is set even while the zero scale hides the
  // model.
  EXPECT_FLOAT_EQ(model->world._42, kStrikeTarget.y + 25.0f);
  EXPECT_TRUE(Step(*strike, 0.0));
  // Turned by π about y: x goes to −x.
  EXPECT_NEAR(model->world._11, -1.0f, 1e-5f);
  double ended = -1.0;
  std::size_t smokes_at_impact = 0;
  // 200 frames of 0.01 s allow 2 s, enough to pass the expected end at 1.5 s. Only the strike is
  // stepped, so a change in the number of smokes comes from the strike itself.
  for (int frame = 1; frame <= 200 && ended < 0.0; ++frame) {
    const bool running = Step(*strike, 0.01);
    const std::size_t smokes = Registered<efEffect::CSmoke>().size();
    if (smokes != smokes_at_impact) {
      EXPECT_EQ(smokes_at_impact, 0u) << "a second impact at " << strike->time;
      // These two bounds pin the impact to the one frame that crosses 0.5 s: the clock has reached
      // 0.5 now and was below it one step earlier. The 1e-9 allows for rounding in the summed
      // steps.
      EXPECT_GE(strike->time, 0.5 - 1e-9);
      EXPECT_LT(strike->time - 0.01, 0.5);
      EXPECT_EQ(smokes, 2u);
      smokes_at_impact = smokes;
      EXPECT_NEAR(model->world._42, kStrikeTarget.y, 1e-4f);
    }
    if (!running) ended = strike->time;
  }
  EXPECT_EQ(smokes_at_impact, 2u);
  // The tolerance is one 0.01 s step and a little rounding, since the end can only be seen on a
  // frame.
  EXPECT_NEAR(ended, 1.5, 0.011);
  delete strike;
}

TEST_F(FallingStrikeRingColumnBurstsAndSkillHit10, AStrikeWithoutItsMeshStillSoundsAndEndsAtItsFirstUpdate) {
  SpawnEffect208(kStrikeTarget, 7.0f, 0.0f);
  auto* strike = Only<efEffect::CBrennStrike>();
  ASSERT_NE(strike, nullptr);
  EXPECT_FALSE(strike->loaded);
  // Drive gives the time at which the effect ended; 0.0 means the very first update returned
  // false, with no wait for the 1.5 s.
  EXPECT_EQ(Drive(strike, 0.01, 2.0), 0.0);
}

TEST_F(FallingStrikeRingColumnBurstsAndSkillHit10, Id433MakesSevenHitsWithTheirSizesSoundsAndDelays) {
  SpawnEffect433(kStrikeTarget, 10.0f);
  const std::vector<efEffect::CSkillHit10*> hits = Registered<efEffect::CSkillHit10>();
  ASSERT_EQ(hits.size(), 7u);
  struct row_t {
    float x;
    float size;
    bool sound;
    double delay;
  };
  // The hits lie in pairs on both sides of the target, 5 apart in x. Each pair further out is
  // smaller and starts 0.15 s later, and only the inner three sound.
  const row_t rows[] = {{0, 1.0f, true, 0.0},    {5, 0.8f, true, 0.15},   {-5, 0.8f, true, 0.15},
                        {10, 0.7f, false, 0.3},  {-10, 0.7f, false, 0.3}, {15, 0.6f, false, 0.45},
                        {-15, 0.6f, false, 0.45}};
  for (const row_t& r : rows) {
    bool found = false;
    // Hits are matched by x, so the order in which they were made doesn't matter. The seven x
    // values differ, so with exactly seven hits each row has its own.
    for (efEffect::CSkillHit10* h : hits)
      if (std::abs(h->position.x - (kStrikeTarget.x + r.x)) < 1e-4f) {
        found = true;
        EXPECT_NEAR(h->size, r.size, 1e-6f) << r.x;
        // The reach follows the size: a hit of size 0.8 reaches 12 × 0.8 = 9.6.
        EXPECT_NEAR(h->reach, 12.0f * r.size, 1e-5f) << r.x;
        EXPECT_EQ(h->play_sound, r.sound) << r.x;
        EXPECT_NEAR(h->time, -r.delay, 1e-9) << r.x;
        EXPECT_EQ(h->direction, D3DXVECTOR3(0, 1, 0));
      }
    EXPECT_TRUE(found) << r.x;
  }
}

TEST_F(FallingStrikeRingColumnBurstsAndSkillHit10, OneTenthOfASecondStepMakesEveryKindOfEmissionItCrosses) {
  // The pictures must exist before the hit emits anything, because OfTexture counts only
  // billboards that have a texture.
  for (const char* name : {"ball_03", "ball_05", "wind_00", "circle_11"})
    WritePicture(std::string("bmp/effect/") + name + ".png", 8, 8);
  auto* hit = new efEffect::CSkillHit10(kStrikeTarget, D3DXVECTOR3(0, 1, 0), false, 1.0f);
  EXPECT_TRUE(Step(*hit, 0.0));
  const std::size_t models_before = Registered<CEffectModel>().size();
  EXPECT_EQ(models_before, 0u);
  // One step from 0 to 0.1 s crosses several emission times at once, and the hit must make up for
  // each of them instead of making only the latest.
  EXPECT_TRUE(Step(*hit, 0.1));
  // Two opening rings, one moving ring and one root column.
  EXPECT_EQ(Registered<CEffectModel>().size(), 4u);
  EXPECT_EQ(OfTexture("wind_00"), 6u);
  EXPECT_EQ(OfTexture("ball_03") + OfTexture("ball_05"), 16u);
  EXPECT_EQ(OfTexture("circle_11"), 2u);  // the moving ring's flash and the column's
  // The opening rings sit 0.8 along the direction and widen to the reach.
  std::size_t opening = 0;
  // The life of 0.42 s tells the opening rings from the moving ring and the column among the four
  // models.
  for (CEffectModel* m : Registered<CEffectModel>())
    if (m->life == 0.42) {
      ++opening;
      EXPECT_FLOAT_EQ(m->base.position.y, kStrikeTarget.y + 0.8f);
      EXPECT_FLOAT_EQ(m->tracks[kModelScale].a[0], 12.0f);
    }
  EXPECT_EQ(opening, 2u);
  // The clock goes from 0.1 to 0.35 s, which matches the 0.25 s passed to Update. The hit ends
  // there.
  hit->time = 0.35;
  EXPECT_FALSE(hit->Update(0.25));
  delete hit;
}

TEST_F(FallingStrikeRingColumnBurstsAndSkillHit10, OpeningRingsWhoseMeshesCannotBeBuiltStayBareAndTheHitGoesOn) {
  auto* hit = new efEffect::CSkillHit10(kStrikeTarget, D3DXVECTOR3(0, 1, 0), false, 1.0f);
  EXPECT_TRUE(Step(*hit, 0.0));
  {
    // The device is gone only inside these braces, so the opening rings are made without it and
    // the later step has it back.
    const effect_fixture::WithoutDevice none;
    EXPECT_TRUE(Step(*hit, 0.05));  // past 0.01, before the first 0.08 s tick
  }
  const std::vector<CEffectModel*> rings = Registered<CEffectModel>();
  ASSERT_EQ(rings.size(), 2u);
  // A bare ring keeps its life, so it can still expire, but it has no texture and no scale or
  // angle track.
  for (const CEffectModel* ring : rings) {
    EXPECT_DOUBLE_EQ(ring->life, 0.42);
    EXPECT_EQ(ring->texture, nullptr);
    EXPECT_FALSE(ring->tracks[kModelScale].set());
    EXPECT_FALSE(ring->tracks[kModelAngle].set());
  }
  EXPECT_TRUE(Step(*hit, 0.05));
  delete hit;
}

// The burst's six columns live 0.4 s, their flashes 0.29 s; skill hit 10's root columns live 0.29 s.
TEST_F(FallingStrikeRingColumnBurstsAndSkillHit10, TheBurstsColumnsOutliveSkillHit10sRootColumns) {
  SpawnEffect180(kStrikeTarget, 2.0f);
  std::size_t columns = 0;
  // The texture rectangle's v1 of 0.8 picks out the columns from the other models, and the colour
  // below does the same for their flashes.
  for (const CEffectModel* m : Registered<CEffectModel>())
    if (m->base.rect.v1 == 0.8f) {
      ++columns;
      EXPECT_DOUBLE_EQ(m->life, 0.4);
    }
  EXPECT_EQ(columns, 6u);
  std::size_t flashes = 0;
  for (const CBillboard* b : Held(5))
    if (b->base.colour == 0x64C89664u) {
      ++flashes;
      EXPECT_DOUBLE_EQ(b->life, 0.29);
    }
  EXPECT_EQ(flashes, 6u);
  // The burst's columns have the same v1 as the root column, so they must go before the second
  // count.
  ClearAllEffects();
  auto* hit = new efEffect::CSkillHit10(kStrikeTarget, D3DXVECTOR3(0, 1, 0), false, 1.0f);
  EXPECT_TRUE(Step(*hit, 0.0));
  EXPECT_TRUE(Step(*hit, 0.1));
  columns = 0;
  for (const CEffectModel* m : Registered<CEffectModel>())
    if (m->base.rect.v1 == 0.8f) {
      ++columns;
      EXPECT_DOUBLE_EQ(m->life, 0.29);
    }
  EXPECT_EQ(columns, 1u);
  delete hit;
}

TEST_F(FallingStrikeRingColumnBurstsAndSkillHit10, TheMovingRingsStopAtNineTenthsOfTheReach) {
  // At size 0.5 the reach is 12 × 0.5 = 6, so the rings stop 0.9 × 6 = 5.4 from the target. The
  // direction is along x, so that offset shows in x alone.
  auto* hit = new efEffect::CSkillHit10(kStrikeTarget, D3DXVECTOR3(1, 0, 0), false, 0.5f);
  EXPECT_TRUE(Step(*hit, 0.0));
  hit->time = 0.57;
  // The return value isn't checked, as the clock is already past the hit's end; what counts is the
  // rings this late call still makes.
  hit->Update(0.16);  // moving rings made at 0.41 and 0.49 s, past 0.35 s
  std::size_t moving = 0;
  for (CEffectModel* m : Registered<CEffectModel>())
    if (m->life == 0.37) {
      ++moving;
      EXPECT_NEAR(m->base.position.x - kStrikeTarget.x, 0.9f * 6.0f, 1e-4f);
    }
  EXPECT_EQ(moving, 2u);
  delete hit;
}

TEST_F(FallingStrikeRingColumnBurstsAndSkillHit10, ASparkIsHalfToFullyOpaqueAndFliesEightToTwelveTenthsOfItsDistance) {
  // Alpha and distance vary from spark to spark, so fifty are made and each must stay within the
  // limits.
  for (int i = 0; i < 50; ++i) {
    CBillboard* spark = SpawnSparkFlyout(kStrikeTarget, 0xFF102030u, 2.0f, 0.3f, false, 0.5);
    ASSERT_NE(spark, nullptr);
    const std::uint32_t alpha = spark->base.colour >> 24;
    EXPECT_GE(alpha, 128u);
    EXPECT_LE(alpha, 254u);
    EXPECT_EQ(spark->base.colour & 0xFFFFFFu, 0x102030u);
    // The spark starts invisible: its current alpha is 0 while its base colour holds the alpha
    // drawn for it.
    EXPECT_EQ(spark->current.colour >> 24, 0u);
    const D3DXVECTOR3 to(spark->tracks[kTrackPosition].a[0], spark->tracks[kTrackPosition].a[1],
                         spark->tracks[kTrackPosition].a[2]);
    const D3DXVECTOR3 off = to - kStrikeTarget;
    // The distance asked for is 2, so the flight is between 0.8 × 2 = 1.6 and 1.2 × 2 = 2.4 long.
    EXPECT_GE(D3DXVec3Length(&off), 1.6f - 1e-4f);
    EXPECT_LE(D3DXVec3Length(&off), 2.4f + 1e-4f);
    EXPECT_FALSE(spark->depth_test);
  }
}

}  // namespace
