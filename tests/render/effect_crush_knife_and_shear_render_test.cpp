// The critical hit, the crush, the knife slashes and the shear explosion drawn on the gl backend
// through the effect layers, with the shared random stream seeded and a fixed frame step: the critical
// hit of id 507 at two tenths (both slashes out), a crush with a small test rock at one second (broken
// at 0.95 s, its two debris bursts flying), the knife rings of id 159 at fifteen hundredths and the
// shear explosion of id 187 at two tenths. Each picture is a golden.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "effect/catalogue/effect_catalogue_18.h"
#include "meshgen/mesh_source.h"
#include "render/effect_layer_scene.h"

namespace texture_test {
namespace {

using namespace effect_scene;

// A band of light brightening toward one edge, as the crowns and rings wrap it.
Rgba RockCrownBand(int x, int y) {
  const double across = std::max(0.0, 1.0 - std::fabs(x - 15.5) / 16.0);
  return Rgba{255, 255, 255, static_cast<std::uint8_t>(255.0 * across * (y + 1) / 32.0)};
}

// A 2 × 2 sheet: a thin diagonal stroke in each quarter, brightest in the middle.
Rgba RockSlashSheet(int x, int y) {
  const double dx = x % 16 - 7.5, dy = y % 16 - 7.5;
  const double across = std::fabs(dx - dy) / 2.0;
  const double along = std::fabs(dx + dy) / 16.0;
  const double a = std::max(0.0, 1.0 - across) * std::max(0.0, 1.0 - along);
  return Rgba{255, 255, 255, static_cast<std::uint8_t>(255.0 * a)};
}

// The same as the pictures drawn on the additive layer 6 are: colour scaled by alpha.
Rgba RockPremultiplied(Rgba c) { return Rgba{c.a, c.a, c.a, c.a}; }
Rgba PremultipliedSlashSheet(int x, int y) { return RockPremultiplied(RockSlashSheet(x, y)); }
Rgba PremultipliedRing(int x, int y) { return RockPremultiplied(ThinRing(x, y)); }

// A 4 × 4 sheet of soft balls growing from cell to cell, as the explosion sprite steps through it.
Rgba ExplosionCells(int x, int y) {
  const int cell = (y / 8) * 4 + x / 8;
  const double radius = 1.5 + 2.5 * cell / 15.0;
  const double d = std::hypot(x % 8 - 3.5, y % 8 - 3.5) / radius;
  return Rgba{255, 200, 120, static_cast<std::uint8_t>(d < 1.0 ? 255.0 * (1.0 - d) : 0.0)};
}

// A small rock of two blocks, the upper one flying off over its break.
constexpr const char* kCrushTestRock =
    "ticks 30\n"
    "material stone 0.6 0.5 0.4 1 power 4\n"
    "frame base 0 0 0\n"
    "  box base -0.5 0 -0.5 0.5 0.6 0.5 material stone\n"
    "end\n"
    "frame top 0 0 0\n"
    "  box top -0.3 0.6 -0.3 0.3 1 0.3 material stone\n"
    "end\n"
    "key BREAK top position 0 0 0 0\n"
    "key BREAK top position 30 0.6 0.3 0\n";

class EffectCrushKnifeAndShearRenderTest : public EffectLayerScene<128> {
 protected:
  void SetUp() override {
    EffectLayerScene::SetUp();
    if (HasFatalFailure()) return;
    for (const char* name : {"ball_02", "ball_03", "ball_05", "shine_00", "smoke_00", "hit1", "spark_ball", "circle_01",
                             "circle_18", "explo_00"})
      WritePicture(std::string("bmp/effect/") + name + ".png", 32, 32, SoftGlow);
    for (const char* name : {"circle_04", "circle_11", "circle_30"})
      WritePicture(std::string("bmp/effect/") + name + ".png", 32, 32, ThinRing);
    WritePicture("bmp/effect/circle_02.png", 32, 32, PremultipliedRing);
    WritePicture("bmp/effect/explo_16.png", 32, 32, ExplosionCells);
    for (const char* name : {"effect01", "effect06", "effect09", "hit2"})
      WritePicture(std::string("bmp/effect/") + name + ".png", 32, 32, RockCrownBand);
    WritePicture("bmp/effect/recite_0.png", 32, 32, PremultipliedSlashSheet);
    StartScene(D3DXVECTOR3(0, 8, -40), D3DXVECTOR3(0, 4, 0), 0xFF202830u);
  }
  // From the eye to the point, as the frames before the effect had drawn it; then the id played at the
  // origin, run to the time and drawn.
  void Show(const D3DXVECTOR3& eye, const D3DXVECTOR3& at, int id, float scale, double seconds) {
    View(eye, at);
    UpdateEffectView();
    Play(id, D3DXVECTOR3(0, 0, 0), scale);
    RunTo(seconds);
    DrawLayers();
  }
};

TEST_F(EffectCrushKnifeAndShearRenderTest, TheCriticalHitOfId507AtTwoTenths) {
  Show(D3DXVECTOR3(0, 10, -70), D3DXVECTOR3(0, 2, 0), 507, 1.0f, 0.2);
  ExpectGolden("effect_critical_hit_507.png");
}

TEST_F(EffectCrushKnifeAndShearRenderTest, ACrushOfATestRockAtOneSecond) {
  std::vector<std::uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(meshgen::BuildXFile(kCrushTestRock, meshgen::XForm::kText, &bytes, &error)) << error;
  WriteFile("mesh/obj/crush_break.x", bytes);
  View(D3DXVECTOR3(0, 10, -30), D3DXVECTOR3(0, 1, 0));
  UpdateEffectView();
  const float s = 2.0f;
  ASSERT_NE(efEffect::NewCCrush(D3DXVECTOR3(0, -s, 0), D3DXVECTOR3(2 * s, 4 * s, 2 * s)), nullptr);
  // The rock's bursts are made by its draws: each frame is drawn, then the last one again on a clear
  // picture.
  dev_->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
  UpdateAllEffects(0.0);
  for (int frame = 1; frame <= 20; ++frame) {
    UpdateAllEffects(0.05);
    DrawEffectLayer(0, 0xFFFFFFFFu);
  }
  dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF202830u, 1.0f, 0);
  dev_->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
  DrawEffectLayer(0, 0xFFFFFFFFu);
  DrawLayers();
  ExpectGolden("effect_crush.png");
}

TEST_F(EffectCrushKnifeAndShearRenderTest, TheKnifeRingsOfId159AtFifteenHundredths) {
  Show(D3DXVECTOR3(0, 6, -30), D3DXVECTOR3(0, 1, 0), 159, 4.0f, 0.15);
  ExpectGolden("effect_knife_rings_159.png");
}

TEST_F(EffectCrushKnifeAndShearRenderTest, TheShearExplosionOfId187AtTwoTenths) {
  Show(D3DXVECTOR3(0, 6, -24), D3DXVECTOR3(0, 1, 0), 187, 4.0f, 0.2);
  ExpectGolden("effect_shear_explosion_187.png");
}

}  // namespace
}  // namespace texture_test
