// The fatal hit and the Reppa bursts: the fatal hit's three streak pairs (also in one long frame) and
// its marks' and streaks' alphas, the wind streak reaching the target when the delayed impact starts
// (blue, rose or big), a travel time of 0, below 0 or not a number starting both at once, the
// default scale of 5, the spark shell's reach, and requests that are not finite.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>

#include "effect/billboard_kinds.h"
#include "effect/catalogue/fatal_hit_and_reppa_bursts.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_dispatcher.h"
#include "effect/effect_sound.h"

namespace {

const D3DXVECTOR3 kStriker(-4, 1, 2);
const D3DXVECTOR3 kStruck(6, 1, -3);

class FatalHitAndReppaBursts : public effect_fixture::CatalogueEnv {
 protected:
  void SetUp() override {
    CatalogueEnv::SetUp();
    sorvane::effect::reset_unknown_effect_id_notice();
  }
  void TearDown() override {
    ClearAllEffects();
    clear_sound_cue_map();
    CatalogueEnv::TearDown();
  }
  // The "ball_03" streaks of life 0.2 held on layer 5 (the fatal hit's and the bursts').
  static std::vector<CBillboard*> Streaks() {
    std::vector<CBillboard*> out;
    for (CBillboard* b : Held(5))
      if (b->life == 0.2 && b->tracks[kTrackSize].set() && b->base.size.x == 0.0f) out.push_back(b);
    return out;
  }
  // The wind streaks: flat quads turning three times.
  static std::vector<CPrimitive*> Winds() {
    std::vector<CPrimitive*> out;
    for (CBillboard* b : Held(5))
      if (auto* p = dynamic_cast<CPrimitive*>(b); p && b->tracks[kTrackAngle].set()) out.push_back(p);
    return out;
  }
  static CEffect* Strike(int id, float scale, float travel) {
    EffectCommand c;
    c.id = id;
    c.position = kStriker;
    c.target = kStruck;
    c.scale = scale;
    c.number = std::bit_cast<std::uint32_t>(travel);
    return CreateEffectFromCommand(c);
  }
};

TEST_F(FatalHitAndReppaBursts, TheFatalHitMakesThreePairsAndEndsAlsoInOneLongFrame) {
  for (const double first : {0.04, 0.2}) {
    auto* hit = new efEffect::CFatalHit(kStruck, 0x78C83232u, -0.1f, 1.0f, 6.0f);
    EXPECT_TRUE(Step(*hit, 0.0));
    bool running = true;
    double t = 0.0;
    while (running && t < 1.0) {
      const double dt = t == 0.0 ? first : 0.04;
      t += dt;
      running = Step(*hit, dt);
    }
    EXPECT_FALSE(running) << first;
    EXPECT_EQ(hit->emitted, 3) << first;
    EXPECT_NEAR(t, first == 0.2 ? 0.2 : 0.12, 1e-9) << first;
    const std::vector<CBillboard*> streaks = Streaks();
    ASSERT_EQ(streaks.size(), 6u) << first;
    for (const CBillboard* s : streaks) {
      EXPECT_FLOAT_EQ(s->base.size.y, 6.0f / 20.0f);
      EXPECT_FLOAT_EQ(s->tracks[kTrackSize].a[0], 6.0f);
      EXPECT_FALSE(s->depth_test);
    }
    EXPECT_NEAR(streaks[0]->base.angle, 3.14159265f / 4.0f - 0.1f, 1e-6);
    EXPECT_NEAR(streaks[1]->base.angle, 3.0f * 3.14159265f / 4.0f - 0.1f, 1e-6);
    delete hit;
    ClearAllEffects();
  }
}

TEST_F(FatalHitAndReppaBursts, Id330MarksAtAlphaA0AndStreaksAt78) {
  EXPECT_EQ(Play(330, kStruck, 2.0f), nullptr);
  // 0xC8 / 5 = 40: the marks take 4·40, the streaks 3·40.
  std::size_t marks = 0;
  for (const CBillboard* b : Held(5))
    if (b->base.colour == 0xA0C83232u) {
      ++marks;
      EXPECT_FLOAT_EQ(b->tracks[kTrackSize].a[0], 2.0f * 0.8f * 2.0f);
    }
  EXPECT_EQ(marks, 2u);
  EXPECT_EQ(HeldOfColour(0x64C83232u), 2u);  // the circle flashes: alpha halved
  EXPECT_EQ(HeldOfColour(0x78F0F0F0u, 6), 2u);
  efEffect::CFatalHit* hit = Only<efEffect::CFatalHit>();
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->colour, 0x78C83232u);
  EXPECT_FLOAT_EQ(hit->length, 7.5f * 0.8f * 2.0f);
  EXPECT_FALSE(IsSoundCueFree("sb021"));
  EXPECT_FALSE(IsSoundCueFree("sb023"));
}

TEST_F(FatalHitAndReppaBursts, TheWindStreakReachesTheTargetWhenTheDelayedImpactStarts) {
  struct impact_t {
    int id;
    std::uint32_t wind;
    std::uint32_t streaks;  // the impact's delayed hit streaks (none of the big one's own)
  };
  for (const impact_t& row : {impact_t{63, 0xC86464C8u, 0xF03232C8u}, impact_t{399, 0xC8C86496u, 0xF0643296u},
                              impact_t{607, 0xC8969632u, 0}}) {
    Strike(row.id, 2.0f, 0.5f);
    const std::vector<CPrimitive*> winds = Winds();
    ASSERT_EQ(winds.size(), 1u) << row.id;
    const CPrimitive* wind = winds.front();
    EXPECT_EQ(wind->base.colour, row.wind) << row.id;
    EXPECT_DOUBLE_EQ(wind->life, 0.5) << row.id;
    EXPECT_EQ(wind->base.position, kStriker) << row.id;
    EXPECT_EQ(D3DXVECTOR3(wind->tracks[kTrackPosition].a[0], wind->tracks[kTrackPosition].a[1],
                          wind->tracks[kTrackPosition].a[2]),
              kStruck)
        << row.id;
    // Everything at the target waits for the streak.
    for (const CBillboard* b : Held(5))
      if (b != wind && b->base.position == kStruck) {
        EXPECT_LE(b->age, -0.5 + 1e-9) << row.id;
      }
    if (row.streaks) {
      EXPECT_EQ(HeldOfColour(row.streaks), 12u) << row.id;
    } else {
      EXPECT_GT(Held(5).size() + Registered<CEffect>().size(), 1u) << row.id;
    }
    EXPECT_FALSE(IsSoundCueFree("ef907"));
    ClearAllEffects();
    clear_sound_cue_map();
  }
}

TEST_F(FatalHitAndReppaBursts, ATravelTimeOf0BelowOrNotANumberStartsStreakAndImpactAtOnce) {
  texture_test::LogRecorder log;
  for (const float travel : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
    Strike(63, 2.0f, travel);
    ASSERT_EQ(Winds().size(), 1u) << travel;
    EXPECT_DOUBLE_EQ(Winds().front()->life, 0.0) << travel;
    EXPECT_EQ(HeldOfColour(0xF03232C8u), 12u) << travel;
    for (const CBillboard* b : Held(5)) EXPECT_GE(b->age, -0.05 - 1e-9) << travel;
    ClearAllEffects();
    Strike(64, 2.0f, travel);
    efEffect::CReppa* burst = Only<efEffect::CReppa>();
    ASSERT_NE(burst, nullptr) << travel;
    EXPECT_DOUBLE_EQ(burst->time, 0.0) << travel;
    ClearAllEffects();
  }
  EXPECT_NE(log.text().find("effect 63: a travel time nan that is not a finite number counts 0"), std::string::npos);
  // The burst then plays whole at its first update, and the first wind streak (life 0) ends at once;
  // the other two follow 0.1 s apart.
  Strike(64, 2.0f, 0.0f);
  UpdateAllEffects(0.0);
  EXPECT_EQ(Registered<efEffect::CReppa>().size(), 0u);
  EXPECT_EQ(Winds().size(), 2u);
  EXPECT_GT(HeldOfColour(0xC86464C8u), 0u);  // the burst's spark shell
}

TEST_F(FatalHitAndReppaBursts, AScaleOf0Is5ForTheBurstsAnd399AlwaysUses5) {
  // 615 and 64: the burst's size.
  Play(615, kStruck, 0.0f);
  ASSERT_NE(Only<efEffect::CReppa>(), nullptr);
  EXPECT_FLOAT_EQ(Only<efEffect::CReppa>()->size, 5.0f);
  ClearAllEffects();
  Strike(64, 0.0f, 0.3f);
  ASSERT_NE(Only<efEffect::CReppa>(), nullptr);
  EXPECT_FLOAT_EQ(Only<efEffect::CReppa>()->size, 5.0f);
  EXPECT_NEAR(Only<efEffect::CReppa>()->time, -0.3, 1e-6);
  for (const CPrimitive* w : Winds()) EXPECT_FLOAT_EQ(w->base.size.x, 0.8f * 5.0f);
  ClearAllEffects();
  // 63, 399: the impact's circle flashes grow to 1.5 and 2.8 times 5.
  for (const int id : {63, 399}) {
    Strike(id, id == 399 ? 9.0f : 0.0f, 0.3f);
    std::size_t flashes = 0;
    for (const CBillboard* b : Held(5))
      if (b->life == 0.3 && (b->base.colour >> 24) == 0x48u) {
        ++flashes;
        const float to = b->tracks[kTrackSize].a[0];
        EXPECT_TRUE(std::fabs(to - 7.5f) < 1e-5f || std::fabs(to - 14.0f) < 1e-5f) << id << " " << to;
      }
    EXPECT_EQ(flashes, 4u) << id;
    ClearAllEffects();
  }
  // 607's big impact takes 5 as well: its wind is the big colour.
  Strike(607, 0.0f, 0.3f);
  ASSERT_EQ(Winds().size(), 1u);
  EXPECT_EQ(Winds().front()->base.colour, 0xC8969632u);
}

TEST_F(FatalHitAndReppaBursts, TheSparkShellStartsAtHalfItsRadiusAndNeverPasses09OfIt) {
  const float radius = 4.0f;
  spawn_spark_shell(64, radius, 0x11223344u, kStruck);
  const std::vector<CBillboard*> sparks = Held(5);
  ASSERT_EQ(sparks.size(), 64u);
  for (const CBillboard* s : sparks) {
    const D3DXVECTOR3 from = s->base.position - kStruck;
    const D3DXVECTOR3 to =
        D3DXVECTOR3(s->tracks[kTrackPosition].a[0], s->tracks[kTrackPosition].a[1], s->tracks[kTrackPosition].a[2]) -
        kStruck;
    const float r0 = D3DXVec3Length(&from), r1 = D3DXVec3Length(&to);
    EXPECT_LE(r0, 0.5f * radius + 1e-4f);
    EXPECT_LE(r1, 0.9f * radius + 1e-4f);
    EXPECT_NEAR(r1, 1.8f * r0, 1e-4f);
    EXPECT_LE(s->age, 0.0);
    EXPECT_GE(s->age, -0.2);
  }
}

TEST_F(FatalHitAndReppaBursts, APositionTargetOrScaleThatIsNotFiniteMakesNothingWithALine) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const auto made = [] {
    std::size_t n = HeldEverywhere();
    for (CEffect* e : sorvane::effect::registry().table)
      if (e && !dynamic_cast<CVertexMgr*>(e) && !dynamic_cast<CSoundEffect*>(e)) ++n;
    return n;
  };
  texture_test::LogRecorder log;
  for (const int id : {330, 658, 320, 615, 63, 399, 607, 64}) {
    Play(id, D3DXVECTOR3(nan, 0, 0), 1.0f);
    if (id != 399) Play(id, kStruck, inf);  // 399 always takes 5
    EffectCommand c;
    c.id = id;
    c.position = kStriker;
    c.target = D3DXVECTOR3(0, inf, 0);
    c.scale = 1.0f;
    // Only the thrown ids read a target.
    if (id == 63 || id == 399 || id == 607 || id == 64) CreateEffectFromCommand(c);
    EXPECT_EQ(made(), 0u) << id;
    EXPECT_NE(log.text().find("effect " + std::to_string(id) + ": a position or scale that is not a finite number"),
              std::string::npos)
        << id;
    ClearAllEffects();
  }
}

}  // namespace
