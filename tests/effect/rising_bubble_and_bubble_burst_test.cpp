// The rising bubble and the bubble burst: the wobbling track at its start, middle and end, the
// bubble's swing and its full alpha to the end of its life, and the burst's bubbles and sparks that
// keep their size whatever the scale.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "effect/billboard_kinds.h"
#include "effect/catalogue/rising_bubble_and_bubble_burst.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_sound.h"

namespace {

// Checks the wobble track on its own, then the two effects that are played from the catalogue. The
// track test calls the tween function directly and needs no fixture. The rising bubble is checked
// as made and then driven frame by frame across the end of its life, while the burst is only
// inspected as made, its billboards sorted by colour and size. In the tracks read here, a holds
// the value a billboard moves to and b the sideways swing.
const D3DXVECTOR3 kBubbleFrom(1, 0.5f, -3);

class RisingBubble : public effect_fixture::CatalogueEnv {
 protected:
  void TearDown() override {
    ClearAllEffects();
    clear_sound_cue_map();
    CatalogueEnv::TearDown();
  }
};

TEST(WobbleTrack, StartsAtTheBaseSwingsBackBySixTenthsHalfWayAndEndsAtTheTarget) {
  const D3DXVECTOR3 base(1, 2, 3), target(1, 6, 3), swing(0.5f, 0, 0);
  struct row_t {
    double t;
    D3DXVECTOR3 expected;
  };
  // Half way, sin 3πt is -1, so x is 1 - 0.6 * 0.5 = 0.7 while y has covered half its rise, from 2
  // to 4. At both ends the sine is 0 and the swing drops out.
  for (const row_t& r : {row_t{0.0, base}, {0.9, base + 0.5f * (target - base) - 0.6f * swing}, {1.8, target}}) {
    D3DXVECTOR3 out;
    EXPECT_TRUE(tween_vec3_wobble(&out, &base, r.t, 1.8, ease_linear, &target, &swing));
    EXPECT_NEAR(out.x, r.expected.x, 1e-5f) << r.t;
    EXPECT_NEAR(out.y, r.expected.y, 1e-5f) << r.t;
    EXPECT_NEAR(out.z, r.expected.z, 1e-5f) << r.t;
  }
  // The first swing goes the way of the swing vector (sin 3πt is positive below a third).
  D3DXVECTOR3 early;
  // 0.3 of 1.8 s is a sixth of the way, where the sine is at its positive peak.
  tween_vec3_wobble(&early, &base, 0.3, 1.8, ease_linear, &target, &swing);
  EXPECT_GT(early.x, base.x);
}

TEST_F(RisingBubble, TheBubbleRisesFourScalesSwingingSidewaysAndKeepsItsAlphaUntilItsLifeEnds) {
  const float s = 2.0f;
  EXPECT_EQ(Play(284, kBubbleFrom, s), nullptr);
  ASSERT_EQ(HeldOf<CBBSprite>(5), 1u);
  CBillboard* bubble = Held(5).front();
  EXPECT_FLOAT_EQ(bubble->tracks[kTrackPosition].a[1], kBubbleFrom.y + 4.0f * s);
  // The swing may go to either side, so only its size is bounded: from 1.2 up to 2 at this scale.
  const float w = bubble->tracks[kTrackPosition].b[0];
  EXPECT_GE(std::fabs(w), 0.6f * s);
  EXPECT_LT(std::fabs(w), s);
  EXPECT_FLOAT_EQ(bubble->tracks[kTrackPosition].b[1], 0.0f);
  EXPECT_FALSE(bubble->tracks[kTrackAlpha].set());
  EXPECT_TRUE(bubble->depth_test);
  // The bubble starts at a fifth of the size its track grows to.
  const float k = bubble->tracks[kTrackSize].a[0];
  EXPECT_FLOAT_EQ(bubble->base.size.x, 0.2f * k);
  UpdateAllEffects(0.0);
  for (int frame = 0; frame < 107; ++frame) UpdateAllEffects(1.0 / 60.0);  // 1.783 s
  // This must hold before front() is called, which is not valid on an empty list.
  ASSERT_EQ(HeldOf<CBBSprite>(5), 1u);
  EXPECT_EQ(Held(5).front()->current.colour >> 24, 0xC8u);
  // Two more frames bring the clock to 109 / 60 = 1.817 s, so the bubble has to end between 1.783
  // s and there.
  for (int frame = 0; frame < 2; ++frame) UpdateAllEffects(1.0 / 60.0);
  EXPECT_EQ(HeldOf<CBBSprite>(5), 0u);
}

TEST_F(RisingBubble, TheBurstsFirstTenBubblesAreTwiceTheOthersAndNeitherTheyNorTheSparksFollowTheScale) {
  for (float s : {1.0f, 3.0f}) {
    EffectCommand c;
    c.id = 287;
    c.position = kBubbleFrom;
    c.scale = s;
    EXPECT_EQ(CreateEffectFromCommand(c), nullptr);
    std::size_t big = 0, small = 0, sparks = 0, flashes = 0;
    for (const CBillboard* b : Held(5)) {
      if (b->base.colour == 0xA0FFFFFFu) {
        // Big bubbles run from 0.28 to 0.42 and small ones from 0.14 to 0.21, so nothing valid
        // lies near the dividing line. The small tolerance allows for float rounding at the lower
        // edge.
        if (b->base.size.x >= 0.28f - 1e-6f) {
          ++big;
          EXPECT_LT(b->base.size.x, 0.42f);
        } else {
          ++small;
          EXPECT_GE(b->base.size.x, 0.14f - 1e-6f);
          EXPECT_LT(b->base.size.x, 0.21f);
        }
        const D3DXVECTOR3 off = D3DXVECTOR3(b->tracks[kTrackPosition].a[0], b->tracks[kTrackPosition].a[1],
                                            b->tracks[kTrackPosition].a[2]) -
                                kBubbleFrom;
        // Only the distance travelled follows the scale: at least 1.68 at scale 1 and 5.04 at
        // scale 3, while the size ranges stay the same for both.
        EXPECT_GE(D3DXVec3Length(&off), 1.68f * s - 1e-4f);
      } else if (b->base.colour == 0x8C6464C8u) {
        ++sparks;
        EXPECT_GE(b->base.size.x, 0.105f - 1e-6f);
        EXPECT_LT(b->base.size.x, 0.1575f);
      } else if (b->base.colour == 0xDC3232C8u) {
        ++flashes;
      }
    }
    EXPECT_EQ(big, 10u) << s;
    EXPECT_EQ(small, 10u) << s;
    EXPECT_EQ(sparks, 8u) << s;
    EXPECT_EQ(flashes, 3u) << s;
    EXPECT_FALSE(IsSoundCueFree("sb005"));
    ClearAllEffects();
    clear_sound_cue_map();
  }
}

TEST_F(RisingBubble, ARequestThatIsNotFiniteLogsItsIdAndMakesNothing) {
  for (int id : {284, 287}) {
    texture_test::LogRecorder log;
    // NaN fails every ordered comparison, so a plain test such as scale <= 0 would not catch it.
    Play(id, kBubbleFrom, std::numeric_limits<float>::quiet_NaN());
    EXPECT_NE(log.text().find("effect " + std::to_string(id) + ":"), std::string::npos) << id;
    EXPECT_EQ(HeldEverywhere(), 0u) << id;
  }
}

}  // namespace
