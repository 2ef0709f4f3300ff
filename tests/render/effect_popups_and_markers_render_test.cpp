// The battle's pop-up numbers and words, the trap markers, the capture and the frying pan drawn on the
// gl backend through the effect layers with the sample game's own pictures, the shared random stream
// seeded and a fixed frame step: the loss "25" and a big gain "7" at a tenth of a second, the level-up
// word at three tenths, the markers 473 and 479 at two seconds, the capture 586 at 0.8 s and the pan
// 95 falling and just after it lands. Each picture is a golden.
#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/random/xorshift.h"
#include "effect/effect_command.h"
#include "effect/effect_registry.h"
#include "effect/effect_runtime.h"
#include "effect/effect_services.h"
#include "render/texture_render_support.h"
#include "support/golden.h"

namespace texture_test {
namespace {

constexpr int kPopupSide = 160;

class EffectPopupsAndMarkersRenderTest : public GlTextureEnv {
 protected:
  static void SetUpTestSuite() { gl_.open(kPopupSide, kPopupSide); }

  void SetUp() override {
    GlTextureEnv::SetUp();
    if (HasFatalFailure()) return;
    // The sample's pictures as the build made them.
    const std::filesystem::path pictures = std::filesystem::path(SORVANE_BINARY_DIR) / "game" / "bmp" / "effect";
    for (const char* name :
         {"bt_number", "bt_miss", "B_lvup", "fuda", "frypan", "s_ring0", "circle_02", "circle_04", "circle_11",
          "circle_30", "ball_02", "ball_03", "cross_00", "cross_01", "effect06", "shine_00", "hit2"}) {
      std::ifstream in(pictures / (std::string(name) + ".png"), std::ios::binary);
      ASSERT_TRUE(in) << name << ": the sample game is not built";
      const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      WriteFile(std::string("bmp/effect/") + name + ".png", bytes);
    }
    StartEffects();
    sorvane::Xorshift::shared_state() = sorvane::Xorshift::xorshift_t<128>(5, 6, 7, 8);
    app_->viewport = D3DVIEWPORT9{0, 0, kPopupSide, kPopupSide, 0, 1};
    D3DXMatrixPerspectiveFovLH(&app_->projection, 0.8f, 1.0f, 1.0f, 200.0f);
    dev_->SetTransform(D3DTS_PROJECTION, &app_->projection);
    dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF404850u, 1.0f, 0);
    dev_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    dev_->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    dev_->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
  }
  void TearDown() override {
    StopEffects();
    GlTextureEnv::TearDown();
  }

  static void LookAt(const D3DXVECTOR3& eye, const D3DXVECTOR3& at) {
    const D3DXVECTOR3 up(0, 1, 0);
    D3D_SetViewMatrix(eye, at, up);
  }
  // Updates to `seconds` at a fixed step, the first of 0 as every effect's first.
  static void RunTo(double seconds, double step = 1.0 / 30.0) {
    UpdateAllEffects(0.0);
    for (double t = step; t <= seconds + 1e-9; t += step) UpdateAllEffects(step);
  }
  static CEffect* Play(int id, const D3DXVECTOR3& at, float scale, std::uint32_t value = 0, std::uint32_t flag = 0,
                       int kind = 0) {
    EffectCommand c;
    c.id = id;
    c.position = at;
    c.scale = scale;
    c.number = value;
    c.flag = flag;
    c.kind = kind;
    CEffect* kept = CreateEffectFromCommand(c);
    if (kept) kept->Register(1);
    return kept;
  }
  // The layers drawn with the blends the battle gives them: by alpha, premultiplied on layer 6.
  void DrawLayers() {
    dev_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    for (int layer : {0, 2, 5, 6, 8}) {
      dev_->SetRenderState(D3DRS_SRCBLEND, layer == 6 ? D3DBLEND_ONE : D3DBLEND_SRCALPHA);
      dev_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
      DrawEffectLayer(layer, 0xFFFFFFFFu);
    }
  }
  void ExpectGolden(const char* name) {
    golden::image_t image{kPopupSide, kPopupSide, render_test::read_back_buffer(dev_)};
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    EXPECT_TRUE(golden::matches_golden(image, std::string("render/golden/") + name, golden::tolerance_t{8, 0.01}));
  }
};

TEST_F(EffectPopupsAndMarkersRenderTest, ALoss25AndABigGain7AtATenth) {
  LookAt(D3DXVECTOR3(0, 4, -16), D3DXVECTOR3(0, 2, 0));
  Play(687, D3DXVECTOR3(-2.5f, 1, 0), 1.0f, std::bit_cast<std::uint32_t>(-25));
  Play(686, D3DXVECTOR3(2.5f, 1, 0), 1.0f, 7, 1);
  RunTo(0.1);
  DrawLayers();
  ExpectGolden("effect_popup_numbers.png");
}

TEST_F(EffectPopupsAndMarkersRenderTest, TheLevelUpWordAtThreeTenths) {
  LookAt(D3DXVECTOR3(0, 4, -16), D3DXVECTOR3(0, 2, 0));
  Play(683, D3DXVECTOR3(0, 0, 0), 1.0f);
  RunTo(0.3);
  DrawLayers();
  ExpectGolden("effect_popup_level_up.png");
}

TEST_F(EffectPopupsAndMarkersRenderTest, TheTrapMarkers473And479AtTwoSeconds) {
  LookAt(D3DXVECTOR3(0, 12, -14), D3DXVECTOR3(0, 1, 0));
  CEffect* crosses = Play(473, D3DXVECTOR3(-3, 0, 0), 3.0f);
  CEffect* domes = Play(479, D3DXVECTOR3(3, 0, 0), 3.0f);
  RunTo(2.0);
  DrawLayers();
  ExpectGolden("effect_trap_markers_473_479.png");
  delete crosses;
  delete domes;
}

TEST_F(EffectPopupsAndMarkersRenderTest, TheCapture586AtEightTenths) {
  LookAt(D3DXVECTOR3(0, 12, -14), D3DXVECTOR3(0, 1, 0));
  Play(586, D3DXVECTOR3(0, 0, 0), 4.0f, 0, 0, 2);
  RunTo(0.8);
  DrawLayers();
  ExpectGolden("effect_capture_586.png");
}

TEST_F(EffectPopupsAndMarkersRenderTest, TheFryingPan95FallingAtFourTenths) {
  LookAt(D3DXVECTOR3(0, 8, -20), D3DXVECTOR3(0, 6, 0));
  Play(95, D3DXVECTOR3(0, 0, 0), 1.0f);
  RunTo(0.4, 1.0 / 32.0);
  DrawLayers();
  ExpectGolden("effect_morning_shot_95_falling.png");
}

// Steps of 1/32 s reach the landing at 0.5 exactly; its flashes and sparks are two steps old.
TEST_F(EffectPopupsAndMarkersRenderTest, TheFryingPan95JustAfterItLands) {
  LookAt(D3DXVECTOR3(0, 30, -60), D3DXVECTOR3(0, 0, 0));
  Play(95, D3DXVECTOR3(0, 0, 0), 1.0f);
  RunTo(0.5625, 1.0 / 32.0);
  DrawLayers();
  ExpectGolden("effect_morning_shot_95.png");
}

}  // namespace
}  // namespace texture_test
