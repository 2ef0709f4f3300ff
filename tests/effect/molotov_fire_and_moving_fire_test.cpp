// The fires and the moving fire: the flame balls a fire throws before its end at 0.5 s (never more than
// its count, several in one long step), its two rings at 0.1 and 0.2 s and none for a ring size of 0,
// the near fire's smoke and rings on layer 3, the molotov drawn over everything; the moving fire's
// smoke along its way and its end, and a travel time of 0 or not a number that ends it at the target.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>

#include "effect/billboard_kinds.h"
#include "effect/catalogue/effect_catalogue_18.h"
#include "effect/catalogue/molotov_fire_and_moving_fire.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_model.h"
#include "effect/effect_sound.h"

namespace {

// The tests start fires by id or by constructor, drive their clock by hand and count what they
// have thrown off. A fire's Update makes whatever has fallen due since the last call and returns
// false at its end, but leaves the object alive, so its counters can still be read. Flame balls,
// smoke and discs share layers, and the tests tell them apart by position callback or by class.
// The cue map is shared state too: a cue that is no longer free is taken as played.
const D3DXVECTOR3 kFireFoot(-1, 0, 2);
const D3DXVECTOR3 kFireGoal(5, 1, -3);

class MolotovFireAndMovingFire : public effect_fixture::CatalogueEnv {
 protected:
  // Effects and cues go before the base fixture is torn down. Clearing the cue map lets the next
  // test's IsSoundCueFree speak of its own effects alone.
  void TearDown() override {
    ClearAllEffects();
    clear_sound_cue_map();
    CatalogueEnv::TearDown();
  }
  // The billboards on the layer whose position track is the callback.
  static std::size_t Moving(int layer, track_callback_t callback) {
    std::size_t n = 0;
    for (const CBillboard* b : Held(layer))
      if (b->tracks[kTrackPosition].callback == callback) ++n;
    return n;
  }
  // Steps of dt until the effect ends: the time it ended at, or -1.
  static double RunToEnd(CEffect& e, double dt, double limit = 3.0) {
    if (!e.Update(0.0)) return e.time;
    while (e.time < limit)
      if (!Step(e, dt)) return e.time;
    return -1.0;
  }
  // Builds the command by hand because a moving fire needs a target as well as a position. The
  // travel time goes in as float bits through number. The result is what the factory returns,
  // which is null even when the fire was made, so callers find the fire with Only.
  static CEffect* MoveFire(int id, float travel, float scale = 1.0f) {
    EffectCommand c;
    c.id = id;
    c.position = kFireFoot;
    c.target = kFireGoal;
    c.scale = scale;
    c.number = std::bit_cast<std::uint32_t>(travel);
    return CreateEffectFromCommand(c);
  }
};

TEST_F(MolotovFireAndMovingFire, ABigFireEndsAtHalfASecondWithSixteenOfItsEighteenFlamesAndTwoRings) {
  EXPECT_EQ(Play(530, kFireFoot), nullptr);
  efEffect::CFire* fire = Only<efEffect::CFire>();
  ASSERT_NE(fire, nullptr);
  EXPECT_EQ(fire->flame_count, 18);
  // Steps of 1/64 s reach 0.5 s exactly, as the fixed step's clock does.
  EXPECT_DOUBLE_EQ(RunToEnd(*fire, 1.0 / 64.0), 0.5);
  // The end at 0.5 s cuts the fire short: two of the 18 flames are not yet due and are never made.
  EXPECT_EQ(fire->flames_made, 16);
  EXPECT_EQ(Moving(5, &tween_vec3_two_hops), 16u);
  EXPECT_EQ(fire->rings_made, 2);
  ASSERT_EQ(Registered<CEffectModel>().size(), 2u);
  for (const CEffectModel* crown : Registered<CEffectModel>()) {
    EXPECT_EQ(crown->layer, 5);
    EXPECT_TRUE(crown->depth_test);
    EXPECT_EQ(crown->base.outer_colour, 0x64C85032u) << "0xA0 × 0.625";
    // 4.0 is this id's ring size, so a crown's base scale is 3.12.
    EXPECT_FLOAT_EQ(crown->base.scale.x, 0.78f * 4.0f);
  }
  EXPECT_GT(Moving(5, &tween_vec3_ballistic), 40u) << "a smoke column every 0.01 s";
  for (const char* cue : {"ef063", "ef064", "ef704", "ef703"}) EXPECT_FALSE(IsSoundCueFree(cue)) << cue;
}

TEST_F(MolotovFireAndMovingFire, ALongStepMakesSeveralFlamesButNeverMoreThanTheCount) {
  Play(528, kFireFoot);
  efEffect::CFire* fire = Only<efEffect::CFire>();
  ASSERT_NE(fire, nullptr);
  EXPECT_TRUE(fire->Update(0.0));
  // One flame falls due every 0.04 s, so 0.25 s covers six of them in a single update. At 0.375 s
  // nine would be due, but the count of 8 caps them.
  EXPECT_TRUE(Step(*fire, 0.25));
  EXPECT_EQ(fire->flames_made, 6);
  EXPECT_TRUE(Step(*fire, 0.125));
  EXPECT_EQ(fire->flames_made, 8) << "complete at 0.32 s";
  EXPECT_FALSE(Step(*fire, 0.125));
  EXPECT_EQ(fire->flames_made, 8);
  // Both ring times have passed by now, so it is the size of 0 that keeps the rings, their models
  // and the cue ef704 away.
  EXPECT_EQ(fire->rings_made, 0) << "ring size 0";
  EXPECT_TRUE(Registered<CEffectModel>().empty());
  EXPECT_TRUE(IsSoundCueFree("ef704"));
}

TEST_F(MolotovFireAndMovingFire, TheMolotovDrawsOverEverythingAndANearFirePutsItsSmokeAndRingsOnLayerThree) {
  struct row_t {
    bool molotov;
    bool near;
    int smoke_layer;
    bool depth_test;
  };
  // The rows are the molotov, a near fire and a far fire. The molotov's constructor takes no near
  // flag, so that column means nothing in its row.
  for (const row_t& r : {row_t{true, false, 5, false}, {false, true, 3, true}, {false, false, 5, true}}) {
    // Both constructors take smoke size, ring size, flame size, flame spread and flame count in
    // that order, and end with the same two times. The plain fire has its two colours and the near
    // flag in between.
    CEffect* fire = r.molotov ? new efEffect::CMolotov(&kFireFoot, 2.0f, 2.0f, 0.4f, 6.0f, 8, 0.04, 1.2)
                              : new efEffect::CFire(&kFireFoot, 2.0f, 2.0f, 0.4f, 6.0f, 8, 0xA0C85032u, 0xC8F0321Fu,
                                                    r.near, 0.04, 1.2);
    EXPECT_TRUE(fire->Update(0.0));
    // A quarter of a second is past both ring times and covers 25 smoke columns at one every 0.01
    // s and six flames at one every 0.04 s.
    EXPECT_TRUE(Step(*fire, 0.25));
    const std::size_t smoke = Moving(r.smoke_layer, &tween_vec3_ballistic);
    EXPECT_EQ(smoke, 25u) << r.molotov << r.near;
    for (const CBillboard* b : Held(r.smoke_layer))
      if (b->tracks[kTrackPosition].callback == &tween_vec3_ballistic) {
        EXPECT_EQ(b->depth_test, r.depth_test);
        EXPECT_EQ(b->update_mask, 1u);
      }
    EXPECT_EQ(Moving(5, &tween_vec3_two_hops), 6u) << "the flame balls stay on layer 5";
    EXPECT_EQ(HeldOf<CPrimitive>(r.smoke_layer), 2u) << "the rings' discs";
    for (const CBillboard* b : Held(r.smoke_layer))
      if (dynamic_cast<const CPrimitive*>(b)) {
        EXPECT_EQ(b->depth_test, r.depth_test);
      }
    ASSERT_EQ(Registered<CEffectModel>().size(), 2u);
    for (const CEffectModel* crown : Registered<CEffectModel>()) {
      EXPECT_EQ(crown->layer, r.smoke_layer);
      EXPECT_EQ(crown->depth_test, r.depth_test);
    }
    // The test made this fire with new and so deletes it itself; what the fire threw off is left
    // to ClearAllEffects.
    delete fire;
    ClearAllEffects();
  }
}

TEST_F(MolotovFireAndMovingFire, TheMolotovIdsPlayTheirCuesAndTheBiggestLaysItsDiscsFirst) {
  Play(333, kFireFoot, 2.0f);
  efEffect::CMolotov* small = Only<efEffect::CMolotov>();
  ASSERT_NE(small, nullptr);
  EXPECT_FLOAT_EQ(small->ring_size, 0.0f);
  // The scale of 2 leaves the flame size at 0.4 and the spread at 6.
  EXPECT_FLOAT_EQ(small->flame_size, 0.4f);
  EXPECT_FLOAT_EQ(small->flame_spread, 6.0f);
  EXPECT_TRUE(IsSoundCueFree("ef704"));
  ClearAllEffects();
  Play(335, kFireFoot, 2.0f);
  ASSERT_NE(Only<efEffect::CMolotov>(), nullptr);
  EXPECT_EQ(Only<efEffect::CMolotov>()->flame_count, 18);
  ASSERT_EQ(HeldOf<CPrimitive>(5), 3u);
  // The discs are laid when the effect is created, before the test steps any time, and wait with a
  // negative age.
  std::size_t delayed = 0;
  for (const CBillboard* b : Held(5)) delayed += b->age < 0.0 ? 1 : 0;
  EXPECT_EQ(delayed, 3u);
  for (const char* cue : {"ef063", "ef064", "ef704", "ef703"}) EXPECT_FALSE(IsSoundCueFree(cue)) << cue;
}

TEST_F(MolotovFireAndMovingFire, TheFireIdsTakeTheirSizesAsGivenWhateverTheScale) {
  struct row_t {
    int id;
    float smoke, ring, flame, spread;
    int count;
    std::uint32_t smoke_colour, flame_colour;
  };
  // The last three ids repeat the sizes and counts of the first three and differ in their two
  // colours.
  const row_t rows[] = {{528, 2.0f, 0.0f, 0.4f, 6.0f, 8, 0xA0C85032u, 0xC8F0321Fu},
                        {529, 3.0f, 3.0f, 0.45f, 9.0f, 13, 0xA0C85032u, 0xC8F0321Fu},
                        {530, 4.0f, 4.0f, 0.5f, 12.0f, 18, 0xA0C85032u, 0xC8F0321Fu},
                        {531, 2.0f, 0.0f, 0.4f, 6.0f, 8, 0x786464C8u, 0xC83232C8u},
                        {532, 3.0f, 3.0f, 0.45f, 9.0f, 13, 0x786464C8u, 0xC83232C8u},
                        {533, 4.0f, 4.0f, 0.5f, 12.0f, 18, 0x786464C8u, 0xC83232C8u}};
  for (const row_t& r : rows) {
    // A scale of 7 makes any multiplication show: id 529 must keep a smoke size of 3, not 21. The
    // comparisons below are exact for the same reason.
    Play(r.id, kFireFoot, 7.0f);
    const efEffect::CFire* fire = Only<efEffect::CFire>();
    ASSERT_NE(fire, nullptr) << r.id;
    EXPECT_EQ(fire->smoke_size, r.smoke) << r.id;
    EXPECT_EQ(fire->ring_size, r.ring) << r.id;
    EXPECT_EQ(fire->flame_size, r.flame) << r.id;
    EXPECT_EQ(fire->flame_spread, r.spread) << r.id;
    EXPECT_EQ(fire->flame_count, r.count) << r.id;
    EXPECT_EQ(fire->smoke_colour, r.smoke_colour) << r.id;
    EXPECT_EQ(fire->flame_colour, r.flame_colour) << r.id;
    EXPECT_FALSE(fire->near_flag) << r.id;
    ClearAllEffects();
  }
}

TEST_F(MolotovFireAndMovingFire, TheMovingFireLaysItsSmokeAlongTheWayAndEndsAtTheTarget) {
  EXPECT_EQ(MoveFire(526, 0.1f), nullptr);
  efEffect::CMoveFire* move = Only<efEffect::CMoveFire>();
  ASSERT_NE(move, nullptr);
  EXPECT_FALSE(IsSoundCueFree("ef044"));
  ASSERT_EQ(HeldOf<CBBAfter>(5), 1u) << "the smoke head";
  // The travel time arrives as a float, and 0.1f widened to double is not the double 0.1, so the
  // expected life must be widened the same way.
  EXPECT_DOUBLE_EQ(Held(5).front()->life, static_cast<double>(0.1f));
  EXPECT_TRUE(move->Update(0.0));
  EXPECT_TRUE(Step(*move, 0.0625));
  EXPECT_EQ(Moving(5, &tween_vec3_ballistic), 18u) << "three puffs a tick, six ticks";
  // The clock would reach 0.125 s, past the 0.1 s of travel. The last puffs must land on the
  // target itself, not beyond it.
  EXPECT_FALSE(Step(*move, 0.0625)) << "a step longer than the rest of the way";
  std::size_t at_goal = 0;
  for (const CBillboard* b : Held(5)) {
    // The base position is where a puff was laid. The current position drifts with the smoke and
    // would not show the way the fire took.
    const D3DXVECTOR3 off = b->base.position - kFireGoal;
    if (b->tracks[kTrackPosition].callback == &tween_vec3_ballistic && D3DXVec3Length(&off) < 1e-4f) ++at_goal;
  }
  EXPECT_EQ(at_goal, 3u);
}

TEST_F(MolotovFireAndMovingFire, ATravelTimeOfZeroOrNotANumberLaysTheSmokeAtTheTargetAndEndsAtTheFirstTick) {
  for (const float travel : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
    texture_test::LogRecorder log;
    MoveFire(527, travel);
    efEffect::CMoveFire* move = Only<efEffect::CMoveFire>();
    ASSERT_NE(move, nullptr) << travel;
    // Zero, a negative time and NaN all become a travel time of 0, so nothing later divides by
    // them or waits on them.
    EXPECT_DOUBLE_EQ(move->travel_time, 0.0);
    EXPECT_EQ(HeldOf<CBBAfter>(5), 0u) << "no head";
    // Even with no way to go, the update of zero length reports the fire alive; the first step
    // that carries time lays the three puffs and ends it.
    EXPECT_TRUE(move->Update(0.0));
    EXPECT_FALSE(Step(*move, 1.0 / 60.0));
    ASSERT_EQ(Held(5).size(), 3u) << travel;
    for (const CBillboard* b : Held(5)) {
      EXPECT_EQ(b->base.position, kFireGoal);
      EXPECT_EQ(b->base.colour & 0xFFFFFFu, 0x6464C8u);
    }
    // Comparing two truth values checks both directions: NaN must be logged, while 0 and -1 must
    // pass without a message.
    EXPECT_EQ(log.text().find("effect 527: a travel time") != std::string::npos, std::isnan(travel)) << log.text();
    ClearAllEffects();
  }
}

TEST_F(MolotovFireAndMovingFire, ARequestThatIsNotFiniteLogsItsIdAndMakesNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (int id : {333, 334, 335, 526, 527, 528, 529, 530, 531, 532, 533}) {
    // A fresh recorder for each id keeps one id's message from standing in for another's.
    texture_test::LogRecorder log;
    Play(id, D3DXVECTOR3(0, nan, 0), 1.0f);
    EXPECT_EQ(HeldEverywhere(), 0u) << id;
    EXPECT_TRUE(Registered<efEffect::CFire>().empty()) << id;
    EXPECT_TRUE(Registered<efEffect::CMoveFire>().empty()) << id;
    EXPECT_NE(log.text().find("effect " + std::to_string(id) + ": a position"), std::string::npos) << id;
  }
  // The makers refuse bad input on their own too: a NaN first argument or a null position gives
  // null instead of an object.
  EXPECT_EQ(efEffect::NewCMoveFire(nan, kFireFoot, kFireGoal, 0xA0C85032u, 1.0f), nullptr);
  EXPECT_EQ(SpawnSmokeColumnOverlay(nullptr, 0xA0C85032u, 1.0f, 5.0f, 5, 0.6, 0.0), nullptr);
}

}  // namespace
