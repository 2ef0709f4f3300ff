// The largest spells drawn on the gl backend through the effect layers, with the shared random stream
// seeded and a fixed frame step: the slash swirls of 441 at 0.2 s, the curse rain of 422 at 0.6 s
// (its drops still falling), the iceberg of 425 at 3 s (its crown flashing) and at 5.1 s (just
// after its burst), the catastrophe of 426 and the tempest of 427 at 3 s, the magic circle of 423 at
// 1.5 s (its star drawn, its ring half closed) and the tiger rain of 429 at 2.5 s (beams falling,
// explosions blooming). The meshes (the iceberg, the tornado, the stones) are field models, which
// these pictures leave out: they show the particles, bolts and rings. Each picture is a golden.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "meshgen/mesh_source.h"
#include "render/effect_layer_scene.h"

namespace texture_test {
namespace {

using namespace effect_scene;

// A splinter across the picture, for the crosses and ice shards.
Rgba Splinter(int x, int y) {
  const double along = (x + y) / 62.0, across = std::abs(x - y) / 32.0;
  const double a = std::max(0.0, 1.0 - across * 5.0) * std::min(1.0, 4.0 * along * (1.0 - along));
  return Rgba{255, 255, 255, static_cast<std::uint8_t>(255.0 * a)};
}

// Soft bands across v, for ring bands and bolts.
Rgba Bands(int x, int y) {
  const double band = 0.5 + 0.5 * std::sin(y * 0.5 + x * 0.15);
  return Rgba{255, 255, 255, static_cast<std::uint8_t>(60.0 + 195.0 * band)};
}

// A soft glow in the lower left quarter, where the beams' heads take their picture from.
Rgba QuarterGlow(int x, int y) {
  const double d = std::hypot(x - 7.5, y - 23.5) / 8.0;
  return Rgba{255, 255, 255, static_cast<std::uint8_t>(d < 1.0 ? 255.0 * (1.0 - d) : 0.0)};
}

// A magic glyph: two rings and a five-pointed star of thin lines between them.
Rgba Glyph(int x, int y) {
  const double dx = (x - 31.5) / 32.0, dy = (y - 31.5) / 32.0;
  const double d = std::hypot(dx, dy);
  double a = std::max(0.0, 1.0 - std::fabs(d - 0.92) * 30.0) + std::max(0.0, 1.0 - std::fabs(d - 0.78) * 30.0);
  for (int k = 0; k < 5; ++k) {
    // The chord from point k to point k + 2 of the star.
    const double p = 3.14159265 / 2.0 + k * 4.0 * 3.14159265 / 5.0, q = p + 4.0 * 3.14159265 / 5.0;
    const double ax = 0.78 * std::cos(p), ay = 0.78 * std::sin(p), bx = 0.78 * std::cos(q), by = 0.78 * std::sin(q);
    const double ex = bx - ax, ey = by - ay;
    const double along = std::clamp(((dx - ax) * ex + (dy - ay) * ey) / (ex * ex + ey * ey), 0.0, 1.0);
    const double off = std::hypot(dx - ax - along * ex, dy - ay - along * ey);
    a += std::max(0.0, 1.0 - off * 30.0);
  }
  return Rgba{255, 255, 255, static_cast<std::uint8_t>(255.0 * std::min(1.0, a))};
}

class EffectLargestSpellsRenderTest : public EffectLayerScene<128> {
 protected:
  void SetUp() override {
    EffectLayerScene::SetUp();
    if (HasFatalFailure()) return;
    for (const char* name :
         {"ball_02", "ball_03", "ball_05", "hit2", "smoke", "smoke_00", "stone_01", "explo_16", "spark_ball"})
      WritePicture(std::string("bmp/effect/") + name + ".png", 32, 32, SoftGlow);
    for (const char* name : {"circle_02", "circle_04", "circle_10", "circle_11", "s_ring0"})
      WritePicture(std::string("bmp/effect/") + name + ".png", 32, 32, ThinRing);
    WritePicture("bmp/effect/wind_00.png", 32, 32, WindArms);
    for (const char* name : {"cross_00", "cross_01", "ice_04", "ice_05"})
      WritePicture(std::string("bmp/effect/") + name + ".png", 32, 32, Splinter);
    for (const char* name : {"effect01", "thunder_00"})
      WritePicture(std::string("bmp/effect/") + name + ".png", 32, 32, Bands);
    // Meshes of the sample's sizes, so that the spells run and measure themselves as in the game.
    WriteMesh("mesh/effect/ice04.x", "box i -70 0 -70 70 60 70\n");
    WriteMesh("mesh/effect/eftest_tornad.x", "box t -20 0 -20 20 40 20\n");
  }
  // The pictures of the pillars, beams and explosions, which only the circle and the tiger rain take.
  void WriteStrikePictures() {
    WritePicture("bmp/effect/magic_00.png", 64, 64, Glyph);
    WritePicture("bmp/effect/par01.png", 32, 32, QuarterGlow);
    WritePicture("bmp/effect/circle_18.png", 32, 32, ThinRing);
    for (const char* name : {"beam_00", "effect06", "effect09"})
      WritePicture(std::string("bmp/effect/") + name + ".png", 32, 32, Bands);
  }
  void WriteMesh(const char* file, const char* source) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(meshgen::BuildXFile(source, meshgen::XForm::kText, &bytes, &error)) << error;
    WriteFile(file, bytes);
  }
  void Show(int id, float scale, double seconds, const D3DXVECTOR3& eye, const D3DXVECTOR3& at,
            D3DCOLOR background = 0xFF202430u) {
    StartScene(eye, at, background);
    // The view as the frames before the effect had drawn it, whatever ran before: the iceberg's
    // shards turn toward it.
    UpdateEffectView();
    Play(id, D3DXVECTOR3(0, 0, 0), scale);
    RunTo(seconds);
    DrawLayers();
  }
};

TEST_F(EffectLargestSpellsRenderTest, TheSlashSwirlsOf441AtTwoTenths) {
  Show(441, 1.0f, 0.2, D3DXVECTOR3(0, 6, -14), D3DXVECTOR3(0, 1, 0));
  ExpectGolden("effect_slash_swirls_441.png");
}

TEST_F(EffectLargestSpellsRenderTest, TheCurseRainOf422AtSixTenths) {
  // The black rain over a pale ground.
  Show(422, 1.0f, 0.6, D3DXVECTOR3(0, 25, -55), D3DXVECTOR3(0, 10, 0), 0xFF9AA4B0u);
  ExpectGolden("effect_curse_rain_422.png");
}

TEST_F(EffectLargestSpellsRenderTest, TheIcebergOf425AtThreeSeconds) {
  Show(425, 1.0f, 3.0, D3DXVECTOR3(0, 30, -70), D3DXVECTOR3(0, 8, 0));
  ExpectGolden("effect_iceberg_425_crown.png");
}

TEST_F(EffectLargestSpellsRenderTest, TheIcebergOf425JustAfterItsBurst) {
  Show(425, 1.0f, 5.1, D3DXVECTOR3(0, 30, -70), D3DXVECTOR3(0, 8, 0));
  ExpectGolden("effect_iceberg_425_burst.png");
}

TEST_F(EffectLargestSpellsRenderTest, TheCatastropheOf426AtThreeSeconds) {
  Show(426, 1.0f, 3.0, D3DXVECTOR3(0, 25, -50), D3DXVECTOR3(0, 4, 0));
  ExpectGolden("effect_catastrophe_426.png");
}

TEST_F(EffectLargestSpellsRenderTest, TheTempestOf427AtThreeSeconds) {
  Show(427, 1.0f, 3.0, D3DXVECTOR3(0, 40, -90), D3DXVECTOR3(0, 10, 0));
  ExpectGolden("effect_tempest_427.png");
}

TEST_F(EffectLargestSpellsRenderTest, TheMagicCircleOf423AtOneAndAHalfSeconds) {
  WriteStrikePictures();
  Show(423, 1.0f, 1.5, D3DXVECTOR3(0, 30, -40), D3DXVECTOR3(0, 0, 0));
  ExpectGolden("effect_magic_circle_423.png");
}

TEST_F(EffectLargestSpellsRenderTest, TheTigerRainOf429AtTwoAndAHalfSeconds) {
  WriteStrikePictures();
  Show(429, 1.0f, 2.5, D3DXVECTOR3(0, 30, -60), D3DXVECTOR3(0, 9, 0));
  ExpectGolden("effect_tiger_rain_429.png");
}

}  // namespace
}  // namespace texture_test
