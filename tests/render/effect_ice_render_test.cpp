// Ice drawn on the gl backend through the effect layers, with the shared random stream seeded and a
// fixed frame step: a row of ice needles as its crystals stand and again as they have shattered, two
// blizzards of id 663 at a second, a glaciation of id 146 at four tenths and the ice lance of id 535
// half way. Each picture is a golden.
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

constexpr int kIceSide = 128;

// A soft round glow.
Rgba IceGlow(int x, int y) {
  const double d = std::hypot(x - 15.5, y - 15.5) / 16.0;
  const auto a = static_cast<std::uint8_t>(d < 1.0 ? 255.0 * (1.0 - d) : 0.0);
  return Rgba{255, 255, 255, a};
}

// A ring, bright at two thirds of the radius.
Rgba IceRing(int x, int y) {
  const double d = std::hypot(x - 15.5, y - 15.5) / 16.0;
  const auto a = static_cast<std::uint8_t>(255.0 * std::max(0.0, 1.0 - std::fabs(d - 0.7) * 6.0));
  return Rgba{255, 255, 255, a};
}

// A four-pointed sparkle.
Rgba IceCross(int x, int y) {
  const double dx = std::fabs(x - 15.5) / 16.0, dy = std::fabs(y - 15.5) / 16.0;
  const double arm = std::max(0.0, 1.0 - 8.0 * std::min(dx, dy) - std::max(dx, dy));
  return Rgba{255, 255, 255, static_cast<std::uint8_t>(255.0 * arm)};
}

// Two arms of wind swirling round the middle.
Rgba IceSwirl(int x, int y) {
  const double dx = x - 15.5, dy = y - 15.5;
  const double d = std::hypot(dx, dy) / 16.0;
  const double arms = 0.5 + 0.5 * std::cos(2.0 * std::atan2(dy, dx) + 7.0 * d);
  const auto a = static_cast<std::uint8_t>(d < 1.0 ? 220.0 * arms * (1.0 - d) : 0.0);
  return Rgba{230, 245, 255, a};
}

// Frost: pale ice with bright slanted facet lines, tiling.
Rgba IceFrost(int x, int y) {
  const int a = (x + 2 * y) % 32;
  const bool edge = a < 3 || (3 * x + 64 - y) % 32 < 2;
  return Rgba{232, 244, 255, static_cast<std::uint8_t>(edge ? 255 : 110)};
}

// A streak: bright along the middle of its length.
Rgba IceStreak(int x, int y) {
  const double across = std::fabs(x - 3.5) / 4.0;
  return Rgba{255, 255, 255, static_cast<std::uint8_t>(255.0 * std::max(0.0, 1.0 - across) * (y / 31.0))};
}

class EffectIceRenderTest : public GlTextureEnv {
 protected:
  static void SetUpTestSuite() { gl_.open(kIceSide, kIceSide); }

  void SetUp() override {
    GlTextureEnv::SetUp();
    if (HasFatalFailure()) return;
    for (const char* name : {"ball_02", "ball_03"})
      WritePicture(std::string("bmp/effect/") + name + ".png", 32, 32, IceGlow);
    for (const char* name : {"circle_01", "circle_11"})
      WritePicture(std::string("bmp/effect/") + name + ".png", 32, 32, IceRing);
    for (const char* name : {"cross_00", "cross_01", "ice_01"})
      WritePicture(std::string("bmp/effect/") + name + ".png", 32, 32, IceCross);
    WritePicture("bmp/effect/wind_00.png", 32, 32, IceSwirl);
    WritePicture("bmp/effect/ice_00.png", 32, 32, IceFrost);
    WritePicture("bmp/effect/spark_ball.png", 32, 32, IceStreak);
    StartEffects();
    sorvane::Xorshift::shared_state() = sorvane::Xorshift::xorshift_t<128>(9, 8, 7, 6);
    app_->viewport = D3DVIEWPORT9{0, 0, kIceSide, kIceSide, 0, 1};
    View(D3DXVECTOR3(0, 14, -40), D3DXVECTOR3(0, 6, 0));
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
  static void Play(int id, const D3DXVECTOR3& at, float scale, float value = 0.0f, float direction = 0.0f) {
    EffectCommand c;
    c.id = id;
    c.position = at;
    c.scale = scale;
    c.value = std::bit_cast<std::uint32_t>(value);
    c.direction.x = direction;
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
    golden::image_t image{kIceSide, kIceSide, render_test::read_back_buffer(dev_)};
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    EXPECT_TRUE(golden::matches_golden(image, std::string("render/golden/") + name, golden::tolerance_t{8, 0.01}));
  }
};

TEST_F(EffectIceRenderTest, ARowOfIceNeedlesStandingAtHalfASecond) {
  Play(99, D3DXVECTOR3(-8, 0, 0), 2.0f, 3.0f, 1.0f);
  RunTo(0.5);
  DrawLayers();
  ExpectGolden("effect_ice_needles_99.png");
}

TEST_F(EffectIceRenderTest, TheSameRowAfterItsCrystalsHaveShattered) {
  Play(99, D3DXVECTOR3(-8, 0, 0), 2.0f, 3.0f, 1.0f);
  RunTo(1.3);
  DrawLayers();
  ExpectGolden("effect_ice_needles_99_shattered.png");
}

TEST_F(EffectIceRenderTest, TwoBlizzardsOfId663AtOneSecond) {
  Play(663, D3DXVECTOR3(0, 4, 0), 1.0f);
  RunTo(1.0);
  DrawLayers();
  ExpectGolden("effect_blizzard_663.png");
}

TEST_F(EffectIceRenderTest, AGlaciationOfId146AtFourTenths) {
  Play(146, D3DXVECTOR3(0, 0, 1), 0.7f);
  RunTo(0.4);
  DrawLayers();
  ExpectGolden("effect_glaciation_146.png");
}

TEST_F(EffectIceRenderTest, TheIceLanceOfId535HalfWay) {
  // Heading a quarter turn: the rows run toward +x.
  Play(535, D3DXVECTOR3(-18, 0, 0), 1.0f, 0.0f, 1.5707964f);
  RunTo(0.5);
  DrawLayers();
  ExpectGolden("effect_ice_lance_535.png");
}

}  // namespace
}  // namespace texture_test
