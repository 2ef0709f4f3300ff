// The shadow map on a device that draws nothing: its targets and their formats, the fit of the
// light around the visible receivers, the two passes with their targets, states and clear, and the
// states put back at the end.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "device/d3d/d3d_surface.h"
#include "device/texture_test_support.h"
#include "field/shadow_map.h"
#include "platform/d3d9/device_state.h"

namespace {

// The null device, remembering every clear with the target it went to.
class ShadowClearRecorder : public d3d9::NullBackend {
 public:
  struct clear_t {
    // A bare address with no reference held. It serves to compare with a surface that the test
    // keeps alive, never to call through.
    IDirect3DSurface9* target;
    DWORD flags;
    D3DCOLOR color;
    float z;
  };
  HRESULT Clear(d3d9::DeviceState& state, DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                DWORD stencil) override {
    // The target is read from the device state at the moment of the call, so a clear issued before
    // the target is switched would show up with the wrong surface. The call then goes on to the
    // null backend and its result is returned unchanged.
    clears.push_back({state.render_target.get(), flags, color, z});
    return NullBackend::Clear(state, count, rects, flags, color, z, stencil);
  }
  std::vector<clear_t> clears;
};

// Compares element by element within 1e-4, because a product of three matrices grouped differently
// can differ in its last bits. Products built the same way are compared with == instead.
void ExpectNear(const D3DXMATRIX& actual, const D3DXMATRIX& expected) {
  for (unsigned r = 0; r < 4; ++r)
    for (unsigned c = 0; c < 4; ++c) EXPECT_NEAR(actual(r, c), expected(r, c), 1e-4) << r << "," << c;
}

class ShadowMapTest : public texture_test::TextureEnv {
 protected:
  // SetUp creates the device itself, since it needs the recorder as its backend.
  bool UseNullDevice() const override { return false; }
  void SetUp() override {
    TextureEnv::SetUp();
    auto backend = std::make_unique<ShadowClearRecorder>();
    // Taken before the move: afterwards the unique_ptr is empty and the device owns the recorder.
    recorder_ = backend.get();
    D3DPRESENT_PARAMETERS pp{};
    // No test makes a map of 320 × 180, so a viewport size tells whether the screen or the map is
    // bound.
    pp.BackBufferWidth = 320;
    pp.BackBufferHeight = 180;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D24S8;
    ASSERT_EQ(app_->CreateDevice(std::move(backend), pp), D3D_OK);
    // The effect file has to exist before LoadEffect looks for it below.
    WriteFile("shader/ShadowMap.fx", Bytes("program shadowmap\n"));
    // A camera at (0, 10, −20) looking at the origin over a ground 40 wide, lit from above and aside.
    D3D_SetViewMatrix(D3DXVECTOR3(0, 10, -20), D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 1, 0));
    D3D_SetProjectionMatrix(D3DX_PI / 4, 320.0f / 180.0f, 1.0f, 100.0f);
    map_ = std::make_unique<FieldShadowMap>();
    map_->effect = LoadEffect("ShadowMap");
    // The first Widen turns the empty box into a point, the second stretches it to x −20…20, y
    // −1…0, z −20…20. The eye at y = 10 is therefore above the box.
    map_->receiver_box.Widen(D3DXVECTOR3(-20, -1, -20));
    map_->receiver_box.Widen(D3DXVECTOR3(20, 0, 20));
    // Must not be parallel to the view direction (0, −10, 20), or the fit fails.
    map_->SetLight(Directional(0.5f, -1.0f, 0.3f));
  }
  void TearDown() override {
    // The map's texture, depth surface and effect come from the device, so they are released
    // before the base class tears down.
    map_.reset();
    TextureEnv::TearDown();
  }
  // The direction is passed on at the length given: (0.5, −1, 0.3) is about 1.16 long and (0, −10,
  // 20) about 22.4.
  static D3DLIGHT9 Directional(float x, float y, float z) {
    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Direction = {x, y, z};
    return light;
  }
  static std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }
  IDirect3DDevice9* device() { return app_->device; }
  DWORD State(D3DRENDERSTATETYPE s) {
    DWORD v = 0;
    device()->GetRenderState(s, &v);
    return v;
  }

  ShadowClearRecorder* recorder_ = nullptr;
  std::unique_ptr<FieldShadowMap> map_;
};

TEST_F(ShadowMapTest, StartsWithItsDefaults) {
  // A new object, because SetUp has already given map_ a box, a light and an effect.
  const FieldShadowMap fresh;
  EXPECT_EQ(fresh.strength, 0.7f);
  EXPECT_EQ(fresh.bias, 0.01f);
  EXPECT_TRUE(D3DXMatrixIsIdentity(&fresh.light_view));
  EXPECT_TRUE(D3DXMatrixIsIdentity(&fresh.light_projection));
  EXPECT_TRUE(D3DXMatrixIsIdentity(&fresh.view_projection));
  EXPECT_TRUE(fresh.receiver_box.Empty());
}

TEST_F(ShadowMapTest, TargetsAreNamedAndSquare) {
  ASSERT_NE(map_->effect, nullptr);
  ASSERT_EQ(map_->CreateTargets(256, 256), D3D_OK);
  ASSERT_NE(map_->texture, nullptr);
  EXPECT_EQ(map_->texture->name, "SHADOWMAP");
  EXPECT_EQ(map_->texture->width, 256);
  ASSERT_NE(map_->depth, nullptr);
  EXPECT_EQ(map_->depth->name, "SHADOWDEPTH");
  EXPECT_EQ(map_->depth->width, 256u);
  D3DSURFACE_DESC desc{};
  map_->texture->texture->GetLevelDesc(0, &desc);
  EXPECT_EQ(desc.Format, D3DFMT_R16F);
  EXPECT_EQ(desc.Usage & D3DUSAGE_RENDERTARGET, D3DUSAGE_RENDERTARGET);
  // A single level, so level 0, which the caster pass draws into, is the whole texture.
  EXPECT_EQ(map_->texture->texture->GetLevelCount(), 1u);
}

TEST_F(ShadowMapTest, WithoutR16FTheMapIsR32FAndWithoutEitherTheRefusalIsReturned) {
  // Refusals add up: R16F stays refused when R32F is refused further down, and that leaves
  // CreateTargets nothing to fall back on.
  recorder_->RefuseFormat(D3DFMT_R16F);
  ASSERT_EQ(map_->CreateTargets(64, 64), D3D_OK);
  D3DSURFACE_DESC desc{};
  map_->texture->texture->GetLevelDesc(0, &desc);
  EXPECT_EQ(desc.Format, D3DFMT_R32F);
  D3DTexture* const kept = map_->texture.get();
  recorder_->RefuseFormat(D3DFMT_R32F);
  EXPECT_EQ(map_->CreateTargets(32, 32), D3DERR_NOTAVAILABLE);
  EXPECT_EQ(map_->texture.get(), kept);  // nothing replaced
}

TEST_F(ShadowMapTest, PassesWithoutAShadowTextureFail) {
  // The fit needs only the camera, the box and the light, so it succeeds without targets. The two
  // E_FAILs below thus come from the missing texture and not from a failed fit.
  ASSERT_EQ(map_->SetUpLightView(), D3D_OK);
  EXPECT_EQ(map_->BeginCasterPass(), E_FAIL);
  EXPECT_EQ(map_->BeginReceiverPass(), E_FAIL);
  map_->Finish();
  // A pass that fails must not have cleared anything, or the screen would be wiped.
  EXPECT_TRUE(recorder_->clears.empty());
}

TEST_F(ShadowMapTest, ACameraOutsideTheReceiversGrowsTheBoxToHoldTheEye) {
  ASSERT_EQ(map_->CreateTargets(128, 128), D3D_OK);
  ASSERT_EQ(map_->SetUpLightView(), D3D_OK);
  // SetUpLightView changes receiver_box itself: holding the eye (0, 10, −20) raises the top from 0
  // to 10, while the near side already lay at −20.
  EXPECT_EQ(map_->receiver_box.maximum.y, 10.0f);
  EXPECT_EQ(map_->receiver_box.minimum.z, -20.0f);
  EXPECT_FALSE(D3DXMatrixIsIdentity(&map_->light_view));
  // The visible ground falls inside the light's clip box.
  const D3DXMATRIX m = map_->light_view * map_->light_projection;
  for (const D3DXVECTOR3& p : {D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(5, 0, 10), D3DXVECTOR3(-5, -1, 5)}) {
    D3DXVECTOR3 q;
    // TransformCoord divides by w, which a perspective projection requires. Afterwards x and y
    // must lie in −1…1 and z in 0…1, with 0.001 allowed for rounding.
    D3DXVec3TransformCoord(&q, &p, &m);
    EXPECT_GE(q.x, -1.001f);
    EXPECT_LE(q.x, 1.001f);
    EXPECT_GE(q.y, -1.001f);
    EXPECT_LE(q.y, 1.001f);
    EXPECT_GE(q.z, -0.001f);
    EXPECT_LE(q.z, 1.001f);
  }
  map_->Finish();
}

TEST_F(ShadowMapTest, ADegenerateFitSkipsThePasses) {
  ASSERT_EQ(map_->CreateTargets(128, 128), D3D_OK);
  // The camera at (0, 10, −20) looks at the origin, so its direction is exactly (0, −10, 20). With
  // the light parallel to it the angle between them has sine 0 and no fit exists.
  map_->SetLight(Directional(0, -10, 20));  // the light shines along the view
  const D3DXMATRIX before = map_->light_view;
  EXPECT_EQ(map_->SetUpLightView(), E_FAIL);
  EXPECT_EQ(map_->light_view, before);
  // The targets exist here, so the refusal shows that the map remembers the failed fit.
  EXPECT_EQ(map_->BeginCasterPass(), E_FAIL);
  EXPECT_EQ(map_->BeginReceiverPass(), E_FAIL);
  map_->Finish();
  EXPECT_TRUE(recorder_->clears.empty());
  EXPECT_EQ(D3DEffect::Current(), nullptr);

  // The receivers beside the view leave no focus body.
  map_->SetLight(Directional(0.5f, -1.0f, 0.3f));
  // Widen only ever grows a box, so the old one has to be replaced first. Even stretched to hold
  // the eye, the new box ends at z = −20, and the whole view lies beyond that.
  map_->receiver_box = ShadowBox{};
  map_->receiver_box.Widen(D3DXVECTOR3(100, 0, -100));
  map_->receiver_box.Widen(D3DXVECTOR3(120, 1, -80));
  EXPECT_EQ(map_->SetUpLightView(), E_FAIL);
  map_->Finish();
}

TEST_F(ShadowMapTest, CasterPassDrawsIntoTheMapAndFinishPutsTheStatesBack) {
  ASSERT_EQ(map_->CreateTargets(128, 128), D3D_OK);
  // Eleven states that the passes change, set apart from what the passes want.
  const std::array<DWORD, 11> before = {TRUE, TRUE,  TRUE,         TRUE,          D3DZB_FALSE, FALSE,
                                        TRUE, FALSE, D3DBLEND_ONE, D3DBLEND_ZERO, D3DCULL_CW};
  // Values and states are paired by index, so this array must keep the order of
  // kShadowSavedStates; the loop at the end reads them back the same way.
  for (std::size_t i = 0; i < before.size(); ++i) device()->SetRenderState(kShadowSavedStates[i], before[i]);
  IDirect3DSurface9* back_buffer = nullptr;
  device()->GetRenderTarget(0, &back_buffer);
  // GetRenderTarget hands out a counted reference; Adopt takes that count over, and it is given
  // back when the test ends.
  const CountedRef<IDirect3DSurface9> screen = CountedRef<IDirect3DSurface9>::Adopt(back_buffer);
  D3DVIEWPORT9 screen_viewport{};
  device()->GetViewport(&screen_viewport);

  ASSERT_EQ(map_->SetUpLightView(), D3D_OK);
  // The effect becomes current with the fit, before either pass begins, so Finish is due even when
  // no pass follows.
  EXPECT_EQ(D3DEffect::Current(), map_->effect.get());
  ASSERT_EQ(map_->BeginCasterPass(), D3D_OK);
  IDirect3DSurface9* target = nullptr;
  device()->GetRenderTarget(0, &target);
  const CountedRef<IDirect3DSurface9> drawn = CountedRef<IDirect3DSurface9>::Adopt(target);
  IDirect3DSurface9* map_level = nullptr;
  map_->texture->texture->GetSurfaceLevel(0, &map_level);
  const CountedRef<IDirect3DSurface9> level = CountedRef<IDirect3DSurface9>::Adopt(map_level);
  EXPECT_EQ(drawn.get(), level.get());
  IDirect3DSurface9* depth = nullptr;
  device()->GetDepthStencilSurface(&depth);
  EXPECT_EQ(depth, map_->depth->surface.get());
  if (depth) depth->Release();
  D3DVIEWPORT9 vp{};
  device()->GetViewport(&vp);
  EXPECT_EQ(vp.Width, 128u);
  EXPECT_EQ(vp.Height, 128u);
  ASSERT_EQ(recorder_->clears.size(), 1u);
  EXPECT_EQ(recorder_->clears[0].target, level.get());
  EXPECT_EQ(recorder_->clears[0].flags, static_cast<DWORD>(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER));
  // In the one-channel map only red counts, and 0xff there is 1.0, the same value the depth buffer
  // is cleared to.
  EXPECT_EQ(recorder_->clears[0].color, 0x00ffffffu);
  EXPECT_EQ(recorder_->clears[0].z, 1.0f);
  EXPECT_EQ(State(D3DRS_ZWRITEENABLE), static_cast<DWORD>(TRUE));
  EXPECT_EQ(State(D3DRS_LIGHTING), static_cast<DWORD>(FALSE));
  EXPECT_EQ(State(D3DRS_SRCBLEND), static_cast<DWORD>(D3DBLEND_SRCALPHA));
  // During the caster pass the map's own view is the light's; the receiver pass below switches it
  // back to the camera's.
  EXPECT_EQ(map_->view, map_->light_view);
  EXPECT_EQ(map_->view_projection, map_->light_view * map_->light_projection);

  map_->EndCasterPass();
  // Target and viewport return to the screen as soon as the caster pass ends, without waiting for
  // Finish, because the receivers are drawn to the screen. The application's own copy of the
  // viewport has to follow too.
  device()->GetRenderTarget(0, &target);
  EXPECT_EQ(target, screen.get());
  if (target) target->Release();
  device()->GetViewport(&vp);
  EXPECT_EQ(vp.Width, screen_viewport.Width);
  EXPECT_EQ(app_->viewport.Width, screen_viewport.Width);

  ASSERT_EQ(map_->BeginReceiverPass(), D3D_OK);
  EXPECT_EQ(State(D3DRS_ZWRITEENABLE), static_cast<DWORD>(FALSE));
  // ZERO and SRCCOLOR multiply the screen by the drawn colour: white leaves a pixel alone, 0.6
  // darkens it to 60 %.
  EXPECT_EQ(State(D3DRS_SRCBLEND), static_cast<DWORD>(D3DBLEND_ZERO));
  EXPECT_EQ(State(D3DRS_DESTBLEND), static_cast<DWORD>(D3DBLEND_SRCCOLOR));
  EXPECT_EQ(map_->view, app_->view);
  // A receiver subset: its texture, the matrices from the world and how dark its shadow is.
  D3DXMATRIX world;
  D3DXMatrixTranslation(&world, 1, 2, 3);
  // SetReceiverSubset takes the world matrix from the device, so it must be set before that call.
  device()->SetTransform(D3DTS_WORLD, &world);
  D3DTexture* scene = nullptr;
  ASSERT_EQ(CreateEmptyTexture(&scene, 8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED), D3D_OK);
  map_->strength = 0.5f;
  map_->SetReceiverSubset(scene, 0.8f);
  float f = 0;
  D3DXMATRIX m;
  D3DEffect* e = map_->effect.get();
  e->GetFloat("LightAmbient", &f);
  // 1 − strength × 0.8 = 1 − 0.5 × 0.8 = 0.6.
  EXPECT_FLOAT_EQ(f, 0.6f);
  e->GetFloat("Bias", &f);
  EXPECT_EQ(f, 0.01f);
  e->GetFloat("TexSize", &f);
  // The size of the shadow map, not of the 8 × 8 scene texture.
  EXPECT_EQ(f, 128.0f);
  e->GetMatrix("mLVP", &m);
  ExpectNear(m, world * map_->light_view * map_->light_projection);
  e->GetMatrix("mWV", &m);
  EXPECT_EQ(m, world * app_->view);
  e->GetMatrix("mTex0", &m);
  EXPECT_TRUE(D3DXMatrixIsIdentity(&m));
  IDirect3DBaseTexture9* bound = nullptr;
  e->GetTexture("SceneTex", &bound);
  EXPECT_EQ(bound, scene->texture.get());
  e->GetTexture("ShadowTex", &bound);
  EXPECT_EQ(bound, map_->texture->texture.get());
  // With a texture transform on stage 0, "mTex0" is that transform; "mWVP" when asked for.
  D3DXMATRIX scroll;
  D3DXMatrixTranslation(&scroll, 0.25f, 0.5f, 0);
  device()->SetTransform(D3DTS_TEXTURE0, &scroll);
  // The flag is what brings the matrix into use; while it was off, "mTex0" came out as the
  // identity.
  device()->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
  map_->SetMatrices(true, false);
  e->GetMatrix("mTex0", &m);
  EXPECT_EQ(m, scroll);
  e->GetMatrix("mWVP", &m);
  ExpectNear(m, world * app_->view * app_->projection);
  device()->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
  map_->EndPass();
  map_->Finish();
  scene->Release();
  // Finish must restore all the saved states, including those that both passes changed.
  for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(State(kShadowSavedStates[i]), before[i]) << i;
  EXPECT_EQ(D3DEffect::Current(), nullptr);
}

}  // namespace
