// The railgun and the lightning run: the volleys of running bolts by the railgun's life, the beam's
// direction and the rings' axis by its side, no rings past nine tenths of its life, the lightning
// run's long bolt, its automatic segment counts and its life.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "effect/billboard_kinds.h"
#include "effect/catalogue/effect_catalogue_17.h"
#include "effect/catalogue/railgun_and_lightning_run.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_model.h"
#include "effect/effect_sound.h"
#include "effect/lightning.h"

namespace {

const D3DXVECTOR3 kMuzzle(0, 2, 5);

class RailgunAndLightningRun : public effect_fixture::CatalogueEnv {
 protected:
  static CEffect* Fire(int id, float value, float side, float scale = 1.0f, std::uint32_t blue = 0) {
    EffectCommand c;
    c.id = id;
    c.position = kMuzzle;
    c.scale = scale;
    c.number = std::bit_cast<std::uint32_t>(value);
    c.flag = blue;
    c.direction.x = side;
    return CreateEffectFromCommand(c);
  }
  static bool Step(CEffect& e, double dt) {
    e.time += dt;
    return e.Update(dt);
  }
};

TEST_F(RailgunAndLightningRun, TheRailgunFiresAVolleyOfEightBoltsPerFifthOfNineTenthsOfItsLifeAtLeastOne) {
  struct row_t {
    float value;
    std::size_t volleys;
  };
  for (const row_t& r : {row_t{0.1f, 1}, {1.0f, 4}}) {
    CEffect* gun = Fire(104, r.value, 1.0f);
    ASSERT_NE(dynamic_cast<efEffect::CRailgun*>(gun), nullptr);
    const auto bolts = Registered<CLightningRun>();
    ASSERT_EQ(bolts.size(), 8 * r.volleys) << r.value;
    EXPECT_DOUBLE_EQ(bolts.back()->time, -(0.06 + 0.2 * static_cast<double>(r.volleys - 1)));
    for (const CLightningRun* b : bolts) EXPECT_FALSE(b->depth_test);
    delete gun;
    ClearAllEffects();
  }
  // Id 384 fires the same and hands nothing back.
  EXPECT_EQ(Fire(384, 1.0f, 1.0f), nullptr);
  EXPECT_EQ(Registered<efEffect::CRailgun>().size(), 1u);
}

TEST_F(RailgunAndLightningRun, WithoutASideTheBeamPointsTowardPlusXAndTheRingsStandUpright) {
  CEffect* made = Fire(104, 1.0f, 0.0f, 2.0f);
  auto* gun = dynamic_cast<efEffect::CRailgun*>(made);
  ASSERT_NE(gun, nullptr);
  const CBillboard* beam = nullptr;
  for (const CBillboard* b : Held(5))
    if (b->tracks[kTrackRect].set()) beam = b;
  ASSERT_NE(beam, nullptr);
  EXPECT_FLOAT_EQ(beam->base.angle, -3.14159265f / 2.0f);
  EXPECT_EQ(gun->position, kMuzzle - D3DXVECTOR3(0, 0, 1));
  gun->Update(0.0);
  Step(*gun, 0.05);
  const auto rings = Registered<CEffectModel>();
  ASSERT_EQ(rings.size(), 1u);
  EXPECT_EQ(rings[0]->axis, D3DXVECTOR3(0, 1, 0));
  EXPECT_EQ(rings[0]->base.inner_colour, 0x00C86432u);
  delete gun;
}

TEST_F(RailgunAndLightningRun, TheRailgunMakesNoRingsPastNineTenthsOfItsLifeEvenInALongFrame) {
  auto* gun = dynamic_cast<efEffect::CRailgun*>(Fire(104, 1.0f, -1.0f));
  ASSERT_NE(gun, nullptr);
  gun->Update(0.0);
  gun->time = 0.8;
  gun->area->age = 0.8;
  // From 0.8 s a frame of 0.18 s crosses ticks at 0.85, 0.9 and 0.95: only those from 0.8 to 0.9 make rings.
  EXPECT_TRUE(Step(*gun, 0.18));
  EXPECT_EQ(Registered<CEffectModel>().size(), 3u);
  EXPECT_TRUE(Step(*gun, 0.01));
  EXPECT_EQ(Registered<CEffectModel>().size(), 3u);
  delete gun;
}

TEST_F(RailgunAndLightningRun, TheLightningRunsLongBoltLivesAFiftiethOfItsLengthAndSplitsItsSegmentsByHalfTheLength) {
  struct row_t {
    float length;
    int segments;
  };
  for (const row_t& r : {row_t{1.0f, 0}, {21.0f, 10}}) {
    CEffect* made = Fire(103, r.length, 0.0f, 1.0f);
    auto* volt = dynamic_cast<efEffect::CLightningVolt*>(made);
    ASSERT_NE(volt, nullptr);
    EXPECT_FALSE(volt->flags & CEffect::kRegistered);
    ASSERT_TRUE(volt->area);
    EXPECT_NEAR(volt->area->life, 0.02 * r.length, 1e-6);
    const auto bolts = Registered<CLightningRun>();
    ASSERT_EQ(bolts.size(), 11u);  // the fan of eight and the long bolt of three
    const CLightningRun* longest = bolts[8];
    EXPECT_NEAR(longest->end.z, kMuzzle.z + r.length, 1e-4);
    if (r.segments != 0) {
      EXPECT_EQ(longest->segment_count, r.segments);
    }
    EXPECT_FALSE(IsSoundCueFree("ef931"));
    delete volt;
    ClearAllEffects();
    clear_sound_cue_map();
  }
}

}  // namespace
