// Gathering effects, heals, flashes, thunder beams and arrows drawn on the gl backend through the
// effect layers, with the shared random stream seeded and a fixed frame step: the black hole 107 at
// half a second, the railgun 104 at three tenths, the green ball heal 318 at half a second, the star
// flash 177 at its peak, the planet thunder spark 105's beams at half a second and the sample's arrow
// mesh mid-flight (id 76). Each picture is a golden.
#include <bit>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/random/xorshift.h"
#include "effect/effect_command.h"
#include "effect/effect_registry.h"
#include "effect/effect_runtime.h"
#include "effect/effect_services.h"
#include "render/sample_arrow.h"
#include "render/texture_render_support.h"
#include "support/golden.h"

namespace texture_test {
namespace {

constexpr int kHealSide = 128;

// A soft round glow.
Rgba HealGlow(int x, int y) {
  const double d = std::hypot(x - 15.5, y - 15.5) / 16.0;
  const auto a = static_cast<std::uint8_t>(d < 1.0 ? 255.0 * (1.0 - d) : 0.0);
  return Rgba{255, 255, 255, a};
}

// The glow with its colour scaled by its alpha, as a picture drawn on the premultiplied layer 6 is.
Rgba HealGlowPremultiplied(int x, int y) {
  const Rgba glow = HealGlow(x, y);
  return Rgba{glow.a, glow.a, glow.a, glow.a};
}

// A thin ring near the rim.
Rgba HealRing(int x, int y) {
  const double d = std::hypot(x - 15.5, y - 15.5) / 16.0;
  const auto a = static_cast<std::uint8_t>(255.0 * std::max(0.0, 1.0 - std::fabs(d - 0.8) * 8.0));
  return Rgba{255, 255, 255, a};
}

// A plus sign with soft arms.
Rgba HealCross(int x, int y) {
  const double dx = std::fabs(x - 15.5), dy = std::fabs(y - 15.5);
  const double arm = std::min(dx, dy);
  const double reach = std::max(dx, dy) / 16.0;
  const auto a = static_cast<std::uint8_t>(arm < 3.0 && reach < 1.0 ? 255.0 * (1.0 - arm / 3.0) * (1.0 - reach) : 0.0);
  return Rgba{255, 255, 255, a};
}

// A bright band down the middle, as a bolt's strip.
Rgba HealBolt(int x, int) {
  const double d = std::fabs(x - 15.5) / 16.0;
  return Rgba{255, 255, 255, static_cast<std::uint8_t>(255.0 * std::max(0.0, 1.0 - 3.0 * d))};
}

// Four beams side by side; the railgun draws the last quarter.
Rgba HealBeam(int x, int y) {
  const double d = std::fabs(x % 8 - 3.5) / 4.0;
  const double pulse = 0.7 + 0.3 * std::cos(y * 0.4);
  return Rgba{255, 255, 255, static_cast<std::uint8_t>(255.0 * std::max(0.0, 1.0 - d) * pulse)};
}

class EffectGatheringAndHealsRenderTest : public GlTextureEnv {
 protected:
  static void SetUpTestSuite() { gl_.open(kHealSide, kHealSide); }

  void SetUp() override {
    GlTextureEnv::SetUp();
    if (HasFatalFailure()) return;
    for (const char* name : {"ball_02", "ball_03", "ball_05", "shine_00", "circle_01", "circle_04"})
      WritePicture(std::string("bmp/effect/") + name + ".png", 32, 32, HealGlow);
    WritePicture("bmp/effect/circle_02.png", 32, 32, HealGlowPremultiplied);
    for (const char* name : {"beam_00", "beam_02"})
      WritePicture(std::string("bmp/effect/") + name + ".png", 32, 32, HealBeam);
    for (const char* name : {"ring00", "circle_19"})
      WritePicture(std::string("bmp/effect/") + name + ".png", 32, 32, HealRing);
    for (const char* name : {"thunder_00", "thunder_04", "thunder_10", "effect09"})
      WritePicture(std::string("bmp/effect/") + name + ".png", 32, 32, HealBolt);
    for (const char* name : {"cross_00", "cross_01"})
      WritePicture(std::string("bmp/effect/") + name + ".png", 32, 32, HealCross);
    StartEffects();
    sorvane::Xorshift::shared_state() = sorvane::Xorshift::xorshift_t<128>(5, 6, 7, 8);
    app_->viewport = D3DVIEWPORT9{0, 0, kHealSide, kHealSide, 0, 1};
    const D3DXVECTOR3 eye(0, 6, -20), at(0, 3, 0), up(0, 1, 0);
    D3D_SetViewMatrix(eye, at, up);
    D3DXMatrixPerspectiveFovLH(&app_->projection, 0.8f, 1.0f, 1.0f, 200.0f);
    dev_->SetTransform(D3DTS_PROJECTION, &app_->projection);
    dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF101820u, 1.0f, 0);
    dev_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    dev_->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    dev_->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
  }
  void TearDown() override {
    StopEffects();
    GlTextureEnv::TearDown();
  }

  // Updates to `seconds` at a fixed step, the first of 0 as every effect's first.
  static void RunTo(double seconds, double step = 0.05) {
    UpdateAllEffects(0.0);
    for (double t = step; t <= seconds + 1e-9; t += step) UpdateAllEffects(step);
  }
  static void Play(int id, const D3DXVECTOR3& at, float scale, float e1 = 0.0f, float e2 = 0.0f, float side = 1.0f,
                   const D3DXVECTOR3& target = D3DXVECTOR3(0, 0, 0)) {
    EffectCommand c;
    c.direction.x = side;
    c.id = id;
    c.position = at;
    c.target = target;
    c.scale = scale;
    c.number = std::bit_cast<std::uint32_t>(e1);
    c.flag = std::bit_cast<std::uint32_t>(e2);
    if (CEffect* kept = CreateEffectFromCommand(c)) kept->Register(1);
  }
  // The layers drawn with the blends the battle gives them: by alpha, premultiplied on layer 6.
  void DrawLayers() {
    dev_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    for (int layer : {2, 5, 6}) {
      dev_->SetRenderState(D3DRS_SRCBLEND, layer == 6 ? D3DBLEND_ONE : D3DBLEND_SRCALPHA);
      dev_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
      DrawEffectLayer(layer, 0xFFFFFFFFu);
    }
  }
  void ExpectGolden(const char* name) {
    golden::image_t image{kHealSide, kHealSide, render_test::read_back_buffer(dev_)};
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    EXPECT_TRUE(golden::matches_golden(image, std::string("render/golden/") + name, golden::tolerance_t{8, 0.01}));
  }
};

TEST_F(EffectGatheringAndHealsRenderTest, TheBlackHole107AtHalfASecond) {
  Play(107, D3DXVECTOR3(0, 3, 0), 4.0f, 2.0f);
  RunTo(0.5);
  DrawLayers();
  ExpectGolden("effect_black_hole_107.png");
}

TEST_F(EffectGatheringAndHealsRenderTest, TheRailgun104AtThreeTenths) {
  Play(104, D3DXVECTOR3(-6, 3, 0), 2.0f, 1.0f, 0.0f, 1.0f);
  RunTo(0.3);
  DrawLayers();
  ExpectGolden("effect_railgun_104.png");
}

TEST_F(EffectGatheringAndHealsRenderTest, TheBallHeal318AtHalfASecond) {
  Play(318, D3DXVECTOR3(0, 0, 0), 1.2f, 0.0f, 1.2f);
  RunTo(0.5);
  DrawLayers();
  ExpectGolden("effect_heal_318.png");
}

TEST_F(EffectGatheringAndHealsRenderTest, TheStarFlash177AtItsPeak) {
  Play(177, D3DXVECTOR3(0, 3, 0), 6.0f);
  RunTo(0.3);
  DrawLayers();
  ExpectGolden("effect_star_flash_177.png");
}

TEST_F(EffectGatheringAndHealsRenderTest, ThePlanetThunderSpark105sBeamsAtHalfASecond) {
  // Seen from high above; the spark stands at the look-at point's x and y.
  D3D_SetViewMatrix(D3DXVECTOR3(0, 40, -12), D3DXVECTOR3(0, 3, 0), D3DXVECTOR3(0, 1, 0));
  Play(105, D3DXVECTOR3(0, 0, 1), 1.0f);
  RunTo(0.5);
  DrawLayers();
  ExpectGolden("effect_thunder_beam_105.png");
}

TEST_F(EffectGatheringAndHealsRenderTest, TheSampleArrowMidFlight) {
  WriteFile("mesh/obj/arrow01.x", SampleArrowX());
  for (const auto& [name, colour] : kSampleArrowPictures)
    WritePicture(std::string("mesh/obj/arrow01_") + name + ".png", 4, 4, [c = colour](int, int) { return c; });
  // The heavy arrow 76 over an apex 3 above the middle of its flight.
  Play(76, D3DXVECTOR3(-9, 0, 2), 1.5f, 1.0f, 3.0f, 1.0f, D3DXVECTOR3(9, 0, -2));
  RunTo(0.45);
  DrawLayers();
  ExpectGolden("effect_arrow_76.png");
}

}  // namespace
}  // namespace texture_test
