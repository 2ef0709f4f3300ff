// Lightning, a trail beam and scene rain drawn on the gl backend, with the shared random stream
// seeded and a fixed frame step: a volt beside a run halfway along its bolt, a beam with its head,
// and rain under the scene camera. Each picture is a golden.
#include <cmath>

#include "core/random/xorshift.h"
#include "effect/effect_assets.h"
#include "effect/effect_beam.h"
#include "effect/effect_registry.h"
#include "effect/effect_runtime.h"
#include "effect/effect_services.h"
#include "effect/lightning.h"
#include "effect/scene_particles.h"
#include "render/texture_render_support.h"
#include "support/golden.h"

namespace texture_test {
namespace {

constexpr int kBoltSide = 128;

// A bright core across the strip, fading toward both edges, in four bands down the picture.
Rgba BoltStrip(int x, int y) {
  const double across = std::sin(M_PI * (x + 0.5) / 32.0);
  const auto a = static_cast<std::uint8_t>(255.0 * across * across);
  return (y / 8) % 2 ? Rgba{255, 255, 255, a} : Rgba{200, 180, 255, a};
}

// A soft round glow.
Rgba BoltGlow(int x, int y) {
  const double d = std::hypot(x - 15.5, y - 15.5) / 16.0;
  const auto a = static_cast<std::uint8_t>(d < 1.0 ? 255.0 * (1.0 - d) : 0.0);
  return Rgba{255, 255, 255, a};
}

class EffectLightningRenderTest : public GlTextureEnv {
 protected:
  static void SetUpTestSuite() { gl_.open(kBoltSide, kBoltSide); }

  void SetUp() override {
    GlTextureEnv::SetUp();
    if (HasFatalFailure()) return;
    WritePicture("bmp/effect/thunder_00.png", 32, 32, BoltStrip);
    WritePicture("bmp/effect/bolt.png", 32, 32, BoltStrip);
    WritePicture("bmp/effect/ball_02.png", 32, 32, BoltGlow);
    StartEffects();
    SceneResetInfo();
    scene_camera() = scene_camera_t{};
    scene_fov() = 0.0f;
    sorvane::Xorshift::shared_state() = sorvane::Xorshift::xorshift_t<128>(5, 6, 7, 8);
    app_->viewport = D3DVIEWPORT9{0, 0, kBoltSide, kBoltSide, 0, 1};
    const D3DXVECTOR3 eye(0, 0, -10), at(0, 0, 0), up(0, 1, 0);
    D3D_SetViewMatrix(eye, at, up);
    D3DXMatrixPerspectiveFovLH(&app_->projection, 0.8f, 1.0f, 1.0f, 50.0f);
    dev_->SetTransform(D3DTS_PROJECTION, &app_->projection);
    dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF101820u, 1.0f, 0);
    dev_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    dev_->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    dev_->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    dev_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    dev_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    dev_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  }
  void TearDown() override {
    SceneRelease();
    StopEffects();
    GlTextureEnv::TearDown();
  }
  static void Frames(int count, double step) {
    UpdateAllEffects(0.0);
    for (int i = 1; i < count; ++i) UpdateAllEffects(step);
  }
  golden::image_t Picture() {
    golden::image_t image{kBoltSide, kBoltSide, render_test::read_back_buffer(dev_)};
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    return image;
  }
};

TEST_F(EffectLightningRenderTest, AVoltBesideARunHalfwayAlongItsBolt) {
  SpawnLightningVolt(1.0, D3DXVECTOR3(-1.8f, -3, 0), 6.0f, 0.15f);
  auto* run = new CLightningRun();
  run->Init("bolt", D3DXVECTOR3(0, 3, 0), D3DXVECTOR3(2.5f, 0, 0), D3DXVECTOR3(1, -3, 0), 0.2f, 0.3f, 16, 1.0, 0.5f);
  Frames(6, 0.1);  // 0.5 s: the volt half faded, the run's window in the middle of the bolt
  DrawEffectLayer(5, 0xFFFFFFFFu);
  EXPECT_TRUE(golden::matches_golden(Picture(), "render/golden/effect_volt_and_run.png", golden::tolerance_t{8, 0.01}));
}

TEST_F(EffectLightningRenderTest, ABeamWithItsHead) {
  auto* beam = new CEffectBeam(0xFFFFC080u, false, 1.0, 0.3f, 0.5f);
  D3DTexture* t = nullptr;
  if (LoadEffectTexture(&t, "bolt")) {
    beam->SetTexture(t);
    t->Release();
  }
  BillboardDesc head;
  InitBillboardDesc(&head, D3DXVECTOR3(0, 0, 0), D3DXVECTOR2(0.6f, 0.6f), 0xFFFF9040u, BillboardRect{}, 0.0f);
  auto* glow = new CBillboard(5.0, head, 5);
  if (LoadEffectTexture(&t, "ball_02")) {
    glow->SetTexture(t);
    t->Release();
  }
  beam->heads.push_back(glow);
  UpdateAllEffects(0.0);
  for (int i = 0; i < 8; ++i) {
    const float s = static_cast<float>(i) / 7.0f;
    beam->AddPoint(D3DXVECTOR3(-3.5f + 6.5f * s, 2.5f * std::sin(3.0f * s), 0));
    UpdateAllEffects(0.1);
  }
  DrawEffectLayer(5, 0xFFFFFFFFu);
  EXPECT_TRUE(golden::matches_golden(Picture(), "render/golden/effect_beam_head.png", golden::tolerance_t{8, 0.01}));
}

TEST_F(EffectLightningRenderTest, RainUnderTheSceneCamera) {
  SceneSetInfo(3, 1.0f, 8.0f, 1.0, nullptr);
  scene_set_area(20.0f, 20.0f, -20.0f);
  SceneSetCamera(0.0, 0.0f, 10.0f, 0.0f);
  SceneExec(true);
  UpdateAllEffects(0.0);  // drawn once updated
  DrawEffectLayer(5, 0xFFFFFFFFu);
  EXPECT_TRUE(golden::matches_golden(Picture(), "render/golden/effect_scene_rain.png", golden::tolerance_t{8, 0.01}));
}

}  // namespace
}  // namespace texture_test
