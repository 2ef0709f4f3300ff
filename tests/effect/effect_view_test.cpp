// The effect view: the fog it copies from the device, its screen scale, the effect camera and the
// device-state guards.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "effect/effect_camera.h"
#include "effect/effect_fixture.h"
#include "effect/effect_runtime.h"
#include "effect/effect_view.h"
#include "effect/state_guards.h"

namespace {

// Runs the effect view code on the fixture's device and application object: a test sets render
// states, a projection or a camera, calls the capture or update function and compares what lands
// in the fog, view or camera structure. Fog distances pass through this helper because
// SetRenderState takes a DWORD, so the float's bits must arrive unchanged: 10.0f has to be stored
// as 0x41200000, not as 10. The guard tests read the device back, and the last test drives the
// camera keys through UpdateAllEffects.
DWORD view_float_bits(float f) {
  DWORD d = 0;
  std::memcpy(&d, &f, 4);
  return d;
}

class EffectViewEnv : public effect_fixture::EffectEnv {
 protected:
  void LinearFog(float start, float end) {
    device()->SetRenderState(D3DRS_FOGENABLE, TRUE);
    device()->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR);
    device()->SetRenderState(D3DRS_FOGSTART, view_float_bits(start));
    device()->SetRenderState(D3DRS_FOGEND, view_float_bits(end));
    device()->SetRenderState(D3DRS_FOGCOLOR, 0xFF808080u);
  }
};

TEST_F(EffectViewEnv, LinearFogGivesTheFactorInTheAlphaByte) {
  LinearFog(10, 50);
  effect_fog_t fog;
  CaptureEffectFog(&fog);
  ASSERT_TRUE(fog.enabled);
  EXPECT_EQ(fog.mode_state, static_cast<std::uint32_t>(D3DRS_FOGTABLEMODE));
  struct row_t {
    float w;
    D3DCOLOR alpha;
  };
  // The factor is (end − w) / (end − start), clamped to 0..1, times 255 and cut to a whole number.
  // At 30 that is 20 / 40 = 0.5, so 127.5 becomes 127; at 5 it is 1.125, held at 255. The low 24
  // bits of the colour pass through.
  for (const row_t& r : {row_t{30, 127}, {5, 255}, {60, 0}, {10, 255}, {50, 0}})
    EXPECT_EQ(ComputeFogFactor(fog, r.w, 0x00123456u), (r.alpha << 24) | 0x123456u) << r.w;
}

TEST_F(EffectViewEnv, RangeFogReadsTheVertexModeAndFailedOrOffFogIsDisabled) {
  LinearFog(10, 50);
  // LinearFog has set the table mode to linear, so finding EXP below shows that the range flag
  // moves the capture to the vertex mode.
  device()->SetRenderState(D3DRS_RANGEFOGENABLE, 1);
  device()->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_EXP);
  device()->SetRenderState(D3DRS_FOGDENSITY, view_float_bits(0.5f));
  effect_fog_t fog;
  CaptureEffectFog(&fog);
  ASSERT_TRUE(fog.enabled);
  EXPECT_EQ(fog.mode_state, static_cast<std::uint32_t>(D3DRS_FOGVERTEXMODE));
  EXPECT_EQ(fog.mode, static_cast<std::uint32_t>(D3DFOG_EXP));
  EXPECT_FLOAT_EQ(fog.start_or_density, 0.5f);
  // exp(−0.5 × 2) = 0.3679: alpha 93.
  EXPECT_EQ(ComputeFogFactor(fog, 2.0f, 0) >> 24, 93u);
  device()->SetRenderState(D3DRS_FOGENABLE, FALSE);
  CaptureEffectFog(&fog);
  EXPECT_FALSE(fog.enabled);
  EXPECT_EQ(fog.mode, 0u);
  // A mode other than the three leaves the colour as it is.
  EXPECT_EQ(ComputeFogFactor(fog, 2.0f, 0x11223344u), 0x11223344u);
}

TEST_F(EffectViewEnv, TheScreenScaleIsHalfTheWidthTimesM11EvenWithoutADepthDivide) {
  D3DVIEWPORT9 viewport{0, 0, 1280, 720, 0, 1};
  app_->viewport = viewport;
  EffectView view;
  D3DXMatrixIdentity(&app_->projection);  // the title's pass before any scene sets a projection
  UpdateEffectView(&view);
  EXPECT_FLOAT_EQ(view.screen_scale, 640.0f);
  // m11 is cot(30°) / (16 / 9) = 1.73205 / 1.77778 = 0.97428, and 640 times that is 623.54.
  D3DXMatrixPerspectiveFovLH(&app_->projection, static_cast<float>(M_PI / 3), 16.0f / 9.0f, 1.0f, 100.0f);
  UpdateEffectView(&view);
  EXPECT_NEAR(view.screen_scale, 623.54, 0.01);
  EXPECT_EQ(view.valid, 1);
  EXPECT_FLOAT_EQ(view.half_width, 640.0f);
  EXPECT_FLOAT_EQ(view.half_height, 360.0f);
  EXPECT_FLOAT_EQ(view.x_offset, 1.0f);
}

TEST_F(EffectViewEnv, TheCameraPartFollowsTheApplicationsCamera) {
  app_->eye = D3DXVECTOR3(0, 10, 0);
  app_->look_at = D3DXVECTOR3(10, 0, 0);
  app_->up = D3DXVECTOR3(0, 1, 0);
  EffectView view;
  UpdateEffectCamera(&view);
  EXPECT_NEAR(view.distance, std::sqrt(200.0), 1e-5);
  // The direction is (d, −d, 0) with d = √0.5. Yaw turns from +z towards +x, and pitch is positive
  // when looking down.
  EXPECT_NEAR(view.yaw, M_PI / 2, 1e-6);
  EXPECT_NEAR(view.pitch, M_PI / 4, 1e-6);
  EXPECT_NEAR(view.direction.x, std::sqrt(0.5), 1e-6);
  // up × direction = (0·0 − 0·(−d), 0·d − 0·0, 0·0 − 1·d) = (0, 0, −d)
  EXPECT_NEAR(view.side.z, -std::sqrt(0.5), 1e-6);
}

TEST_F(EffectViewEnv, GuardsPutBackWhatTheyReadAndAFailedReadLeavesThemEmpty) {
  device()->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  D3DRenderStateGuard blend;
  blend.Set(D3DRS_DESTBLEND, D3DBLEND_ONE);
  DWORD v = 0;
  device()->GetRenderState(D3DRS_DESTBLEND, &v);
  EXPECT_EQ(v, static_cast<DWORD>(D3DBLEND_ONE));
  blend.Restore();
  device()->GetRenderState(D3DRS_DESTBLEND, &v);
  EXPECT_EQ(v, static_cast<DWORD>(D3DBLEND_INVSRCALPHA));

  D3DRenderStateGuard unreadable;
  // The state number lies past the table, so the read fails and the guard stays at kEmptyGuard,
  // with no old value to put back.
  unreadable.Set(static_cast<D3DRENDERSTATETYPE>(D3DRS_COUNT + 5), 1);
  EXPECT_EQ(unreadable.state, kEmptyGuard);
  unreadable.Restore();

  device()->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
  D3DSamplerStateGuard filter;
  filter.Set(D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
  device()->GetSamplerState(0, D3DSAMP_MAGFILTER, &v);
  EXPECT_EQ(v, static_cast<DWORD>(D3DTEXF_LINEAR));
  filter.Restore();
  device()->GetSamplerState(0, D3DSAMP_MAGFILTER, &v);
  EXPECT_EQ(v, static_cast<DWORD>(D3DTEXF_POINT));
}

EffectCameraKey camera_key(float base) {
  EffectCameraKey k;
  for (std::size_t i = 0; i < k.values.size(); ++i) k.values[i] = base + static_cast<float>(i);
  return k;
}

TEST(EffectCameraKeys, InterpolationByKeysAndTimes) {
  EffectCamera camera;
  EffectCameraKey out = camera_key(-1);
  camera.Interpolate(&out, 0.5);
  EXPECT_EQ(out.values[0], -1.0f);  // no keys: left as it is
  camera.enable = 1;
  camera.keys = {camera_key(0), camera_key(8)};
  // With two keys the argument itself is the fraction: 0 + 0.25 × 8 = 2, and value 12 is 12 + 2 =
  // 14. Dividing by 0.9 first would give about 2.22.
  camera.times = {0.0, 0.9};  // not read with two keys
  camera.Interpolate(&out, 0.25);
  EXPECT_FLOAT_EQ(out.values[0], 2.0f);
  EXPECT_FLOAT_EQ(out.values[12], 14.0f);
  camera.keys.push_back(camera_key(20));
  // With three keys the times pick the segment: 0.75 is halfway from 0.5 to 1.0, so 8 and 20 give
  // 14. Before the first time or after the last, the end key is taken.
  camera.times = {0.0, 0.5, 1.0};
  camera.Interpolate(&out, 0.75);
  EXPECT_FLOAT_EQ(out.values[0], 14.0f);
  camera.Interpolate(&out, 1.5);
  EXPECT_FLOAT_EQ(out.values[0], 20.0f);
  camera.Interpolate(&out, -1.0);
  EXPECT_FLOAT_EQ(out.values[0], 0.0f);
  // Switched off, the camera still writes the output: the last key, whatever the time.
  camera.enable = 0;
  camera.Interpolate(&out, 0.25);
  EXPECT_FLOAT_EQ(out.values[0], 20.0f);
}

TEST_F(EffectViewEnv, TheCameraAnimationRunsThroughTheUpdateAndIsResetByClearing) {
  EffectCamera& camera = effect_camera();
  camera.add_user();
  EffectCameraKey first, second;
  first.values[12] = 10.0f;  // distance
  first.values[7] = 1.0f;    // up y
  second = first;
  second.values[0] = 4.0f;  // look-at x
  camera.keys = {first, second};
  camera.times = {0.0, 1.0};
  camera.enable = 1;
  camera.duration = 1.0;
  UpdateAllEffects(0.5);
  EXPECT_FLOAT_EQ(camera.current.values[0], 2.0f);
  EXPECT_NEAR(app_->eye.z, -10.0f, 1e-5);
  EXPECT_FLOAT_EQ(app_->look_at.x, 2.0f);
  UpdateAllEffects(0.5);
  EXPECT_EQ(camera.duration, 0.0);
  // The test never releases the user it added; clearing alone brings the count to 0.
  ClearAllEffects();
  EXPECT_TRUE(camera.keys.empty());
  EXPECT_EQ(camera.users, 0);
  EXPECT_FLOAT_EQ(camera.current.values[0], 4.0f);  // the current key stays
}

}  // namespace
