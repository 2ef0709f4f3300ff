// The chant light, the cut-in sweep, the last curse and the drain drawn on the gl backend through the
// effect layers, with the shared random stream seeded and a fixed frame step: the red chant of id 129
// at half a second, the banner sweep of id 555 at half a second (the screen layer 8 drawn over the
// others, at the interface scale of a 128-pixel screen), the last curse of id 221 at 2.3 s, just after
// its burst, the drain of id 81 at three tenths, and the picture of id 652 mirrored for a facing just
// left. Each picture is a golden.
#include <bit>
#include <cmath>
#include <string>

#include "app/shell/screen_geometry.h"
#include "render/effect_layer_scene.h"

namespace texture_test {
namespace {

using namespace effect_scene;

// Soft bands across v, for beams, ring bands and the cut-in's bands.
Rgba ChantBands(int x, int y) {
  const double band = 0.5 + 0.5 * std::sin(y * 0.5 + x * 0.15);
  return Rgba{255, 255, 255, static_cast<std::uint8_t>(60.0 + 195.0 * band)};
}

// A soft glow in the lower left quarter, as the drain's head takes it, 32 × 32.
Rgba ChantQuarterGlow(int x, int y) {
  const double d = std::hypot(x - 7.5, y - 23.5) / 8.0;
  const auto a = static_cast<std::uint8_t>(d < 1.0 ? 255.0 * (1.0 - d) : 0.0);
  return Rgba{255, 255, 255, a};
}

// A banner: a red band with gold edges crossed by a white slash, 64 × 32.
Rgba ChantBanner(int x, int y) {
  if (y < 2 || y > 29) return Rgba{0, 0, 0, 0};
  if (y < 4 || y > 27) return Rgba{240, 200, 80, 255};
  const double slash = std::fabs((x - 32) * 0.5 - (y - 16));
  if (slash < 2.0) return Rgba{255, 255, 255, 255};
  return Rgba{static_cast<std::uint8_t>(150 + (x % 16) * 4), 30, 40, 230};
}

class EffectChantCutInAndDrainRenderTest : public EffectLayerScene<128> {
 protected:
  void SetUp() override {
    EffectLayerScene::SetUp();
    if (HasFatalFailure()) return;
    WritePicture("bmp/effect/par01.png", 32, 32, ChantQuarterGlow);
    for (const char* name : {"ball_02", "ball_03", "spark_ball", "shine_00", "explo_00"})
      WritePicture(std::string("bmp/effect/") + name + ".png", 32, 32, SoftGlow);
    for (const char* name : {"circle_02", "circle_17", "ring00"})
      WritePicture(std::string("bmp/effect/") + name + ".png", 32, 32, ThinRing);
    for (const char* name : {"effect01", "effect06", "effect09", "beam_00", "beam_02", "cutin"})
      WritePicture(std::string("bmp/effect/") + name + ".png", 32, 32, ChantBands);
    WritePicture("bmp/effect/cut010.png", 64, 32, ChantBanner);
    WritePicture("bmp/effect/cutin30a.png", 64, 32, ChantBanner);
    StartScene(D3DXVECTOR3(0, 12, -22), D3DXVECTOR3(0, 3, 0), 0xFF202430u);
  }
  void TearDown() override {
    ScreenScale = saved_scale_;
    EffectLayerScene::TearDown();
  }
  static void Request(int id, const D3DXVECTOR3& at, float scale, float value, const D3DXVECTOR3& target) {
    EffectCommand c;
    c.id = id;
    c.position = at;
    c.target = target;
    c.scale = scale;
    c.number = std::bit_cast<std::uint32_t>(value);
    if (CEffect* kept = CreateEffectFromCommand(c)) kept->Register(1);
  }

  double saved_scale_ = ScreenScale;
};

TEST_F(EffectChantCutInAndDrainRenderTest, TheRedChantOf129AtHalfASecond) {
  Request(129, D3DXVECTOR3(0, 2, 0), 6.0f, 1.0f, D3DXVECTOR3(0, 0, 0));
  RunTo(0.5);
  DrawLayers();
  ExpectGolden("effect_chant_129.png");
}

TEST_F(EffectChantCutInAndDrainRenderTest, TheBannerSweepOf555AtHalfASecond) {
  ScreenScale = 0.1;  // min(128 / 1280, 128 / 720)
  Request(555, D3DXVECTOR3(0, 0, 0), 1.0f, 0.0f, D3DXVECTOR3(0, 0, 0));
  RunTo(0.5);
  DrawLayers();
  dev_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  dev_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  DrawEffectLayer(8, 0xFFFFFFFFu);
  ExpectGolden("effect_cut_in_555.png");
}

// A facing half a radian to the left mirrors the picture: the banner's slash leans the other way.
TEST_F(EffectChantCutInAndDrainRenderTest, ThePictureOf652MirroredForAFacingJustLeft) {
  ScreenScale = 0.1;
  EffectCommand c;
  c.id = 652;
  c.scale = 0.5f;
  c.number = std::bit_cast<std::uint32_t>(30.0f);
  c.direction = D3DXVECTOR3(-0.5f, 0, 0);
  CreateEffectFromCommand(c);
  RunTo(0.1);
  dev_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  dev_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  DrawEffectLayer(8, 0xFFFFFFFFu);
  ExpectGolden("effect_cut_in_652_mirrored.png");
}

TEST_F(EffectChantCutInAndDrainRenderTest, TheLastCurseOf221JustAfterItsBurst) {
  Request(221, D3DXVECTOR3(0, 2, 0), 1.5f, 0.0f, D3DXVECTOR3(0, 0, 0));
  RunTo(2.3);
  DrawLayers();
  ExpectGolden("effect_last_curse_221.png");
}

TEST_F(EffectChantCutInAndDrainRenderTest, TheDrainOf81AtThreeTenths) {
  Request(81, D3DXVECTOR3(-8, 1, 0), 3.0f, 0.0f, D3DXVECTOR3(8, 1, 0));
  RunTo(0.3);
  DrawLayers();
  ExpectGolden("effect_drain_81.png");
}

}  // namespace
}  // namespace texture_test
