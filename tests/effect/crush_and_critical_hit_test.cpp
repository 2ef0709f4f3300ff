// The crush (the rock's rise, its two debris bursts made by the draw, its fade and the release of its
// mesh, by the draw or, never drawn, by its clock) and the critical hit (two slashes, the second 1.2
// times larger and unrolled, however long its steps), and the spark spray, blind to the colour's alpha.
#include <gtest/gtest.h>

#include <cmath>

#include <cstdint>
#include <string>
#include <vector>

#include "core/random/xorshift.h"
#include "effect/billboard_kinds.h"
#include "effect/catalogue/crush_and_critical_hit.h"
#include "effect/catalogue/effect_catalogue_18.h"
#include "effect/catalogue/smoke_and_explosions.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_model.h"
#include "effect/effect_sound.h"
#include "meshgen/mesh_source.h"

namespace {

const D3DXVECTOR3 kRockPoint(3, 1, -2);
const D3DXVECTOR3 kRockSize(2, 4, 2);

class CrushAndCriticalHit : public effect_fixture::CatalogueEnv {
 protected:
  void TearDown() override {
    ClearAllEffects();
    clear_sound_cue_map();
    CatalogueEnv::TearDown();
  }
  void WriteRockMesh() {
    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(meshgen::BuildXFile("box rock -0.5 0 -0.5 0.5 1 0.5\n", meshgen::XForm::kText, &bytes, &error))
        << error;
    WriteFile("mesh/obj/crush_break.x", bytes);
  }
  // A crush made as its makers make it, its mesh loaded.
  efEffect::CCrush* Rock() {
    WriteRockMesh();
    auto* rock = dynamic_cast<efEffect::CCrush*>(efEffect::NewCCrush(kRockPoint, kRockSize));
    EXPECT_NE(rock, nullptr);
    EXPECT_NE(rock ? rock->mesh.get() : nullptr, nullptr);
    return rock;
  }
  // Runs the crush to the time in steps of dt, drawing it after each update when asked.
  static bool RunTo(efEffect::CCrush& rock, double until, double dt, bool draw) {
    bool running = true;
    while (running && rock.time + dt <= until + 1e-9) {
      running = Step(rock, dt);
      if (running && draw) running = rock.Draw();
    }
    return running;
  }
  // The debris balls thrown so far (the 0.8 to 1.2 s "ball_02" glows).
  static std::size_t Debris() {
    std::size_t n = 0;
    for (const CBillboard* b : Held(5))
      if (b->life >= 0.8 && b->life < 1.2 && b->tracks[kTrackPosition].callback == tween_vec3_ballistic) ++n;
    return n;
  }
  // The strokes of the slashes made so far (the quads showing the slash corner of "recite_0").
  static std::vector<const CPrimitive*> Strokes() {
    std::vector<const CPrimitive*> out;
    for (const CBillboard* b : Held(5))
      if (const auto* p = dynamic_cast<const CPrimitive*>(b); p && p->base.rect.u0 == 0.6f) out.push_back(p);
    return out;
  }
};

TEST_F(CrushAndCriticalHit, TheRockRisesFromTwoPointSixHeightsBelowAndStopsAtSixTenthsFromTheRiseOn) {
  efEffect::CCrush* rock = Rock();
  ASSERT_NE(rock, nullptr);
  const float b = kRockSize.y;
  struct row_t {
    double at;
    float below;
  };
  for (const row_t& r : {row_t{0.0, 2.6f * b}, {0.075, 2.1f * b}, {0.15, 0.6f * b}, {0.5, 0.6f * b}}) {
    rock->time = r.at;
    EXPECT_NEAR(rock->mesh_position().y, kRockPoint.y - r.below, 1e-4f) << r.at;
    EXPECT_TRUE(rock->Draw());
    // The mesh is placed there, 1.2 times the rock's size.
    EXPECT_NEAR(rock->mesh.get()->WorldMatrix()._42, kRockPoint.y - r.below, 1e-4f) << r.at;
    EXPECT_NEAR(rock->mesh.get()->WorldMatrix()._43, kRockPoint.z, 1e-4f) << r.at;
  }
  delete rock;
}

TEST_F(CrushAndCriticalHit, TheDrawThrowsTwentyFourBallsAtTheRiseAndTwelveMoreAtTheBreakOnceEach) {
  efEffect::CCrush* rock = Rock();
  ASSERT_NE(rock, nullptr);
  EXPECT_TRUE(rock->Update(0.0));
  EXPECT_TRUE(RunTo(*rock, 0.1, 0.05, true));
  EXPECT_EQ(Debris(), 0u);
  EXPECT_FALSE(IsSoundCueFree("ef073"));  // the update that passed 0.01 s
  EXPECT_TRUE(RunTo(*rock, 0.2, 0.05, true));
  EXPECT_EQ(Debris(), 24u);
  EXPECT_TRUE(rock->first_burst);
  // Updates without draws make no burst.
  EXPECT_TRUE(RunTo(*rock, 1.0, 0.05, false));
  EXPECT_EQ(Debris(), 24u);
  EXPECT_DOUBLE_EQ(rock->mesh_clock, 0.0);
  EXPECT_TRUE(rock->Draw());
  EXPECT_EQ(Debris(), 36u);
  EXPECT_FALSE(IsSoundCueFree("ef061"));
  // The break's animation clock runs from then on.
  EXPECT_TRUE(RunTo(*rock, 1.5, 0.05, true));
  EXPECT_NEAR(rock->mesh_clock, 0.5, 1e-9);
  EXPECT_EQ(Debris(), 36u);
  delete rock;
}

TEST_F(CrushAndCriticalHit, TheMeshFadesFromOnePointNineFiveAndTheDrawAtTwoPointFourFiveLetsItGo) {
  efEffect::CCrush* rock = Rock();
  ASSERT_NE(rock, nullptr);
  // The end is 0.15 + 1.5 + 0.8 in that order, 2.45 itself: the last time before it still draws.
  const double just_before = std::nextafter(2.45, 0.0);
  for (const auto& [at, alpha] : {std::pair{1.0, 255}, {1.95, 255}, {2.2, 127}, {2.449, 0}, {just_before, 0}}) {
    rock->time = at;
    EXPECT_EQ(rock->mesh_alpha(), alpha) << at;
    EXPECT_TRUE(rock->Draw()) << at;
    EXPECT_TRUE(rock->Update(0.0)) << at;
  }
  rock->time = 2.45;
  EXPECT_FALSE(rock->Draw());
  EXPECT_EQ(rock->mesh.get(), nullptr);
  EXPECT_EQ(FindD3DObject("crush_break"), nullptr);
  EXPECT_FALSE(rock->Update(0.0));
  delete rock;
}

TEST_F(CrushAndCriticalHit, ACrushNeverDrawnEndsAfterTwoPointFourFiveLettingItsMeshGo) {
  efEffect::CCrush* rock = Rock();
  ASSERT_NE(rock, nullptr);
  EXPECT_TRUE(rock->Update(0.0));
  EXPECT_TRUE(RunTo(*rock, 2.4, 0.05, false));
  EXPECT_NE(FindD3DObject("crush_break"), nullptr);
  EXPECT_FALSE(Step(*rock, 0.06));
  EXPECT_EQ(FindD3DObject("crush_break"), nullptr);
  delete rock;
  // Without its mesh it ends at its first update, its disc and crowns playing on.
  auto* bare = new efEffect::CCrush(kRockPoint, kRockSize);
  EXPECT_EQ(Registered<CEffectModel>().size(), 6u);
  EXPECT_FALSE(bare->Update(0.0));
  delete bare;
}

TEST_F(CrushAndCriticalHit, ACriticalHitSlashesTwiceTheSecondLargerAndUnrolledWhateverItsSteps) {
  WritePicture("bmp/effect/recite_0.png", 8, 8);
  for (const double step : {1.0 / 60.0, 0.2}) {
    const D3DXVECTOR3 at(0, 2, 0);
    CEffect* made = SpawnEffect508(at);
    efEffect::CCriticalHit* hit = Only<efEffect::CCriticalHit>();
    EXPECT_EQ(made, hit);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->resources.textures.size(), 1u);
    ASSERT_EQ(Registered<efEffect::CConcentrate>().size(), 1u);
    EXPECT_TRUE(Registered<efEffect::CConcentrate>()[0]->inward);  // the light gathers into the point
    EXPECT_TRUE(hit->Update(0.0));
    int updates = 0;
    bool running = true;
    while (running) {
      running = Step(*hit, step);
      ++updates;
      ASSERT_LE(updates, 60);
    }
    const std::vector<const CPrimitive*> strokes = Strokes();
    ASSERT_EQ(strokes.size(), 2u) << step;
    const float first = strokes[0]->tracks[kTrackSize].a[0];
    const float second = strokes[1]->tracks[kTrackSize].a[0];
    EXPECT_GE(first, 0.9f * 45.0f);
    EXPECT_LE(first, 1.1f * 45.0f);
    EXPECT_GE(second, 1.2f * 0.9f * 45.0f);
    EXPECT_LE(second, 1.2f * 1.1f * 45.0f);
    // One long step makes the first slash, the next update the second.
    if (step == 0.2) {
      EXPECT_EQ(updates, 2);
    }
    EXPECT_EQ(hit->slashes, 2);
    // The three marks and the 24 sparks of each slash.
    std::size_t marks = 0;
    for (const CBillboard* b : Held(5))
      if (b->base.colour == 0xA0C83232u && !dynamic_cast<const CPrimitive*>(b)) ++marks;
    EXPECT_EQ(marks, 4u);
    EXPECT_EQ(Held(6).size(), 2u);
    delete hit;
    ClearAllEffects();
    clear_sound_cue_map();
  }
}

TEST_F(CrushAndCriticalHit, TheSparkSprayIgnoresTheColoursAlpha) {
  std::vector<std::uint32_t> colours[2];
  for (int i = 0; i < 2; ++i) {
    sorvane::Xorshift::shared_state() = sorvane::Xorshift::xorshift_t<128>(3, 5, 7, 11);
    SpawnSparkBurst(kRockPoint, i == 0 ? 0xFFC86432u : 0x00C86432u, 2.0f);
    for (const CBillboard* b : Held(5)) colours[i].push_back(b->base.colour);
    ClearAllEffects();
  }
  ASSERT_EQ(colours[0].size(), 24u);
  EXPECT_EQ(colours[0], colours[1]);
  for (std::uint32_t c : colours[0]) {
    EXPECT_EQ(c & 0xFFFFFFu, 0xC86432u);
    EXPECT_GE(c >> 24, 128u);
    EXPECT_LE(c >> 24, 254u);
  }
}

}  // namespace
