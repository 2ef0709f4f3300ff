// The cure column, the magic circle, the fire spirals, the tiger rain and the slash swirls: the
// two-phase size track and the float that holds from a fraction of the life; a swirl without a
// widening leaves its third layer out, the flat swirls lie on the floor; the cure column's 200 rings,
// 1,500 crosses and two cure sparkles; the magic circle's glyph, its pentagram of pillars growing
// outward in the star's order and its ring turning from red to green (each channel rounded); 661 is
// 428's spiral at twice the speed (its burst at 1.0 s, not 2.0 s), and 662 adds three rings of fires;
// the tiger rain's 30 strikes, each a glow, two beams and an explosion on one spot, with their cues;
// requests that are not finite.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "effect/billboard_kinds.h"
#include "effect/catalogue/byako_beams.h"
#include "effect/catalogue/cure_and_revival.h"
#include "effect/catalogue/cure_column_magic_circle_fire_spiral_tiger_rain_and_slash_factories.h"
#include "effect/catalogue/effect_catalogue_19.h"
#include "effect/catalogue/explosions_and_impact_bursts.h"
#include "effect/catalogue/molotov_fire_and_moving_fire.h"
#include "effect/catalogue/smoke_and_explosions.h"
#include "effect/catalogue/upper.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_sound.h"

namespace {

const D3DXVECTOR3 kSpellCentre(2, 0, 3);
constexpr float kPi = 3.14159265f;

void ExpectNear(const D3DXVECTOR3& got, const D3DXVECTOR3& want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
  EXPECT_NEAR(got.z, want.z, 1e-3f) << what;
}

// The delays of the cues waiting under the name, in seconds, ascending.
std::vector<double> WaitingCue(const std::vector<CSoundEffect*>& waiting, const std::string& name) {
  std::vector<double> out;
  for (const CSoundEffect* c : waiting)
    if (c->cue == name) out.push_back(-c->time);
  std::sort(out.begin(), out.end());
  return out;
}

class CureColumnFireSpiralAndSlashFactories : public effect_fixture::CatalogueEnv {
 protected:
  void TearDown() override {
    ClearAllEffects();
    clear_sound_cue_map();
    CatalogueEnv::TearDown();
  }
};

TEST_F(CureColumnFireSpiralAndSlashFactories, TheTwoPhaseSizeAndTheHeldFloatFollowTheirFractionOfTheLife) {
  const float base[2] = {1.0f, 1.0f}, to[2] = {2.0f, 2.0f}, phases[2] = {0.2f, 2.0f};
  struct row_t {
    double t;
    float size;
  };
  // Life 1: doubles by 0.2, then holds at 2 (c = 2); with c = 4 it would grow again.
  for (const row_t& r : {row_t{0.0, 1.0f}, {0.1, 1.5f}, {0.2, 2.0f}, {0.6, 2.0f}, {1.0, 2.0f}}) {
    float out[2] = {0, 0};
    EXPECT_TRUE(tween_vec2_two_phase(out, base, r.t, 1.0, ease_linear, to, phases));
    EXPECT_NEAR(out[0], r.size, 1e-5f) << r.t;
    EXPECT_NEAR(out[1], r.size, 1e-5f) << r.t;
  }
  const float regrow[2] = {0.2f, 4.0f};
  float out[2] = {0, 0};
  tween_vec2_two_phase(out, base, 0.6, 1.0, ease_linear, to, regrow);
  EXPECT_NEAR(out[0], 3.0f, 1e-5f);
  const float from = 0.0f, angle = -4.0f, until = 0.2f;
  for (const row_t& r : {row_t{0.0, 0.0f}, {0.3, -2.0f}, {0.6, -4.0f}, {3.0, -4.0f}}) {
    float a = 1.0f;
    EXPECT_TRUE(tween_float_until(&a, &from, r.t, 3.0, ease_linear, &angle, &until));
    EXPECT_NEAR(a, r.size, 1e-5f) << r.t;
  }
}

TEST_F(CureColumnFireSpiralAndSlashFactories, ASwirlWithoutAWideningLeavesItsThirdLayerOutAndFlatOnesLieDown) {
  SpawnSlashSwirl(kSpellCentre, 0xC8C85032u, 1.0f, 4, 0.0f);
  EXPECT_EQ(Held(5).size(), 8u);
  EXPECT_EQ(HeldOfColour(0x50FFFFFFu), 0u);
  EXPECT_EQ(HeldOfColour(0x50C85032u), 4u);  // the after-swirls at 0.4 of the alpha
  ClearAllEffects();
  SpawnSlashSwirl(kSpellCentre, 0xC8C85032u, 1.0f, 4, -1.0f);
  EXPECT_EQ(Held(5).size(), 8u);
  ClearAllEffects();
  SpawnSlashSwirl(kSpellCentre, 0xC8C86432u, 1.0f, 5, 3.2f);
  EXPECT_EQ(Held(5).size(), 15u);
  double latest = 0.0;
  for (const CBillboard* b : Held(5)) {
    latest = std::min(latest, b->age);
    EXPECT_FALSE(b->depth_test);
    if (b->base.colour == 0x50FFFFFFu) {
      EXPECT_FLOAT_EQ(b->tracks[kTrackSize].a[0], 2.0f * 3.2f);
    }
  }
  EXPECT_NEAR(latest, -(0.05 * 4 + 0.12), 1e-9);
  ClearAllEffects();
  SpawnSlashSwirlFlat(kSpellCentre, 1.0f, 3.2f);
  EXPECT_EQ(HeldOf<CPrimitive>(5), 9u);
  for (const CBillboard* b : Held(5)) EXPECT_TRUE(dynamic_cast<const CPrimitive*>(b)->orient);
  EXPECT_EQ(HeldOfColour(0xC8C85032u), 3u);
  EXPECT_EQ(HeldOfColour(0x50C85032u), 3u);
  EXPECT_EQ(HeldOfColour(0x50FFFFFFu), 3u);
}

TEST_F(CureColumnFireSpiralAndSlashFactories, TheCureColumnMakesItsRingsCrossesAndTwoSparklesAtOnce) {
  Play(421, kSpellCentre, 1.5f);
  EXPECT_EQ(HeldOf<CPrimitive>(2), 200u);
  const auto crosses = Held(5);
  EXPECT_EQ(crosses.size(), 1500u);
  double latest = 0.0;
  for (const CBillboard* c : crosses) {
    latest = std::min(latest, c->age);
    EXPECT_DOUBLE_EQ(c->time_scale, 1.5);
    EXPECT_GE(c->base.position.y, kSpellCentre.y);
  }
  EXPECT_NEAR(latest, -(49 * 0.007 + 29 * 0.05), 1e-9);
  const auto sparkles = Registered<efEffect::CCureBadStatus>();
  ASSERT_EQ(sparkles.size(), 2u);
  for (const efEffect::CCureBadStatus* c : sparkles) {
    EXPECT_FLOAT_EQ(c->spread, 16.0f * 1.5f);
    EXPECT_FLOAT_EQ(c->q, 0.5f * 1.5f);
    EXPECT_EQ(c->colour, 0x78FFFFFFu);
  }
  EXPECT_DOUBLE_EQ(std::min(sparkles[0]->time, sparkles[1]->time), -0.5);
}

TEST_F(CureColumnFireSpiralAndSlashFactories, TheMagicCircleLaysItsGlyphThenGrowsAStarAndClosesARingFromRedToGreen) {
  const float s = 1.5f, g = 16.0f * s;
  Play(423, kSpellCentre, s);
  // Before any pillar has updated, the glyph is all that is held: flat, red turning to green.
  const auto held = Held(5);
  ASSERT_EQ(held.size(), 1u);
  const auto* glyph = dynamic_cast<const CPrimitive*>(held[0]);
  ASSERT_NE(glyph, nullptr);
  EXPECT_TRUE(glyph->orient);
  EXPECT_TRUE(glyph->depth_test);
  EXPECT_DOUBLE_EQ(glyph->life, 2.5);
  EXPECT_EQ(glyph->base.colour, 0xC8C83232u);
  EXPECT_FLOAT_EQ(glyph->base.size.x, g);
  const float green[4] = {50.0f / 255, 200.0f / 255, 50.0f / 255, 200.0f / 255};
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(glyph->tracks[kTrackColour].a[k], green[k], 1e-6f) << k;

  const auto pillars = Registered<efEffect::CUpper>();
  ASSERT_EQ(pillars.size(), 11u * 5u + 51u * 2u);
  for (const efEffect::CUpper* u : pillars) {
    EXPECT_FLOAT_EQ(u->size, s);
    EXPECT_FLOAT_EQ(u->height, 1.0f);
    EXPECT_EQ(u->particle_layer, 5);
  }
  // The star: eleven steps out along each ray, the rays in the order that traces it, 0.05 s apart,
  // the green rising by 3 a step (a step of 7 gives 71: rounded, not cut).
  const float rays[5] = {0.5f * kPi, 1.7f * kPi, 0.9f * kPi, 2.1f * kPi, 1.3f * kPi};
  for (int i = 0; i <= 10; ++i)
    for (int ray = 0; ray < 5; ++ray) {
      const efEffect::CUpper* u = pillars[static_cast<std::size_t>(5 * i + ray)];
      const float r = g * static_cast<float>(i) / 10.0f;
      const std::string what = "star " + std::to_string(i) + " " + std::to_string(ray);
      ExpectNear(u->position, kSpellCentre + r * D3DXVECTOR3(std::cos(rays[ray]), 0, std::sin(rays[ray])), what);
      EXPECT_NEAR(u->time, -0.05 * i, 1e-9) << what;
      EXPECT_EQ(u->colour, 0xC8C80032u | static_cast<std::uint32_t>(50 + 3 * i) << 8) << what;
    }
  // The ring: two pillars a step, on opposite sides, 0.04 s apart; red falls and green rises by 3.
  struct ring_row_t {
    int j;
    std::uint32_t colour;
  };
  for (const ring_row_t& row : {ring_row_t{0, 0xC8C83232u}, {7, 0xC8B34732u}, {25, 0xC87D7D32u}, {50, 0xC832C832u}}) {
    const float o = kPi / 2.0f + static_cast<float>(row.j) * 2.0f * kPi / 50.0f;
    const D3DXVECTOR3 round = g * D3DXVECTOR3(std::cos(o), 0, std::sin(o));
    for (int side = 0; side < 2; ++side) {
      const efEffect::CUpper* u = pillars[static_cast<std::size_t>(55 + 2 * row.j + side)];
      const std::string what = "ring " + std::to_string(row.j) + " " + std::to_string(side);
      ExpectNear(u->position, side == 0 ? kSpellCentre + round : kSpellCentre - round, what);
      EXPECT_NEAR(u->time, -0.04 * row.j, 1e-9) << what;
      EXPECT_EQ(u->colour, row.colour) << what;
    }
  }
  for (int j = 0; j <= 50; ++j) {
    const auto red = static_cast<std::uint32_t>(200 - 3 * j), green_now = static_cast<std::uint32_t>(50 + 3 * j);
    EXPECT_EQ(pillars[static_cast<std::size_t>(55 + 2 * j)]->colour, 0xC8000032u | red << 16 | green_now << 8) << j;
  }
  // The pillars play no cues of their own: the circle's are "ef064", "ef109", "ef802" now and 0.15 s
  // on, and "ef104" now and at 0.5 s.
  const auto waiting = Registered<CSoundEffect>();
  EXPECT_EQ(waiting.size(), 4u);
  for (const char* name : {"ef064", "ef109", "ef802"}) EXPECT_EQ(WaitingCue(waiting, name), std::vector<double>{0.15});
  EXPECT_EQ(WaitingCue(waiting, "ef104"), std::vector<double>{0.5});
}

TEST_F(CureColumnFireSpiralAndSlashFactories, EachTigerStrikeGlowsThenTwoBeamsAndAnExplosionFallOnTheSameSpot) {
  const float s = 0.5f;
  Play(429, kSpellCentre, s);
  // The strikes by their number i, each read back from its start delay.
  auto strike_of = [](double late, double offset) { return static_cast<int>(std::lround((late - offset) / 0.075)); };
  std::map<int, D3DXVECTOR3> spots;
  for (const CBillboard* b : Held(5)) {
    const auto* glow = dynamic_cast<const CPrimitive*>(b);
    ASSERT_NE(glow, nullptr);
    EXPECT_TRUE(glow->orient);
    EXPECT_TRUE(glow->depth_test);
    EXPECT_EQ(glow->base.colour, 0xF0C85032u);
    EXPECT_FLOAT_EQ(glow->base.size.x, 0.0f);
    EXPECT_FLOAT_EQ(glow->tracks[kTrackSize].a[0], 7.0f * s);
    EXPECT_FLOAT_EQ(glow->tracks[kTrackSize].b[0], 0.5f);
    EXPECT_DOUBLE_EQ(glow->life, 2.0);
    // The spots spread over a disc of radius 20 whatever the scale.
    EXPECT_LE(std::hypot(glow->base.position.x - kSpellCentre.x, glow->base.position.z - kSpellCentre.z), 20.0f);
    EXPECT_FLOAT_EQ(glow->base.position.y, kSpellCentre.y);
    spots[strike_of(-glow->age, 0.0)] = glow->base.position;
  }
  ASSERT_EQ(spots.size(), 30u);
  EXPECT_EQ(spots.begin()->first, 0);
  EXPECT_EQ(spots.rbegin()->first, 29);

  std::map<int, int> beams_at;
  for (const efEffect::CByako* beam : Registered<efEffect::CByako>()) {
    const int i = strike_of(-beam->time, 1.0);
    ASSERT_TRUE(spots.contains(i)) << beam->time;
    EXPECT_NEAR(-beam->time, 0.075 * i + 1.0, 1e-9);
    ExpectNear(beam->to, spots[i], "beam " + std::to_string(i));
    ExpectNear(beam->from, spots[i] + D3DXVECTOR3(5, 20, 0), "beam " + std::to_string(i));
    EXPECT_EQ(beam->scheme, 1);
    EXPECT_DOUBLE_EQ(beam->travel, 0.1);
    EXPECT_FLOAT_EQ(beam->size, 2.0f * s);
    ++beams_at[i];
  }
  EXPECT_EQ(beams_at.size(), 30u);
  for (const auto& [i, n] : beams_at) EXPECT_EQ(n, 2) << i;

  std::map<int, int> blasts_at;
  for (const efEffect::CExplosion* blast : Registered<efEffect::CExplosion>()) {
    const int i = strike_of(-blast->time, 1.1);
    ASSERT_TRUE(spots.contains(i)) << blast->time;
    EXPECT_NEAR(-blast->time, 0.075 * i + 1.1, 1e-9);
    ExpectNear(blast->position, spots[i], "explosion " + std::to_string(i));
    EXPECT_EQ(blast->cue, i % 3 == 0) << i;
    EXPECT_FLOAT_EQ(blast->flash, 0.3f);
    EXPECT_EQ(blast->scheme, 1);
    EXPECT_FLOAT_EQ(blast->size, 8.0f * s);
    ++blasts_at[i];
  }
  EXPECT_EQ(blasts_at.size(), 30u);

  // The strike cues come with the beams of the even strikes; the storm's own three at 0, 0.9 and
  // 1.8 s (the first two now), "ef104" now.
  const auto waiting = Registered<CSoundEffect>();
  EXPECT_EQ(waiting.size(), 15u * 3u + 2u * 3u);
  std::vector<double> even_strikes;
  for (int i = 0; i < 30; i += 2) even_strikes.push_back(0.075 * i + 1.0);
  for (const char* name : {"ef044", "ef082", "ef933"}) {
    const std::vector<double> got = WaitingCue(waiting, name);
    ASSERT_EQ(got.size(), even_strikes.size()) << name;
    for (std::size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], even_strikes[k], 1e-9) << name << k;
  }
  for (const char* name : {"ef077", "ef147", "ef148"}) {
    const std::vector<double> got = WaitingCue(waiting, name);
    ASSERT_EQ(got.size(), 2u) << name;
    EXPECT_NEAR(got[0], 0.9, 1e-9);
    EXPECT_NEAR(got[1], 1.8, 1e-9);
  }
}

TEST_F(CureColumnFireSpiralAndSlashFactories, Id661IsTheSpiralOf428AtTwiceTheSpeedAnd662AddsThreeRingsOfFires) {
  struct fire_t {
    D3DXVECTOR3 at;
    double time;
    int count;
  };
  auto fires = [] {
    std::vector<fire_t> out;
    for (const efEffect::CFire* f : Registered<efEffect::CFire>())
      out.push_back({f->position, f->time, f->flame_count});
    return out;
  };
  auto gathering = [] {
    double t = 0.0;
    for (const efEffect::CConcentrate* c : Registered<efEffect::CConcentrate>()) t = c->time;
    return t;
  };
  Play(428, kSpellCentre, 1.0f);
  const std::vector<fire_t> slow = fires();
  const double slow_burst = gathering();
  ClearAllEffects();
  Play(661, kSpellCentre, 1.0f);
  const std::vector<fire_t> fast = fires();
  const double fast_burst = gathering();
  ASSERT_EQ(slow.size(), 102u);
  ASSERT_EQ(fast.size(), slow.size());
  for (std::size_t i = 0; i < slow.size(); ++i) {
    EXPECT_NEAR(fast[i].at.x, slow[i].at.x, 1e-5f) << i;
    EXPECT_NEAR(fast[i].at.z, slow[i].at.z, 1e-5f) << i;
    EXPECT_NEAR(fast[i].time * 2.0, slow[i].time, 1e-9) << i;
  }
  // The last step's two fires are the burst's: at the centre, 2.0 s and 1.0 s late.
  EXPECT_NEAR(slow.back().time, -2.0, 1e-9);
  EXPECT_NEAR(fast.back().time, -1.0, 1e-9);
  EXPECT_EQ(slow.back().count, 36);
  EXPECT_NEAR(slow.back().at.x, kSpellCentre.x, 1e-5f);
  EXPECT_NEAR(slow_burst, -2.2, 1e-9);
  EXPECT_NEAR(fast_burst, -1.1, 1e-9);
  ClearAllEffects();
  Play(662, kSpellCentre, 1.0f);
  const std::vector<fire_t> with_rings = fires();
  ASSERT_EQ(with_rings.size(), 102u + 24u);
  std::size_t ring_fires = 0;
  for (const fire_t& f : with_rings)
    if (f.count == 24) {
      ++ring_fires;
      const float r = std::hypot(f.at.x - kSpellCentre.x, f.at.z - kSpellCentre.z);
      const double d = std::round(r / 6.0f) - 1.0;
      EXPECT_NEAR(r, 6.0f * static_cast<float>(d + 1.0), 1e-4f);
      EXPECT_NEAR(f.time, -(1.2 + 0.15 * (d + 1.0)), 1e-9);
    }
  EXPECT_EQ(ring_fires, 24u);
}

TEST_F(CureColumnFireSpiralAndSlashFactories, APositionOrScaleThatIsNotFiniteLogsForTheIdAndMakesNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const int id : {421, 423, 428, 429, 441, 442, 443, 661, 662}) {
    texture_test::LogRecorder log;
    Play(id, D3DXVECTOR3(nan, 0, 0), 1.0f);
    Play(id, kSpellCentre, nan);
    EXPECT_NE(log.text().find("effect " + std::to_string(id) + ":"), std::string::npos) << id;
    EXPECT_EQ(HeldEverywhere(), 0u) << id;
    EXPECT_TRUE(Registered<efEffect::CFire>().empty()) << id;
    EXPECT_TRUE(Registered<efEffect::CUpper>().empty()) << id;
    EXPECT_TRUE(Registered<efEffect::CByako>().empty()) << id;
    EXPECT_TRUE(Registered<efEffect::CExplosion>().empty()) << id;
    EXPECT_TRUE(Registered<CSoundEffect>().empty()) << id;
  }
}

}  // namespace
