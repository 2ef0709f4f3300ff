// FieldShadowMap: the field's real-time shadows. One shadow map is drawn from light 0 through the
// effect "ShadowMap": the caster subsets write their light-space depth into "SHADOWMAP" (pass 0),
// then the receiver subsets darken the scene already drawn where they lie behind it (pass 1). The
// light's view and projection are fitted every frame to the visible part of the receivers with a
// light-space perspective warp (light_space_fit.h).
//
// One scene pass: SetLight (light 0), the scene, SetUpLightView, BeginCasterPass, the casters,
// EndCasterPass, BeginReceiverPass, the receivers, EndPass, Finish. When SetUpLightView fails (no
// effect, or a fit that degenerates this frame) the two passes refuse to begin, so the frame draws
// without shadows; Finish still puts back the saved states.
#pragma once

#include <array>

#include "device/d3d/d3d_surface.h"
#include "device/effect/d3d_effect.h"
#include "device/texture/d3d_texture.h"
#include "field/focus_body.h"
#include "platform/d3dx9_math.h"

// The depth of an empty shadow map (and the colour it is cleared to).
inline constexpr D3DCOLOR kShadowClearColor = 0x00ffffff;
inline constexpr float kShadowClearDepth = 1.0f;

// The render states SetUpLightView keeps and Finish puts back, in that order.
inline constexpr std::array<D3DRENDERSTATETYPE, 11> kShadowSavedStates = {
    D3DRS_FOGENABLE, D3DRS_SPECULARENABLE, D3DRS_LIGHTING,        D3DRS_DITHERENABLE,
    D3DRS_ZENABLE,   D3DRS_ZWRITEENABLE,   D3DRS_ALPHATESTENABLE, D3DRS_ALPHABLENDENABLE,
    D3DRS_SRCBLEND,  D3DRS_DESTBLEND,      D3DRS_CULLMODE};

class FieldShadowMap {
 public:
  FieldShadowMap();
  ~FieldShadowMap();
  FieldShadowMap(const FieldShadowMap&) = delete;
  FieldShadowMap& operator=(const FieldShadowMap&) = delete;

  // Makes the shadow texture "SHADOWMAP" (one level, R16F when the device takes it as a render-target
  // texture, else R32F) and its depth surface "SHADOWDEPTH", replacing the old ones. The device's
  // refusal of R32F as well is returned, and nothing is replaced then.
  HRESULT CreateTargets(UINT width, UINT height);
  void SetLight(const D3DLIGHT9& light);

  // Keeps the render states, selects "RenderShadowScene", fits the light's view and projection
  // around the visible receivers (the receiver box first grows to hold the eye), begins the effect.
  // E_FAIL without an effect or when the fit degenerates.
  HRESULT SetUpLightView();
  // Draws into the shadow map from the light (pass 0), cleared to kShadowClearColor and depth 1.
  // E_FAIL without a shadow texture, a fitted light or the device's depth surface.
  HRESULT BeginCasterPass();
  // Back to the kept render target, depth surface and viewport; ends the pass.
  void EndCasterPass();
  // Darkens the receivers where the shadow map holds something nearer the light (pass 1).
  // E_FAIL without a shadow texture or a fitted light.
  HRESULT BeginReceiverPass();
  void EndPass();
  // Puts back the kept render states and ends the effect.
  void Finish();

  // The matrices of the subset about to be drawn, from the device's world transform: "mLVP" with the
  // light matrix wanted; "mWVP" with the world-view-projection wanted, else "mWV"; and "mTex0".
  void SetMatrices(bool world_view_projection, bool light_matrix);
  // The receiver subset about to be drawn: its texture, matrices and how dark its shadow is.
  void SetReceiverSubset(D3DTexture* texture, float alpha);

  D3DTextureRef texture;  // "SHADOWMAP"
  D3DSurfaceRef depth;    // "SHADOWDEPTH"
  D3DEffectRef effect;    // "ShadowMap"
  float strength = 0.7f;
  float bias = 0.01f;
  D3DLIGHT9 light{};
  ShadowBox receiver_box;
  D3DXMATRIX light_projection, light_view;
  // Set per pass.
  D3DXMATRIX view, projection, view_projection;

 private:
  void ReleaseKept();

  std::array<DWORD, kShadowSavedStates.size()> saved_{};
  bool fitted_ = false;
  bool in_caster_pass_ = false;
  D3DVIEWPORT9 kept_viewport_{};
  CountedRef<IDirect3DSurface9> kept_target_, kept_depth_;
};
