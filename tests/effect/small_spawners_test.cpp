// The small spawners: the explosion's sprite size by the scale, the dust's two puffs (of size 0 at one
// point) and the smoke started 0.4 s in, reached also through the runtime's entries the battle calls,
// which hand back the second puff and the smoke;
// the coloured combos with their shower and cues; the near fires at a sixth of the scale with the
// louder cues of a big scale.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "effect/billboard.h"
#include "effect/catalogue/combo_burst.h"
#include "effect/catalogue/molotov_fire_and_moving_fire.h"
#include "effect/catalogue/small_spawners.h"
#include "effect/catalogue/smoke_and_explosions.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_runtime.h"
#include "effect/effect_sound.h"

namespace {

// Spawns small effects, either by id through Play or by calling their functions directly, and then
// reads back what was made. The emitters are found among the registered effects, the puffs among
// the billboards held on a layer, and the sounds by asking whether a cue is still free. Registry,
// layers and cue map outlive a single spawn, so a loop that counts exactly must clear them between
// passes.
const D3DXVECTOR3 kDustSpot(2, 1, -1);

class SmallSpawners : public effect_fixture::CatalogueEnv {
 protected:
  // The effects and claimed cues go before the base fixture is torn down. A cue left claimed would
  // make a later IsSoundCueFree check read false without any sound from that test.
  void TearDown() override {
    ClearAllEffects();
    clear_sound_cue_map();
    CatalogueEnv::TearDown();
  }
};

TEST_F(SmallSpawners, TheExplosionsSpriteIsAtLeast1Point3AndAThirdOfTheScale) {
  for (const float scale : {2.0f, 10.0f}) {
    // Play hands back null for this id even on success, so the explosion has to be looked up in
    // the registry.
    EXPECT_EQ(Play(1, kDustSpot, scale), nullptr);
    const efEffect::CExplode* explode = Only<efEffect::CExplode>();
    ASSERT_NE(explode, nullptr);
    // Scale 10 expects 3.0, three tenths of it. The same share of scale 2 would be only 0.6, so
    // there the floor of 1.3 applies.
    EXPECT_FLOAT_EQ(explode->puff_size, scale == 2.0f ? 1.3f : 3.0f);
    EXPECT_FLOAT_EQ(explode->end_radius, scale);
    EXPECT_TRUE(explode->spherical);
    EXPECT_FALSE(explode->depth_test);
    EXPECT_EQ(explode->colour, 0x8CC85032u);
    ClearAllEffects();
  }
}

TEST_F(SmallSpawners, TheDustIsTwoPuffsAboveThePointAndOfSizeZeroBothAtOnePoint) {
  CBillboard* second = sorvane::effect::dust_puffs(kDustSpot, 2.0f);
  ASSERT_NE(second, nullptr);
  ASSERT_EQ(Held(2).size(), 2u);
  const CBillboard* first = Held(2).front();
  EXPECT_EQ(first->base.position, kDustSpot + D3DXVECTOR3(0, 0.5f, 0));
  EXPECT_EQ(first->base.colour, 0xA0F0F0F0u);
  const D3DXVECTOR3 apart = second->base.position - first->base.position;
  EXPECT_FLOAT_EQ(apart.y, 0.0f);
  // The gap is checked as a range, 1.0 to 1.4 at scale 2, with 1e-4 of slack for rounding. The
  // height difference is already known to be 0, so this length is purely horizontal.
  EXPECT_GE(D3DXVec3Length(&apart), 0.5f * 2.0f - 1e-4f);
  EXPECT_LE(D3DXVec3Length(&apart), 0.7f * 2.0f + 1e-4f);
  EXPECT_DOUBLE_EQ(second->age, 0.0);
  ClearAllEffects();
  // A scale of 0 is finite and so not refused: two puffs are still made, but the gap shrinks to
  // nothing with the scale, which allows an exact comparison of positions.
  second = sorvane::effect::dust_puffs(kDustSpot, 0.0f);
  ASSERT_NE(second, nullptr);
  ASSERT_EQ(Held(2).size(), 2u);
  EXPECT_EQ(Held(2).front()->base.position, second->base.position);
  for (const CBillboard* b : Held(2)) EXPECT_FLOAT_EQ(b->base.size.x, 0.0f);
}

TEST_F(SmallSpawners, TheSmokeAtAPointStartsTwoThirdsSpread) {
  efEffect::CSmoke* smoke = sorvane::effect::smoke_at(kDustSpot, 4.0f);
  ASSERT_NE(smoke, nullptr);
  EXPECT_EQ(smoke->position, kDustSpot + D3DXVECTOR3(0, 1, 0));
  // Smoke ends at 0.6 s, so starting at 0.4 puts it two thirds of the way from radius 0 to 4,
  // about 2.67.
  EXPECT_DOUBLE_EQ(smoke->time, 0.4);
  EXPECT_FLOAT_EQ(smoke->end_radius, 4.0f);
  EXPECT_FLOAT_EQ(smoke->start_radius, 0.0f);
  EXPECT_FALSE(smoke->has_velocity);
  EXPECT_TRUE(IsSoundCueFree("ef072"));
}

TEST_F(SmallSpawners, TheRuntimesEntriesAndIdsTwoAndThreeReachTheBodies) {
  // The entries hand back what the bodies made: the second puff and the smoke.
  const CBillboard* second = SpawnDustPuffs(kDustSpot, 1.0f);
  ASSERT_EQ(Held(2).size(), 2u);
  EXPECT_EQ(second, Held(2).back());
  const efEffect::CSmoke* smoke = SpawnSmokeAt(kDustSpot, 1.0f);
  ASSERT_EQ(Registered<efEffect::CSmoke>().size(), 1u);
  EXPECT_EQ(smoke, Registered<efEffect::CSmoke>().front());
  // Nothing is cleared since the direct calls, so the counts add up: two puffs become four and one
  // smoke becomes two.
  EXPECT_EQ(Play(2, kDustSpot, 1.0f), nullptr);
  EXPECT_EQ(Held(2).size(), 4u);
  EXPECT_EQ(Play(3, kDustSpot, 1.0f), nullptr);
  EXPECT_EQ(Registered<efEffect::CSmoke>().size(), 2u);
  texture_test::LogRecorder log;
  // An infinite height and a scale that is not a number each give null. The unchanged counts below
  // show that no puff or smoke was made before the refusal.
  EXPECT_EQ(SpawnDustPuffs(D3DXVECTOR3(0, std::numeric_limits<float>::infinity(), 0), 1.0f), nullptr);
  EXPECT_EQ(SpawnSmokeAt(kDustSpot, std::numeric_limits<float>::quiet_NaN()), nullptr);
  EXPECT_EQ(Held(2).size(), 4u);
  EXPECT_EQ(Registered<efEffect::CSmoke>().size(), 2u);
  EXPECT_NE(log.text().find("a position or scale that is not a finite number"), std::string::npos);
}

TEST_F(SmallSpawners, TheColouredCombosMakeASilentBurstAndAVoicedOneBehindThenTheShower) {
  struct row_t {
    int id;
    std::uint32_t first_ring, second_ring;
  };
  for (const row_t& r : {row_t{8, 0x643232C8u, 0x32FFFFFFu}, {7, 0x64C85050u, 0x64000000u}}) {
    EXPECT_EQ(Play(r.id, kDustSpot, 1.5f), nullptr);
    const auto combos = Registered<efEffect::CCombo>();
    ASSERT_EQ(combos.size(), 2u) << r.id;
    // The checks go by index and so fix the order of the two bursts in the registry: layer 5
    // first, layer 2 second.
    EXPECT_EQ(combos[0]->ring_colour, r.first_ring);
    EXPECT_EQ(combos[0]->particle_layer, 5);
    EXPECT_EQ(combos[1]->ring_colour, r.second_ring);
    EXPECT_EQ(combos[1]->particle_layer, 2);
    EXPECT_FLOAT_EQ(combos[1]->size, 1.5f);
    for (const char* cue : {"ef802", "ef082", "ef109"}) EXPECT_FALSE(IsSoundCueFree(cue)) << r.id << cue;
    ClearAllEffects();
    // Both ids claim the same three cues, so without this the second row would pass on cues
    // claimed by the first.
    clear_sound_cue_map();
  }
}

TEST_F(SmallSpawners, TheNearFiresTakeASixthOfTheScaleAndItsLouderCuesFromFiveAndSeven) {
  struct row_t {
    int id;
    float scale;
    bool middle, loud;
  };
  // The scales bracket the steps: the middle cue starts above 4.9 and by 6, the loud one above 6
  // and by exactly 7, where both sound.
  for (const row_t& r :
       {row_t{215, 4.9f, false, false}, {215, 6.0f, true, false}, {215, 7.0f, true, true}, {60, 7.0f, true, true}}) {
    EXPECT_EQ(Play(r.id, kDustSpot, r.scale), nullptr);
    const efEffect::CFire* fire = Only<efEffect::CFire>();
    ASSERT_NE(fire, nullptr) << r.id;
    // Scale 6 gives k = 1 and a spread of 9; scale 7 gives 10.5. The flame count stays 13 at every
    // scale.
    const float k = r.scale / 6.0f;
    EXPECT_FLOAT_EQ(fire->smoke_size, 3.0f * k);
    EXPECT_FLOAT_EQ(fire->ring_size, 3.0f * k);
    EXPECT_FLOAT_EQ(fire->flame_size, 0.45f * k);
    EXPECT_FLOAT_EQ(fire->flame_spread, 9.0f * k);
    EXPECT_EQ(fire->flame_count, 13);
    EXPECT_TRUE(fire->near_flag);
    EXPECT_EQ(fire->smoke_colour, r.id == 215 ? 0xA0C85032u : 0xA06464C8u);
    EXPECT_FALSE(IsSoundCueFree("ef064"));
    EXPECT_FALSE(IsSoundCueFree(r.id == 215 ? "ef063" : "ef228"));
    // Comparing with the negated flag tests both directions: the cue must be claimed when expected
    // and still free when not.
    EXPECT_EQ(IsSoundCueFree("ef704"), !r.middle) << r.scale;
    EXPECT_EQ(IsSoundCueFree("ef703"), !r.loud) << r.scale;
    ClearAllEffects();
    clear_sound_cue_map();
  }
}

TEST_F(SmallSpawners, ARequestThatIsNotFiniteLogsItsIdAndMakesNothing) {
  for (int id : {1, 7, 8, 60, 215}) {
    clear_sound_cue_map();
    texture_test::LogRecorder log;
    EXPECT_EQ(Play(id, D3DXVECTOR3(std::numeric_limits<float>::quiet_NaN(), 0, 0)), nullptr);
    EXPECT_EQ(Play(id, kDustSpot, -std::numeric_limits<float>::infinity()), nullptr);
    EXPECT_EQ(HeldEverywhere(), 0u) << id;
    EXPECT_TRUE(IsSoundCueFree("ef064")) << id;
    EXPECT_TRUE(IsSoundCueFree("ef082")) << id;
    // The same message serves a bad position and a bad scale, so the text searched for starts with
    // "a position" in both cases.
    EXPECT_NE(log.text().find("effect " + std::to_string(id) + ": a position"), std::string::npos) << id;
  }
}

}  // namespace
