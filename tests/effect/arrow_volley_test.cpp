// The arrow volley: the flight through start, apex and target; trunc(64 T) half turns about the
// arrow's axis; a flight time of no use striking at once; a long update's trail points and
// streaks per tick and the head's sparks once; piercing shots with no impact; the impacts by level
// (the heaviest with its rotate hit; the heavy hit impact still pending, logged under the shot's id); the
// mesh drawn unlit and the head glow over everything; the lit spark burst.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "effect/billboard_kinds.h"
#include "effect/catalogue/arrow_volley.h"
#include "effect/catalogue/effect_catalogue_17.h"
#include "effect/catalogue/fades_and_lights.h"
#include "effect/catalogue/rotate_hit.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_dispatcher.h"
#include "effect/effect_model.h"
#include "effect/effect_sound.h"
#include "field/vector_math.h"
#include "meshgen/mesh_source.h"

namespace {

const D3DXVECTOR3 kBow(0, 0, 0), kApex(5, 4, 0), kMark(10, 0, 0);

class ArrowVolley : public effect_fixture::CatalogueEnv {
 protected:
  void SetUp() override {
    CatalogueEnv::SetUp();
    sorvane::effect::reset_unknown_effect_id_notice();
    clear_sound_cue_map();
  }
  void TearDown() override {
    ClearAllEffects();
    clear_sound_cue_map();
    sorvane::effect::reset_unknown_effect_id_notice();
    CatalogueEnv::TearDown();
  }
  static bool Step(CEffect& e, double dt) {
    e.time += dt;
    return e.Update(dt);
  }
  static void ExpectNear(const D3DXVECTOR3& a, const D3DXVECTOR3& b, float within = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, within);
    EXPECT_NEAR(a.y, b.y, within);
    EXPECT_NEAR(a.z, b.z, within);
  }
  // The arrow the last factory shot.
  static efEffect::CArrow* Shot() { return Only<efEffect::CArrow>(); }
  void WriteArrowMesh() {
    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(meshgen::BuildXFile("box shaft -0.1 -3 -0.1 0.1 1 0.1\n", meshgen::XForm::kText, &bytes, &error))
        << error;
    WriteFile("mesh/obj/arrow01.x", bytes);
  }
};

TEST_F(ArrowVolley, TheFlightPassesStartApexAndTargetAtZeroHalfAndOne) {
  efEffect::CArrow arrow(kBow, kApex, kMark, 1.0f, 0.0f, 0.0f, 0, 0, true, 0.5);
  ExpectNear(arrow.path(0.0), kBow);
  ExpectNear(arrow.path(0.5), kApex);
  ExpectNear(arrow.path(1.0), kMark);
  // The two halves meet with the tangent of the whole flight.
  ExpectNear(arrow.path(0.49999), kApex, 1e-3f);
  EXPECT_GT(arrow.heading(0.25).y, 0.0f);
  EXPECT_LT(arrow.heading(0.75).y, 0.0f);
}

TEST_F(ArrowVolley, AFlightOfHalfASecondOrOfFiftyOneHundredthsTurnsThirtyTwoHalfTurns) {
  for (const double t : {0.5, 0.51}) {
    auto* arrow = new efEffect::CArrow(kBow, kApex, kMark, 2.0f, 0.0f, 0.0f, 1, 0, false, t);
    arrow->Update(0.0);
    // At half the flight the spin has made 16 whole turns: the arrow's x axis is the one of the bare
    // turn onto its heading.
    Step(*arrow, t / 2.0);
    D3DXVECTOR3 axis;
    float angle = 0.0f;
    axis_angle_between(&axis, &angle, D3DXVECTOR3(0, 1, 0), arrow->heading(0.5));
    D3DXMATRIX onto;
    D3DXMatrixRotationAxis(&onto, &axis, angle);
    ExpectNear(D3DXVECTOR3(arrow->world._11, arrow->world._12, arrow->world._13) / 2.0f,
               D3DXVECTOR3(onto._11, onto._12, onto._13), 1e-3f);
    // 3·(1 − 0.8·0.5) model units ahead of the path point, scaled by 2.
    const D3DXVECTOR3 ahead = arrow->path(0.5) + 2.0f * 1.8f * arrow->heading(0.5);
    ExpectNear(D3DXVECTOR3(arrow->world._41, arrow->world._42, arrow->world._43), ahead, 1e-3f);
    delete arrow;
  }
}

TEST_F(ArrowVolley, AFlightTimeOfNoUseArrivesAtOnceStrikingInItsFirstUpdate) {
  for (const float t : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    SpawnEffect74(kBow, kMark, std::bit_cast<std::uint32_t>(4.0f), 1.0f, t);
    efEffect::CArrow* arrow = Shot();
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->flight_time, 0.0);
    // Its trail's glows live 1.5 T: with nothing left to show, the arrow ends where it struck.
    EXPECT_FALSE(arrow->Update(0.0));
    EXPECT_TRUE(arrow->impacted);
    EXPECT_FALSE(IsSoundCueFree("sb023"));
    delete arrow;
    ClearAllEffects();
    clear_sound_cue_map();
  }
}

TEST_F(ArrowVolley, ALongUpdateAddsATrailPointAndThreeStreaksPerTickButOneSetOfHeadSparks) {
  SpawnEffect70(kBow, kMark, 1.0f, false, 1.0f);
  efEffect::CArrow* arrow = Shot();
  ASSERT_NE(arrow, nullptr);
  ASSERT_TRUE(arrow->trail);
  EXPECT_EQ(arrow->level, 2);
  EXPECT_FLOAT_EQ(arrow->spark_size, 4.0f);
  arrow->Update(0.0);
  const std::size_t held_before = Held(5).size();
  EXPECT_TRUE(Step(*arrow, 0.1));  // ticks of 0.03 s at 0, 0.03 and 0.06
  EXPECT_EQ(arrow->trail->newest, 2);
  std::size_t streaks = 0, glows = 0, crosses = 0;
  const auto held = Held(5);
  for (std::size_t i = held_before; i < held.size(); ++i) {
    const CBillboard* b = held[i];
    if (dynamic_cast<const CPrimitive*>(b))
      ++streaks;
    else if (b->life == 0.7)
      ++glows;
    else
      ++crosses;
  }
  EXPECT_EQ(streaks, 9u);
  EXPECT_EQ(glows, 1u);
  EXPECT_EQ(crosses, 2u);
  // No impact for a piercing shot; its launch cues at 0.01 s.
  for (const char* cue : {"ef933", "ef037", "ef044", "ef048"}) EXPECT_FALSE(IsSoundCueFree(cue)) << cue;
  EXPECT_TRUE(IsSoundCueFree("ef082"));
  EXPECT_GT(Drive(arrow, 0.05, 5.0), 1.15);
  EXPECT_TRUE(IsSoundCueFree("sb023"));
}

TEST_F(ArrowVolley, StreaksStopThreeHundredthsBeforeTheTargetWhileTrailPointsGoOn) {
  SpawnEffect71(kBow, kMark, 1.0f, false, 0.295f);
  efEffect::CArrow* arrow = Shot();
  ASSERT_NE(arrow, nullptr);
  arrow->Update(0.0);
  auto primitives = [] {
    std::size_t n = 0;
    for (const CBillboard* b : Held(5))
      if (dynamic_cast<const CPrimitive*>(b)) ++n;
    return n;
  };
  const std::size_t flash = primitives();  // the muzzle flash's rings
  // Ticks at 0, 0.03, ..., 0.27: streaks and rings for the nine more than 0.03 s before the target.
  Step(*arrow, 0.31);
  EXPECT_EQ(arrow->trail->newest, 9);
  EXPECT_EQ(primitives() - flash, 27u);
  EXPECT_EQ(Registered<CEffectModel>().size(), 9u);
  Step(*arrow, 0.1);
  EXPECT_GT(arrow->trail->newest, 9);
  ExpectNear(arrow->trail->points[arrow->trail->newest], kMark);
  EXPECT_EQ(primitives() - flash, 27u);
}

TEST_F(ArrowVolley, ABlueBoltHasNoMeshAndNoHeadGlowButThrowsHeadSparks) {
  WriteArrowMesh();
  EffectCommand c;
  c.id = 69;
  c.position = kBow;
  c.target = kMark;
  c.scale = 1.0f;
  c.number = std::bit_cast<std::uint32_t>(0.5f);
  c.flag = std::bit_cast<std::uint32_t>(1.0f);
  CreateEffectFromCommand(c);
  efEffect::CArrow* arrow = Shot();
  ASSERT_NE(arrow, nullptr);
  EXPECT_TRUE(arrow->blue);
  EXPECT_EQ(arrow->mesh.get(), nullptr);
  EXPECT_EQ(arrow->head_glow, nullptr);
  arrow->Update(0.0);
  const std::size_t before = Held(5).size();
  Step(*arrow, 0.05);
  EXPECT_EQ(Held(5).size(), before + 3);
  // The muzzle flash in the blue colour: four stars.
  std::size_t stars = 0;
  for (const CBillboard* b : Held(5))
    if (b->base.colour == 0x646464C8u && !dynamic_cast<const CPrimitive*>(b)) ++stars;
  EXPECT_EQ(stars, 4u);
}

TEST_F(ArrowVolley, TheBlueFlagMakesTheLightShotBlueAndColoursEveryMuzzleFlash) {
  // For 69 the flag is the second word as a float other than zero: minus zero is zero, a word that is
  // not a number is not. 70 and 71 are yellow at the bow whatever the word; 274-276 hand the factories
  // a set flag, so their flashes are blue while the heavier two still shoot the arrow mesh.
  struct row_t {
    int id;
    std::uint32_t word;
    bool blue_shot;
    bool blue_flash;
  };
  const std::uint32_t two = std::bit_cast<std::uint32_t>(2.0f);
  for (const row_t& r : {row_t{69, 0x80000000u, false, false},
                         {69, 0x7FC00000u, true, true},
                         {69, 0u, false, false},
                         {70, 0x80000000u, false, false},
                         {70, two, false, false},
                         {71, two, false, false},
                         {71, 0x7FC00000u, false, false},
                         {238, two, false, false},
                         {329, two, false, false},
                         {274, 0u, true, true},
                         {275, 0u, false, true},
                         {276, 0u, false, true}}) {
    EffectCommand c;
    c.id = r.id;
    c.position = kBow;
    c.target = kMark;
    c.number = std::bit_cast<std::uint32_t>(0.5f);
    c.flag = r.word;
    CreateEffectFromCommand(c);
    efEffect::CArrow* arrow = Shot();
    ASSERT_NE(arrow, nullptr) << r.id << " " << r.word;
    EXPECT_EQ(arrow->blue, r.blue_shot) << r.id << " " << r.word;
    std::size_t stars = 0;
    for (const CBillboard* b : Held(5))
      if (!dynamic_cast<const CPrimitive*>(b)) stars += b->base.colour == (r.blue_flash ? 0x646464C8u : 0x64C86432u);
    EXPECT_EQ(stars, 4u) << r.id << " " << r.word;
    ClearAllEffects();
  }
}

TEST_F(ArrowVolley, TheArrowMeshIsDrawnUnlitAndTheHeadGlowOverEverythingEachStateRestored) {
  WriteArrowMesh();
  SpawnEffect71(kBow, kMark, 0.5f, false, 1.0f);
  efEffect::CArrow* arrow = Shot();
  ASSERT_NE(arrow, nullptr);
  ASSERT_NE(arrow->mesh.get(), nullptr);
  ASSERT_NE(arrow->head_glow, nullptr);
  arrow->Update(0.0);
  Step(*arrow, 0.1);
  device()->SetRenderState(D3DRS_LIGHTING, TRUE);
  device()->SetRenderState(D3DRS_ZENABLE, TRUE);
  draws.clear();
  arrow->Draw();
  bool unlit_mesh = false, glow_over = false;
  for (const auto& d : draws) {
    if (d.indexed && d.lighting == FALSE) unlit_mesh = true;
    if (d.fvf == kScreenVertexFvf && d.depth_test == FALSE && d.lighting == TRUE) glow_over = true;
  }
  EXPECT_TRUE(unlit_mesh);
  EXPECT_TRUE(glow_over);
  DWORD lighting = 0, z = 0;
  device()->GetRenderState(D3DRS_LIGHTING, &lighting);
  device()->GetRenderState(D3DRS_ZENABLE, &z);
  EXPECT_EQ(lighting, static_cast<DWORD>(TRUE));
  EXPECT_EQ(z, static_cast<DWORD>(TRUE));
  // A second arrow shares the mesh.
  SpawnEffect71(kBow, kMark, 0.5f, false, 1.0f);
  const auto arrows = Registered<efEffect::CArrow>();
  ASSERT_EQ(arrows.size(), 2u);
  EXPECT_EQ(arrows[0]->mesh.get(), arrows[1]->mesh.get());
}

TEST_F(ArrowVolley, ImpactsGrowWithTheirLevelAndTheHeavyOneStrikesWithTheHitImpact) {
  texture_test::LogRecorder log;
  struct row_t {
    int id;
    bool lit_burst;   // the lit spark burst's light
    const char* cue;  // the heaviest cue
  };
  for (const row_t& row :
       {row_t{74, false, "sb023"}, row_t{75, true, "ef060"}, row_t{76, true, "ef803"}, row_t{597, false, "ef933"}}) {
    EffectCommand c;
    c.id = row.id;
    c.position = kBow;
    c.target = kMark;
    c.scale = 1.0f;
    c.number = std::bit_cast<std::uint32_t>(0.2f);
    CreateEffectFromCommand(c);
    efEffect::CArrow* arrow = Shot();
    ASSERT_NE(arrow, nullptr) << row.id;
    EXPECT_EQ(Drive(arrow, 0.05, 5.0) > 0.0, true);
    EXPECT_EQ(Registered<efEffect::CAutoLight>().size(), row.lit_burst ? 1u : 0u) << row.id;
    // The heaviest impact whirls a rotate hit of seven sizes in its colour.
    const std::vector<efEffect::CRotateHit*> whirls = Registered<efEffect::CRotateHit>();
    ASSERT_EQ(whirls.size(), row.id == 76 ? 1u : 0u) << row.id;
    if (!whirls.empty()) {
      EXPECT_FLOAT_EQ(whirls[0]->size, 7.0f);
      EXPECT_EQ(whirls[0]->colour, 0xC8FF6446u);
    }
    if (row.cue) {
      EXPECT_FALSE(IsSoundCueFree(row.cue)) << row.id;
    }
    EXPECT_FALSE(log.Contains("is not built yet")) << row.id;
    EXPECT_EQ(IsSoundCueFree("sb023"), row.id == 597) << row.id;
    ClearAllEffects();
    clear_sound_cue_map();
  }
}

TEST_F(ArrowVolley, TheLitSparkBurstThrowsTwentyFourSparksUpwardUnderALight) {
  const D3DXVECTOR3 at(1, 2, 3);
  SpawnLitSparkBurst(at, 0xC8C86432u, 4.0f);
  const auto sparks = Held(5);
  ASSERT_EQ(sparks.size(), 24u);
  for (const CBillboard* b : sparks) {
    EXPECT_EQ(b->base.colour & 0xFFFFFFu, 0xC86432u);
    EXPECT_GE(b->base.colour >> 24, 128u);
    EXPECT_LE(b->base.colour >> 24, 254u);
    EXPECT_GE(b->tracks[kTrackPosition].a[1], at.y);
    EXPECT_FALSE(b->depth_test);
  }
  EXPECT_EQ(Registered<efEffect::CAutoLight>().size(), 1u);
}

}  // namespace
