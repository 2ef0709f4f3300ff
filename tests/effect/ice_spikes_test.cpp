// The ice lance: its rows by the hundredths of a second and at once after a long first frame, the
// crystals' common end, the closing cues by power, the heading of the rows; the ice spike it is made
// of and the spike clusters: where their crystals stand, lean, fall and land, their cues by level,
// the drops and glaciation of the field and the small ball-shaped burst.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "effect/billboard_kinds.h"
#include "effect/catalogue/effect_catalogue_17.h"
#include "effect/catalogue/glaciation.h"
#include "effect/catalogue/ice_spike_clusters.h"
#include "effect/catalogue/ice_spikes.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_model.h"
#include "effect/effect_sound.h"

namespace {

// Plays ice effects by id and reads back what they leave registered: crystal models, delayed cues
// and billboards. A crystal is judged by its tracks, which hold its full height and the place it
// moves to, and by its life, which the tests run down by setting its clock by hand. The lance and
// the glaciation get an Update(0.0) before the step under test. Crystals, glows and cues gather in
// shared registries, so a test that plays several cases clears the effects between them; otherwise
// the counts and the single-object lookups would mix the cases.
const D3DXVECTOR3 kSpikePlace(-3, 0, 6);
constexpr float kSpikePi = 3.14159265f;

class IceSpikes : public effect_fixture::CatalogueEnv {
 protected:
  // The lookup expects the lance just played to be the one registered, so clear the effects before
  // calling this again in a loop. Callers assert that the result is not null before using it.
  static efEffect::CIce* Lance(int id, float heading) {
    EXPECT_EQ(Play(id, kSpikePlace, 1.0f, 0, 0, 0, heading), nullptr);
    return Only<efEffect::CIce>();
  }
  // The cues delayed by `delay`, by name.
  static std::vector<std::string> Delayed(double delay) {
    std::vector<std::string> cues;
    for (CSoundEffect* s : Registered<CSoundEffect>())
      if (std::fabs(s->time + delay) < 1e-9) cues.push_back(s->cue);
    return cues;
  }
  static bool Has(const std::vector<std::string>& cues, const char* cue) {
    return std::find(cues.begin(), cues.end(), cue) != cues.end();
  }
};

TEST_F(IceSpikes, ALongFirstFrameRaisesAllSixRowsAtOnceAndTheCuesStillWaitForEightTenths) {
  efEffect::CIce* ice = Lance(535, 0.0f);
  ASSERT_NE(ice, nullptr);
  EXPECT_EQ(ice->layer, 16);
  ice->Update(0.0);
  // One step of 0.07 s passes the due times of six rows, so the update has to catch up on them
  // together and not raise one row a frame.
  EXPECT_TRUE(Step(*ice, 0.07));
  EXPECT_EQ(ice->rows_done, 6);
  const auto crystals = Registered<CEffectModel>();
  ASSERT_EQ(crystals.size(), 18u);
  for (const CEffectModel* c : crystals) {
    // The life is what remains until the common end, 0.8 - 0.07 = 0.73 s, the same for the first
    // row and the sixth.
    EXPECT_NEAR(c->life, 0.8 - 0.07, 1e-9);
    EXPECT_FLOAT_EQ(c->tracks[kModelScale].a[1], 24.0f * 0.7f);
    EXPECT_EQ(c->end_value, 11);  // trunc(17·0.7)
  }
  // Emptying the map first means a busy ef095 could come only from the update below. That update
  // starts at 0.79 s, still short of the closing time, and must leave the effect alive.
  clear_sound_cue_map();
  ice->time = 0.79;
  EXPECT_TRUE(ice->Update(0.01));
  EXPECT_TRUE(IsSoundCueFree("ef095"));
}

TEST_F(IceSpikes, TheClosingCuesGrowWithThePower) {
  struct row_t {
    int id;
    bool ef806, ef803;
  };
  // The cues add up with the id: of the three checked, 534 closes with ef095, 535 adds ef806 and
  // 536 adds ef803 as well.
  for (const row_t& r : {row_t{534, false, false}, {535, true, false}, {536, true, true}}) {
    efEffect::CIce* ice = Lance(r.id, 0.0f);
    ASSERT_NE(ice, nullptr);
    ice->Update(0.0);
    Step(*ice, 0.1);
    // Whatever sounded while the rows rose is dropped here, so the checks below see just the
    // closing cues.
    clear_sound_cue_map();
    ice->time = 0.8;
    EXPECT_FALSE(ice->Update(0.0));
    EXPECT_FALSE(IsSoundCueFree("ef095")) << r.id;
    // A cue that has sounded is no longer free, hence the negated flag.
    EXPECT_EQ(IsSoundCueFree("ef806"), !r.ef806) << r.id;
    EXPECT_EQ(IsSoundCueFree("ef803"), !r.ef803) << r.id;
    ClearAllEffects();
  }
}

TEST_F(IceSpikes, ALateCrystalLivesWhatIsLeftAndStillReachesItsFullHeight) {
  efEffect::CIce* ice = Lance(534, 0.0f);
  ASSERT_NE(ice, nullptr);
  ice->Update(0.0);
  // With five rows marked done only the sixth is due, which gives three crystals. Their life comes
  // from the time set below and not from the step: 0.8 - 0.7 leaves 0.1 s although the update is
  // passed 0.01.
  ice->rows_done = 5;
  ice->time = 0.7 + 1e-9;
  ice->Update(0.01);
  const auto crystals = Registered<CEffectModel>();
  ASSERT_EQ(crystals.size(), 3u);
  CEffectModel* late = crystals[0];
  EXPECT_NEAR(late->life, 0.1, 1e-8);
  late->time = 0.1;
  late->life = 0.1 + 1e-6;  // just before its end, so that the tracks run
  late->Update(0.0);
  EXPECT_FLOAT_EQ(late->scale.y, 12.0f);
}

// A frame stalled past the common end still makes the crystals due in it, with their glows: each
// lives what is left (nothing, or less) and shatters into triangles on its first update.
TEST_F(IceSpikes, CrystalsDueAfterTheirEndAreMadeAndShatterOnTheirFirstUpdate) {
  struct case_t {
    const char* what;
    std::size_t crystals;
    double life;
    std::vector<std::pair<std::uint32_t, std::size_t>> glows;  // colour, count
  };
  // The expected life is the effect's end less the time already reached: 0.6 - 1.0 = -0.4 s and
  // 0.8 - 0.85 = -0.05 s. Both are negative, yet the crystals and glows are expected in full
  // number.
  const case_t cases[] = {
      {"glaciation of 0.6 s, a first frame of a whole second", 25, 0.6 - 1.0, {{0xA0643296u, 25}, {0xA06464C8u, 25}}},
      {"ice lance's last row at 0.85 s", 3, 0.8 - 0.85, {{0x406464C8u, 3}, {0xA0643296u, 3}, {0xA03232C8u, 3}}},
  };
  for (const case_t& c : cases) {
    SCOPED_TRACE(c.what);
    // The crystal count also picks the effect: 25 means the glaciation, anything else the lance. A
    // new case with 25 crystals would run as a glaciation whatever its label says.
    if (c.crystals == 25) {
      auto* g = new efEffect::CGlaciation(kSpikePlace, 0.6, 0.0, 1.0f);
      g->Update(0.0);
      Step(*g, 1.0);
    } else {
      efEffect::CIce* ice = Lance(534, 0.0f);
      ASSERT_NE(ice, nullptr);
      ice->Update(0.0);
      ice->rows_done = 5;
      ice->time = 0.85;
      // The 0.2 s step must not enter the life, which is measured from the 0.85 s set above.
      ice->Update(0.2);
    }
    const auto crystals = Registered<CEffectModel>();
    ASSERT_EQ(crystals.size(), c.crystals);
    for (const auto& [colour, count] : c.glows) EXPECT_EQ(HeldOfColour(colour), count) << std::hex << colour;
    std::size_t shards = 0;
    for (CEffectModel* crystal : crystals) {
      EXPECT_NEAR(crystal->life, c.life, 1e-9);
      EXPECT_FALSE(crystal->Update(0.0));
      // The running total has to rise with each crystal, which shows that each one shatters by
      // itself. A single check after the loop would pass even if just one did.
      EXPECT_GT(HeldOf<CTriangle>(5), shards);
      shards = HeldOf<CTriangle>(5);
    }
    ClearAllEffects();
  }
}

TEST_F(IceSpikes, HeadingZeroRunsTheRowsAlongPlusZAndAQuarterTurnAlongPlusX) {
  for (const float heading : {0.0f, kSpikePi / 2.0f}) {
    efEffect::CIce* ice = Lance(534, heading);
    ASSERT_NE(ice, nullptr);
    ice->Update(0.0);
    Step(*ice, 0.07);
    const auto crystals = Registered<CEffectModel>();
    // Crystals are kept in the order of their rows, three to a row with the middle lane first.
    // Index 5 * 3 = 15 is therefore the middle of the sixth row, and 16 and 17 are its sides.
    ASSERT_EQ(crystals.size(), 18u);
    // Row 6, middle lane: 30 units along the heading.
    const D3DXVECTOR3 far = crystals[15]->base.position - kSpikePlace;
    // The exact comparison holds because the loop supplies the literal 0.0f. A quarter turn moves
    // the 30 units from z to x.
    const D3DXVECTOR3 along = heading == 0.0f ? D3DXVECTOR3(0, 0, 30) : D3DXVECTOR3(30, 0, 0);
    EXPECT_NEAR(far.x, along.x, 1e-4f);
    EXPECT_NEAR(far.z, along.z, 1e-4f);
    // The lanes stand 5 units to either side.
    const D3DXVECTOR3 lanes = crystals[16]->base.position - crystals[17]->base.position;
    EXPECT_NEAR(D3DXVec3Length(&lanes), 10.0f, 1e-4f);
    ClearAllEffects();
  }
}

TEST_F(IceSpikes, TheClusterStandsItsCentreAndDiagonalsOrAllNineLeaningOutwardWithItsLevelCues) {
  struct row_t {
    int id;
    std::size_t crystals;
    bool ef806;
  };
  for (const row_t& r : {row_t{336, 5, false}, {337, 9, true}}) {
    EXPECT_EQ(Play(r.id, kSpikePlace, 6.0f), nullptr);
    const auto crystals = Registered<CEffectModel>();
    ASSERT_EQ(crystals.size(), r.crystals) << r.id;
    EXPECT_EQ(crystals[0]->base.position, kSpikePlace);
    EXPECT_NEAR(crystals[0]->axis.y, 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(crystals[0]->tracks[kModelScale].a[1], 1.3f * 24.0f);
    for (std::size_t i = 1; i < crystals.size(); ++i) {
      const D3DXVECTOR3 out = crystals[i]->base.position - kSpikePlace;
      // Measured as |x| + |z| at scale 6, the first four round the centre give 1.3 * 6 = 7.8 and
      // the other four 1.04 * 6 = 6.24. The index alone tells the two groups apart, so the order
      // of creation matters.
      EXPECT_NEAR(std::fabs(out.x) + std::fabs(out.z), i < 5 ? 7.8f : 6.24f, 1e-4f) << i;
      // Leaning outward.
      EXPECT_GT(crystals[i]->axis.x * out.x + crystals[i]->axis.z * out.z, 0.0f) << i;
      // Each later crystal lives 0.01 s less, down to 0.72 s for the ninth at index 8.
      EXPECT_NEAR(crystals[i]->life, 0.8 - 0.01 * static_cast<double>(i), 1e-9);
    }
    const auto late = Delayed(0.8);
    EXPECT_TRUE(Has(late, "ef095"));
    EXPECT_EQ(Has(late, "ef806"), r.ef806) << r.id;
    EXPECT_FALSE(Has(late, "ef803"));
    ClearAllEffects();
  }
  // The count is read within the nine places the cluster has.
  SpawnEffect336(kSpikePlace, 40, 6.0f, 0);
  EXPECT_EQ(Registered<CEffectModel>().size(), 9u);
  ClearAllEffects();
  // A negative count makes no crystals, but the cues are still queued. The last argument, 2,
  // brings ef803, which neither id above reaches.
  SpawnEffect336(kSpikePlace, -2, 6.0f, 2);
  EXPECT_TRUE(Registered<CEffectModel>().empty());
  EXPECT_TRUE(Has(Delayed(0.8), "ef803"));
}

TEST_F(IceSpikes, FiveDropsFallTheFirstFromTwentyAndLargestEachLandingAtHalfItsLife) {
  EXPECT_EQ(Play(649, kSpikePlace, 3.0f), nullptr);
  const auto crystals = Registered<CEffectModel>();
  ASSERT_EQ(crystals.size(), 5u);
  // The factor for a scale of 3. It makes the first drop 12 * 0.5 * 1.4 = 8.4 high and the other
  // four 4.8.
  const float p = 0.5f;
  EXPECT_FLOAT_EQ(crystals[0]->base.position.y, kSpikePlace.y + 20.0f);
  EXPECT_FLOAT_EQ(crystals[0]->tracks[kModelScale].a[1], 12.0f * p * 1.4f);
  for (std::size_t i = 0; i < 5; ++i) {
    CEffectModel* c = crystals[i];
    EXPECT_NEAR(c->life, 1.6 - 0.1 * static_cast<double>(i), 1e-9);
    EXPECT_FALSE(c->orient_to_axis);
    if (i > 0) {
      EXPECT_FLOAT_EQ(c->tracks[kModelScale].a[1], 12.0f * p * 0.8f);
      EXPECT_GE(c->base.position.y, kSpikePlace.y + 14.0f);
      EXPECT_LT(c->base.position.y, kSpikePlace.y + 18.0f);
    }
    // The position track holds where the drop lands, while its base position holds where it
    // starts, so the ground is read from the track.
    const D3DXVECTOR3 ground(c->tracks[kModelPosition].a[0], c->tracks[kModelPosition].a[1],
                             c->tracks[kModelPosition].a[2]);
    EXPECT_FLOAT_EQ(ground.y, kSpikePlace.y);
    // Down at half its life, and still there after.
    for (const double k : {0.5, 0.9}) {
      c->time = k * c->life;
      c->Update(0.0);
      EXPECT_NEAR(c->position.y, kSpikePlace.y, 1e-5f) << i;
    }
    // Turning the clock back from 0.9 to 0.25 of the life works because each update derives the
    // place from the time and does not add up movement.
    c->time = 0.25 * c->life;
    c->Update(0.0);
    EXPECT_GT(c->position.y, kSpikePlace.y + 1.0f);
  }
}

TEST_F(IceSpikes, TheDropFieldPassesTwiceItsScaleToEachDropAndRaisesALateGlaciation) {
  EXPECT_EQ(Play(651, kSpikePlace, 1.5f), nullptr);
  const auto crystals = Registered<CEffectModel>();
  ASSERT_EQ(crystals.size(), 120u);
  // At scale 1.5 each drop is passed 3, the scale that 649 is played at above, so the factor is
  // again 0.5.
  const float p = 1.5f / 3.0f;
  for (std::size_t i = 0; i < crystals.size(); ++i) {
    const float h = crystals[i]->tracks[kModelScale].a[1];
    // The 120 crystals are 24 groups of five in order of creation, so indices 0, 5, 10 and so on
    // are the large first drops, 8.4 high against 4.8.
    EXPECT_FLOAT_EQ(h, 12.0f * p * (i % 5 == 0 ? 1.4f : 0.8f)) << i;
    const D3DXVECTOR3 off(crystals[i]->tracks[kModelPosition].a[0] - kSpikePlace.x, 0.0f,
                          crystals[i]->tracks[kModelPosition].a[2] - kSpikePlace.z);
    // The bound is 27 + 5 = 32 units, measured between landing places with the height left out.
    EXPECT_LE(D3DXVec3Length(&off), 18.0f * 1.5f + 5.0f) << i;
  }
  auto* g = Only<efEffect::CGlaciation>();
  ASSERT_NE(g, nullptr);
  // The negative time makes the glaciation wait one second before it begins. Its power comes to
  // 1.3 * 1.5 = 1.95.
  EXPECT_DOUBLE_EQ(g->time, -1.0);
  EXPECT_FLOAT_EQ(g->power, 1.3f * 1.5f);
}

TEST_F(IceSpikes, TheSmallBurstMakesTwoBallCrystalsShardlessBelowHalfAScale) {
  // The two scales lie on either side of 0.5, where the end value changes from 0 to 2; at 0 the
  // shatter still runs but leaves no shards.
  for (const float s : {0.4f, 1.0f}) {
    EXPECT_EQ(Play(668, kSpikePlace, s), nullptr);
    const auto crystals = Registered<CEffectModel>();
    ASSERT_EQ(crystals.size(), 2u);
    for (const CEffectModel* c : crystals) {
      EXPECT_EQ(c->end_value, s < 0.5f ? 0 : 2);
      EXPECT_EQ(c->end_callback, ShatterIceSpike);
      EXPECT_EQ(c->model.segments, 5u);
      EXPECT_EQ(c->model.rings, 5u);
      EXPECT_DOUBLE_EQ(c->life, 1.0);
    }
    ClearAllEffects();
  }
  // Two triangles a cell of five segments by five rings, and no sparkles without shards.
  EXPECT_EQ(Play(668, kSpikePlace, 0.4f), nullptr);
  CEffectModel* ball = Registered<CEffectModel>().front();
  // Setting the time level with the life of 1.0 s makes this update the last one, which runs the
  // shatter and returns false.
  ball->time = 1.0;
  EXPECT_FALSE(ball->Update(0.0));
  std::size_t triangles = 0, sparkles = 0;
  for (CBillboard* b : Held(5)) {
    if (dynamic_cast<CTriangle*>(b)) ++triangles;
    if (dynamic_cast<CBBAfter*>(b)) ++sparkles;
  }
  EXPECT_EQ(triangles, 50u);
  EXPECT_EQ(sparkles, 0u);
}

}  // namespace
