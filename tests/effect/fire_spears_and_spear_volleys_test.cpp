// The fire spears: the path (rise, hang, strike; straight from the rise into the strike without a
// hang), the first update making no puff and playing no cue, one frame past the strike and the end
// playing the rings, the fire and the end together, the fan's trail starting 1.6 s after the fan began
// for every spear, a spear without rings playing only "ef037", the hit burst, and bad input.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "effect/billboard_kinds.h"
#include "effect/catalogue/effect_catalogue_19.h"
#include "effect/catalogue/fire_spears_and_spear_volleys.h"
#include "effect/catalogue/molotov_fire_and_moving_fire.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_dispatcher.h"
#include "effect/effect_sound.h"

namespace {

// Follows fire spears from a start point over a raised middle point to a target, and checks the
// puffs, rings, fire and sound cues they leave on the way. Spears are either built directly, to
// set their timing, or thrown by id through the dispatcher and then found in the registry. A
// played cue stops being free until the cue map is cleared, so tests clear it wherever an earlier
// cue could hide a later result.
const D3DXVECTOR3 kA(0, 0, 0);
const D3DXVECTOR3 kB(0, 10, -5);
const D3DXVECTOR3 kG(0, 0, 10);

class FireSpears : public effect_fixture::CatalogueEnv {
 protected:
  // Effects and cues are global state and would otherwise carry over into the next test.
  void TearDown() override {
    ClearAllEffects();
    clear_sound_cue_map();
    CatalogueEnv::TearDown();
  }
  static void Throw(int id, const D3DXVECTOR3& from, const D3DXVECTOR3& to, float scale) {
    EffectCommand c;
    c.id = id;
    c.position = from;
    c.target = to;
    c.scale = scale;
    CreateEffectFromCommand(c);
  }
  // The first colour belongs to spears that trail, the second to those that don't, so the sum
  // covers both kinds.
  static std::size_t Rings() { return HeldOfColour(0x78C85032u) + HeldOfColour(0x786464C8u); }
};

TEST_F(FireSpears, ThePathRisesHangsAndStrikesAndWithoutAHangGoesStraightIntoTheStrike) {
  // Rise 1 s, hang 2 s, strike 1 s.
  efEffect::CFireSpear spear("spear_n", kA, kB, kG, 5.0f, 0.0f, 0, 1.0, 2.0, 1.0, -1.0);
  struct row_t {
    double r;
    D3DXVECTOR3 expected;
  };
  // The rise ends at 1, the strike runs from 3 to 4. So 2.5 falls in the hang and stays at kB, 3.5
  // is halfway down at (0, 5, 2.5), and 9 is held at the target. All three points have x = 0, so
  // only y and z are compared.
  for (const row_t& row :
       {row_t{0.0, kA}, {0.5, (kA + kB) / 2.0f}, {1.0, kB}, {2.5, kB}, {3.5, (kB + kG) / 2.0f}, {4.0, kG}, {9.0, kG}}) {
    const D3DXVECTOR3 p = spear.PathPoint(row.r);
    EXPECT_NEAR(p.y, row.expected.y, 1e-4f) << row.r;
    EXPECT_NEAR(p.z, row.expected.z, 1e-4f) << row.r;
  }
  // With no hang the strike runs from 1 to 2, so 1.5 is its middle: z = (-5 + 10) / 2 = 2.5. The
  // point at 1.0 must still be kB although the hang has no length.
  efEffect::CFireSpear no_hang("spear_n", kA, kB, kG, 5.0f, 0.0f, 0, 1.0, 0.0, 1.0, -1.0);
  EXPECT_FLOAT_EQ(no_hang.rise_end, no_hang.strike_start);
  EXPECT_NEAR(no_hang.PathPoint(1.0).y, kB.y, 1e-4f);
  EXPECT_NEAR(no_hang.PathPoint(1.5).z, (kB.z + kG.z) / 2.0f, 1e-4f);
}

TEST_F(FireSpears, TheFirstUpdateMakesNoPuffAndPlaysNoCue) {
  auto* spear = new efEffect::CFireSpear("spear_f", kA, kB, kG, 5.0f, 1.0f, 1, 0.5, 1.5, 0.25, 0.0);
  // The trail start of 0 is already reached here, yet an update of no length must not trail or
  // play anything.
  ASSERT_TRUE(spear->Update(0.0));
  EXPECT_EQ(HeldOfColour(0xC8C85032u), 0u);
  for (const char* cue : {"ef063", "ef064", "ef037"}) EXPECT_TRUE(IsSoundCueFree(cue)) << cue;
  // The trail started at 0: the next frame trails one batch of eight puffs along the spear.
  clear_sound_cue_map();
  ASSERT_TRUE(Step(*spear, 0.2));
  EXPECT_EQ(HeldOfColour(0xC8C85032u), 8u);
  // The spear is still running and was created by the test, so the test deletes it.
  delete spear;
}

TEST_F(FireSpears, AFramePastTheStrikeAndTheEndPlaysRingsAndFireAndEnds) {
  struct row_t {
    double trail;
    std::uint32_t ring_colour;
    bool fire;
  };
  // A trail start of 0 gives the trailing kind with its fire; -1 turns the trail off, which also
  // changes the ring colour and leaves out the fire.
  for (const row_t& r : {row_t{0.0, 0x78C85032u, true}, {-1.0, 0x786464C8u, false}}) {
    auto* spear = new efEffect::CFireSpear("spear_n", kA, kB, kG, 2.0f, 3.0f, 2, 0.5, 1.0, 0.5, r.trail);
    ASSERT_TRUE(spear->Update(0.0));
    // The rise ends at 0.5 and the strike starts at 1.5, so at 1.0 the spear hangs and no ring may
    // exist yet.
    ASSERT_TRUE(Step(*spear, 1.0));
    EXPECT_EQ(HeldOfColour(r.ring_colour), 0u);
    // This frame goes from 1.0 to 2.5, past both the strike's start at 1.5 and the end at 2.0.
    // Everything due on the way must still happen in the same update that returns false.
    EXPECT_FALSE(Step(*spear, 1.5));
    // Two bursts of five rings each.
    EXPECT_EQ(HeldOfColour(r.ring_colour), 10u) << r.trail;
    EXPECT_EQ(Registered<efEffect::CFire>().size(), r.fire ? 1u : 0u) << r.trail;
    for (const char* cue : {"ef044", "ef037"}) EXPECT_FALSE(IsSoundCueFree(cue)) << cue;
    // This cue is the reverse of the fire: it is played only by the spear that leaves none.
    EXPECT_EQ(IsSoundCueFree("sb020"), r.fire) << r.trail;
    if (r.fire) {
      const efEffect::CFire* fire = Registered<efEffect::CFire>().front();
      // The sizes scale with the 3.0 given to the constructor: 0.5, 0.075 and 1.5 times it.
      EXPECT_FLOAT_EQ(fire->smoke_size, 1.5f);
      EXPECT_FLOAT_EQ(fire->flame_size, 0.225f);
      EXPECT_FLOAT_EQ(fire->flame_spread, 4.5f);
      EXPECT_EQ(fire->flame_count, 13);
      EXPECT_TRUE(fire->near_flag);
    }
    // An update returning false does not free the spear. Its rings and fire outlive it, so they
    // are cleared separately before the next row counts its own.
    delete spear;
    ClearAllEffects();
    clear_sound_cue_map();
  }
}

TEST_F(FireSpears, EverySpearOfTheFanTrailsFromOnePointSixSecondsAfterTheFanBegan) {
  Throw(439, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, 20), 1.0f);
  const std::vector<efEffect::CFireSpear*> fan = Registered<efEffect::CFireSpear>();
  ASSERT_EQ(fan.size(), 9u);
  for (const efEffect::CFireSpear* spear : fan) {
    // `time` is negative while a spear waits its turn, so the difference is measured from the
    // fan's start: a spear waiting 0.5 s has time -0.5 and trail start 1.1.
    EXPECT_NEAR(spear->trail_start - spear->time, 1.6, 1e-9);
    EXPECT_TRUE(spear->trails);
    EXPECT_EQ(spear->ring_count, 1);
    EXPECT_FLOAT_EQ(spear->fire_size, 1.0f);
    EXPECT_DOUBLE_EQ(spear->total, 2.25);
    // Behind the caster and 4.5 to 6.5 units up.
    EXPECT_LT(spear->middle.z, 0.0f);
    EXPECT_GE(spear->middle.y, 4.5f);
    EXPECT_LE(spear->middle.y, 6.5f);
    ASSERT_NE(spear->picture, nullptr);
    EXPECT_TRUE(spear->picture->face);
  }
}

TEST_F(FireSpears, ASpearWithoutRingsPlaysOnlyItsStrikeCue) {
  Throw(448, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(5, 0, 5), 1.0f);
  efEffect::CFireSpear* spear = Only<efEffect::CFireSpear>();
  ASSERT_NE(spear, nullptr);
  EXPECT_EQ(spear->ring_count, 0);
  EXPECT_FALSE(spear->trails);
  ASSERT_TRUE(spear->Update(0.0));
  // Runs the spear to its end, so the checks below cover its whole life.
  while (Step(*spear, 0.05)) {
  }
  EXPECT_FALSE(IsSoundCueFree("ef037"));
  EXPECT_TRUE(IsSoundCueFree("ef044"));
  EXPECT_EQ(Rings(), 0u);
}

TEST_F(FireSpears, TheHitBurstStartsNoPieceBeforeItsDelayOfAFractionOfASecond) {
  SpawnEffect437(kG, 2.0f, 0.25);
  std::size_t pieces = 0;
  // Every layer is searched, so a piece that starts too early is found wherever it is drawn; a
  // negative age is the time still to wait.
  for (int layer = 0; layer < CVertexMgr::kLayers; ++layer)
    for (const CBillboard* b : Held(layer)) {
      ++pieces;
      EXPECT_LE(b->age, -0.25 + 1e-12) << layer;
    }
  // Without this the loop would also pass if the burst made nothing.
  EXPECT_GT(pieces, 0u);
}

TEST_F(FireSpears, TheVolleysThrowTheirBladesAndBadInputMakesNothing) {
  Throw(438, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, 0), 2.0f);
  EXPECT_EQ(Registered<efEffect::CFireSpear>().size(), 30u);
  ClearAllEffects();
  Throw(440, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, 0), 2.0f);
  const std::vector<efEffect::CFireSpear*> volley = Registered<efEffect::CFireSpear>();
  ASSERT_EQ(volley.size(), 60u);
  for (std::size_t i = 0; i < volley.size(); ++i) {
    // Blades alternate: even ones carry a fire as large as the scale, odd ones none.
    EXPECT_FLOAT_EQ(volley[i]->fire_size, i % 2 == 0 ? 2.0f : 0.0f) << i;
    // A target on the caster still gives a finite strike.
    EXPECT_TRUE(std::isfinite(volley[i]->middle.x) && std::isfinite(volley[i]->middle.z)) << i;
  }
  ClearAllEffects();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  texture_test::LogRecorder log;
  // The three throws put the NaN in the target, the position and the scale in turn; each must be
  // refused with a log line naming its id.
  Throw(440, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(nan, 0, 0), 1.0f);
  Throw(436, D3DXVECTOR3(nan, 0, 0), D3DXVECTOR3(0, 0, 0), 1.0f);
  Throw(437, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, 0), nan);
  EXPECT_TRUE(Registered<efEffect::CFireSpear>().empty());
  EXPECT_EQ(HeldEverywhere(), 0u);
  for (const char* line : {"effect 440:", "effect 436:", "effect 437:"})
    EXPECT_NE(log.text().find(line), std::string::npos) << line;
}

}  // namespace
