/*
 * Owns a reference to the Direct3D 9 device and keeps the transforms and viewport that a device
 * reset loses. The free functions reach the newest application through Instance and need a device
 * for anything that draws or changes device state. A device comes in through CreateDevice or
 * AttachDevice; CheckDevice then polls it and calls Reset when it can be recovered, with listeners
 * told before and after. The view, projection and viewport setters do not refresh the screen
 * matrices, so D3D_UpdateScreenMatrices has to be called after them.
 */
#include "device/d3d/d3d_application.h"

#include "core/log.h"

// The z given to all four corners by D3D_ColorFillRect.
float QuadDepth = 0.0f;

namespace {

D3DApplication* g_instance = nullptr;

D3DXMATRIX Identity() {
  D3DXMATRIX m;
  D3DXMatrixIdentity(&m);
  return m;
}

}  // namespace

D3DApplication::D3DApplication()
    : world(Identity()),
      view(Identity()),
      projection(Identity()),
      screen_matrix(Identity()),
      inverse_screen_matrix(Identity()) {
  // Applications form a chain through previous_, and the destructor steps back along it. They must
  // be destroyed in the reverse order of creation, or a newer one would restore a pointer to one
  // already gone.
  previous_ = g_instance;
  g_instance = this;
}

D3DApplication::~D3DApplication() {
  ReleaseDevice();
  if (g_instance == this) g_instance = previous_;
}

D3DApplication* D3DApplication::Instance() { return g_instance; }

HRESULT D3DApplication::CreateDevice(std::unique_ptr<d3d9::DeviceBackend> backend,
                                     const D3DPRESENT_PARAMETERS& params) {
  // The old device goes first, so a failed creation leaves the application without a device.
  ReleaseDevice();
  IDirect3DDevice9* made = nullptr;
  const HRESULT hr = IDirect3DDevice9::Create(std::move(backend), params, &made);
  if (FAILED(hr)) return hr;
  return AttachDevice(made);
}

// Takes over the caller's reference without adding one; ReleaseDevice gives it back later.
// Attaching the device already held only reads its information and viewport again.
HRESULT D3DApplication::AttachDevice(IDirect3DDevice9* made) {
  if (!made) return D3DERR_INVALIDCALL;
  if (device && device != made) ReleaseDevice();
  device = made;
  ReadDeviceInfo();
  device->GetViewport(&viewport);
  return D3D_OK;
}

void D3DApplication::ReleaseDevice() {
  if (device) device->Release();
  device = nullptr;
}

HRESULT D3DApplication::CheckDeviceFormat(DWORD usage, D3DRESOURCETYPE type, D3DFORMAT format) const {
  if (!device) return D3DERR_INVALIDCALL;
  return device->Backend().SupportsFormat(usage, type, format) ? D3D_OK : D3DERR_NOTAVAILABLE;
}

// Needs a device. It overwrites the back buffer size, so Reset must compare the viewport with the
// old size before calling this.
void D3DApplication::ReadDeviceInfo() {
  present = device->PresentParameters();
  back_buffer_width = present.BackBufferWidth;
  back_buffer_height = present.BackBufferHeight;
  back_buffer_format = present.BackBufferFormat;
  // Without an automatic depth buffer the format in the parameters describes nothing, so it is
  // reported as unknown.
  depth_stencil_format = present.EnableAutoDepthStencil ? present.AutoDepthStencilFormat : D3DFMT_UNKNOWN;
  D3DCAPS9 caps;
  device->GetDeviceCaps(&caps);
  adapter = caps.AdapterOrdinal;
  device_type = caps.DeviceType;
  raster_caps = caps.RasterCaps;
  vertex_shader_version = caps.VertexShaderVersion;
  pixel_shader_version = caps.PixelShaderVersion;
  max_active_lights = caps.MaxActiveLights;
}

void D3DApplication::AddDeviceResetListener(DeviceResetCallback callback, void* user) {
  listeners_.push_back(Listener{callback, user});
}

// Removes only the first entry matching both callback and user, so a pair added twice needs two
// calls. Returns 1 when one was removed, else 0.
int D3DApplication::RemoveDeviceResetListener(DeviceResetCallback callback, void* user) {
  for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
    if (it->callback == callback && it->user == user) {
      listeners_.erase(it);
      return 1;
    }
  }
  return 0;
}

HRESULT D3DApplication::Reset(const D3DPRESENT_PARAMETERS* params) {
  if (!device) return D3DERR_INVALIDCALL;
  // The device gets a copy because its Reset takes a pointer it may write through; present changes
  // only once the reset has succeeded.
  D3DPRESENT_PARAMETERS p = params ? *params : present;
  // A viewport over the whole old back buffer follows the back buffer to its new size.
  const bool whole_viewport = viewport.X == 0 && viewport.Y == 0 && viewport.Width == back_buffer_width &&
                              viewport.Height == back_buffer_height;
  // A listener may remove itself while it is called: call a copy of the list.
  const std::vector<Listener> before = listeners_;
  // Phase 0 lets listeners let go of resources in the default pool, which Direct3D 9 requires
  // before a reset can succeed.
  for (const Listener& l : before)
    if (l.callback) l.callback(0, FALSE, l.user);
  const HRESULT hr = device->Reset(&p);
  if (SUCCEEDED(hr)) {
    ReadDeviceInfo();
    if (whole_viewport) device->GetViewport(&viewport);
    // The device came back with its initial states: the kept transforms and viewport go back
    // before the listeners redraw.
    device->SetTransform(D3DTS_WORLD, &world);
    device->SetTransform(D3DTS_VIEW, &view);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    // A partial viewport kept from before may not fit a smaller back buffer; the device's own
    // viewport is then taken instead.
    if (FAILED(device->SetViewport(&viewport))) device->GetViewport(&viewport);
  } else {
    DebugPrintf("%s: %s", "D3DApplication::Reset", D3DErrorText(hr));
  }
  // Copied afresh, so listeners added or removed during phase 0 are counted in phase 1.
  const std::vector<Listener> after = listeners_;
  // Phase 1 follows a failed reset too, with FALSE, so a listener must check the flag before
  // making its resources again.
  for (const Listener& l : after)
    if (l.callback) l.callback(1, SUCCEEDED(hr) ? TRUE : FALSE, l.user);
  return hr;
}

// True means the device can be used now. A device that is lost but not yet ready for a reset gives
// false, and the caller has to ask again later.
bool D3DApplication::CheckDevice() {
  if (!device) return false;
  const HRESULT hr = device->TestCooperativeLevel();
  if (hr == D3D_OK) return true;
  if (hr == D3DERR_DEVICENOTRESET) return SUCCEEDED(Reset());
  return false;
}

// A null texture selects the back buffer.
HRESULT D3D_SetRenderTarget(IDirect3DTexture9* texture) {
  D3DApplication* app = D3DApplication::Instance();
  if (!app || !app->device) return D3DERR_INVALIDCALL;
  IDirect3DSurface9* surface = nullptr;
  HRESULT hr = texture ? texture->GetSurfaceLevel(0, &surface)
                       : app->device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface);
  if (FAILED(hr)) return hr;
  hr = app->device->SetRenderTarget(0, surface);
  // Both getters above hand out a reference of their own, which has to be given back whether or
  // not the target was set.
  surface->Release();
  // Setting a render target makes Direct3D 9 reset the viewport to the whole target, so the kept
  // one is put back.
  if (SUCCEEDED(hr)) app->device->SetViewport(&app->viewport);
  return hr;
}

HRESULT D3D_SetTexture(DWORD stage, IDirect3DTexture9* texture) {
  D3DApplication* app = D3DApplication::Instance();
  if (!app || !app->device) return D3DERR_INVALIDCALL;
  const HRESULT hr = app->device->SetTexture(stage, texture);
  if (FAILED(hr)) DebugPrintf("%s: %s", "D3D_SetTexture", D3DErrorText(hr));
  return hr;
}

HRESULT D3D_ColorFillRect(const RECT& rect, D3DCOLOR color) {
  D3DApplication* app = D3DApplication::Instance();
  if (!app || !app->device) return D3DERR_INVALIDCALL;
  IDirect3DDevice9* d = app->device;
  struct Vertex {
    float x, y, z, rhw;
    D3DCOLOR color;
  };
  // Pixel centres sit on integer coordinates: the quad's edges go half a pixel outside them.
  const float l = static_cast<float>(rect.left) - 0.5f, t = static_cast<float>(rect.top) - 0.5f;
  // A rect from 10 to 20 becomes 9.5 to 19.5 and covers pixels 10 to 19, leaving out the right and
  // bottom edges.
  const float r = static_cast<float>(rect.right) - 0.5f, b = static_cast<float>(rect.bottom) - 0.5f;
  const Vertex quad[4] = {{l, t, QuadDepth, 1, color},
                          {r, t, QuadDepth, 1, color},
                          {l, b, QuadDepth, 1, color},
                          {r, b, QuadDepth, 1, color}};
  // The vertex format and the stage 0 texture are saved here and put back after the draw. Other
  // states, such as blending and depth testing, apply as the caller left them.
  DWORD fvf = 0;
  d->GetFVF(&fvf);
  IDirect3DTexture9* texture = nullptr;
  d->GetTexture(0, &texture);
  d->SetTexture(0, nullptr);
  // XYZRHW positions are already in pixels, so the world, view and projection transforms do not
  // touch the quad.
  d->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
  const HRESULT hr = d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex));
  d->SetFVF(fvf);
  d->SetTexture(0, texture);
  // GetTexture added a reference, which must be dropped once the texture is bound again.
  if (texture) texture->Release();
  return hr;
}

HRESULT D3D_ColorFill(const RECT* rect, D3DCOLOR color) {
  D3DApplication* app = D3DApplication::Instance();
  if (!app || !app->device) return D3DERR_INVALIDCALL;
  // Without a rect the size is that of the back buffer, even while a texture is the render target.
  const RECT all{0, 0, static_cast<LONG>(app->back_buffer_width), static_cast<LONG>(app->back_buffer_height)};
  return D3D_ColorFillRect(rect ? *rect : all, color);
}

// The values are kept even without a device, since D3D_UpdateScreenMatrices works from them and
// Reset sends the matrix again.
void D3D_SetViewMatrix(const D3DXVECTOR3& eye, const D3DXVECTOR3& at, const D3DXVECTOR3& up) {
  D3DApplication* app = D3DApplication::Instance();
  if (!app) return;
  app->eye = eye;
  app->look_at = at;
  app->up = up;
  D3DXMatrixLookAtLH(&app->view, &eye, &at, &up);
  if (app->device) app->device->SetTransform(D3DTS_VIEW, &app->view);
}

void D3D_SetProjectionMatrix(float fov, float aspect, float near_plane, float far_plane) {
  D3DApplication* app = D3DApplication::Instance();
  if (!app) return;
  app->near_plane = near_plane;
  app->far_plane = far_plane;
  D3DXMatrixPerspectiveFovLH(&app->projection, fov, aspect, near_plane, far_plane);
  if (app->device) app->device->SetTransform(D3DTS_PROJECTION, &app->projection);
}

HRESULT D3D_SetViewport(const D3DVIEWPORT9& viewport) {
  D3DApplication* app = D3DApplication::Instance();
  if (!app || !app->device) return D3DERR_INVALIDCALL;
  const HRESULT hr = app->device->SetViewport(&viewport);
  // Stored only once the device has accepted it, so a refused viewport never replaces the kept
  // one.
  if (SUCCEEDED(hr)) app->viewport = viewport;
  return hr;
}

void D3D_UpdateScreenMatrices() {
  D3DApplication* app = D3DApplication::Instance();
  if (!app) return;
  D3DXVECTOR3 dir;
  D3DXVec3Subtract(&dir, &app->look_at, &app->eye);
  D3DXVec3Normalize(&app->view_direction, &dir);
  const D3DVIEWPORT9& v = app->viewport;
  const float hw = static_cast<float>(v.Width) * 0.5f, hh = static_cast<float>(v.Height) * 0.5f;
  // Maps clip space to pixels, with y turned over. For an 800 by 600 viewport at 0, 0, x = 0 lands
  // on 400, y = 1 on 0 and y = -1 on 600. Points sent through screen_matrix still need the
  // division by w.
  const D3DXMATRIX to_pixels(hw, 0, 0, 0, 0, -hh, 0, 0, 0, 0, v.MaxZ - v.MinZ, 0, static_cast<float>(v.X) + hw,
                             static_cast<float>(v.Y) + hh, v.MinZ, 1);
  D3DXMATRIX vp;
  D3DXMatrixMultiply(&vp, &app->view, &app->projection);
  D3DXMatrixMultiply(&app->screen_matrix, &vp, &to_pixels);
  float det = 0.0f;
  // D3DXMatrixInverse returns null for a matrix that has no inverse; has_screen_matrix must be
  // checked before the inverse is used.
  app->has_screen_matrix = D3DXMatrixInverse(&app->inverse_screen_matrix, &det, &app->screen_matrix) != nullptr;
  // Pixels per world unit at depth 1: the projection's y scale times half the viewport height.
  app->screen_scale = app->projection._22 * hh;
}

void SetTextureTimesDiffuse(IDirect3DDevice9* device) {
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
}

void SetTextureFilter(DWORD last_stage, DWORD min_filter, DWORD mag_filter) {
  D3DApplication* app = D3DApplication::Instance();
  if (!app || !app->device) return;
  // last_stage is included, so 0 sets one sampler.
  for (DWORD s = 0; s <= last_stage && s < kMaxSamplers; ++s) {
    app->device->SetSamplerState(s, D3DSAMP_MINFILTER, min_filter);
    app->device->SetSamplerState(s, D3DSAMP_MAGFILTER, mag_filter);
  }
}

int Pow2(int n) {
  // 3 gives 8. From 31 up the result stays at 2^30, since 2^31 does not fit an int.
  if (n >= 0) return n < 31 ? 1 << n : 0x40000000;
  return 0;  // 1 / 2^|n| truncated to an integer
}

bool CanUseVertexShader2() {
  D3DApplication* app = D3DApplication::Instance();
  // The high word of a shader version marks the shader type and would upset the comparison; the
  // low word holds the version, 0x200 for 2.0.
  return app && app->shader_enable && (app->vertex_shader_version & 0xFFFF) >= 0x200;
}

bool CanUsePixelShader2() {
  D3DApplication* app = D3DApplication::Instance();
  return app && app->shader_enable && (app->pixel_shader_version & 0xFFFF) >= 0x200;
}
