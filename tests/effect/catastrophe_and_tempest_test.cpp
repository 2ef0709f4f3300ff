// The catastrophe and the tempest: the catastrophe's stones (about 33 a second, within 18 of the
// centre at scale 1) and impacts (10 a second, three explosions each) and its end at 7.5 s; the
// tempest's size from its mesh, its stones within 80, its bolts and darkening, its end at 7.0 s; a
// stone's start under the ground and end above it; a missing tornado mesh; the field fade and the
// camera use given back when they go, also when ClearAllEffects sweeps them away mid-spell.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "effect/billboard_kinds.h"
#include "effect/catalogue/catastrophe_and_tempest.h"
#include "effect/catalogue/catastrophe_stone_and_fires.h"
#include "effect/catalogue/fades_and_lights.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_camera.h"
#include "effect/effect_sound.h"
#include "effect/lightning.h"
#include "meshgen/mesh_source.h"

namespace {

const D3DXVECTOR3 kStormCentre(2, 1, -3);
constexpr double kFrame = 1.0 / 30.0;

class CatastropheAndTempest : public effect_fixture::CatalogueEnv {
 protected:
  void TearDown() override {
    ClearAllEffects();
    clear_sound_cue_map();
    CatalogueEnv::TearDown();
  }
  void WriteMesh(const char* file, const char* source) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(meshgen::BuildXFile(source, meshgen::XForm::kText, &bytes, &error)) << error;
    WriteFile(file, bytes);
  }
  void WriteStones() {
    WriteMesh("mesh/effect/space_stone01.x", "box a -1 -1 -1 1 1 1\n");
    WriteMesh("mesh/effect/space_stone02.x", "box b -1 -1 -1 1 1 1\n");
  }
  // A tornado 2 wide, 4 high and 2 deep, standing on its origin.
  void WriteTornado() { WriteMesh("mesh/effect/eftest_tornad.x", "box t -1 0 -1 1 4 1\n"); }
  static float Across(const D3DXVECTOR3& a, const D3DXVECTOR3& b) { return std::hypot(a.x - b.x, a.z - b.z); }
};

TEST_F(CatastropheAndTempest, TheCatastropheAtScaleOneTearsUpStonesWithin18AndBlastsTenTimesASecond) {
  WriteStones();
  Play(426, kStormCentre, 1.0f);
  auto* storm = Only<efEffect::CCatastrophe>();
  ASSERT_NE(storm, nullptr);
  EXPECT_FLOAT_EQ(storm->scale, 0.4f);
  EXPECT_EQ(effect_camera().users, 1);
  EXPECT_TRUE(Step(*storm, 0.0));
  // 46 frames: stones at the 0.03 s boundaries up to 1.53 s, impacts at 0.6 .. 1.5 s.
  for (int frame = 0; frame < 46; ++frame) ASSERT_TRUE(Step(*storm, kFrame));
  const auto stones = Registered<efEffect::CCatasStone>();
  EXPECT_EQ(stones.size(), 51u);
  for (const efEffect::CCatasStone* stone : stones) {
    EXPECT_LE(Across(stone->start, kStormCentre), 18.0f + 1e-4f);
    // It starts 22.5 k under the ground and ends 112.5 above it.
    EXPECT_NEAR(stone->start.y, kStormCentre.y - 22.5f * stone->scale.y, 1e-4f);
    EXPECT_NEAR(stone->start.y + stone->fall_k, kStormCentre.y + 112.5f, 1e-3f);
    EXPECT_GE(stone->life, 2.4);
    EXPECT_LT(stone->life, 3.6);
  }
  EXPECT_EQ(storm->impacts, 10);
  EXPECT_EQ(HeldOf<CBBSprite>(2), 30u);  // three explosions an impact
  double ended = -1.0;
  for (int frame = 0; frame < 300 && ended < 0.0; ++frame)
    if (!Step(*storm, kFrame)) ended = storm->time;
  EXPECT_GE(ended, 7.5);
  EXPECT_LT(ended, 7.5 + kFrame);
  EXPECT_EQ(storm->impacts, 54);  // 0.6 .. 5.9 s
  delete storm;
  // Gone: the camera use is given back and the field fades back over a second.
  EXPECT_EQ(effect_camera().users, 0);
  auto* fade = Only<efEffect::CFieldFade>();
  ASSERT_NE(fade, nullptr);
  EXPECT_FLOAT_EQ(fade->target, 1.0f);
  EXPECT_DOUBLE_EQ(fade->duration, 1.0);
}

TEST_F(CatastropheAndTempest, AStoneRisesFromUnderTheGroundToItsHeightAboveAtTheEndOfItsLife) {
  WriteStones();
  const D3DXVECTOR3 size(1, 2, 1), start(0, -45, 0);
  auto* stone = new efEffect::CCatasStone("effect\\space_stone01", &size, &start, 45.0f + 112.5f, 0.0f, 3.0);
  ASSERT_TRUE(stone->loaded);
  EXPECT_TRUE(Step(*stone, 0.0));
  EXPECT_FLOAT_EQ(stone->current.y, -45.0f);
  EXPECT_TRUE(Step(*stone, 3.0 - 1e-6));
  EXPECT_NEAR(stone->current.y, 112.5f, 1e-3f);
  EXPECT_FALSE(Step(*stone, 1e-3));
  delete stone;
}

TEST_F(CatastropheAndTempest, TheTempestTakesItsSizeFromItsMeshStrikesDarkensAndThrowsStonesWithin80) {
  WriteStones();
  WriteTornado();
  Play(427, kStormCentre, 1.0f);
  auto* tempest = Only<efEffect::CTempest>();
  ASSERT_NE(tempest, nullptr);
  ASSERT_TRUE(tempest->loaded);
  EXPECT_FLOAT_EQ(tempest->scale, 0.6f);
  EXPECT_NEAR(tempest->radius, 0.5f * 0.6f * std::sqrt(8.0f), 1e-5f);
  EXPECT_NEAR(tempest->height, 0.6f * 4.0f, 1e-5f);
  // Invisible until the reveal.
  EXPECT_FLOAT_EQ(tempest->mesh.alpha_low, 0.0f);
  EXPECT_FLOAT_EQ(tempest->mesh.alpha_high, 0.0f);
  EXPECT_TRUE(Step(*tempest, 0.0));
  double ended = -1.0, darkened = -1.0;
  for (int frame = 0; frame < 300 && ended < 0.0; ++frame) {
    if (!Step(*tempest, kFrame)) {
      ended = tempest->time;
      break;
    }
    const double t = tempest->time - 0.8;
    if (t >= 2.0 && t < 5.0) {
      EXPECT_FLOAT_EQ(tempest->mesh.alpha_high, 1.0f);
    }
    if (darkened < 0.0 && !Registered<efEffect::CFieldFade>().empty()) {
      darkened = tempest->time;
      EXPECT_FLOAT_EQ(Only<efEffect::CFieldFade>()->target, 0.0f);
    }
    if (tempest->time < 2.19) {
      EXPECT_TRUE(Registered<CLightningVolt>().empty());
    }
    for (const efEffect::CCatasStone* stone : Registered<efEffect::CCatasStone>()) {
      EXPECT_LE(Across(stone->start, kStormCentre), 80.0f);
      EXPECT_NEAR(stone->start.y + stone->fall_k, kStormCentre.y + 120.0f, 1e-3f);
      EXPECT_NEAR(stone->start.y, kStormCentre.y - 40.0f * stone->scale.y, 1e-4f);
    }
  }
  EXPECT_GE(ended, 7.0);
  EXPECT_LT(ended, 7.0 + kFrame);
  EXPECT_GE(darkened, 1.5 - 1e-9);
  EXPECT_LT(darkened, 1.5 + kFrame);
  // Two bolts at each 0.2 s from 2.2 to 5.6 s (none of them updated here, so all still stand), and a
  // stone at each 0.1 s from 2.2 to 4.2 s.
  EXPECT_EQ(Registered<CLightningVolt>().size(), 36u);
  for (const CLightningVolt* bolt : Registered<CLightningVolt>()) EXPECT_DOUBLE_EQ(bolt->life, 0.7);
  EXPECT_EQ(Registered<efEffect::CCatasStone>().size(), 21u);
  delete tempest;
  EXPECT_EQ(effect_camera().users, 0);
}

TEST_F(CatastropheAndTempest, WithoutItsMeshTheTempestEndsAtOnceAndStillFadesTheFieldBack) {
  texture_test::LogRecorder log;
  Play(427, kStormCentre, 1.0f);
  auto* tempest = Only<efEffect::CTempest>();
  ASSERT_NE(tempest, nullptr);
  EXPECT_FALSE(tempest->loaded);
  EXPECT_EQ(effect_camera().users, 1);
  EXPECT_EQ(Drive(tempest, kFrame, 8.0), 0.0);
  EXPECT_EQ(effect_camera().users, 0);
  ASSERT_NE(Only<efEffect::CFieldFade>(), nullptr);
  EXPECT_FLOAT_EQ(Only<efEffect::CFieldFade>()->target, 1.0f);
}

TEST_F(CatastropheAndTempest, ClearingAllEffectsMidSpellDeletesTheFadeTheirDestructorsMake) {
  WriteStones();
  WriteTornado();
  Play(426, kStormCentre, 1.0f);
  Play(427, kStormCentre, 1.0f);
  UpdateAllEffects(0.0);
  for (int frame = 0; frame < 60; ++frame) UpdateAllEffects(kFrame);
  ASSERT_NE(Only<efEffect::CTempest>(), nullptr);
  ClearAllEffects();
  for (int layer = 0; layer < sorvane::effect::kEffectLayers; ++layer)
    EXPECT_EQ(sorvane::effect::live_count(layer), 0) << layer;
  EXPECT_EQ(effect_camera().users, 0);
}

TEST_F(CatastropheAndTempest, APositionOrScaleThatIsNotFiniteLogsForTheIdAndMakesNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const int id : {426, 427}) {
    texture_test::LogRecorder log;
    Play(id, D3DXVECTOR3(0, nan, 0), 1.0f);
    Play(id, kStormCentre, std::numeric_limits<float>::infinity());
    EXPECT_NE(log.text().find("effect " + std::to_string(id) + ":"), std::string::npos);
    EXPECT_TRUE(Registered<efEffect::CCatastrophe>().empty());
    EXPECT_TRUE(Registered<efEffect::CTempest>().empty());
    EXPECT_EQ(effect_camera().users, 0);
  }
}

}  // namespace
