// Wind and fire drawn on the gl backend through the effect layers, with the shared random stream
// seeded and a fixed frame step: a tornado half built, the big flame wall of id 143, a fire burst just
// after it bursts and the fire rain of id 382 at its first blasts. Each picture is a golden.
#include <bit>
#include <cmath>

#include "core/random/xorshift.h"
#include "effect/effect_command.h"
#include "effect/effect_registry.h"
#include "effect/effect_runtime.h"
#include "effect/effect_services.h"
#include "render/texture_render_support.h"
#include "support/golden.h"

namespace texture_test {
namespace {

constexpr int kFireSide = 128;

// A soft round glow.
Rgba FireGlow(int x, int y) {
  const double d = std::hypot(x - 15.5, y - 15.5) / 16.0;
  const auto a = static_cast<std::uint8_t>(d < 1.0 ? 255.0 * (1.0 - d) : 0.0);
  return Rgba{255, 255, 255, a};
}

// A ring, bright at two thirds of the radius.
Rgba FireRing(int x, int y) {
  const double d = std::hypot(x - 15.5, y - 15.5) / 16.0;
  const auto a = static_cast<std::uint8_t>(255.0 * std::max(0.0, 1.0 - std::fabs(d - 0.7) * 6.0));
  return Rgba{255, 255, 255, a};
}

// Two arms of wind swirling round the middle.
Rgba FireSwirl(int x, int y) {
  const double dx = x - 15.5, dy = y - 15.5;
  const double d = std::hypot(dx, dy) / 16.0;
  const double arms = 0.5 + 0.5 * std::cos(2.0 * std::atan2(dy, dx) + 7.0 * d);
  const auto a = static_cast<std::uint8_t>(d < 1.0 ? 220.0 * arms * (1.0 - d) : 0.0);
  return Rgba{230, 245, 255, a};
}

// Sixteen cells of a swelling, fading ball, four a row.
Rgba FireCells(int x, int y) {
  const int cell = (y / 16) * 4 + x / 16;
  const double d = std::hypot(x % 16 - 7.5, y % 16 - 7.5) / (2.5 + 0.35 * cell);
  const auto a = static_cast<std::uint8_t>(d < 1.0 ? (255.0 - 14.0 * cell) * (1.0 - d * d) : 0.0);
  return Rgba{255, 220, 160, a};
}

class EffectWindAndFireRenderTest : public GlTextureEnv {
 protected:
  static void SetUpTestSuite() { gl_.open(kFireSide, kFireSide); }

  void SetUp() override {
    GlTextureEnv::SetUp();
    if (HasFatalFailure()) return;
    for (const char* name : {"ball_02", "ball_03", "ball_05", "shine_00", "smoke", "smoke_00", "stone_01"})
      WritePicture(std::string("bmp/effect/") + name + ".png", 32, 32, FireGlow);
    for (const char* name : {"circle_01", "circle_02", "circle_10", "circle_11", "cross_01"})
      WritePicture(std::string("bmp/effect/") + name + ".png", 32, 32, FireRing);
    for (const char* name : {"wind_00", "wind_03"})
      WritePicture(std::string("bmp/effect/") + name + ".png", 32, 32, FireSwirl);
    WritePicture("bmp/effect/explo_00.png", 32, 32, FireGlow);
    WritePicture("bmp/effect/explo_16.png", 64, 64, FireCells);
    StartEffects();
    sorvane::Xorshift::shared_state() = sorvane::Xorshift::xorshift_t<128>(5, 6, 7, 8);
    app_->viewport = D3DVIEWPORT9{0, 0, kFireSide, kFireSide, 0, 1};
    View(D3DXVECTOR3(0, 10, -40), D3DXVECTOR3(0, 8, 0));
    dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF101820u, 1.0f, 0);
    dev_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    dev_->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    dev_->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
  }
  void TearDown() override {
    StopEffects();
    GlTextureEnv::TearDown();
  }

  void View(const D3DXVECTOR3& eye, const D3DXVECTOR3& at) {
    const D3DXVECTOR3 up(0, 1, 0);
    D3D_SetViewMatrix(eye, at, up);
    D3DXMatrixPerspectiveFovLH(&app_->projection, 0.8f, 1.0f, 1.0f, 200.0f);
    dev_->SetTransform(D3DTS_PROJECTION, &app_->projection);
  }
  // Updates to `seconds` at a fixed step, the first of 0 as every effect's first.
  static void RunTo(double seconds, double step = 0.05) {
    UpdateAllEffects(0.0);
    for (double t = step; t <= seconds + 1e-9; t += step) UpdateAllEffects(step);
  }
  // Plays the id; a persistent effect handed back is registered, as the dispatcher's callers do.
  static void Play(int id, const D3DXVECTOR3& at, float scale, float value = 0.0f, float side = 1.0f) {
    EffectCommand c;
    c.id = id;
    c.position = at;
    c.scale = scale;
    c.value = std::bit_cast<std::uint32_t>(value);
    c.direction.x = side;
    if (CEffect* kept = CreateEffectFromCommand(c)) kept->Register(1);
  }
  // The layers drawn with the blends the battle gives them: by alpha, premultiplied on layer 6.
  void DrawLayers() {
    dev_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    for (int layer : {2, 3, 5, 6}) {
      dev_->SetRenderState(D3DRS_SRCBLEND, layer == 6 ? D3DBLEND_ONE : D3DBLEND_SRCALPHA);
      dev_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
      DrawEffectLayer(layer, 0xFFFFFFFFu);
    }
  }
  void ExpectGolden(const char* name) {
    golden::image_t image{kFireSide, kFireSide, render_test::read_back_buffer(dev_)};
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    EXPECT_TRUE(golden::matches_golden(image, std::string("render/golden/") + name, golden::tolerance_t{8, 0.01}));
  }
};

TEST_F(EffectWindAndFireRenderTest, ATornadoHalfBuiltAtHalfASecond) {
  Play(59, D3DXVECTOR3(0, 0, 0), 1.0f);
  RunTo(0.5);
  DrawLayers();
  ExpectGolden("effect_tornado_59.png");
}

TEST_F(EffectWindAndFireRenderTest, TheBigFlameWallOfId143AtSixTenths) {
  Play(143, D3DXVECTOR3(-6, 0, 0), 2.0f, 4.0f);
  RunTo(0.6);
  DrawLayers();
  ExpectGolden("effect_flame_wall_143.png");
}

TEST_F(EffectWindAndFireRenderTest, AFireBurstJustAfterItBursts) {
  Play(122, D3DXVECTOR3(-6, 9, 0), 2.0f, 0.25f);
  RunTo(0.6);
  DrawLayers();
  ExpectGolden("effect_fire_burst_122.png");
}

TEST_F(EffectWindAndFireRenderTest, TheFireRainOfId382AtOneSecond) {
  // The rain falls under the look-at point, whatever the command's place.
  View(D3DXVECTOR3(0, 25, -80), D3DXVECTOR3(0, 6, 0));
  Play(382, D3DXVECTOR3(40, 40, 0), 10.0f);
  RunTo(1.0);
  DrawLayers();
  ExpectGolden("effect_fire_rain_382.png");
}

}  // namespace
}  // namespace texture_test
