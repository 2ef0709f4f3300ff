/*
 * Draws the casters' depth into a texture as the light sees them, then multiplies the receivers'
 * shading onto the scene. Both passes share one effect, begun in SetUpLightView and ended in
 * Finish, and both refuse to begin unless the fit of this frame succeeded. Each pass writes its
 * own view and projection into the shared members, and SetMatrices combines them with the device's
 * world transform, so subsets must be set up after their pass has begun.
 */
#include "field/shadow_map.h"

#include "device/d3d/d3d_application.h"
#include "device/d3d/graphic_scopes.h"
#include "field/device_transforms.h"
#include "field/light_space_fit.h"

namespace {

D3DXMATRIX Identity() {
  D3DXMATRIX m;
  return *D3DXMatrixIdentity(&m);
}

// The states both passes draw with: no fog, specular, lighting or dithering, the depth test on and
// no alpha test, blending on with the given factors.
void SetPassStates(IDirect3DDevice9* device, bool depth_write, D3DBLEND source, D3DBLEND dest) {
  // The cull mode is not set here, but it is among the saved states, so Finish also undoes a
  // change made to it while subsets are drawn.
  device->SetRenderState(D3DRS_FOGENABLE, FALSE);
  device->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
  device->SetRenderState(D3DRS_LIGHTING, FALSE);
  device->SetRenderState(D3DRS_DITHERENABLE, FALSE);
  device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
  device->SetRenderState(D3DRS_ZWRITEENABLE, depth_write ? TRUE : FALSE);
  device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  device->SetRenderState(D3DRS_SRCBLEND, source);
  device->SetRenderState(D3DRS_DESTBLEND, dest);
}

}  // namespace

FieldShadowMap::FieldShadowMap()
    : light_projection(Identity()),
      light_view(Identity()),
      view(Identity()),
      projection(Identity()),
      view_projection(Identity()) {}

FieldShadowMap::~FieldShadowMap() {
  // An open caster pass still has the map bound on the device, so the kept target and depth
  // surface go back first.
  if (in_caster_pass_) EndCasterPass();
  ReleaseKept();
}

HRESULT FieldShadowMap::CreateTargets(UINT width, UINT height) {
  D3DApplication* app = D3DApplication::Instance();
  if (!app || !app->device) return E_FAIL;
  D3DFORMAT format = D3DFMT_R16F;
  if (FAILED(app->CheckDeviceFormat(D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, format))) {
    format = D3DFMT_R32F;
    if (const HRESULT hr = app->CheckDeviceFormat(D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, format); FAILED(hr))
      return hr;
  }
  D3DTexture* made = nullptr;
  HRESULT hr = CreateEmptyTexture(&made, width, height, 1, D3DUSAGE_RENDERTARGET, format, D3DPOOL_DEFAULT);
  if (FAILED(hr)) return hr;
  texture = D3DTextureRef::Adopt(made);
  if (FAILED(hr = SetD3DObjectName(made, "SHADOWMAP"))) return hr;
  D3DSurface* surface = nullptr;
  // The depth surface gets the texture's size because the caster pass binds the two together, and
  // Direct3D 9 wants a depth surface at least as large as the target.
  if (FAILED(hr = CreateDepthSurface(width, height, D3DFMT_UNKNOWN, &surface))) return hr;
  depth = D3DSurfaceRef::Adopt(surface);
  surface->SetShadowDepthName();
  return D3D_OK;
}

void FieldShadowMap::SetLight(const D3DLIGHT9& l) { light = l; }

HRESULT FieldShadowMap::SetUpLightView() {
  // Cleared before anything can fail, so that an early return cannot leave the passes running on
  // the fit of an earlier frame.
  fitted_ = false;
  IDirect3DDevice9* device = sorvane::graphic::current_device();
  if (!device) return E_FAIL;
  // The states are read before the effect is checked, so Finish has real values to put back even
  // when the setup stops right after this.
  for (std::size_t i = 0; i < kShadowSavedStates.size(); ++i) device->GetRenderState(kShadowSavedStates[i], &saved_[i]);
  if (!effect) return E_FAIL;
  if (const HRESULT hr = effect->SetTechnique(effect->GetTechniqueByName("RenderShadowScene")); FAILED(hr)) return hr;

  const D3DApplication& app = *D3DApplication::Instance();
  const D3DXVECTOR3 eye = app.eye;
  D3DXVECTOR3 light_direction(light.Direction.x, light.Direction.y, light.Direction.z), view_direction;
  D3DXVec3Normalize(&light_direction, &light_direction);
  const D3DXVECTOR3 ahead = app.look_at - eye;
  D3DXVec3Normalize(&view_direction, &ahead);
  receiver_box.Widen(eye);
  const std::vector<D3DXVECTOR3> body = ComputeFocusBody(
      receiver_box, light_direction, DeviceTransform(device, D3DTS_VIEW) * DeviceTransform(device, D3DTS_PROJECTION));
  LightSpaceFit fit;
  // The fit goes into a local first; a failed one leaves light_view and light_projection as they
  // were.
  if (!FitLightSpace(eye, view_direction, light_direction, body, &fit)) return E_FAIL;
  light_view = fit.view;
  light_projection = fit.projection;
  if (const HRESULT hr = effect->Begin(nullptr, 0); FAILED(hr)) return hr;
  fitted_ = true;
  return D3D_OK;
}

void FieldShadowMap::ReleaseKept() {
  kept_target_.reset();
  kept_depth_.reset();
}

HRESULT FieldShadowMap::BeginCasterPass() {
  if (!texture || !texture->texture || !fitted_) return E_FAIL;
  // Without this, the code below would keep the shadow map itself as the target to return to.
  if (in_caster_pass_) EndCasterPass();
  IDirect3DDevice9* device = sorvane::graphic::current_device();
  if (!device || !depth || !depth->surface) return E_FAIL;

  // The viewport must be read before the target changes, since SetRenderTarget resets it to the
  // whole of the new target.
  device->GetViewport(&kept_viewport_);
  IDirect3DSurface9* target = nullptr;
  device->GetRenderTarget(0, &target);
  // GetRenderTarget hands out a counted reference, which the member takes over and holds until
  // ReleaseKept.
  kept_target_ = CountedRef<IDirect3DSurface9>::Adopt(target);
  IDirect3DSurface9* kept_depth = nullptr;
  if (FAILED(device->GetDepthStencilSurface(&kept_depth)) || !kept_depth) {
    ReleaseKept();
    return E_FAIL;
  }
  kept_depth_ = CountedRef<IDirect3DSurface9>::Adopt(kept_depth);

  IDirect3DSurface9* map_surface = nullptr;
  HRESULT hr = texture->texture->GetSurfaceLevel(0, &map_surface);
  if (FAILED(hr)) {
    ReleaseKept();
    return hr;
  }
  const CountedRef<IDirect3DSurface9> map = CountedRef<IDirect3DSurface9>::Adopt(map_surface);
  // Set only now that the old target, depth surface and viewport are all kept; the failures above
  // return with the device's bindings untouched and nothing to restore.
  in_caster_pass_ = true;
  device->SetRenderTarget(0, map);
  device->SetDepthStencilSurface(depth->surface);
  D3DSURFACE_DESC desc = map->Desc();
  const D3DVIEWPORT9 full{0, 0, desc.Width, desc.Height, 0.0f, 1.0f};
  device->SetViewport(&full);
  // The clear colour has 255 in red, so a texel that no caster covers reads 1.0, the same as the
  // cleared depth.
  device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kShadowClearColor, kShadowClearDepth, 0);

  SetPassStates(device, true, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
  projection = light_projection;
  effect->SetMatrix("mP", &projection);
  view = light_view;
  view_projection = view * projection;
  // If this fails the map is already bound, so EndCasterPass is still needed to give the device
  // its own surfaces back.
  return effect->BeginPass(0);
}

void FieldShadowMap::EndCasterPass() {
  IDirect3DDevice9* device = sorvane::graphic::current_device();
  if (in_caster_pass_ && device) {
    device->SetRenderTarget(0, kept_target_);
    device->SetDepthStencilSurface(kept_depth_);
    // Comes after SetRenderTarget, which would otherwise overwrite it with a full-size viewport.
    // The application's own record is then set to the same value.
    device->SetViewport(&kept_viewport_);
    if (D3DApplication* app = D3DApplication::Instance()) app->viewport = kept_viewport_;
  }
  in_caster_pass_ = false;
  ReleaseKept();
  EndPass();
}

HRESULT FieldShadowMap::BeginReceiverPass() {
  if (!texture || !texture->texture || !fitted_) return E_FAIL;
  IDirect3DDevice9* device = sorvane::graphic::current_device();
  if (!device) return E_FAIL;
  // These factors multiply the colour on screen by the shader's output: 1 leaves a pixel as it is
  // and 0.3 keeps 30 % of it. Depth writes are off, so the scene's depth buffer stays as drawn.
  SetPassStates(device, false, D3DBLEND_ZERO, D3DBLEND_SRCCOLOR);
  effect->SetTexture("ShadowTex", texture->texture.get());
  effect->SetFloat("TexSize", static_cast<float>(texture->width));
  view = DeviceTransform(device, D3DTS_VIEW);
  // This product has no world transform; SetReceiverSubset replaces it with one that does for each
  // subset.
  const D3DXMATRIX light_matrix = light_view * light_projection;
  effect->SetMatrix("mLVP", &light_matrix);
  projection = DeviceTransform(device, D3DTS_PROJECTION);
  effect->SetMatrix("mP", &projection);
  view_projection = view * projection;
  effect->SetFloat("Bias", bias);
  return effect->BeginPass(1);
}

void FieldShadowMap::EndPass() {
  if (effect) effect->EndPass();
}

void FieldShadowMap::Finish() {
  if (IDirect3DDevice9* device = sorvane::graphic::current_device())
    for (std::size_t i = 0; i < kShadowSavedStates.size(); ++i)
      device->SetRenderState(kShadowSavedStates[i], saved_[i]);
  // The passes now refuse to begin until SetUpLightView succeeds again.
  fitted_ = false;
  if (effect) effect->End();
}

void FieldShadowMap::SetMatrices(bool world_view_projection, bool light_matrix) {
  IDirect3DDevice9* device = sorvane::graphic::current_device();
  if (!device || !effect) return;
  const D3DXMATRIX world = DeviceTransform(device, D3DTS_WORLD);
  if (light_matrix) {
    // Vectors are rows here, so the transforms apply from left to right: world, then the light's
    // view, then its projection.
    const D3DXMATRIX m = world * light_view * light_projection;
    effect->SetMatrix("mLVP", &m);
  }
  if (world_view_projection) {
    const D3DXMATRIX m = world * view_projection;
    effect->SetMatrix("mWVP", &m);
  } else {
    // The projection is left out because the pass sent it separately as "mP" when it began.
    const D3DXMATRIX m = world * view;
    effect->SetMatrix("mWV", &m);
  }
  const D3DXMATRIX tex0 = StageTextureTransform(device, 0);
  effect->SetMatrix("mTex0", &tex0);
}

void FieldShadowMap::SetReceiverSubset(D3DTexture* scene_texture, float alpha) {
  if (!effect) return;
  // A subset without a texture sets null, so that the previous subset's texture does not stay in
  // use.
  effect->SetTexture("SceneTex", scene_texture && scene_texture->texture ? scene_texture->texture.get() : nullptr);
  SetMatrices(false, true);
  // The factor for shadowed pixels: with strength 0.7, alpha 1 gives 0.3, alpha 0.5 gives 0.65 and
  // alpha 0 gives 1, which means no darkening.
  effect->SetFloat("LightAmbient", 1.0f - strength * alpha);
  // The pass is already active, so changed parameters reach the device only through this call.
  // SetMatrices does not make it, so a caller using that method directly inside a pass has to.
  effect->CommitChanges();
}
