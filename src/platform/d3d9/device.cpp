/*
 * Implements the Direct3D 9 device as a validating state holder over a d3d9::DeviceBackend.
 * Setters check their arguments, report the affected state groups through Changing and write to
 * state_; draw methods build a DrawCall from state_ and the bound buffers, and Submit hands both
 * to the backend. Created resources are listed in resources_, so that Reset can count default-pool
 * objects and the destructor can detach those still held elsewhere. The back buffer and automatic
 * depth surface stay outside that list and are rebuilt by MakeSwapChain. After a failed Reset,
 * lost_ turns draws and clears into successful no-ops until another Reset succeeds.
 */
#include "platform/d3d9/device.h"

#include <algorithm>
#include <cstring>

#include "platform/d3d9/format.h"
#include "platform/d3dx9_math.h"

namespace {

// Compares bytes, not numbers: 0.0 and -0.0 count as different, which costs no more than one
// needless state change, while identical NaN patterns count as equal.
bool SameMatrix(const D3DMATRIX& a, const D3DMATRIX& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

RECT WholeSurface(const IDirect3DSurface9& s) {
  return RECT{0, 0, static_cast<LONG>(s.Desc().Width), static_cast<LONG>(s.Desc().Height)};
}

// Right and bottom are exclusive, so on a 640x480 surface {0,0,640,480} passes and {0,0,641,480}
// does not. Empty or inverted rectangles such as {10,10,10,20} are refused as well, so callers
// never pass the backend a rectangle without area.
bool InsideSurface(const RECT& r, const IDirect3DSurface9& s) {
  return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom &&
         r.right <= static_cast<LONG>(s.Desc().Width) && r.bottom <= static_cast<LONG>(s.Desc().Height);
}

// A texture level counts only when its texture was created with D3DUSAGE_RENDERTARGET. Offscreen
// plain and depth surfaces never count, which is what makes ReadPixelsRGBA choose between surface
// memory and the backend.
bool IsColorTarget(const IDirect3DSurface9& s) {
  return s.Kind() == SurfaceKind::kRenderTarget || s.Kind() == SurfaceKind::kBackBuffer ||
         (s.Kind() == SurfaceKind::kTextureLevel && (s.Desc().Usage & D3DUSAGE_RENDERTARGET));
}

}  // namespace

// Takes ownership of the backend in every case, including failure. On success the caller receives
// the device with its first reference; on failure *device stays null.
HRESULT IDirect3DDevice9::Create(std::unique_ptr<d3d9::DeviceBackend> backend, const D3DPRESENT_PARAMETERS& params,
                                 IDirect3DDevice9** device) {
  if (!device) return D3DERR_INVALIDCALL;
  *device = nullptr;
  if (!backend || params.BackBufferWidth == 0 || params.BackBufferHeight == 0) return D3DERR_INVALIDCALL;
  auto* made = new IDirect3DDevice9(std::move(backend), params);
  const HRESULT hr = made->MakeSwapChain();
  if (FAILED(hr)) {
    // The device already owns the backend and perhaps a half-built swap chain, so it is given up
    // through its reference count and the destructor does the cleaning up.
    made->Release();
    return hr;
  }
  *device = made;
  return D3D_OK;
}

IDirect3DDevice9::IDirect3DDevice9(std::unique_ptr<d3d9::DeviceBackend> backend, const D3DPRESENT_PARAMETERS& params)
    : backend_(std::move(backend)), params_(params) {
  // The stored format must be a concrete one: MakeSwapChain creates the back buffer with it, and
  // the texture creators substitute it when they are asked for D3DFMT_UNKNOWN. Reset repeats this
  // step because it overwrites params_.
  if (params_.BackBufferFormat == D3DFMT_UNKNOWN) params_.BackBufferFormat = D3DFMT_X8R8G8B8;
}

IDirect3DDevice9::~IDirect3DDevice9() {
  // Bindings and the swap chain go first, while the backend and the resource list are still
  // intact. What remains in resources_ afterwards is held by someone outside the device. The loop
  // below releases nothing, so the list does not change while it is walked.
  ReleaseBindings();
  back_buffer_.reset();
  auto_depth_.reset();
  // Objects still held elsewhere lose their backend storage and their device.
  for (IDirect3DResource9* r : resources_) {
    if (auto* t = dynamic_cast<IDirect3DBaseTexture9*>(r)) {
      // The backend is told about every listed object, also those the create methods never
      // announced to it, such as system memory textures, offscreen plain surfaces and buffers. Its
      // Destroy calls must therefore accept objects for which it has no storage.
      backend_->DestroyTexture(*t);
      // Each level surface carries its own device pointer, so clearing only the texture's pointer
      // would leave the levels pointing at a destroyed device.
      for (auto& surface : t->surfaces_) surface->device_ = nullptr;
    } else if (auto* s = dynamic_cast<IDirect3DSurface9*>(r)) {
      backend_->DestroySurface(*s);
    } else if (auto* b = dynamic_cast<D3DBufferResource9*>(r)) {
      backend_->DestroyBuffer(*b);
    }
    r->device_ = nullptr;
    // listed_ mirrors membership in resources_: the create methods set it just before Register,
    // and it has to be cleared here because the list is about to vanish while the object lives on.
    r->listed_ = false;
  }
}

// Builds the back buffer and, if asked for, a depth surface of the same size from params_. Create
// and Reset share it. It may stop halfway with a surface already stored in back_buffer_ or
// auto_depth_; callers treat any failure code as an unusable swap chain.
HRESULT IDirect3DDevice9::MakeSwapChain() {
  D3DSURFACE_DESC desc{params_.BackBufferFormat, D3DRTYPE_SURFACE,        D3DUSAGE_RENDERTARGET,
                       D3DPOOL_DEFAULT,          D3DMULTISAMPLE_NONE,     0,
                       params_.BackBufferWidth,  params_.BackBufferHeight};
  // Neither swap chain surface is passed to Register, so DefaultPoolObjects does not count them.
  // Otherwise the device's own back buffer would make every Reset fail.
  back_buffer_ = SurfaceRef::Adopt(new IDirect3DSurface9(this, SurfaceKind::kBackBuffer, desc, nullptr, 0));
  if (!backend_->CreateSurface(*back_buffer_)) return D3DERR_OUTOFVIDEOMEMORY;
  if (params_.EnableAutoDepthStencil) {
    D3DSURFACE_DESC d{params_.AutoDepthStencilFormat,
                      D3DRTYPE_SURFACE,
                      D3DUSAGE_DEPTHSTENCIL,
                      D3DPOOL_DEFAULT,
                      D3DMULTISAMPLE_NONE,
                      0,
                      params_.BackBufferWidth,
                      params_.BackBufferHeight};
    if (!d3d9::IsDepthFormat(d.Format)) return D3DERR_INVALIDCALL;
    auto_depth_ = SurfaceRef::Adopt(new IDirect3DSurface9(this, SurfaceKind::kDepthStencil, d, nullptr, 0));
    if (!backend_->CreateSurface(*auto_depth_)) return D3DERR_OUTOFVIDEOMEMORY;
  }
  // State is touched only after all storage exists. A successful Reset passes through here too, so
  // the application must set its states again afterwards. Without an automatic depth surface,
  // depth_stencil becomes empty and Clear refuses depth and stencil flags.
  state_.SetDefaults(params_.EnableAutoDepthStencil != 0, params_.BackBufferWidth, params_.BackBufferHeight);
  state_.render_target = back_buffer_;
  state_.depth_stencil = auto_depth_;
  return D3D_OK;
}

// Drops every reference that state_ holds, including textures stored inside effect values. The
// flush comes first so that pending work is dealt with while the objects it uses are still bound.
// Any new counted reference added to the state must be released here too, or it will keep Reset
// from succeeding.
void IDirect3DDevice9::ReleaseBindings() {
  backend_->Flush();
  for (auto& t : state_.textures) t.reset();
  state_.render_target.reset();
  state_.depth_stencil.reset();
  state_.stream.reset();
  for (auto& binding : state_.more_streams) binding.buffer.reset();
  state_.indices.reset();
  state_.declaration.reset();
  state_.effect_values.clear();
}

// Counts what the application must release before Reset can succeed. Managed, system memory and
// scratch objects survive a Reset and are left out.
UINT IDirect3DDevice9::DefaultPoolObjects() const {
  UINT n = 0;
  for (const IDirect3DResource9* r : resources_)
    if (r->GetPool() == D3DPOOL_DEFAULT) ++n;
  return n;
}

// A lost device reports D3DERR_DEVICENOTRESET at once, which tells the application that it may
// call Reset now; there is no phase in which it has to wait.
HRESULT IDirect3DDevice9::TestCooperativeLevel() const { return lost_ ? D3DERR_DEVICENOTRESET : D3D_OK; }

// Rebuilds the swap chain with new parameters. Bad parameters are refused before anything changes;
// from then on the bindings are gone, whether or not the call succeeds. Success requires that no
// default-pool object is alive and that nobody outside holds the swap chain surfaces.
HRESULT IDirect3DDevice9::Reset(D3DPRESENT_PARAMETERS* params) {
  if (!params || params->BackBufferWidth == 0 || params->BackBufferHeight == 0) return D3DERR_INVALIDCALL;
  ReleaseBindings();
  // This test works only after ReleaseBindings: the state's own references are gone by then, so a
  // count of 1 is the device's own reference and anything above it belongs to someone else.
  // Testing earlier would count the bound render target and refuse every Reset.
  const bool held = (back_buffer_ && back_buffer_->RefCount() > 1) || (auto_depth_ && auto_depth_->RefCount() > 1);
  if (held || DefaultPoolObjects() > 0) {
    // Only the two targets are bound again; textures, streams, indices, declaration and effect
    // values stay released. With lost_ set, Present fails, and valid draws and clears return
    // D3D_OK without effect.
    lost_ = true;
    // Keep the device usable as it was until a Reset succeeds.
    state_.render_target = back_buffer_;
    state_.depth_stencil = auto_depth_;
    return D3DERR_INVALIDCALL;
  }
  // The old surfaces are let go before the new ones are requested, so both sets never need video
  // memory at the same time. The price is that a failure in MakeSwapChain leaves no render target
  // bound.
  back_buffer_.reset();
  auto_depth_.reset();
  params_ = *params;
  if (params_.BackBufferFormat == D3DFMT_UNKNOWN) params_.BackBufferFormat = D3DFMT_X8R8G8B8;
  const HRESULT hr = MakeSwapChain();
  if (FAILED(hr)) {
    lost_ = true;
    return hr;
  }
  lost_ = false;
  // A scene left open before the Reset is forgotten, so the application starts again with
  // BeginScene.
  in_scene_ = false;
  return D3D_OK;
}

// The rectangles, window and dirty region are ignored: the whole back buffer is presented. A call
// between BeginScene and EndScene is refused.
HRESULT IDirect3DDevice9::Present(const RECT*, const RECT*, void*, const void*) {
  if (lost_) return D3DERR_DEVICELOST;
  if (in_scene_) return D3DERR_INVALIDCALL;
  return backend_->Present(*back_buffer_);
}

// The structure is zeroed first, so every capability not named below reads as unsupported. The
// limits for texture size, stages, lights and clip planes are the same constants that the create
// and set methods check; change them there and the report follows.
HRESULT IDirect3DDevice9::GetDeviceCaps(D3DCAPS9* caps) const {
  if (!caps) return D3DERR_INVALIDCALL;
  *caps = D3DCAPS9{};
  caps->DeviceType = D3DDEVTYPE_HAL;
  caps->RasterCaps = D3DPRASTERCAPS_DITHER | D3DPRASTERCAPS_ZTEST | D3DPRASTERCAPS_FOGVERTEX | D3DPRASTERCAPS_FOGTABLE |
                     D3DPRASTERCAPS_FOGRANGE | D3DPRASTERCAPS_SCISSORTEST | D3DPRASTERCAPS_DEPTHBIAS;
  caps->TextureCaps = D3DPTEXTURECAPS_ALPHA | D3DPTEXTURECAPS_MIPMAP;
  caps->StencilCaps = D3DSTENCILCAPS_ALL;
  caps->MaxTextureWidth = caps->MaxTextureHeight = kMaxTextureSide;
  caps->MaxTextureBlendStages = kMaxTextureStages;
  caps->MaxSimultaneousTextures = kMaxTextureStages;
  caps->MaxActiveLights = kMaxActiveLights;
  caps->MaxUserClipPlanes = kMaxClipPlanes;
  caps->MaxPrimitiveCount = 0xFFFFF;
  caps->MaxVertexIndex = 0xFFFFFF;
  caps->MaxStreams = 1;
  caps->VertexShaderVersion = D3DVS_VERSION(2, 0);
  caps->PixelShaderVersion = D3DPS_VERSION(2, 0);
  caps->NumSimultaneousRTs = 1;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::BeginScene() {
  if (in_scene_) return D3DERR_INVALIDCALL;
  in_scene_ = true;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::EndScene() {
  if (!in_scene_) return D3DERR_INVALIDCALL;
  in_scene_ = false;
  // The end of a scene pushes out pending work, so that it does not wait for the next state change
  // or Present.
  backend_->Flush();
  return D3D_OK;
}

HRESULT IDirect3DDevice9::ShowCursor(BOOL) { return D3D_OK; }

// Objects.

HRESULT IDirect3DDevice9::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                        D3DPOOL pool, IDirect3DTexture9** texture, void*) {
  if (!texture) return D3DERR_INVALIDCALL;
  *texture = nullptr;
  if (width == 0 || height == 0 || width > kMaxTextureSide || height > kMaxTextureSide) return D3DERR_INVALIDCALL;
  if (format == D3DFMT_UNKNOWN) format = params_.BackBufferFormat;
  if (d3d9::FormatBytes(format) == 0 || d3d9::IsDepthFormat(format)) return D3DERR_INVALIDCALL;
  if ((usage & D3DUSAGE_RENDERTARGET) && pool != D3DPOOL_DEFAULT) return D3DERR_INVALIDCALL;
  // Counts the levels of a full mip chain by shifting until both sides reach zero. For 256x64, 256
  // >> 8 is still 1 and 256 >> 9 is 0, so full is 9: 256x64 down to 1x1. The longer side decides.
  UINT full = 1;
  while ((width >> full) || (height >> full)) ++full;
  // Zero asks for the full chain, too large a count is cut to it, and automatic mipmaps always get
  // all levels, whatever number was passed.
  if (levels == 0 || levels > full || (usage & D3DUSAGE_AUTOGENMIPMAP)) levels = full;
  auto* t = new IDirect3DTexture9(this, width, height, levels, usage, format, pool);
  // System memory and scratch textures get no backend storage, which is why SetTexture refuses
  // them. A texture that fails here has not been registered yet, so it can be deleted directly.
  if (pool != D3DPOOL_SYSTEMMEM && pool != D3DPOOL_SCRATCH && !backend_->CreateTexture(*t)) {
    delete t;
    return D3DERR_OUTOFVIDEOMEMORY;
  }
  t->listed_ = true;
  Register(t);
  *texture = t;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::CreateCubeTexture(UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                            IDirect3DCubeTexture9** texture, void*) {
  if (!texture) return D3DERR_INVALIDCALL;
  *texture = nullptr;
  if (edge == 0 || edge > kMaxTextureSide) return D3DERR_INVALIDCALL;
  if (format == D3DFMT_UNKNOWN) format = params_.BackBufferFormat;
  if (d3d9::FormatBytes(format) == 0 || d3d9::IsDepthFormat(format)) return D3DERR_INVALIDCALL;
  if ((usage & D3DUSAGE_RENDERTARGET) && pool != D3DPOOL_DEFAULT) return D3DERR_INVALIDCALL;
  // Same count as in CreateTexture with one side: an edge of 128 gives 8 levels.
  UINT full = 1;
  while (edge >> full) ++full;
  if (levels == 0 || levels > full || (usage & D3DUSAGE_AUTOGENMIPMAP)) levels = full;
  auto* t = new IDirect3DCubeTexture9(this, edge, levels, usage, format, pool);
  if (pool != D3DPOOL_SYSTEMMEM && pool != D3DPOOL_SCRATCH && !backend_->CreateTexture(*t)) {
    delete t;
    return D3DERR_OUTOFVIDEOMEMORY;
  }
  t->listed_ = true;
  Register(t);
  *texture = t;
  return D3D_OK;
}

// No backend call is made here. The buffer starts as plain memory, and the draw methods pass its
// bytes, or the buffer itself when ReadKept allows it. A buffer in D3DPOOL_DEFAULT still blocks
// Reset until it is released.
HRESULT IDirect3DDevice9::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                             IDirect3DVertexBuffer9** buffer, void*) {
  if (!buffer) return D3DERR_INVALIDCALL;
  *buffer = nullptr;
  if (length == 0) return D3DERR_INVALIDCALL;
  auto* b = new IDirect3DVertexBuffer9(this, length, usage, fvf, pool);
  b->listed_ = true;
  Register(b);
  *buffer = b;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                            IDirect3DIndexBuffer9** buffer, void*) {
  if (!buffer) return D3DERR_INVALIDCALL;
  *buffer = nullptr;
  if (length == 0 || (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32)) return D3DERR_INVALIDCALL;
  auto* b = new IDirect3DIndexBuffer9(this, length, usage, format, pool);
  b->listed_ = true;
  Register(b);
  *buffer = b;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE, DWORD,
                                             BOOL, IDirect3DSurface9** surface, void*) {
  if (!surface) return D3DERR_INVALIDCALL;
  *surface = nullptr;
  if (width == 0 || height == 0 || d3d9::FormatBytes(format) == 0 || d3d9::IsDepthFormat(format))
    return D3DERR_INVALIDCALL;
  D3DSURFACE_DESC desc{format, D3DRTYPE_SURFACE, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, D3DMULTISAMPLE_NONE, 0, width,
                       height};
  auto* s = new IDirect3DSurface9(this, SurfaceKind::kRenderTarget, desc, nullptr, 0);
  if (!backend_->CreateSurface(*s)) {
    // The surface was never registered, so it is cut off from the device before it is deleted.
    s->device_ = nullptr;
    delete s;
    return D3DERR_OUTOFVIDEOMEMORY;
  }
  s->listed_ = true;
  Register(s);
  *surface = s;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE,
                                                    DWORD, BOOL, IDirect3DSurface9** surface, void*) {
  if (!surface) return D3DERR_INVALIDCALL;
  *surface = nullptr;
  if (width == 0 || height == 0 || !d3d9::IsDepthFormat(format)) return D3DERR_INVALIDCALL;
  D3DSURFACE_DESC desc{format, D3DRTYPE_SURFACE, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT, D3DMULTISAMPLE_NONE, 0, width,
                       height};
  auto* s = new IDirect3DSurface9(this, SurfaceKind::kDepthStencil, desc, nullptr, 0);
  if (!backend_->CreateSurface(*s)) {
    s->device_ = nullptr;
    delete s;
    return D3DERR_OUTOFVIDEOMEMORY;
  }
  s->listed_ = true;
  Register(s);
  *surface = s;
  return D3D_OK;
}

// Plain surfaces live in their own memory without backend storage. They serve as the destination
// of GetRenderTargetData and can be read by ReadPixelsRGBA, but StretchRect and ColorFill refuse
// them. One created in D3DPOOL_DEFAULT counts against Reset like any other object.
HRESULT IDirect3DDevice9::CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                                      IDirect3DSurface9** surface, void*) {
  if (!surface) return D3DERR_INVALIDCALL;
  *surface = nullptr;
  if (width == 0 || height == 0 || d3d9::FormatBytes(format) == 0 || d3d9::IsDepthFormat(format))
    return D3DERR_INVALIDCALL;
  D3DSURFACE_DESC desc{format, D3DRTYPE_SURFACE, 0, pool, D3DMULTISAMPLE_NONE, 0, width, height};
  auto* s = new IDirect3DSurface9(this, SurfaceKind::kOffscreenPlain, desc, nullptr, 0);
  s->listed_ = true;
  Register(s);
  *surface = s;
  return D3D_OK;
}

// Targets and copies.

HRESULT IDirect3DDevice9::GetBackBuffer(UINT swap_chain, UINT index, D3DBACKBUFFER_TYPE, IDirect3DSurface9** surface) {
  if (!surface) return D3DERR_INVALIDCALL;
  *surface = nullptr;
  if (swap_chain != 0 || index != 0) return D3DERR_INVALIDCALL;
  // The caller gets a reference of its own and must release it; while it is held, Reset fails.
  back_buffer_->AddRef();
  *surface = back_buffer_.get();
  return D3D_OK;
}

HRESULT IDirect3DDevice9::SetRenderTarget(DWORD index, IDirect3DSurface9* surface) {
  if (index != 0 || !surface || !IsColorTarget(*surface) || surface->Device() != this) return D3DERR_INVALIDCALL;
  // Changing is called before the write, here and in the other setters. Keep that order: it is the
  // last moment at which state_ still describes the draws already made.
  Changing(d3d9::kDirtyTargets | d3d9::kDirtyViewport | d3d9::kDirtyScissor);
  state_.render_target.Rebind(surface);
  // A new target always gets a viewport and scissor covering all of it, even when the same surface
  // is set again, so there is no early return for an unchanged target. Callers that want a smaller
  // viewport must set it after the target.
  state_.viewport = D3DVIEWPORT9{0, 0, surface->Desc().Width, surface->Desc().Height, 0.0f, 1.0f};
  state_.scissor = WholeSurface(*surface);
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetRenderTarget(DWORD index, IDirect3DSurface9** surface) {
  if (!surface) return D3DERR_INVALIDCALL;
  *surface = nullptr;
  if (index != 0) return D3DERR_INVALIDCALL;
  if (!state_.render_target) return D3DERR_NOTFOUND;
  state_.render_target->AddRef();
  *surface = state_.render_target;
  return D3D_OK;
}

// Null is allowed and unbinds the depth buffer; after that, Clear refuses D3DCLEAR_ZBUFFER and
// D3DCLEAR_STENCIL. Unlike SetRenderTarget this leaves the viewport alone, so an unchanged surface
// can return early.
HRESULT IDirect3DDevice9::SetDepthStencilSurface(IDirect3DSurface9* surface) {
  if (surface && (surface->Kind() != SurfaceKind::kDepthStencil || surface->Device() != this))
    return D3DERR_INVALIDCALL;
  if (surface == state_.depth_stencil) return D3D_OK;
  Changing(d3d9::kDirtyTargets);
  state_.depth_stencil.Rebind(surface);
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetDepthStencilSurface(IDirect3DSurface9** surface) {
  if (!surface) return D3DERR_INVALIDCALL;
  *surface = state_.depth_stencil;
  if (!state_.depth_stencil) return D3DERR_NOTFOUND;
  state_.depth_stencil->AddRef();
  return D3D_OK;
}

// Produces tightly packed rows of four bytes per pixel from any color surface: 640x480 gives
// 1,228,800 bytes. Surfaces with their own memory are converted row by row, color targets are read
// through the backend. The vector is already resized and zeroed when a later step fails.
HRESULT IDirect3DDevice9::ReadPixelsRGBA(IDirect3DSurface9* surface, std::vector<std::uint8_t>* rgba) {
  if (!surface || !rgba || d3d9::IsDepthFormat(surface->Desc().Format)) return D3DERR_INVALIDCALL;
  const auto& d = surface->Desc();
  rgba->assign(static_cast<std::size_t>(d.Width) * d.Height * 4, 0);
  if (!IsColorTarget(*surface)) {
    // Lockable memory: convert it directly.
    auto& mem = surface->Memory();
    if (mem.empty()) return D3DERR_INVALIDCALL;
    // Source rows are Pitch() bytes apart and output rows Width * 4, so the two offsets have to be
    // computed separately.
    for (UINT y = 0; y < d.Height; ++y)
      d3d9::RowToRGBA(d.Format, mem.data() + static_cast<std::size_t>(y) * surface->Pitch(),
                      rgba->data() + static_cast<std::size_t>(y) * d.Width * 4, d.Width);
    return D3D_OK;
  }
  // Draws still pending must reach the target before it is read, or the pixels would be out of
  // date.
  backend_->Flush();
  return backend_->ReadSurface(*surface, rgba->data());
}

// Copies by way of RGBA, so the two formats may differ, but the sizes must match because nothing
// is scaled. The destination has to be an offscreen plain surface, whose memory is written
// directly.
HRESULT IDirect3DDevice9::GetRenderTargetData(IDirect3DSurface9* render_target, IDirect3DSurface9* dest) {
  if (!render_target || !dest || !IsColorTarget(*render_target) || dest->Kind() != SurfaceKind::kOffscreenPlain ||
      dest->Desc().Width != render_target->Desc().Width || dest->Desc().Height != render_target->Desc().Height)
    return D3DERR_INVALIDCALL;
  std::vector<std::uint8_t> rgba;
  const HRESULT hr = ReadPixelsRGBA(render_target, &rgba);
  if (FAILED(hr)) return hr;
  const auto& d = dest->Desc();
  for (UINT y = 0; y < d.Height; ++y)
    d3d9::RowFromRGBA(d.Format, rgba.data() + static_cast<std::size_t>(y) * d.Width * 4,
                      dest->Memory().data() + static_cast<std::size_t>(y) * dest->Pitch(), d.Width);
  return D3D_OK;
}

HRESULT IDirect3DDevice9::StretchRect(IDirect3DSurface9* source, const RECT* source_rect, IDirect3DSurface9* dest,
                                      const RECT* dest_rect, D3DTEXTUREFILTERTYPE filter) {
  if (!source || !dest || source == dest || !IsColorTarget(*dest)) return D3DERR_INVALIDCALL;
  // The source may be any texture level, but the destination only a level with render target
  // usage. A depth or offscreen plain surface is refused on both sides.
  if (!IsColorTarget(*source) && !(source->Kind() == SurfaceKind::kTextureLevel)) return D3DERR_INVALIDCALL;
  const RECT sr = source_rect ? *source_rect : WholeSurface(*source);
  const RECT dr = dest_rect ? *dest_rect : WholeSurface(*dest);
  if (!InsideSurface(sr, *source) || !InsideSurface(dr, *dest)) return D3DERR_INVALIDCALL;
  // Pending draws may write to the source or the destination, so they have to come before the
  // copy.
  backend_->Flush();
  return backend_->StretchRect(*source, sr, *dest, dr, filter);
}

HRESULT IDirect3DDevice9::ColorFill(IDirect3DSurface9* surface, const RECT* rect, D3DCOLOR color) {
  if (!surface || !IsColorTarget(*surface)) return D3DERR_INVALIDCALL;
  const RECT r = rect ? *rect : WholeSurface(*surface);
  if (!InsideSurface(r, *surface)) return D3DERR_INVALIDCALL;
  // A clear of that rectangle on that target, leaving every state as it was.
  const CountedRef<IDirect3DSurface9> old_target = state_.render_target;
  const D3DVIEWPORT9 old_viewport = state_.viewport;
  const RECT old_scissor = state_.scissor;
  const DWORD old_scissor_on = state_.render[D3DRS_SCISSORTESTENABLE];
  // Besides the target this sets the viewport and scissor to the whole surface. With the scissor
  // test also off, the rectangle passed to Clear is the only limit on the fill.
  SetRenderTarget(0, surface);
  state_.render[D3DRS_SCISSORTESTENABLE] = FALSE;
  const D3DRECT dr{r.left, r.top, r.right, r.bottom};
  const HRESULT hr = Clear(1, &dr, D3DCLEAR_TARGET, color, 1.0f, 0);
  // The target must be restored before the viewport and scissor, because SetRenderTarget
  // overwrites both.
  SetRenderTarget(0, old_target);
  state_.viewport = old_viewport;
  state_.scissor = old_scissor;
  state_.render[D3DRS_SCISSORTESTENABLE] = old_scissor_on;
  // The scissor switch was written straight into the render states, past SetRenderState, so its
  // group has to be marked by hand.
  state_.dirty |= d3d9::kDirtyRaster;
  return hr;
}

HRESULT IDirect3DDevice9::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                                DWORD stencil) {
  // The only bits accepted are target, depth and stencil, the low three, and at least one must be
  // set. All argument checks come before the lost_ test, so a faulty call fails on a lost device
  // as well.
  if ((count > 0 && !rects) || (flags & ~7u) || flags == 0) return D3DERR_INVALIDCALL;
  if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && !state_.depth_stencil) return D3DERR_INVALIDCALL;
  if ((flags & D3DCLEAR_STENCIL) && d3d9::StencilBits(state_.depth_stencil->Desc().Format) == 0)
    return D3DERR_INVALIDCALL;
  if (lost_) return D3D_OK;
  backend_->Flush();
  return backend_->Clear(state_, count, rects, flags, color, z, stencil);
}

// States.

HRESULT IDirect3DDevice9::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
  if (state >= D3DRS_COUNT) return D3DERR_INVALIDCALL;
  // Only a real change reaches Changing. Applications often set the same value again, and this
  // keeps such calls from marking a state group. RenderStateGroup picks the group that belongs to
  // the state.
  if (state_.render[state] != value) {
    Changing(d3d9::RenderStateGroup(state));
    state_.render[state] = value;
  }
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) const {
  if (!value || state >= D3DRS_COUNT) return D3DERR_INVALIDCALL;
  *value = state_.render[state];
  return D3D_OK;
}

HRESULT IDirect3DDevice9::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) {
  if (sampler >= kMaxSamplers || type >= D3DSAMP_COUNT) return D3DERR_INVALIDCALL;
  if (state_.sampler[sampler][type] != value) {
    Changing(d3d9::kDirtySamplers);
    state_.sampler[sampler][type] = value;
  }
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) const {
  if (!value || sampler >= kMaxSamplers || type >= D3DSAMP_COUNT) return D3DERR_INVALIDCALL;
  *value = state_.sampler[sampler][type];
  return D3D_OK;
}

HRESULT IDirect3DDevice9::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
  if (stage >= kMaxTextureStages || type >= D3DTSS_COUNT) return D3DERR_INVALIDCALL;
  if (state_.stage[stage][type] != value) {
    // Stage states touch both halves of the pipeline: the color operations belong to the pixel
    // side, while the texture coordinate index and transform flags belong to the vertex side.
    Changing(d3d9::kDirtyPixel | d3d9::kDirtyVertex);
    state_.stage[stage][type] = value;
  }
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) const {
  if (!value || stage >= kMaxTextureStages || type >= D3DTSS_COUNT) return D3DERR_INVALIDCALL;
  *value = state_.stage[stage][type];
  return D3D_OK;
}

namespace {

// Maps a transform type to its matrix inside the state, or null for a type the device does not
// keep. D3DTS_TEXTURE0 + 3 gives texture matrix 3, and the 256 values from D3DTS_WORLD on give
// world matrices 0 to 255.
D3DMATRIX* TransformSlot(d3d9::DeviceState& s, D3DTRANSFORMSTATETYPE type) {
  if (type == D3DTS_VIEW) return &s.view;
  if (type == D3DTS_PROJECTION) return &s.projection;
  if (type >= D3DTS_TEXTURE0 && type <= D3DTS_TEXTURE7) return &s.texture_transform[type - D3DTS_TEXTURE0];
  if (type >= D3DTS_WORLD && type < D3DTS_WORLD + 256) return &s.world[type - D3DTS_WORLD];
  return nullptr;
}

}  // namespace

HRESULT IDirect3DDevice9::SetTransform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX* matrix) {
  D3DMATRIX* slot = TransformSlot(state_, type);
  if (!slot || !matrix) return D3DERR_INVALIDCALL;
  if (!SameMatrix(*slot, *matrix)) {
    // Every transform type marks the same three groups. Lights and clip planes are included
    // because they are given in world space and their use depends on the matrices, the view above
    // all.
    Changing(d3d9::kDirtyVertex | d3d9::kDirtyLights | d3d9::kDirtyClipPlanes);
    *slot = *matrix;
  }
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetTransform(D3DTRANSFORMSTATETYPE type, D3DMATRIX* matrix) const {
  // The cast only allows the lookup to be shared with the setter; the matrix is read and not
  // written.
  D3DMATRIX* slot = TransformSlot(const_cast<d3d9::DeviceState&>(state_), type);
  if (!slot || !matrix) return D3DERR_INVALIDCALL;
  *matrix = *slot;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::MultiplyTransform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX* matrix) {
  D3DMATRIX* slot = TransformSlot(state_, type);
  if (!slot || !matrix) return D3DERR_INVALIDCALL;
  // The new matrix goes on the left, so with Direct3D's row vectors it acts on a vertex before the
  // stored one. The result passes through SetTransform, so a product equal to the stored matrix,
  // as with identity, marks nothing.
  const D3DMATRIX product = MatrixProduct(*matrix, *slot);
  return SetTransform(type, &product);
}

HRESULT IDirect3DDevice9::SetViewport(const D3DVIEWPORT9* viewport) {
  if (!viewport || !state_.render_target) return D3DERR_INVALIDCALL;
  const auto& d = state_.render_target->Desc();
  // The size is compared with the room left instead of adding X and Width, which could wrap. X <
  // Width is tested first, so the subtraction cannot go below zero. On a 640 wide target, X = 600
  // leaves 40, so a width of 50 is refused.
  if (viewport->Width == 0 || viewport->Height == 0 || viewport->X >= d.Width || viewport->Y >= d.Height ||
      viewport->Width > d.Width - viewport->X || viewport->Height > d.Height - viewport->Y)
    return D3DERR_INVALIDCALL;
  if (std::memcmp(viewport, &state_.viewport, sizeof *viewport) != 0) {
    Changing(d3d9::kDirtyViewport);
    state_.viewport = *viewport;
  }
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetViewport(D3DVIEWPORT9* viewport) const {
  if (!viewport) return D3DERR_INVALIDCALL;
  *viewport = state_.viewport;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::SetScissorRect(const RECT* rect) {
  if (!rect) return D3DERR_INVALIDCALL;
  if (std::memcmp(rect, &state_.scissor, sizeof *rect) != 0) {
    Changing(d3d9::kDirtyScissor);
    state_.scissor = *rect;
  }
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetScissorRect(RECT* rect) const {
  if (!rect) return D3DERR_INVALIDCALL;
  *rect = state_.scissor;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::SetMaterial(const D3DMATERIAL9* material) {
  if (!material) return D3DERR_INVALIDCALL;
  Changing(d3d9::kDirtyLights);
  state_.material = *material;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetMaterial(D3DMATERIAL9* material) const {
  if (!material) return D3DERR_INVALIDCALL;
  *material = state_.material;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::SetLight(DWORD index, const D3DLIGHT9* light) {
  if (!light || light->Type < D3DLIGHT_POINT || light->Type > D3DLIGHT_DIRECTIONAL) return D3DERR_INVALIDCALL;
  Changing(d3d9::kDirtyLights);
  // Creates the slot on first use and replaces only the light's values, so a light that is enabled
  // stays enabled.
  state_.lights[index].light = *light;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetLight(DWORD index, D3DLIGHT9* light) const {
  auto it = state_.lights.find(index);
  if (!light || it == state_.lights.end()) return D3DERR_INVALIDCALL;
  *light = it->second.light;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::LightEnable(DWORD index, BOOL enable) {
  auto it = state_.lights.find(index);
  if (it == state_.lights.end()) {
    // Enabling a light never set gives it Direct3D's default: a white directional light along +z.
    d3d9::LightSlot slot;
    slot.light.Type = D3DLIGHT_DIRECTIONAL;
    slot.light.Diffuse = D3DCOLORVALUE{1, 1, 1, 0};
    slot.light.Direction = D3DVECTOR{0, 0, 1};
    // The new entry stays even if the call goes on to change nothing or to hit the limit, so
    // GetLight finds the default light afterwards.
    it = state_.lights.emplace(index, slot).first;
  }
  const bool on = enable != FALSE;
  if (on == it->second.enabled) return D3D_OK;
  if (on) {
    // The light being switched on is still off and not part of this count. Reaching
    // kMaxActiveLights therefore means that the limit is used up by others; one less still leaves
    // room for this light.
    DWORD active = 0;
    for (const auto& [i, s] : state_.lights) active += s.enabled ? 1 : 0;
    if (active >= kMaxActiveLights) return D3DERR_INVALIDCALL;
  }
  Changing(d3d9::kDirtyLights);
  it->second.enabled = on;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetLightEnable(DWORD index, BOOL* enable) const {
  auto it = state_.lights.find(index);
  if (!enable || it == state_.lights.end()) return D3DERR_INVALIDCALL;
  *enable = it->second.enabled ? TRUE : FALSE;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::SetClipPlane(DWORD index, const float* plane) {
  if (!plane || index >= kMaxClipPlanes) return D3DERR_INVALIDCALL;
  Changing(d3d9::kDirtyClipPlanes);
  // Reads exactly four floats, the coefficients of the plane equation.
  std::copy(plane, plane + 4, state_.clip_planes[index].begin());
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetClipPlane(DWORD index, float* plane) const {
  if (!plane || index >= kMaxClipPlanes) return D3DERR_INVALIDCALL;
  std::copy(state_.clip_planes[index].begin(), state_.clip_planes[index].end(), plane);
  return D3D_OK;
}

HRESULT IDirect3DDevice9::SetPixelProgram(DWORD program) {
  if (program >= kPixelProgramCount) return D3DERR_INVALIDCALL;
  if (state_.pixel_program == program) return D3D_OK;
  Changing(d3d9::kDirtyPixel);
  state_.pixel_program = program;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetPixelProgram(DWORD* program) const {
  if (!program) return D3DERR_INVALIDCALL;
  *program = state_.pixel_program;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::SetPixelProgramConstantF(UINT start, const float* data, UINT count) {
  // Written as a subtraction so that start + count cannot wrap around. A start equal to the limit
  // is accepted only with a count of zero.
  if (!data || start > kMaxPixelProgramConstants || count > kMaxPixelProgramConstants - start)
    return D3DERR_INVALIDCALL;
  Changing(d3d9::kDirtyPixel);
  // Each constant has four floats and count is in constants, not floats. With start 2 and count 3,
  // data[4] to data[7] go to constant 3, and the caller must supply 12 floats.
  for (std::size_t i = 0; i < count; ++i)
    std::copy(data + 4 * i, data + 4 * i + 4, state_.pixel_constants[start + i].begin());
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetPixelProgramConstantF(UINT start, float* data, UINT count) const {
  if (!data || start > kMaxPixelProgramConstants || count > kMaxPixelProgramConstants - start)
    return D3DERR_INVALIDCALL;
  for (std::size_t i = 0; i < count; ++i)
    std::copy(state_.pixel_constants[start + i].begin(), state_.pixel_constants[start + i].end(), data + 4 * i);
  return D3D_OK;
}

HRESULT IDirect3DDevice9::SetEffectProgram(DWORD program) {
  if (program >= kEffectProgramCount) return D3DERR_INVALIDCALL;
  if (state_.effect_program == program) return D3D_OK;
  Changing(d3d9::kDirtyEffect);
  state_.effect_program = program;
  // Without a program no texture value is read: none is held beyond the pass that set it.
  if (program == kEffectProgramNone)
    for (auto& [name, value] : state_.effect_values) value.texture.reset();
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetEffectProgram(DWORD* program) const {
  if (!program) return D3DERR_INVALIDCALL;
  *program = state_.effect_program;
  return D3D_OK;
}

// Stores a named value for the effect programs. A value equal to the stored one changes nothing,
// so passes can set all their values each time at little cost.
HRESULT IDirect3DDevice9::SetEffectValue(const char* name, const d3d9::EffectValue& value) {
  if (!name || !*name) return D3DERR_INVALIDCALL;
  const UINT bytes = d3d9::EffectValueBytes(value.type);
  // Three cases: a texture value must carry no bytes, a type of known size needs exactly that
  // many, and a type for which EffectValueBytes returns 0 has a free length but may not be empty.
  if (value.type == d3d9::EffectValueType::kTexture ? !value.bytes.empty()
                                                    : (bytes ? value.bytes.size() != bytes : value.bytes.empty()))
    return D3DERR_INVALIDCALL;
  const auto found = state_.effect_values.find(name);
  if (found != state_.effect_values.end() && found->second == value) return D3D_OK;
  Changing(d3d9::kDirtyEffect);
  state_.effect_values.insert_or_assign(name, value);
  return D3D_OK;
}

// The pointer leads into the state's own map. Setting the name again changes what it shows, and
// Reset empties the map, so it must not be kept.
const d3d9::EffectValue* IDirect3DDevice9::GetEffectValue(const char* name) const {
  if (!name) return nullptr;
  const auto found = state_.effect_values.find(name);
  return found == state_.effect_values.end() ? nullptr : &found->second;
}

HRESULT IDirect3DDevice9::SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) {
  if (stage >= kMaxSamplers) return D3DERR_INVALIDCALL;
  // Null unbinds the stage. System memory and scratch textures have no backend storage to sample
  // from, and a texture of another device belongs to a different backend.
  if (texture &&
      (texture->Device() != this || texture->GetPool() == D3DPOOL_SYSTEMMEM || texture->GetPool() == D3DPOOL_SCRATCH))
    return D3DERR_INVALIDCALL;
  if (state_.textures[stage] == texture) return D3D_OK;
  Changing(d3d9::kDirtyTextures);
  state_.textures[stage].Rebind(texture);
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) const {
  if (!texture || stage >= kMaxSamplers) return D3DERR_INVALIDCALL;
  *texture = state_.textures[stage];
  if (*texture) (*texture)->AddRef();
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetTexture(DWORD stage, IDirect3DTexture9** texture) const {
  if (!texture || stage >= kMaxSamplers) return D3DERR_INVALIDCALL;
  *texture = dynamic_cast<IDirect3DTexture9*>(state_.textures[stage].get());
  if (*texture) (*texture)->AddRef();
  return D3D_OK;
}

// Geometry.

HRESULT IDirect3DDevice9::SetFVF(DWORD fvf) {
  // The second condition is needed because SetVertexDeclaration sets fvf to 0. SetFVF(0) would
  // otherwise look unchanged and leave the old declaration in force. At any time the layout comes
  // from either the FVF or the declaration, whichever was set last.
  if (fvf != state_.fvf || state_.declaration) {
    Changing(d3d9::kDirtyVertex);
    state_.fvf = fvf;
    state_.declaration.reset();
    state_.layout = d3d9::LayoutOfFvf(fvf);
  }
  return D3D_OK;
}

HRESULT IDirect3DDevice9::CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                                  IDirect3DVertexDeclaration9** declaration) {
  if (!declaration) return D3DERR_INVALIDCALL;
  *declaration = nullptr;
  // The length excludes the end marker, and a negative value means the element list is not valid.
  // The copy made below takes n + 1 elements, because readers such as LayoutOfDeclaration need the
  // marker to find the end.
  const int n = d3d9::DeclLength(elements);
  if (n < 0) return D3DERR_INVALIDCALL;
  // Two elements of one usage and index make no vertex.
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < i; ++j)
      if (elements[i].Usage == elements[j].Usage && elements[i].UsageIndex == elements[j].UsageIndex)
        return D3DERR_INVALIDCALL;
  }
  *declaration = new IDirect3DVertexDeclaration9(std::vector<D3DVERTEXELEMENT9>(elements, elements + n + 1));
  return D3D_OK;
}

HRESULT IDirect3DDevice9::SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) {
  if (!declaration) return D3DERR_INVALIDCALL;
  if (declaration == state_.declaration) return D3D_OK;
  Changing(d3d9::kDirtyVertex);
  state_.declaration.Rebind(declaration);
  state_.fvf = 0;
  // The layout is worked out once here and used by every draw until SetFVF or another declaration
  // replaces it.
  state_.layout = d3d9::LayoutOfDeclaration(declaration->Elements().data());
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetVertexDeclaration(IDirect3DVertexDeclaration9** declaration) {
  if (!declaration) return D3DERR_INVALIDCALL;
  *declaration = state_.declaration;
  if (*declaration) {
    (*declaration)->AddRef();
    return D3D_OK;
  }
  // With only an FVF set, an equivalent declaration is built on each call. The state does not keep
  // it, so two calls return different objects and the caller owns each one. With neither, the
  // result is null and D3D_OK.
  D3DVERTEXELEMENT9 elements[MAX_FVF_DECL_SIZE];
  if (state_.fvf && d3d9::DeclarationFromFvf(state_.fvf, elements))
    return CreateVertexDeclaration(elements, declaration);
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetFVF(DWORD* fvf) const {
  if (!fvf) return D3DERR_INVALIDCALL;
  *fvf = state_.fvf;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) {
  if (stream >= kMaxStreams) return D3DERR_INVALIDCALL;
  // No state group is named, because stream bindings are read from state_ afresh at each draw and
  // travel inside the DrawCall. SetIndices does the same.
  Changing(0);
  if (stream > 0) {
    // Stream 0 has fields of its own in the state, so stream 1 is element 0 of more_streams.
    // InterleaveStreams uses the same shift.
    d3d9::DeviceState::StreamBinding& binding = state_.more_streams[stream - 1];
    binding.buffer.Rebind(buffer);
    binding.offset = offset;
    binding.stride = stride;
    return D3D_OK;
  }
  state_.stream.Rebind(buffer);
  state_.stream_offset = offset;
  state_.stream_stride = stride;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetStreamSource(UINT stream, IDirect3DVertexBuffer9** buffer, UINT* offset,
                                          UINT* stride) const {
  if (stream >= kMaxStreams || !buffer || !offset || !stride) return D3DERR_INVALIDCALL;
  if (stream > 0) {
    const d3d9::DeviceState::StreamBinding& binding = state_.more_streams[stream - 1];
    *buffer = binding.buffer;
    if (*buffer) (*buffer)->AddRef();
    *offset = binding.offset;
    *stride = binding.stride;
    return D3D_OK;
  }
  *buffer = state_.stream;
  if (*buffer) (*buffer)->AddRef();
  *offset = state_.stream_offset;
  *stride = state_.stream_stride;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::SetIndices(IDirect3DIndexBuffer9* buffer) {
  Changing(0);
  state_.indices.Rebind(buffer);
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetIndices(IDirect3DIndexBuffer9** buffer) const {
  if (!buffer) return D3DERR_INVALIDCALL;
  *buffer = state_.indices;
  if (*buffer) (*buffer)->AddRef();
  return D3D_OK;
}

// Gives the vertices, or indices, that n primitives use: 10 triangles take 30 as a list but 12 as
// a strip or fan, where each one after the first adds a single vertex. An unknown type gives 0,
// which the draw methods refuse when primitives were asked for.
UINT IDirect3DDevice9::VertexCount(D3DPRIMITIVETYPE type, UINT n) {
  switch (type) {
    case D3DPT_POINTLIST:
      return n;
    case D3DPT_LINELIST:
      return n * 2;
    case D3DPT_LINESTRIP:
      return n + 1;
    case D3DPT_TRIANGLELIST:
      return n * 3;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN:
      return n + 2;
    default:
      return 0;
  }
}

// The common last step of every draw. A layout of size 0 means that no usable vertex format is
// set, and a stride below the layout's would make vertices overlap; a larger one only skips extra
// bytes. These checks come before the lost_ test, so faulty calls still fail on a lost device.
HRESULT IDirect3DDevice9::Submit(const d3d9::DrawCall& call) {
  if (call.layout.stride == 0 || call.stride < call.layout.stride) return D3DERR_INVALIDCALL;
  if (call.primitive_count == 0) return D3D_OK;
  if (lost_) return D3D_OK;
  return backend_->Draw(state_, call);
}

// Merges the streams the layout uses into merged_, one packed vertex after another, and returns
// how many whole vertices all of them can supply from first_vertex on. Returns 0 if a needed
// stream is missing, too narrow or out of range. The next call overwrites merged_, so pointers
// into it last only until then.
UINT IDirect3DDevice9::InterleaveStreams(std::int64_t first_vertex) {
  const d3d9::VertexLayout& layout = state_.layout;
  struct source_t {
    const std::uint8_t* bytes;
    UINT stride, size, at;  // at: the stream's place in the merged vertex
  };
  source_t sources[kMaxStreams] = {};
  std::uint64_t count = UINT32_MAX;
  UINT at = 0;
  for (DWORD s = 0; s < kMaxStreams; ++s) {
    const UINT bytes = layout.stream_bytes[s];
    if (bytes == 0) continue;
    const IDirect3DVertexBuffer9* buffer = s == 0 ? state_.stream.get() : state_.more_streams[s - 1].buffer.get();
    const UINT offset = s == 0 ? state_.stream_offset : state_.more_streams[s - 1].offset;
    const UINT stride = s == 0 ? state_.stream_stride : state_.more_streams[s - 1].stride;
    if (!buffer || stride < bytes) return 0;
    const auto& data = buffer->Data();
    // Computed with a sign because a base vertex may be negative. With offset 64 and stride 32,
    // vertex -2 starts at byte 0 and is accepted, while -3 gives -32 and is refused.
    const std::int64_t start = offset + first_vertex * stride;
    if (start < 0 || static_cast<std::uint64_t>(start) + bytes > data.size()) return 0;
    // The last vertex needs only its used bytes, not a full stride. For 44 bytes, start 0, stride
    // 16 and 12 used bytes this gives (44 - 12) / 16 + 1 = 3, with the third at bytes 32 to 43.
    // The shortest stream limits the count.
    count = std::min<std::uint64_t>(count, (data.size() - static_cast<std::uint64_t>(start) - bytes) / stride + 1);
    sources[s] = {data.data() + start, stride, bytes, at};
    // Streams are packed in ascending order: with 12 bytes from stream 0 and 8 from stream 1, they
    // land at 0 and 12 of the merged vertex. The element offsets in the layout have to follow the
    // same order.
    at += bytes;
  }
  // Still at its starting value, count shows that the layout reads from no stream at all.
  if (count == UINT32_MAX) return 0;
  merged_.resize(static_cast<std::size_t>(count) * layout.stride);
  for (const source_t& source : sources) {
    if (!source.bytes) continue;
    for (std::uint64_t v = 0; v < count; ++v)
      std::memcpy(merged_.data() + v * layout.stride + source.at, source.bytes + v * source.stride, source.size);
  }
  return static_cast<UINT>(count);
}

HRESULT IDirect3DDevice9::DrawPrimitive(D3DPRIMITIVETYPE type, UINT start_vertex, UINT primitive_count) {
  const UINT count = VertexCount(type, primitive_count);
  if (state_.layout.multi_stream) {
    if (count == 0 && primitive_count) return D3DERR_INVALIDCALL;
    // The merge starts at start_vertex, so vertex 0 of merged_ is the first one drawn and the call
    // needs no further offset.
    if (InterleaveStreams(start_vertex) < count) return D3DERR_INVALIDCALL;
    d3d9::DrawCall call;
    call.type = type;
    call.primitive_count = primitive_count;
    call.vertices = merged_.data();
    call.stride = state_.layout.stride;
    call.vertex_count = count;
    call.layout = state_.layout;
    return Submit(call);
  }
  if (!state_.stream || state_.stream_stride == 0 || (count == 0 && primitive_count)) return D3DERR_INVALIDCALL;
  const auto& data = state_.stream->Data();
  const std::uint64_t end =
      state_.stream_offset + static_cast<std::uint64_t>(start_vertex + count) * state_.stream_stride;
  if (end > data.size()) return D3DERR_INVALIDCALL;
  d3d9::DrawCall call;
  call.type = type;
  call.primitive_count = primitive_count;
  call.vertices = data.data() + state_.stream_offset + static_cast<std::size_t>(start_vertex) * state_.stream_stride;
  call.stride = state_.stream_stride;
  call.vertex_count = count;
  call.layout = state_.layout;
  // The vertex pointer is always filled in. If ReadKept accepts the buffer, the call also names it
  // with a byte offset, so the backend can use a copy it keeps instead of the raw bytes.
  if (ReadKept(*state_.stream)) {
    call.vertex_buffer = state_.stream.get();
    call.vertex_offset = static_cast<std::size_t>(call.vertices - data.data());
  }
  return Submit(call);
}

HRESULT IDirect3DDevice9::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT base_vertex, UINT, UINT, UINT start_index,
                                               UINT primitive_count) {
  const UINT count = VertexCount(type, primitive_count);
  const bool multi = state_.layout.multi_stream;
  if (!state_.stream || !state_.indices || state_.stream_stride == 0 || (count == 0 && primitive_count))
    return D3DERR_INVALIDCALL;
  const bool index32 = state_.indices->Format() == D3DFMT_INDEX32;
  const UINT index_size = index32 ? 4 : 2;
  const auto& idx = state_.indices->Data();
  // Adding in 64 bits keeps a large start_index from wrapping. Starting at 6, three 16-bit indices
  // need (6 + 3) * 2 = 18 bytes.
  if ((static_cast<std::uint64_t>(start_index) + count) * index_size > idx.size()) return D3DERR_INVALIDCALL;
  d3d9::DrawCall call;
  call.type = type;
  call.primitive_count = primitive_count;
  if (multi) {
    // The streams side by side, from the base vertex of each.
    call.vertex_count = InterleaveStreams(base_vertex);
    // The base vertex is already part of the merge, so the indices apply to merged_ unchanged. The
    // streams are merged to their common end, because which vertices the indices reach is not
    // known yet.
    if (call.vertex_count == 0) return D3DERR_INVALIDCALL;
    call.vertices = merged_.data();
    call.stride = state_.layout.stride;
  } else {
    const auto& data = state_.stream->Data();
    // The base vertex is folded into the pointer and the indices are left alone. The offset may
    // cancel a negative base vertex; only a start outside the buffer is refused.
    const std::int64_t base = state_.stream_offset + static_cast<std::int64_t>(base_vertex) * state_.stream_stride;
    if (base < 0 || static_cast<std::uint64_t>(base) > data.size()) return D3DERR_INVALIDCALL;
    call.vertices = data.data() + base;
    call.stride = state_.stream_stride;
    call.vertex_count = static_cast<UINT>((data.size() - static_cast<std::size_t>(base)) / state_.stream_stride);
    // Both buffers must qualify, since the call names either the pair or neither.
    if (ReadKept(*state_.stream) && ReadKept(*state_.indices)) {
      call.vertex_buffer = state_.stream.get();
      call.vertex_offset = static_cast<std::size_t>(base);
      call.index_buffer = state_.indices.get();
      call.index_offset = static_cast<std::size_t>(start_index) * index_size;
    }
  }
  call.indices = idx.data() + static_cast<std::size_t>(start_index) * index_size;
  call.index32 = index32;
  call.index_count = count;
  call.layout = state_.layout;
  // Every index must address a vertex inside the buffer.
  if (!call.IndicesInRange()) return D3DERR_INVALIDCALL;
  return Submit(call);
}

HRESULT IDirect3DDevice9::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitive_count, const void* vertices,
                                          UINT stride) {
  const UINT count = VertexCount(type, primitive_count);
  if (!vertices || (count == 0 && primitive_count)) return D3DERR_INVALIDCALL;
  d3d9::DrawCall call;
  call.type = type;
  call.primitive_count = primitive_count;
  call.vertices = static_cast<const std::uint8_t*>(vertices);
  call.stride = stride;
  call.vertex_count = count;
  call.from_user_memory = true;
  call.layout = state_.layout;
  // Direct3D drops the stream binding after a draw from user memory.
  if (state_.stream) SetStreamSource(0, nullptr, 0, 0);
  return Submit(call);
}

HRESULT IDirect3DDevice9::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT min_index, UINT vertex_count,
                                                 UINT primitive_count, const void* indices, D3DFORMAT index_format,
                                                 const void* vertices, UINT stride) {
  const UINT count = VertexCount(type, primitive_count);
  if (!vertices || !indices || (count == 0 && primitive_count) ||
      (index_format != D3DFMT_INDEX16 && index_format != D3DFMT_INDEX32))
    return D3DERR_INVALIDCALL;
  d3d9::DrawCall call;
  call.type = type;
  call.primitive_count = primitive_count;
  call.vertices = static_cast<const std::uint8_t*>(vertices);
  call.stride = stride;
  // Indices count from the start of the vertex array, not from min_index, so the range has to
  // include the vertices before it: min_index 10 with 4 vertices makes 14, allowing indices 0 to
  // 13.
  call.vertex_count = min_index + vertex_count;
  call.indices = indices;
  call.index32 = index_format == D3DFMT_INDEX32;
  call.index_count = count;
  call.from_user_memory = true;
  call.layout = state_.layout;
  if (!call.IndicesInRange()) return D3DERR_INVALIDCALL;
  // The bindings are dropped only after the indices have passed, so a draw refused above leaves
  // stream 0 and the index buffer as they were.
  if (state_.stream) SetStreamSource(0, nullptr, 0, 0);
  if (state_.indices) SetIndices(nullptr);
  return Submit(call);
}
