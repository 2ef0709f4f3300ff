// Status clouds, magic squares and skill circles: what each status id makes and plays, smoke or
// bubbles by the status's time, the colours of the skill circles, when a skill circle ends and how
// magic-square stamps turn.
#include <gtest/gtest.h>

#include <cmath>

#include "effect/billboard_kinds.h"
#include "effect/catalogue/smoke_and_explosions.h"
#include "effect/catalogue/status_and_skill_circles.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_model.h"
#include "effect/effect_sound.h"

namespace {

const D3DXVECTOR3 kUnit(0, 0, 4);

class StatusAndSkillCircles : public effect_fixture::CatalogueEnv {};

TEST_F(StatusAndSkillCircles, Status495RingsSmokeAboveAndBubblesWhiteOnLayerFive) {
  Play(495, kUnit, 3.0f);
  EXPECT_FALSE(IsSoundCueFree("ef072"));
  EXPECT_FALSE(IsSoundCueFree("ef098"));
  efEffect::CSmoke* ring = Only<efEffect::CSmoke>();
  ASSERT_NE(ring, nullptr);
  EXPECT_FLOAT_EQ(ring->end_radius, 3.0f);
  EXPECT_FLOAT_EQ(ring->position.y, 1.0f);
  EXPECT_DOUBLE_EQ(ring->time, 0.2);
  efEffect::CBatStatus* status = Only<efEffect::CBatStatus>();
  ASSERT_NE(status, nullptr);
  delete ring;
  // Smoke until 0.7 s, then bubbles until 1.2 s.
  EXPECT_NEAR(Drive(status, 0.04, 5.0), 1.2, 1e-9);
  const auto bubbles = Held(5);
  ASSERT_FALSE(bubbles.empty());
  for (const CBillboard* b : bubbles) {
    EXPECT_EQ(b->base.colour, 0x5AFFFFFFu);
    EXPECT_NE(dynamic_cast<const CBBSprite*>(b), nullptr);
  }
  std::size_t clouds = 0;
  for (int layer = 0; layer < 16; ++layer)
    if (layer != 5)
      for (const CBillboard* b : Held(layer)) {
        EXPECT_EQ(b->base.colour >> 24, 0x78u) << layer;
        ++clouds;
      }
  EXPECT_GT(clouds, 0u);
}

// Whether a step smokes or bubbles goes by the status's time at that step: a long step that crosses
// 0.7 s makes bubbles only.
TEST_F(StatusAndSkillCircles, AStepOfAStatusSmokesOrBubblesByTheStatussTime) {
  auto clouds = [] {
    std::size_t n = 0;
    for (int layer = 0; layer < 16; ++layer)
      if (layer != 5) n += Held(layer).size();
    return n;
  };
  auto* status = new efEffect::CBatStatus(kUnit, 0x78FFFFFFu, 0x5AFFFFFFu, 5);
  EXPECT_TRUE(status->Update(0.0));
  EXPECT_TRUE(Step(*status, 0.6));
  const std::size_t smoked = clouds();
  EXPECT_EQ(smoked, 15u * 3u);  // fifteen clouds of three puffs
  EXPECT_EQ(HeldOf<CBBSprite>(5), 0u);
  EXPECT_TRUE(Step(*status, 0.2));
  EXPECT_EQ(clouds(), smoked);
  EXPECT_EQ(HeldOf<CBBSprite>(5), 5u);
  delete status;
}

TEST_F(StatusAndSkillCircles, Status503MakesFiveStatusesAndOneDarkRingOnly) {
  Play(503, kUnit, 3.0f);
  EXPECT_EQ(Registered<efEffect::CBatStatus>().size(), 5u);
  const auto rings = Registered<efEffect::CSmoke>();
  ASSERT_EQ(rings.size(), 1u);
  EXPECT_EQ(rings[0]->colour, 0x78000000u);
  EXPECT_FLOAT_EQ(rings[0]->size_factor, 1.0f);
  ClearAllEffects();
  // Without scale no ring at all.
  Play(503, kUnit, 0.0f);
  EXPECT_TRUE(Registered<efEffect::CSmoke>().empty());
}

TEST_F(StatusAndSkillCircles, SkillCirclesTakeTheirColourByTheIvalueAndASizeOfAtLeastThree) {
  struct row_t {
    int id, kind;
    float scale;
    std::uint32_t colour;
    float size;
    double speed;
    const char* cue;
  };
  for (const row_t& r : {row_t{510, 0, 1, 0xC8FFFFFFu, 3, 1.2, "ef802"},
                         {510, 8, 5, 0xC8FFFFFFu, 5, 1.2, "ef802"},
                         {510, -1, 1, 0xC8FFFFFFu, 3, 1.2, "ef802"},
                         {510, 3, 1, 0xA064FA14u, 3, 1.2, "ef802"},
                         {510, 7, 1, 0xC86464C8u, 3, 1.2, "ef802"},
                         {511, 0, 1, 0x006464C8u, 3, 1.0, "ef107"}}) {
    clear_sound_cue_map();
    Play(r.id, kUnit, r.scale, 0, 0, r.kind);
    EXPECT_FALSE(IsSoundCueFree(r.cue));
    efEffect::CSkill* skill = Only<efEffect::CSkill>();
    ASSERT_NE(skill, nullptr) << r.id << " " << r.kind;
    EXPECT_EQ(skill->colour, r.colour) << r.kind;
    EXPECT_FLOAT_EQ(skill->size, r.size);
    EXPECT_FLOAT_EQ(skill->height, 4.0f * r.size);  // bands 12 units high at scale 1
    EXPECT_DOUBLE_EQ(skill->speed, r.speed);
    ClearAllEffects();
  }
}

TEST_F(StatusAndSkillCircles, ASkillCircleAtSpeedOnePointTwoEndsCrossingAThirdOfASecond) {
  auto* skill = new efEffect::CSkill(kUnit, 3.0f, 12.0f, 0xC8FFFFFFu, 0, 1.2);
  const double dt = 1.0 / 120.0;
  const double ended = Drive(skill, dt, 5.0);
  EXPECT_GE(ended, 1.0 / 3.0 - 1e-9);
  EXPECT_LT(ended, 1.0 / 3.0 + dt);
  // Four ground rings and four bands, and sparks as camera-facing ribbons.
  EXPECT_EQ(Registered<CEffectModel>().size(), 4u);
  std::size_t rings = 0, sparks = 0;
  for (const CBillboard* b : Held(5)) {
    const auto* p = dynamic_cast<const CPrimitive*>(b);
    ASSERT_NE(p, nullptr);
    if (p->face) {
      ++sparks;
      EXPECT_EQ(p->base.colour, 0x78FFFFFFu);
    } else {
      ++rings;
    }
  }
  EXPECT_EQ(rings, 4u);
  EXPECT_GT(sparks, 0u);
  // Ended from outside: at the next update.
  auto* held = new efEffect::CSkill(kUnit, 3.0f, 12.0f, 0xC8FFFFFFu, 0, 1.0);
  held->SetParam3(0);
  EXPECT_FALSE(held->Update(0.0));
  delete held;
}

TEST_F(StatusAndSkillCircles, MagicSquareStampsTurnByTheirSpinAndAHolderKeepsThemRunning) {
  Play(512, kUnit, 2.0f);
  EXPECT_FALSE(IsSoundCueFree("ef805"));
  const auto squares = Registered<efEffect::CMagicSquare>();
  ASSERT_EQ(squares.size(), 2u);
  EXPECT_FLOAT_EQ(squares[0]->size, 2.6f);
  EXPECT_FLOAT_EQ(squares[0]->spin, -1.0f);
  EXPECT_FLOAT_EQ(squares[1]->spin, 1.0f);
  for (efEffect::CMagicSquare* square : squares) {
    square->Update(0.0);
    square->time = 0.1;
    square->Update(0.1);
  }
  const auto stamps = Held(5);
  ASSERT_EQ(stamps.size(), 2u);
  // Each stamp turns 0.2 radians over its 0.5 s, the two the other way from each other.
  EXPECT_FLOAT_EQ(stamps[0]->tracks[kTrackAngle].a[0] - stamps[0]->base.angle, -0.2f);
  EXPECT_FLOAT_EQ(stamps[1]->tracks[kTrackAngle].a[0] - stamps[1]->base.angle, 0.2f);
  EXPECT_DOUBLE_EQ(stamps[0]->life, 0.5);
  // Held past its duration while SetParam3 is non-zero.
  efEffect::CMagicSquare* square = squares[0];
  square->SetParam3(1);
  square->time = 3.0;
  EXPECT_TRUE(square->Update(0.1));
  square->SetParam3(0);
  EXPECT_FALSE(square->Update(0.1));
}

}  // namespace
