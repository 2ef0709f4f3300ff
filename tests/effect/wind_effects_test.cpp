// Wind effects: the tornado's swirls whatever the frame step, the standing tornado's life and screen
// area, the wind blast's stages, alphas and end, and the swirl paths.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "effect/catalogue/effect_catalogue_17.h"
#include "effect/catalogue/wind_effects.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_model.h"
#include "effect/effect_sound.h"

namespace {

// Effects are made through their factories and then driven with Drive, which steps them and gives
// back the time at which they ended. What they leave behind is counted by layer, type, life or
// colour. Some factories return null although the effect runs, so the tests fetch it from the
// registry with Only. A first Update(0.0) comes before any hand-made step.
const D3DXVECTOR3 kGround(3, 0, -2);

class WindEffects : public effect_fixture::CatalogueEnv {
 protected:
  // Counts only the CPrimitive pieces of a layer, since rings and circles are held there as well.
  static std::size_t Swirls(int layer) {
    std::size_t n = 0;
    for (CBillboard* b : Held(layer))
      if (dynamic_cast<CPrimitive*>(b)) ++n;
    return n;
  }
};

TEST_F(WindEffects, ATornadoMakesTwoHundredSixteenSwirlsWhateverTheFrameStep) {
  // One step of 0.2 s covers twelve of 1/60 s, so a tornado that made one batch per frame would
  // fall short of 216 in the second pass.
  for (const double dt : {1.0 / 60.0, 0.2}) {
    // Without this the second pass would find the cues still taken from the first.
    clear_sound_cue_map();
    CEffect* tornado = efEffect::NewCTornado(10.8f, 36, kGround);
    ASSERT_NE(tornado, nullptr);
    EXPECT_FALSE(IsSoundCueFree("ef077"));
    EXPECT_FALSE(IsSoundCueFree("ef121"));
    const double ended = Drive(tornado, dt, 10.0);
    EXPECT_GT(ended, 1.0 / 1.5) << dt;
    EXPECT_EQ(Swirls(2), 216u) << dt;
    // Rings shrink onto the middle of the column.
    for (CBillboard* b : Held(2))
      if (!dynamic_cast<CPrimitive*>(b)) {
        // 18 is half of the column's height of 36.
        EXPECT_EQ(b->base.position, kGround + D3DXVECTOR3(0, 18, 0));
        EXPECT_FLOAT_EQ(b->base.size.x, 3.0f * 10.8f);
      }
    ClearAllEffects();
  }
}

TEST_F(WindEffects, AWindBlastGathersBurstsAndEndsWithItsSecondShockRing) {
  EXPECT_EQ(SpawnEffect57(kGround, 1.0f), nullptr);
  efEffect::CWindSonic* blast = Only<efEffect::CWindSonic>();
  ASSERT_NE(blast, nullptr);
  EXPECT_EQ(blast->alpha, 255);
  EXPECT_FALSE(blast->with_trail);
  const double ended = Drive(blast, 0.01, 5.0);
  // The end is seen only at a frame's edge, hence a tolerance of one 0.01 s step and a little
  // more.
  EXPECT_NEAR(ended, 0.6, 0.011);
  // Alphas 200 (the gathering rings), 150 (the circles) and 120 (the shock rings' inner edge).
  int gathering = 0, circles = 0;
  for (CBillboard* b : Held(5)) {
    // The pieces on layer 5 are told apart by their exact life: 0.3 s for the gathering rings and
    // 0.7 s for the circles.
    if (b->life == 0.3) {
      ++gathering;
      EXPECT_EQ(b->base.colour, 0xC86464C8u);
      EXPECT_FLOAT_EQ(b->base.size.x, 1.5f * 1.3f);
    }
    if (b->life == 0.7 && b->base.colour == 0x966464C8u) ++circles;
  }
  EXPECT_EQ(gathering, 24);
  EXPECT_EQ(circles, 2);
  const auto rings = Registered<CEffectModel>();
  ASSERT_EQ(rings.size(), 2u);
  // The model keeps its alphas in its vertices, so they are gathered into a set and the lock is
  // given back before the checks.
  std::set<std::uint32_t> alphas;
  ModelVertex* v = rings[0]->model.LockVertices();
  ASSERT_NE(v, nullptr);
  for (UINT i = 0; i < rings[0]->model.vertex_count(); ++i) alphas.insert(v[i].colour >> 24);
  rings[0]->model.UnlockVertices();
  EXPECT_TRUE(alphas.contains(120u));
  EXPECT_TRUE(alphas.contains(150u));
}

TEST_F(WindEffects, AFlaggedBlastLeavesATrailAndPlaysItsExtraCues) {
  clear_sound_cue_map();
  EXPECT_EQ(SpawnEffect58(kGround, 1.0f), nullptr);
  EXPECT_FALSE(IsSoundCueFree("ef933"));
  efEffect::CWindSonic* blast = Only<efEffect::CWindSonic>();
  ASSERT_NE(blast, nullptr);
  EXPECT_TRUE(blast->with_trail);
  EXPECT_TRUE(blast->with_extra_cue);
  blast->Update(0.0);
  for (int i = 0; i < 40; ++i) {
    blast->time += 0.01;
    // Cleared before every update, so ef044 can only come from the very update that moved the
    // blast to stage 2.
    clear_sound_cue_map();
    blast->Update(0.01);
    if (blast->stage == 2) {
      EXPECT_FALSE(IsSoundCueFree("ef044"));
      break;
    }
  }
  EXPECT_EQ(blast->stage, 2);
  // Two spinning swirls every 0.03 s after the burst.
  EXPECT_GE(Swirls(5), 2u * 3u);
}

TEST_F(WindEffects, AStandingTornadoLivesThreeSecondsAndShowsTheCoreOfItsAnchor) {
  EffectCommand c;
  c.id = 341;
  c.position = kGround;
  c.scale = 2.0f;
  EXPECT_EQ(CreateEffectFromCommand(c), nullptr);
  efEffect::CMoveTornado* tornado = Only<efEffect::CMoveTornado>();
  ASSERT_NE(tornado, nullptr);
  EXPECT_EQ(Swirls(2), 120u);
  ASSERT_TRUE(tornado->anchor);
  EXPECT_DOUBLE_EQ(tornado->anchor->life, 3.0);
  tornado->Update(0.0);
  std::vector<float> rects;
  tornado->AddScreenRects(&rects);
  ASSERT_EQ(rects.size(), 4u);
  float whole[4];
  tornado->anchor->GetScreenRect(whole);
  // Elements 0 and 2 are the two sides across, 1 and 3 the two ends in height. A fifth is cut from
  // either side, which leaves the middle 60 % of the width.
  EXPECT_NEAR(rects[0] - whole[0], 0.2f * (whole[2] - whole[0]), 1e-4f);
  EXPECT_NEAR(whole[2] - rects[2], 0.2f * (whole[2] - whole[0]), 1e-4f);
  EXPECT_NEAR(rects[1] - whole[1], 0.2f * (whole[3] - whole[1]), 1e-4f);
  const double ended = Drive(tornado, 0.05, 10.0);
  EXPECT_NEAR(ended, 3.0, 0.051);
}

TEST_F(WindEffects, TheSwirlsCircleThePointAndTheMovingOnesDriftAlongX) {
  const D3DXVECTOR3 base(1, 2, 3);
  D3DXVECTOR3 out;
  const D3DXVECTOR3 a(0.0f, 0.0f, 2.0f), b(3.14159265f, 10.0f, 2.0f);
  // Half-way, the angle is a quarter turn, so the radius of 2 lies wholly along z and adds nothing
  // to x. The drift of 10 has come to 5, which makes x 6 and z 5.
  tween_vec3_orbit_drift(&out, &base, 0.5, 1.0, ease_linear, &a, &b);
  EXPECT_NEAR(out.x, 1.0f + 0.0f + 5.0f, 1e-4f);
  EXPECT_NEAR(out.y, 2.0f, 1e-6f);
  EXPECT_NEAR(out.z, 3.0f + 2.0f, 1e-4f);
  ASSERT_TRUE(SpawnTornadoSwirl(kGround, 0xA0FFFFFFu, 1.0f, 1.0f, 2.0f, 0.0f, 2, 1.0));
  CBillboard* swirl = Held(2).back();
  EXPECT_EQ(swirl->current.colour >> 24, 0u);  // transparent until its first update
  // Just short of one second, so the half turn is all but done and the swirl stands opposite its
  // start, 2 to the negative x side.
  swirl->age = 1.0 - 1e-9;
  swirl->Update(0.0);
  // Half a turn a second round the point.
  EXPECT_NEAR(swirl->current.position.x, kGround.x - 2.0f, 1e-3f);
  EXPECT_NEAR(swirl->current.position.z, kGround.z, 1e-3f);
}

}  // namespace
