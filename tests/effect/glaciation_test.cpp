// The glaciation and the lone ice spike: the fan's 25 directions, when the crystals are planted and
// how long each lives, a long or stalled frame, the start delay, the closing cues and the end, the
// screen area by power, where ids 101, 146 and 563 raise it; the lone spikes of id 487 and the
// shatter of a spike's crystal by its shard word; the crystals' curves and the plain texture name.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "effect/billboard_kinds.h"
#include "effect/catalogue/effect_catalogue_17.h"
#include "effect/catalogue/glaciation.h"
#include "effect/catalogue/ice_crystal.h"
#include "effect/catalogue/ice_spike_clusters.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_model.h"
#include "effect/effect_sound.h"

namespace {

const D3DXVECTOR3 kGlaciationBase(2, 0, 4);

class Glaciation : public effect_fixture::CatalogueEnv {
 protected:
  // Steps to a moment just past t, so that a tick due at t is counted there.
  static bool StepTo(CEffect& e, double t) {
    const double dt = t + 1e-9 - e.time;
    e.time = t + 1e-9;
    return e.Update(dt);
  }
};

TEST_F(Glaciation, TheFanHasTwentyFiveUnitDirectionsFromStraightUpToFlatOnTheGround) {
  const D3DXVECTOR3* d = efEffect::CGlaciation::spike_directions();
  EXPECT_EQ(d[0], D3DXVECTOR3(0, 1, 0));
  const float elevations[5] = {3.14159265f / 2.0f, 3.0f * 3.14159265f / 8.0f, 3.14159265f / 4.0f, 3.14159265f / 8.0f,
                               0.0f};
  const int firsts[6] = {0, 1, 4, 10, 19, 25};
  for (int ring = 0; ring < 5; ++ring)
    for (int j = firsts[ring]; j < firsts[ring + 1]; ++j) {
      EXPECT_NEAR(D3DXVec3Length(&d[j]), 1.0f, 1e-6f) << j;
      EXPECT_NEAR(std::asin(d[j].y), elevations[ring], 1e-5f) << j;
    }
  // The flat ring starts a ninth of a half turn round.
  EXPECT_NEAR(std::atan2(d[19].z, d[19].x), 3.14159265f / 9.0f, 1e-6f);
}

TEST_F(Glaciation, TwentyFiveCrystalsByAQuarterSecondAllEndingAtTheDurationThenCuesAndTheEnd) {
  clear_sound_cue_map();
  EXPECT_EQ(Play(563, kGlaciationBase), nullptr);
  auto* g = Only<efEffect::CGlaciation>();
  ASSERT_NE(g, nullptr);
  EXPECT_FALSE(IsSoundCueFree("ef376"));
  EXPECT_DOUBLE_EQ(g->duration, 0.6);
  EXPECT_FLOAT_EQ(g->power, 0.5f);
  EXPECT_TRUE(g->Update(0.0));
  for (int i = 1; i <= 24; ++i) StepTo(*g, 0.01 * i);
  EXPECT_EQ(g->made, 24u);
  StepTo(*g, 0.25);
  EXPECT_EQ(g->made, 25u);
  const auto crystals = Registered<CEffectModel>();
  ASSERT_EQ(crystals.size(), 25u);
  for (std::size_t j = 0; j < 25; ++j) {
    // Made at 0.01·(j + 1), each lives to the duration.
    EXPECT_NEAR(crystals[j]->life, 0.6 - 0.01 * static_cast<double>(j + 1), 1e-8) << j;
    EXPECT_EQ(crystals[j]->end_callback, ShatterIceSpike);
    EXPECT_EQ(crystals[j]->end_value, 8);  // trunc(17·0.5)
  }
  // Straight up is 24·p tall, flat 12·p.
  EXPECT_FLOAT_EQ(crystals[0]->tracks[kModelScale].a[1], 12.0f);
  EXPECT_FLOAT_EQ(crystals[24]->tracks[kModelScale].a[1], 6.0f);
  clear_sound_cue_map();
  StepTo(*g, 0.59);
  EXPECT_TRUE(IsSoundCueFree("ef806"));
  clear_sound_cue_map();
  StepTo(*g, 0.6);
  EXPECT_FALSE(IsSoundCueFree("ef806"));
  EXPECT_FALSE(IsSoundCueFree("ef803"));
  g->time = 2.49;
  EXPECT_TRUE(g->Update(0.01));
  g->time = 2.5;
  EXPECT_FALSE(g->Update(0.01));
}

TEST_F(Glaciation, ALongFramePlantsSeveralCrystalsEachLivingWhatIsLeftOfTheDuration) {
  auto* g = new efEffect::CGlaciation(kGlaciationBase, 1.3, 0.0, 1.0f);
  g->Update(0.0);
  Step(*g, 0.105);
  const auto crystals = Registered<CEffectModel>();
  ASSERT_EQ(crystals.size(), 10u);
  for (const CEffectModel* c : crystals) EXPECT_NEAR(c->life, 1.3 - 0.105, 1e-9);
}

TEST_F(Glaciation, AStartDelayHoldsTheOpeningCuesAndTheClock) {
  auto* g = new efEffect::CGlaciation(kGlaciationBase, 1.3, 1.0, 1.3f);
  EXPECT_DOUBLE_EQ(g->time, -1.0);
  std::size_t delayed = 0;
  for (CSoundEffect* s : Registered<CSoundEffect>()) {
    EXPECT_DOUBLE_EQ(s->time, -1.0);
    ++delayed;
  }
  EXPECT_EQ(delayed, 2u);
}

TEST_F(Glaciation, TheScreenAreaIsAFixedSquareFromPowerOneElseItGrowsAndItShowsWhileTheCrystalsStand) {
  auto* strong = new efEffect::CGlaciation(kGlaciationBase, 1.3, 0.0, 1.0f);
  ASSERT_NE(strong->area, nullptr);
  EXPECT_FLOAT_EQ(strong->area->base.size.x, 100.0f);
  EXPECT_FALSE(strong->area->tracks[kTrackSize].set());
  auto* weak = new efEffect::CGlaciation(kGlaciationBase, 1.3, 0.0, 0.5f);
  EXPECT_FLOAT_EQ(weak->area->base.size.x, 0.0f);
  EXPECT_FLOAT_EQ(weak->area->base.pivot.y, 1.0f);
  EXPECT_FLOAT_EQ(weak->area->tracks[kTrackSize].a[0], 6.0f);
  std::vector<float> rects;
  weak->Update(0.0);
  weak->AddScreenRects(&rects);
  EXPECT_EQ(rects.size(), 4u);
  weak->time = 1.3;
  weak->AddScreenRects(&rects);
  EXPECT_EQ(rects.size(), 4u);
}

TEST_F(Glaciation, Ids101And146RaiseTheirGlaciationsAtTheirPlacesAndHandThemBack) {
  EffectCommand c;
  c.id = 101;
  c.position = D3DXVECTOR3(30, 30, 5);
  c.scale = 10.0f;
  CEffect* made = CreateEffectFromCommand(c);
  auto* under_view = dynamic_cast<efEffect::CGlaciation*>(made);
  ASSERT_NE(under_view, nullptr);
  // Under the look-at point (the origin here).
  EXPECT_EQ(under_view->position, D3DXVECTOR3(0, -8, 4));
  EXPECT_FLOAT_EQ(under_view->power, 1.3f);
  EXPECT_DOUBLE_EQ(under_view->duration, 1.3);
  delete made;
  for (int id : {146, 147}) {
    c.id = id;
    c.scale = 0.7f;
    made = CreateEffectFromCommand(c);
    auto* g = dynamic_cast<efEffect::CGlaciation*>(made);
    ASSERT_NE(g, nullptr) << id;
    EXPECT_TRUE(g->flags & CEffect::kRegistered);
    EXPECT_EQ(g->position, D3DXVECTOR3(30, 30, 4));
    EXPECT_FLOAT_EQ(g->power, 0.7f);
    delete made;
  }
}

TEST_F(Glaciation, Id487PlantsThreeLoneSpikesTheMiddleOneLarger) {
  clear_sound_cue_map();
  EXPECT_EQ(Play(487, kGlaciationBase), nullptr);
  const auto crystals = Registered<CEffectModel>();
  ASSERT_EQ(crystals.size(), 3u);
  const struct {
    float x, height;
    int shards;
  } expected[3] = {
      {kGlaciationBase.x, 14.4f, 10}, {kGlaciationBase.x - 2.5f, 9.6f, 6}, {kGlaciationBase.x + 2.5f, 9.6f, 6}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(crystals[i]->base.position.x, expected[i].x);
    EXPECT_FLOAT_EQ(crystals[i]->tracks[kModelScale].a[1], expected[i].height);
    EXPECT_EQ(crystals[i]->end_value, expected[i].shards);
    EXPECT_DOUBLE_EQ(crystals[i]->life, 0.8);
  }
  EXPECT_FALSE(IsSoundCueFree("ef051"));
  EXPECT_FALSE(IsSoundCueFree("ef095"));
}

TEST_F(Glaciation, ALoneSpikeDrawsItsSwirlAndSparkleLivesInDoublePrecision) {
  namespace rnd = sorvane::Xorshift;
  const rnd::xorshift_t<128> before = rnd::shared_state();
  ASSERT_NE(SpawnIceSpike(kGlaciationBase, 0.5f), nullptr);
  // The stream again: the crystal's side count and its frost take three words; each swirl pair a life,
  // a size and three words per swirl (angle, spin sense, spin rate); the two small glows a height
  // each; the sparkle a height and a size before its life.
  const auto skip = [](int words) {
    for (int i = 0; i < words; ++i) rnd::shared_next();
  };
  rnd::shared_state() = before;
  skip(3);
  const double first = 0.7 + 0.2 * rnd::shared_uniform_double(0.0, 1.0);
  skip(7);
  const double second = 0.7 + 0.2 * rnd::shared_uniform_double(0.0, 1.0);
  skip(7 + 2 + 2);
  const double sparkle = 1.5 + 0.7 * rnd::shared_uniform_double(0.0, 1.0);
  const auto with_life = [](int layer, double life) {
    std::size_t n = 0;
    for (const CBillboard* b : Held(layer))
      if (b->life == life) ++n;
    return n;
  };
  EXPECT_EQ(Held(2).size(), 4u);
  EXPECT_EQ(with_life(2, first), 2u);
  EXPECT_EQ(with_life(2, second), 2u);
  EXPECT_EQ(with_life(5, sparkle), 2u);  // the sparkle's cross and glow
}

TEST_F(Glaciation, ASpikeShattersIntoTrianglesAndWithAShardWordTwoSparklesToo) {
  for (int n : {0, 6}) {
    EffectModelDesc d;
    d.position = kGlaciationBase;
    auto* crystal = new CEffectModel(d, 5, 0.8);
    ASSERT_TRUE(crystal->model.BuildSphere(3, 2, 0.0f, 3.14159265f));
    crystal->end_value = n;
    EXPECT_FALSE(ShatterIceSpike(crystal));
    EXPECT_EQ(HeldOf<CTriangle>(5), 12u);
    EXPECT_EQ(HeldOf<CBBAfter>(5), n == 0 ? 0u : 2u);
    for (CBillboard* b : Held(5))
      if (auto* sparkle = dynamic_cast<CBBAfter*>(b)) {
        EXPECT_NEAR(sparkle->image_life, sparkle->life / 3.0, 1e-12);
        const D3DXVECTOR3 to(sparkle->tracks[kTrackPosition].a[0], sparkle->tracks[kTrackPosition].a[1],
                             sparkle->tracks[kTrackPosition].a[2]);
        const D3DXVECTOR3 reach = to - kGlaciationBase;
        EXPECT_GE(D3DXVec3Length(&reach), 0.7f * 6.0f - 1e-4f);
        EXPECT_LE(D3DXVec3Length(&reach), 1.3f * 6.0f + 1e-4f);
      }
    delete crystal;
    ClearAllEffects();
  }
}

TEST(IceCurves, TheCrystalsCurvesAndThePlainTextureName) {
  EXPECT_FLOAT_EQ(ease_one(0.0), 1.0f);
  EXPECT_FLOAT_EQ(ease_one(0.37), 1.0f);
  EXPECT_FLOAT_EQ(ease_sqrt_015(0.0375), 0.5f);
  EXPECT_EQ(ease_sqrt_015(0.15), 1.0f);
  EXPECT_EQ(ease_sqrt_015(0.9), 1.0f);
  EXPECT_FLOAT_EQ(ease_square_half(0.25), 0.25f);
  EXPECT_EQ(ease_square_half(0.5), 1.0f);
  EXPECT_EQ(ease_square_half(0.8), 1.0f);
  using sorvane::effect::catalogue::plain_texture_name;
  EXPECT_EQ(plain_texture_name("a/b\\c.d.png"), "c.d");
  EXPECT_EQ(plain_texture_name("C:\\game\\bmp\\effect\\ice_00.png"), "ice_00");
  EXPECT_EQ(plain_texture_name("ice_00"), "ice_00");
  EXPECT_EQ(plain_texture_name(""), "");
  EXPECT_EQ(plain_texture_name(nullptr), "");
}

}  // namespace
