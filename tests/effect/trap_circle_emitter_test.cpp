// The trap circle's emitter: the one-second prime's shadows, rings, motes and halo with their ages, the
// streams a frame step of 1/60 s makes at their own intervals (nothing for a step of 0), and the
// alphas the colour and the level give (a level past 255 is held to 255; level 0 leaves only the
// shadows visible).
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "effect/billboard_kinds.h"
#include "effect/catalogue/trap_circle_emitter.h"
#include "effect/catalogue_fixture.h"

namespace {

// Calls the emitter directly with a chosen elapsed time and step, then reads back the billboards
// it left: shadows on layer 2, rings, motes and halos on the layer passed in. Since these share a
// layer, they are told apart by whether they are CPrimitives and by the callbacks on their size
// and angle tracks. Nothing advances the billboards afterwards, so the ages read are those given
// at creation. The table-driven tests clear the effects after every row so that counts start from
// nothing.
const D3DXVECTOR3 kTrapFloor(3, 0, 1);

class TrapCircleEmitter : public effect_fixture::CatalogueEnv {
 protected:
  // The ages of the billboards on the layer that carry the picture's stream, by their kind and size.
  static std::vector<double> Ages(int layer, bool primitives, bool grows) {
    std::vector<double> ages;
    for (const CBillboard* b : Held(layer))
      if ((dynamic_cast<const CPrimitive*>(b) != nullptr) == primitives &&
          (b->tracks[kTrackSize].callback == &tween_vec2) == grows)
        ages.push_back(b->age);
    // Sorting through reverse iterators puts the oldest first, so index i can be compared with 1.0
    // minus i intervals whatever order the layer holds them in.
    std::sort(ages.rbegin(), ages.rend());
    return ages;
  }
};

TEST_F(TrapCircleEmitter, ASecondsPrimeMakesFiveShadowsTenRingsTenMotesAndAHaloAlreadyAged) {
  // With step equal to elapsed, the call covers the whole first second: shadows 0.2 s apart get
  // ages 1.0, 0.8 down to 0.2, rings and motes 0.1 s apart get 1.0 down to 0.1.
  SpawnTrapCircleParticles(&kTrapFloor, 0x64FFFFFFu, 2.0f, 255, 5, false, 1.0, 1.0);
  const std::vector<double> shadows = Ages(2, true, false);
  ASSERT_EQ(shadows.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) EXPECT_NEAR(shadows[i], 1.0 - 0.2 * static_cast<double>(i), 1e-12);
  for (const CBillboard* b : Held(2)) {
    EXPECT_EQ(b->base.colour, 0x78000000u);
    EXPECT_FLOAT_EQ(b->base.size.x, 2.4f);
    EXPECT_TRUE(b->depth_test);
  }
  const std::vector<double> rings = Ages(5, true, false);
  const std::vector<double> motes = Ages(5, false, false);
  ASSERT_EQ(rings.size(), 10u);
  ASSERT_EQ(motes.size(), 10u);
  for (std::size_t i = 0; i < 10; ++i) {
    EXPECT_NEAR(rings[i], 1.0 - 0.1 * static_cast<double>(i), 1e-12);
    EXPECT_NEAR(motes[i], 1.0 - 0.1 * static_cast<double>(i), 1e-12);
  }
  const std::vector<double> halos = Ages(5, true, true);
  ASSERT_EQ(halos.size(), 1u);
  EXPECT_DOUBLE_EQ(halos[0], 1.0);
  for (const CBillboard* b : Held(5))
    if (dynamic_cast<const CPrimitive*>(b) && b->tracks[kTrackAngle].callback == &tween_float) {
      EXPECT_FLOAT_EQ(b->base.angle, 1.0f) << "the rings start turned by the elapsed time";
      EXPECT_FLOAT_EQ(b->tracks[kTrackAngle].a[0], 1.2f);
    } else if (!dynamic_cast<const CPrimitive*>(b)) {
      EXPECT_FLOAT_EQ(b->base.size.y, 2.0f * b->base.size.x) << "a mote is twice as tall as wide";
    }
}

TEST_F(TrapCircleEmitter, AFrameStepMakesEachStreamOnlyWhenItPassesItsInterval) {
  struct row_t {
    double elapsed;
    double step;
    std::size_t shadows;
    std::size_t on_particle_layer;  // rings, motes and halos
  };
  // The window runs from elapsed minus step to elapsed. 0.495 to 0.505 passes 0.5, which yields a
  // ring and a mote; 0.595 to 0.605 passes 0.6, which adds a shadow and a halo, as 1.2 does in the
  // last row. From 0.533 to 0.55 no tick is passed.
  for (const row_t& r : {row_t{0.505, 0.01, 0, 2},
                         {0.605, 0.01, 1, 3},
                         {0.55, 1.0 / 60.0, 0, 0},
                         {0.6, 0.0, 0, 0},
                         {1.25, 0.125, 1, 3}}) {
    SpawnTrapCircleParticles(&kTrapFloor, 0x64FFFFFFu, 1.0f, 255, 4, false, r.elapsed, r.step);
    EXPECT_EQ(Held(2).size(), r.shadows) << r.elapsed;
    EXPECT_EQ(Held(4).size(), r.on_particle_layer) << r.elapsed;
    ClearAllEffects();
  }
}

TEST_F(TrapCircleEmitter, TheColoursAlphaScaledByTheLevelGivesTheRingsSixTenthsAndTheHaloSevenTenths) {
  struct row_t {
    std::uint32_t colour;
    int level;
    std::uint32_t ring, halo;
  };
  // 0x64 is 100, giving 60 and 70 at full level. The fifth row shows truncation: 255 at level 128
  // leaves 128, whose shares 76.8 and 89.6 become 76 and 89.
  for (const row_t& r : {row_t{0x64FFFFFFu, 255, 60, 70},
                         {0x64FFFFFFu, 300, 60, 70},
                         {0x64FFFFFFu, 0, 0, 0},
                         {0x64FFFFFFu, -4, 0, 0},
                         {0xFF112233u, 128, 76, 89},
                         {0x00FFFFFFu, 255, 0, 0}}) {
    const trap_circle_alphas_t a = trap_circle_alphas(r.colour, r.level);
    EXPECT_EQ(a.ring, r.ring) << r.level;
    EXPECT_EQ(a.halo, r.halo) << r.level;
    SpawnTrapCircleParticles(&kTrapFloor, r.colour, 1.0f, r.level, 5, false, 1.0, 1.0);
    EXPECT_EQ(Held(2).size(), 5u) << "the shadows are always there";
    for (const CBillboard* b : Held(5)) {
      const std::uint32_t expected = b->tracks[kTrackSize].callback == &tween_vec2 ? r.halo : r.ring;
      EXPECT_EQ(b->base.colour, (expected << 24) | (r.colour & 0xFFFFFFu)) << r.level;
    }
    ClearAllEffects();
  }
}

}  // namespace
