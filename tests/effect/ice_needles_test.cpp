// Ice needles and the ice column: the needles' sizes, moments and places, the row's life and cues,
// the signed needle count read from the command's value, the shatter of a needle's crystal by the
// size it carries, and the column's eighteen needles in six rows under its holder.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <memory>

#include "effect/billboard_kinds.h"
#include "effect/catalogue/effect_catalogue_17.h"
#include "effect/catalogue/ice_needles.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_model.h"
#include "effect/effect_sound.h"

namespace {

const D3DXVECTOR3 kNeedleOrigin(1, 0, 2);

class IceNeedles : public effect_fixture::CatalogueEnv {
 protected:
  // The row of id 99 (or 145) for a value, a step and a scale.
  static std::unique_ptr<efEffect::CIceNeedle> Row(float value, float step, float scale = 1.0f, int id = 99) {
    CEffect* made = Play(id, kNeedleOrigin, scale, std::bit_cast<std::uint32_t>(value), 0, 0, step);
    auto* row = dynamic_cast<efEffect::CIceNeedle*>(made);
    EXPECT_NE(row, nullptr);
    if (!row) delete made;
    return std::unique_ptr<efEffect::CIceNeedle>(row);
  }
  // A bare crystal carrying the size word, as a needle makes it.
  static CEffectModel* Crystal(int w) {
    EffectModelDesc d;
    d.position = kNeedleOrigin;
    auto* crystal = new CEffectModel(d, 5, 0.8);
    EXPECT_TRUE(crystal->model.BuildSphere(4, 2, 0.0f, 3.14159265f));
    crystal->end_value = w;
    return crystal;
  }
};

TEST_F(IceNeedles, ThreeNeedlesGrowToTheFullSizeEighteenHundredthsApartAndTheRowEndsAt116) {
  auto row = Row(3.0f, 0.0f);
  ASSERT_TRUE(row);
  EXPECT_FALSE(row->flags & CEffect::kRegistered);  // its maker's caller registers it
  EXPECT_TRUE(row->Update(0.0));                    // the first needle on the very first update
  ASSERT_EQ(Registered<CEffectModel>().size(), 5u);
  for (int i = 0; i < 17; ++i) Step(*row, 0.01);
  EXPECT_EQ(row->made, 1);
  Step(*row, 0.01);
  EXPECT_EQ(row->made, 2);
  while (row->made < 3) Step(*row, 0.01);
  EXPECT_NEAR(row->time, 0.36, 1e-9);
  const auto crystals = Registered<CEffectModel>();
  ASSERT_EQ(crystals.size(), 15u);
  const float sizes[3] = {2.0f / 3.0f, 5.0f / 6.0f, 1.0f};
  for (std::size_t i = 0; i < 15; ++i) {
    const CEffectModel* c = crystals[i];
    EXPECT_FLOAT_EQ(c->base.scale.x, sizes[i / 5]) << i;
    // With no step every needle stands at the origin, 0.3 up.
    EXPECT_EQ(c->base.position, kNeedleOrigin + D3DXVECTOR3(0, 0.3f, 0));
    EXPECT_TRUE(c->orient_to_axis);
  }
  // The fan is symmetric about the vertical: the first crystal straight up, the others in pairs.
  EXPECT_NEAR(crystals[0]->axis.x, 0.0f, 1e-6f);
  EXPECT_FLOAT_EQ(crystals[1]->axis.x, -crystals[2]->axis.x);
  EXPECT_FLOAT_EQ(crystals[3]->axis.x, -crystals[4]->axis.x);
  EXPECT_FLOAT_EQ(crystals[0]->tracks[kModelScale].a[1], 6.9f * sizes[0]);
  EXPECT_EQ(row->held.size(), 3u);
  row->time = 1.159;
  EXPECT_TRUE(row->Update(0.001));
  row->time = 1.16 + 1e-9;
  EXPECT_FALSE(row->Update(0.001));
}

TEST_F(IceNeedles, ALateNeedleStartsAsOldAsItsLatenessAndTheRowSoundsItsShatterFromEightTenths) {
  auto row = Row(2.0f, 1.0f, 2.0f);
  ASSERT_TRUE(row);
  row->Update(0.0);
  Step(*row, 0.25);
  ASSERT_EQ(row->held.size(), 2u);
  EXPECT_NEAR(row->held[1]->age, 0.25 - 0.18, 1e-9);
  const auto crystals = Registered<CEffectModel>();
  ASSERT_EQ(crystals.size(), 10u);
  EXPECT_NEAR(crystals[5]->time, 0.25 - 0.18, 1e-9);
  // With a step the second needle stands 1.5·step·size further along x.
  EXPECT_FLOAT_EQ(crystals[5]->base.position.x, kNeedleOrigin.x + 1.5f * 2.0f);
  clear_sound_cue_map();
  Step(*row, 0.5);
  EXPECT_TRUE(IsSoundCueFree("ef095"));
  clear_sound_cue_map();
  Step(*row, 0.1);
  EXPECT_FALSE(IsSoundCueFree("ef095"));
}

TEST_F(IceNeedles, TheSignedCountIsTheValuesTruncatedIntegerPartAndAtLeastOne) {
  struct row_t {
    float value;
    std::int64_t count;
    float step;
  };
  for (const row_t& r : {row_t{2.9f, 2, 1.0f},
                         {-2.9f, 2, -1.0f},
                         {0.0f, 1, 1.0f},
                         {0.5f, 1, 1.0f},
                         {std::numeric_limits<float>::quiet_NaN(), 1, 1.0f},
                         {-3.0e9f, 2147483648LL, -1.0f},
                         {3.0e9f, 2147483647LL, 1.0f}}) {
    auto row = Row(r.value, 1.0f, 1.0f, 145);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->count, r.count) << r.value;
    EXPECT_FLOAT_EQ(row->step, r.step) << r.value;
  }
}

TEST_F(IceNeedles, ACrystalShattersIntoTrianglesAndOnlyWithASizeWordIntoSparklesAndShards) {
  // Below a scale of 0.5 a crystal carries no size word.
  auto row = Row(1.0f, 0.0f, 0.4f);
  ASSERT_TRUE(row);
  row->Update(0.0);
  for (const CEffectModel* c : Registered<CEffectModel>()) EXPECT_EQ(c->end_value, 0);
  ClearAllEffects();

  CEffectModel* bare = Crystal(0);
  EXPECT_FALSE(IceCrystalShatter(bare));
  const std::size_t triangles = HeldOf<CTriangle>(5);
  EXPECT_GT(triangles, 0u);
  EXPECT_EQ(Held(5).size(), triangles);
  delete bare;
  ClearAllEffects();

  CEffectModel* big = Crystal(2);
  EXPECT_FALSE(IceCrystalShatter(big));
  EXPECT_EQ(HeldOf<CTriangle>(5), triangles);
  EXPECT_EQ(HeldOf<CBBAfter>(5), 2u);
  std::size_t shards = 0;
  for (CBillboard* b : Held(5))
    if (b->base.colour == 0xC86464C8u) {
      ++shards;
      EXPECT_LE(b->age, 0.0);
      EXPECT_GT(b->age, -0.15);
      EXPECT_LE(b->base.size.x, 0.2f);
    }
  EXPECT_EQ(shards, 4u);
  for (CBillboard* b : Held(5))
    if (auto* sparkle = dynamic_cast<CBBAfter*>(b)) {
      EXPECT_NEAR(sparkle->image_life, sparkle->life / 3.0, 1e-12);
    }
  delete big;
}

TEST_F(IceNeedles, TheColumnRaisesEighteenNeedlesInSixRowsTheGroundRowTwoTenthsLate) {
  EffectCommand c;
  c.id = 149;
  c.position = kNeedleOrigin;
  c.scale = 2.0f;
  CEffect* made = CreateEffectFromCommand(c);
  auto* holder = dynamic_cast<efEffect::CIceSpecial*>(made);
  ASSERT_NE(holder, nullptr);
  EXPECT_FALSE(holder->flags & CEffect::kRegistered);
  EXPECT_FLOAT_EQ(holder->top.y, kNeedleOrigin.y + 52.5f * 2.0f);
  const auto needles = Registered<efEffect::CIceNeedle>();
  ASSERT_EQ(needles.size(), 18u);
  for (std::size_t k = 0; k < 18; ++k) {
    const efEffect::CIceNeedle* n = needles[k];
    const auto row = static_cast<double>(k / 3);
    EXPECT_EQ(n->count, 1);
    EXPECT_DOUBLE_EQ(n->time, -0.04 * row);
    EXPECT_FLOAT_EQ(n->origin.y, kNeedleOrigin.y + static_cast<float>((5.0 - row) / 5.0 * 60.0)) << k;
  }
  EXPECT_DOUBLE_EQ(needles.back()->time, -0.2);
  EXPECT_FLOAT_EQ(needles[0]->step, 1.0f);
  EXPECT_FLOAT_EQ(needles[1]->step, -1.0f);
  EXPECT_FLOAT_EQ(needles[2]->step, 0.0f);
  EXPECT_FLOAT_EQ(needles[2]->scale, 4.5f);
  // The holder gives its area from its first update and ends after 1.2 s.
  std::vector<float> rects;
  holder->AddScreenRects(&rects);
  EXPECT_TRUE(rects.empty());
  const double ended = Drive(holder, 0.05, 5.0);
  EXPECT_GE(ended, 1.2 - 1e-9);
  EXPECT_LT(ended, 1.25);
}

}  // namespace
