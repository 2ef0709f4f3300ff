// The trap and field effects drawn on the gl backend through the effect layers, with the shared random
// stream seeded and a fixed frame step: the web trap's marker after its flash, the ground fire on its
// first frame, the flower light at one second, the spiral rings half way in and the wind vortex. Each
// picture is a golden.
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

constexpr int kTrapSide = 128;

// A soft round glow.
Rgba TrapGlow(int x, int y) {
  const double d = std::hypot(x - 15.5, y - 15.5) / 16.0;
  const auto a = static_cast<std::uint8_t>(d < 1.0 ? 255.0 * (1.0 - d) : 0.0);
  return Rgba{255, 255, 255, a};
}

// A thin ring near the edge.
Rgba TrapRing(int x, int y) {
  const double d = std::hypot(x - 15.5, y - 15.5) / 16.0;
  const auto a = static_cast<std::uint8_t>(255.0 * std::max(0.0, 1.0 - std::fabs(d - 0.8) * 8.0));
  return Rgba{255, 255, 255, a};
}

// Eight spokes and three threads round them.
Rgba TrapWeb(int x, int y) {
  const double dx = x - 15.5, dy = y - 15.5;
  const double d = std::hypot(dx, dy) / 16.0;
  if (d >= 1.0) return Rgba{255, 255, 255, 0};
  const double spoke = std::fabs(std::sin(4.0 * std::atan2(dy, dx))) * d * 16.0;
  const double thread = std::fabs(std::fmod(d * 3.0, 1.0) - 0.5) * 2.0;
  const bool on = spoke < 1.0 || thread > 0.85;
  return Rgba{255, 255, 255, static_cast<std::uint8_t>(on ? 230 : 0)};
}

// Two arms of wind swirling round the middle.
Rgba TrapSwirl(int x, int y) {
  const double dx = x - 15.5, dy = y - 15.5;
  const double d = std::hypot(dx, dy) / 16.0;
  const double arms = 0.5 + 0.5 * std::cos(2.0 * std::atan2(dy, dx) + 7.0 * d);
  const auto a = static_cast<std::uint8_t>(d < 1.0 ? 220.0 * arms * (1.0 - d) : 0.0);
  return Rgba{230, 245, 255, a};
}

class EffectTrapAndFieldRenderTest : public GlTextureEnv {
 protected:
  static void SetUpTestSuite() { gl_.open(kTrapSide, kTrapSide); }

  void SetUp() override {
    GlTextureEnv::SetUp();
    if (HasFatalFailure()) return;
    for (const char* name : {"ball_02", "ball_03", "smoke_00", "circle_02"})
      WritePicture(std::string("bmp/effect/") + name + ".png", 32, 32, TrapGlow);
    for (const char* name : {"circle_11", "circle_17", "cross_01"})
      WritePicture(std::string("bmp/effect/") + name + ".png", 32, 32, TrapRing);
    WritePicture("bmp/effect/s_spiderweb.png", 32, 32, TrapWeb);
    WritePicture("bmp/effect/wind_00.png", 32, 32, TrapSwirl);
    StartEffects();
    sorvane::Xorshift::shared_state() = sorvane::Xorshift::xorshift_t<128>(5, 6, 7, 8);
    app_->viewport = D3DVIEWPORT9{0, 0, kTrapSide, kTrapSide, 0, 1};
    View(D3DXVECTOR3(0, 14, -16), D3DXVECTOR3(0, 1, 0));
    dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF605848u, 1.0f, 0);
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
  static void Play(int id, const D3DXVECTOR3& at, float scale) {
    EffectCommand c;
    c.id = id;
    c.position = at;
    c.scale = scale;
    if (CEffect* kept = CreateEffectFromCommand(c)) kept->Register(1);
  }
  // The layers drawn with the blends the battle gives them: by alpha, premultiplied on layer 6, and
  // without depth writes, as the field's blended stages draw.
  void DrawLayers() {
    dev_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    dev_->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    for (int layer : {2, 3, 5, 6}) {
      dev_->SetRenderState(D3DRS_SRCBLEND, layer == 6 ? D3DBLEND_ONE : D3DBLEND_SRCALPHA);
      dev_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
      DrawEffectLayer(layer, 0xFFFFFFFFu);
    }
  }
  void ExpectGolden(const char* name) {
    golden::image_t image{kTrapSide, kTrapSide, render_test::read_back_buffer(dev_)};
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    EXPECT_TRUE(golden::matches_golden(image, std::string("render/golden/") + name, golden::tolerance_t{8, 0.01}));
  }
};

TEST_F(EffectTrapAndFieldRenderTest, TheWebTrapMarkerAfterItsFlash) {
  Play(278, D3DXVECTOR3(0, 0, 0), 6.0f);
  RunTo(1.1);
  DrawLayers();
  ExpectGolden("effect_web_trap_278.png");
}

TEST_F(EffectTrapAndFieldRenderTest, TheGroundFireOnItsFirstFrame) {
  Play(282, D3DXVECTOR3(0, 0, 0), 2.0f);
  RunTo(0.0);
  DrawLayers();
  ExpectGolden("effect_ground_fire_282.png");
}

TEST_F(EffectTrapAndFieldRenderTest, TheFlowerLightAtOneSecond) {
  Play(402, D3DXVECTOR3(0, 0, 0), 4.0f);
  RunTo(1.0);
  DrawLayers();
  ExpectGolden("effect_flower_light_402.png");
}

TEST_F(EffectTrapAndFieldRenderTest, TheSpiralRingsOfId388AtSixTenths) {
  Play(388, D3DXVECTOR3(0, 0, 0), 3.0f);
  RunTo(0.6);
  DrawLayers();
  ExpectGolden("effect_ground_rings_388.png");
}

TEST_F(EffectTrapAndFieldRenderTest, TheWindVortexOfId35AtSixTenths) {
  Play(35, D3DXVECTOR3(0, 0, 0), 3.0f);
  RunTo(0.6);
  DrawLayers();
  ExpectGolden("effect_wind_vortex_35.png");
}

}  // namespace
}  // namespace texture_test
