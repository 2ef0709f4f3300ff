// The uppercut bursts and the whirlwind: the Bézier track's ends and middle, the kyper pieces' lives,
// starts and sheet cells, the rising streaks' flight ending no higher than 4 × the spread, the upper of
// 404 and 405, the whirlwind's column of discs, and requests that are not finite.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>

#include "effect/billboard_kinds.h"
#include "effect/catalogue/effect_catalogue_19.h"
#include "effect/catalogue/upper.h"
#include "effect/catalogue/uppercut_bursts_and_whirlwind.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_dispatcher.h"
#include "effect/effect_sound.h"

namespace {

// Each test spawns its effect, either by a direct call to the spawning function or through Play
// with an effect id, and then reads the pieces a layer holds. Little is stepped or drawn: lives,
// ages, tracks, colours and sheet cells are checked as they stand at the start. Bounds are written
// as the factor times the size asked for, because the pieces' values vary inside ranges. The
// effects and the sound cue map outlive a single call, so they are cleared between parts of a test
// and again at its end.
const D3DXVECTOR3 kUpperPoint(2, 1, 5);

class UppercutBursts : public effect_fixture::CatalogueEnv {
 protected:
  // The effects and cues go first, while the environment that the base class takes down still
  // stands. A cue left in the map would read as already played in the next test.
  void TearDown() override {
    ClearAllEffects();
    clear_sound_cue_map();
    CatalogueEnv::TearDown();
  }
};

TEST_F(UppercutBursts, TheBezierTrackLeavesItsBaseTowardTheFirstPointAndEndsAtTheSecond) {
  const D3DXVECTOR3 b0(0, 10, 0), b1(4, 0, 0), b2(8, 3, 0);
  D3DXVECTOR3 at;
  ASSERT_TRUE(tween_vec3_bezier(&at, &b0, 0.0, 2.0, ease_linear, &b1, &b2));
  EXPECT_EQ(at, b0);
  // At the full 2.0 of 2.0 s only the second point has weight, so the result is b2.
  tween_vec3_bezier(&at, &b0, 2.0, 2.0, ease_linear, &b1, &b2);
  EXPECT_NEAR(at.x, 8.0f, 1e-5f);
  EXPECT_NEAR(at.y, 3.0f, 1e-5f);
  // Half-way: (b0 + 2 b1 + b2) / 4, not through b1.
  tween_vec3_bezier(&at, &b0, 1.0, 2.0, ease_linear, &b1, &b2);
  // x is (0 + 2 × 4 + 8) / 4 = 4 and y is (10 + 0 + 3) / 4 = 3.25; a track through b1 would give y
  // 0.
  EXPECT_NEAR(at.x, 4.0f, 1e-5f);
  EXPECT_NEAR(at.y, 3.25f, 1e-5f);
}

TEST_F(UppercutBursts, KyperPiecesLive048To072AtLambda06AndShowTheSheetsSecondRow) {
  SpawnKyperBurst(kUpperPoint, 0.6, 0.3, 0.6f, 2.0f, 2.0f);
  const std::vector<CBillboard*> pieces = Held(2);
  ASSERT_EQ(pieces.size(), 30u);
  std::set<float> cells;
  for (const CBillboard* p : pieces) {
    // The lives are 0.8 to 1.2 times 0.6 s. A negative age is a wait before the start, here 0.3 to
    // 0.9 s.
    EXPECT_GE(p->life, 0.48 - 1e-12);
    EXPECT_LE(p->life, 0.72 + 1e-12);
    EXPECT_GE(p->age, -0.9 - 1e-12);
    EXPECT_LE(p->age, -0.3 + 1e-12);
    // A cell is a quarter of the sheet each way, so v from 0.25 to 0.5 is the second row of four.
    EXPECT_FLOAT_EQ(p->base.rect.v0, 0.25f);
    EXPECT_FLOAT_EQ(p->base.rect.v1, 0.5f);
    EXPECT_FLOAT_EQ(p->base.rect.u1 - p->base.rect.u0, 0.25f);
    cells.insert(p->base.rect.u0);
    // It starts 1.4 to 1.6 heights up and ends 0.4 to 0.6 up, 1.3 to 1.7 spreads out.
    EXPECT_GE(p->base.position.y - kUpperPoint.y, 2.8f - 1e-4f);
    EXPECT_LE(p->base.position.y - kUpperPoint.y, 3.2f + 1e-4f);
    // The track's b is the end point. The distance leaves height out: 1.3 × 2 = 2.6 to 1.7 × 2 =
    // 3.4.
    const float* end = p->tracks[kTrackPosition].b;
    const float out = std::hypot(end[0] - kUpperPoint.x, end[2] - kUpperPoint.z);
    EXPECT_GE(out, 2.6f - 1e-4f);
    EXPECT_LE(out, 3.4f + 1e-4f);
  }
  // Three of the four columns are enough, so a run that happens to miss one still passes.
  EXPECT_GE(cells.size(), 3u);
  for (const float u0 : cells) EXPECT_TRUE(u0 == 0.0f || u0 == 0.25f || u0 == 0.5f || u0 == 0.75f) << u0;
}

TEST_F(UppercutBursts, RisingStreaksEndNoHigherThanFourSpreadsAnd405RaisesItsUpperWithCues) {
  SpawnRisingStreaks(kUpperPoint, 0.0, 0.4f, 1.5f);
  const std::vector<CBillboard*> streaks = Held(5);
  ASSERT_EQ(streaks.size(), 30u);
  for (const CBillboard* b : streaks) {
    EXPECT_DOUBLE_EQ(b->life, 0.5);
    // With a spread of 1.5 the end lies 4.8 to 6 above the point, which is y 5.8 to 7.
    EXPECT_LE(b->tracks[kTrackPosition].a[1], kUpperPoint.y + 4.0f * 1.5f + 1e-4f);
    EXPECT_GE(b->tracks[kTrackPosition].a[1], kUpperPoint.y + 3.2f * 1.5f - 1e-4f);
    const auto* ribbon = dynamic_cast<const CPrimitive*>(b);
    ASSERT_NE(ribbon, nullptr);
    EXPECT_TRUE(ribbon->orient && ribbon->face);
    EXPECT_EQ(b->base.colour, 0x7864FA14u);
  }
  ClearAllEffects();
  Play(404, kUpperPoint, 2.0f);
  efEffect::CUpper* upper = Only<efEffect::CUpper>();
  ASSERT_NE(upper, nullptr);
  EXPECT_FALSE(IsSoundCueFree("ef109"));
  ClearAllEffects();
  clear_sound_cue_map();
  Play(466, kUpperPoint, 2.0f);
  // Three bursts of kyper pieces, and the column's forty levels of two discs.
  std::size_t discs = 0;
  // Layer 5 holds other pieces too, so the colour picks out the discs.
  for (const CBillboard* b : Held(5))
    if (b->base.colour == 0x3CFFFFFFu) {
      ++discs;
      // The ceiling is 0.95 × (2.2 + 3.3) = 5.225 above the point.
      EXPECT_LE(b->base.position.y, kUpperPoint.y + 0.95f * (1.1f * 2.0f + 3.3f) + 1e-4f);
    }
  EXPECT_EQ(discs, 40u);
  // Three bursts of 30 pieces each.
  EXPECT_EQ(Held(2).size(), 90u);
}

TEST_F(UppercutBursts, APositionOrScaleThatIsNotFiniteMakesNothingWithALine) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  texture_test::LogRecorder log;
  for (const int id : {404, 405, 466}) {
    Play(id, D3DXVECTOR3(0, 0, nan), 1.0f);
    Play(id, kUpperPoint, nan);
    EXPECT_EQ(HeldEverywhere(), 0u) << id;
    // The layers' batchers may stay registered, so the test asks that nothing but them is left
    // instead of an empty registry.
    EXPECT_EQ(Registered<CEffect>().size(), Registered<CVertexMgr>().size()) << id;
    EXPECT_NE(log.text().find("effect " + std::to_string(id) + ": a position or scale that is not a finite number"),
              std::string::npos)
        << id;
  }
}

}  // namespace
