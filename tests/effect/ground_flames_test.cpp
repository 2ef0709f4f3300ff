// Ground flames: when each flame of the row springs up and where, how long the row lives, the flame
// count read from the command's number (its sign turning the row round), the cues of the big row.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <memory>

#include "effect/catalogue/effect_catalogue_17.h"
#include "effect/catalogue/ground_flames.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_sound.h"

namespace {

const D3DXVECTOR3 kOrigin(2, 0, -1);

class GroundFlames : public effect_fixture::CatalogueEnv {
 protected:
  // The row of id 97 for a value, a step and a scale.
  static std::unique_ptr<efEffect::CGroundFlame> Row(float value, float step, float scale = 1.0f, int id = 97) {
    EffectCommand c;
    c.id = id;
    c.position = kOrigin;
    c.scale = scale;
    // The number field carries the float's bit pattern, not its converted value: -3.0f travels as
    // 0xC0400000. A plain cast here would give the row another count.
    c.number = std::bit_cast<std::uint32_t>(value);
    c.direction.x = step;
    CEffect* made = CreateEffectFromCommand(c);
    auto* row = dynamic_cast<efEffect::CGroundFlame*>(made);
    EXPECT_NE(row, nullptr);
    // A failed cast leaves nobody owning the object, so it is deleted here and the caller gets an
    // empty pointer.
    if (!row) delete made;
    return std::unique_ptr<efEffect::CGroundFlame>(row);
  }
  static bool Step(CEffect& e, double dt) {
    e.time += dt;
    return e.Update(dt);
  }
};

TEST_F(GroundFlames, OneFlameSpringsUpAtATenthAndTheRowEndsWithItsEightTenths) {
  auto row = Row(1.0f, 1.0f);
  ASSERT_TRUE(row);
  EXPECT_FALSE(row->flags & CEffect::kRegistered);  // its maker's caller registers it
  EXPECT_TRUE(row->Update(0.0));
  EXPECT_TRUE(Step(*row, 0.05));
  EXPECT_TRUE(Registered<efEffect::CFlame>().empty());
  // Doubling 0.05 is exact in binary, so the clock lands on 0.1 itself and the flame due then is
  // made in this step.
  EXPECT_TRUE(Step(*row, 0.05));
  ASSERT_EQ(Registered<efEffect::CFlame>().size(), 1u);
  EXPECT_EQ(Registered<efEffect::CFlame>()[0]->point, kOrigin + D3DXVECTOR3(0, 0.3f, 0));
  // Four swirls at its foot.
  EXPECT_EQ(Held(5).size(), 4u);
  while (Step(*row, 0.05)) {
  }
  // A row lives 0.7 s plus 0.1 s per flame: 0.8 s for one flame, and 0.7 s for the empty row in
  // the next test.
  EXPECT_NEAR(row->time, 0.8, 1e-9);
  EXPECT_EQ(row->held.size(), 1u);
}

TEST_F(GroundFlames, ANegativeCountRunsTheRowTheOtherWayAndACountUnderOneMakesNothing) {
  auto row = Row(-3.0f, 1.0f, 2.0f);
  ASSERT_TRUE(row);
  // The sign moves from the count into the step: -3 with a step of 1 becomes three flames with a
  // step of -1.
  EXPECT_EQ(row->count, 3);
  EXPECT_FLOAT_EQ(row->step, -1.0f);
  row->Update(0.0);
  // One step of 0.35 s passes 0.1, 0.2 and 0.3, so all three flames are made in it.
  Step(*row, 0.35);
  const auto flames = Registered<efEffect::CFlame>();
  ASSERT_EQ(flames.size(), 3u);
  const float expected[3] = {0.0f, -3.0f, -6.0f};  // 1.5·scale apart
  for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(flames[static_cast<std::size_t>(i)]->point.x, kOrigin.x + expected[i]);
  ClearAllEffects();

  // Emptied so that the cue checked at the end can only have been taken by the row without flames.
  clear_sound_cue_map();
  auto none = Row(0.5f, 1.0f);
  ASSERT_TRUE(none);
  EXPECT_EQ(none->count, 0);
  none->Update(0.0);
  none->time = 0.69;
  EXPECT_TRUE(none->Update(0.1));
  none->time = 0.7 + 1e-9;
  EXPECT_FALSE(none->Update(0.01));
  EXPECT_TRUE(Registered<efEffect::CFlame>().empty());
  EXPECT_TRUE(IsSoundCueFree("ef064"));
}

TEST_F(GroundFlames, TheCountOfAnyValueIsTruncatedAndSaturated) {
  struct row_t {
    float value;
    std::int64_t count;
    float step;
  };
  // Fractions are cut toward zero, and NaN gives no flames and leaves the step as it was. Beyond
  // the 32-bit range the value stops at its limits, and the lower one, -2147483648, has a
  // magnitude one above the largest 32-bit int, hence the 64-bit count. These rows are never
  // updated, so the huge counts make no flames.
  for (const row_t& r : {row_t{2.9f, 2, 1.0f},
                         {-2.9f, 2, -1.0f},
                         {std::numeric_limits<float>::quiet_NaN(), 0, 1.0f},
                         {-3.0e9f, 2147483648LL, -1.0f},
                         {3.0e9f, 2147483647LL, 1.0f}}) {
    auto row = Row(r.value, 1.0f);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->count, r.count) << r.value;
    EXPECT_FLOAT_EQ(row->step, r.step) << r.value;
  }
}

TEST_F(GroundFlames, ALongFrameCatchesUpTheFlamesItPassedAgedByTheirLateness) {
  auto row = Row(3.0f, 1.0f);
  ASSERT_TRUE(row);
  row->Update(0.0);
  EXPECT_TRUE(row->held.empty());
  Step(*row, 0.35);
  ASSERT_EQ(row->held.size(), 3u);
  // Entry i is 0.35 - 0.1·i old, so the ages count from 0.0, 0.1 and 0.2, one interval before the
  // 0.1, 0.2 and 0.3 at which the flames appear.
  const double ages[3] = {0.35, 0.25, 0.15};
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(row->held[static_cast<std::size_t>(i)]->age, ages[i], 1e-9);
  EXPECT_EQ(Registered<efEffect::CFlame>().size(), 3u);
}

TEST_F(GroundFlames, TheBigRowPlaysACuePerFlameAndItsClosingCueAfterTheLast) {
  auto row = Row(2.0f, 1.0f, 1.0f, 143);
  ASSERT_TRUE(row);
  EXPECT_TRUE(row->big);
  row->Update(0.0);
  int flame_cues = 0, closing_cues = 0;
  for (int i = 0; i < 4; ++i) {
    // Clearing the map before each step makes a taken cue mean that it was played in this very
    // step, so the counters count steps.
    clear_sound_cue_map();
    Step(*row, 0.1);
    if (!IsSoundCueFree("ef064")) ++flame_cues;
    if (!IsSoundCueFree("ef063")) {
      ++closing_cues;
      EXPECT_EQ(row->made, 2);
    }
  }
  EXPECT_EQ(flame_cues, 2);
  EXPECT_EQ(closing_cues, 1);
}

TEST_F(GroundFlames, AFlamePuffsEveryThreeHundredthsForFourTenths) {
  auto* flame = new efEffect::CFlame(kOrigin, 0xC8C85032u, 0.4, 0.4, 0.03, 1.5f, 3.0f);
  const double ended = Drive(flame, 0.01, 5.0);
  EXPECT_NEAR(ended, 0.4, 1e-6);
  const auto puffs = Held(5);
  // 0.4 / 0.03 = 13.3, so thirteen whole intervals fit into the flame's time.
  EXPECT_EQ(puffs.size(), 13u);
  for (const CBillboard* p : puffs) {
    EXPECT_EQ(p->base.position, kOrigin);
    // The width is drawn from 0.4 to 0.6 times the scale of 1.5, so from 0.6 up to but not
    // including 0.9.
    EXPECT_GE(p->base.size.x, 0.4f * 1.5f);
    EXPECT_LT(p->base.size.x, 0.6f * 1.5f);
    EXPECT_FLOAT_EQ(p->tracks[kTrackSize].a[0], 2.4f * p->base.size.x);
    // It rises 0.8·rise a second of its life on its own, and more with its lift.
    EXPECT_FLOAT_EQ(p->tracks[kTrackPosition].a[1], 0.8f * 3.0f / 0.4f);
    EXPECT_GT(p->tracks[kTrackPosition].b[1], 0.0f);
  }
}

}  // namespace
