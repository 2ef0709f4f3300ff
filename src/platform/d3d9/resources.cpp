/*
 * Implements the life, locking and change reports of textures, surfaces and buffers. Texel writes
 * go through a lock on a surface, and the unlock passes the locked rectangle to the owning
 * texture, which drops its alpha coverage and tells the backend to upload. Buffers report nothing
 * on unlock; they raise a version number instead. Backend calls are skipped when an object has no
 * device, so its memory stays usable without one.
 */
#include "platform/d3d9/resources.h"

#include <algorithm>
#include <cstring>

#include "platform/d3d9/backend.h"
#include "platform/d3d9/device.h"

IDirect3DResource9::IDirect3DResource9(IDirect3DDevice9* device, D3DRESOURCETYPE type, D3DPOOL pool)
    : device_(device), type_(type), pool_(pool) {}

// Runs after the derived destructors, which still need the device to reach the backend. An object
// without a device, or not in its list, has nothing to take itself out of.
IDirect3DResource9::~IDirect3DResource9() {
  if (device_ && listed_) device_->Unregister(this);
}

HRESULT IDirect3DResource9::GetDevice(IDirect3DDevice9** device) {
  if (!device) return D3DERR_INVALIDCALL;
  *device = device_;
  // The caller's pointer has already been set to null here, so a failed call leaves no stale
  // device in it. On success the caller owns the added reference.
  if (!device_) return D3DERR_INVALIDCALL;
  device_->AddRef();
  return D3D_OK;
}

d3d9::DeviceBackend* IDirect3DResource9::Backend() const { return device_ ? &device_->Backend() : nullptr; }

// Surfaces.

IDirect3DSurface9::IDirect3DSurface9(IDirect3DDevice9* device, SurfaceKind kind, const D3DSURFACE_DESC& desc,
                                     IDirect3DBaseTexture9* container, UINT level, UINT face)
    : IDirect3DResource9(device, D3DRTYPE_SURFACE, desc.Pool),
      kind_(kind),
      desc_(desc),
      container_(container),
      level_(level),
      face_(face) {
  // Render targets, depth-stencil surfaces and the back buffer get no memory, and LockRect takes
  // the empty vector as its sign to refuse them. Lockable memory starts as zeros.
  const bool lockable = kind == SurfaceKind::kOffscreenPlain ||
                        (kind == SurfaceKind::kTextureLevel && !(desc.Usage & D3DUSAGE_RENDERTARGET));
  if (lockable) memory_.assign(static_cast<std::size_t>(Pitch()) * desc.Height, 0);
}

// A texture's surface has no life of its own: holding one keeps the whole texture, with its other
// levels, alive.
ULONG IDirect3DSurface9::AddRef() { return container_ ? container_->AddRef() : IUnknownObject::AddRef(); }

ULONG IDirect3DSurface9::Release() {
  // This may destroy the texture and this surface with it, so no member may be touched afterwards.
  if (container_) return container_->Release();
  return IUnknownObject::Release();
}

IDirect3DSurface9::~IDirect3DSurface9() {
  // A texture's levels belong to the backend's texture object, which the texture's own destructor
  // releases; only stand-alone surfaces are announced here.
  if (!container_ && Backend()) Backend()->DestroySurface(*this);
}

HRESULT IDirect3DSurface9::GetDesc(D3DSURFACE_DESC* desc) const {
  if (!desc) return D3DERR_INVALIDCALL;
  *desc = desc_;
  return D3D_OK;
}

// Writes through this reference are not reported: no upload follows and the texture's alpha
// coverage is not dropped. LockRect and UnlockRect do both.
std::vector<std::uint8_t>& IDirect3DSurface9::Memory() { return memory_; }

HRESULT IDirect3DSurface9::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD) {
  if (!locked || memory_.empty() || locked_) return D3DERR_INVALIDCALL;
  // The caller may change the texels as soon as it has the pointer, so the backend is flushed
  // first.
  if (Backend()) Backend()->Flush();
  RECT r = rect ? *rect : RECT{0, 0, static_cast<LONG>(desc_.Width), static_cast<LONG>(desc_.Height)};
  if (r.left < 0 || r.top < 0 || r.right > static_cast<LONG>(desc_.Width) ||
      r.bottom > static_cast<LONG>(desc_.Height) || r.left >= r.right || r.top >= r.bottom)
    return D3DERR_INVALIDCALL;
  locked_ = true;
  // Kept for UnlockRect, which reports just this area, and for UpdateFace, which reads its size.
  // The flags are not looked at, so each unlock of a texture level counts as a write.
  lock_rect_ = r;
  locked->Pitch = static_cast<INT>(Pitch());
  // Points at the area's first texel, not the level's. In a 64-texel-wide A8R8G8B8 level, left 8
  // and top 2 give 2 * 256 + 8 * 4 = 544 bytes. Later rows are a full pitch apart.
  locked->pBits = memory_.data() + static_cast<std::size_t>(r.top) * Pitch() +
                  static_cast<std::size_t>(r.left) * d3d9::FormatBytes(desc_.Format);
  return D3D_OK;
}

HRESULT IDirect3DSurface9::UnlockRect() {
  if (!locked_) return D3DERR_INVALIDCALL;
  locked_ = false;
  if (container_) container_->Uploaded(face_, level_, lock_rect_);
  return D3D_OK;
}

// Textures.

IDirect3DBaseTexture9::IDirect3DBaseTexture9(IDirect3DDevice9* device, D3DRESOURCETYPE type, UINT width, UINT height,
                                             UINT levels, UINT faces, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : IDirect3DResource9(device, type, pool), usage_(usage), format_(format), level_count_(levels) {
  // Faces outside and levels inside give the order that Surface computes its index from. The sizes
  // halve but stop at 1: a 256 × 64 texture has a level 7 of 2 × 1. The texture owns these
  // surfaces outright, whatever references are taken on them.
  for (UINT f = 0; f < faces; ++f) {
    for (UINT i = 0; i < levels; ++i) {
      D3DSURFACE_DESC desc{format,
                           D3DRTYPE_SURFACE,
                           usage,
                           pool,
                           D3DMULTISAMPLE_NONE,
                           0,
                           std::max(1u, width >> i),
                           std::max(1u, height >> i)};
      surfaces_.emplace_back(new IDirect3DSurface9(device, SurfaceKind::kTextureLevel, desc, this, i, f));
    }
  }
}

IDirect3DBaseTexture9::~IDirect3DBaseTexture9() {
  // The surfaces are members and are destroyed after this body, so the backend can still look at
  // them during the call.
  if (Backend()) Backend()->DestroyTexture(*this);
}

IDirect3DSurface9* IDirect3DBaseTexture9::Surface(UINT face, UINT level) const {
  const std::size_t i = static_cast<std::size_t>(face) * level_count_ + level;
  // The level needs its own check, because with four levels a face, level 4 of face 0 would
  // otherwise land on level 0 of face 1. Face 2, level 1 is entry 9.
  if (level >= level_count_ || i >= surfaces_.size()) return nullptr;
  return surfaces_[i].get();
}

HRESULT IDirect3DBaseTexture9::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) const {
  if (level >= level_count_ || !desc) return D3DERR_INVALIDCALL;
  *desc = surfaces_[level]->desc_;
  return D3D_OK;
}

HRESULT IDirect3DTexture9::GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) {
  if (!surface) return D3DERR_INVALIDCALL;
  *surface = Surface(0, level);
  if (!*surface) return D3DERR_INVALIDCALL;
  // The surface shares the texture's count, so this reference is the one the caller drops by
  // releasing the surface.
  AddRef();
  return D3D_OK;
}

HRESULT IDirect3DCubeTexture9::GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level, IDirect3DSurface9** surface) {
  if (!surface) return D3DERR_INVALIDCALL;
  *surface = face < 6 ? Surface(face, level) : nullptr;
  if (!*surface) return D3DERR_INVALIDCALL;
  AddRef();
  return D3D_OK;
}

HRESULT IDirect3DBaseTexture9::LockFace(UINT face, UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
  IDirect3DSurface9* s = Surface(face, level);
  if (!s) return D3DERR_INVALIDCALL;
  return s->LockRect(locked, rect, flags);
}

HRESULT IDirect3DBaseTexture9::UnlockFace(UINT face, UINT level) {
  IDirect3DSurface9* s = Surface(face, level);
  if (!s) return D3DERR_INVALIDCALL;
  return s->UnlockRect();
}

// Writes a picture into a level through an ordinary lock, so the unlock at the end sends the
// upload. It fails like LockRect does, for instance on a render target or a level already locked.
HRESULT IDirect3DBaseTexture9::UpdateFace(UINT face, UINT level, const RECT* area, const std::uint8_t* rgba,
                                          UINT pitch) {
  IDirect3DSurface9* s = Surface(face, level);
  if (!s || !rgba) return D3DERR_INVALIDCALL;
  D3DLOCKED_RECT locked;
  const HRESULT hr = s->LockRect(&locked, area, 0);
  if (FAILED(hr)) return hr;
  // The lock has replaced a null area with the whole level, so the size is taken from here. The
  // source begins at the area's first texel and has its own pitch.
  const RECT r = s->lock_rect_;
  const UINT width = static_cast<UINT>(r.right - r.left);
  for (LONG y = 0; y < r.bottom - r.top; ++y) {
    d3d9::RowFromRGBA(format_, rgba + static_cast<std::size_t>(y) * pitch,
                      static_cast<std::uint8_t*>(locked.pBits) + static_cast<std::size_t>(y) * locked.Pitch, width);
  }
  return s->UnlockRect();
}

// Coverage is dropped before the backend check, because the memory has changed even when there is
// no backend to tell. The smaller levels are rebuilt after the upload, since they are made from
// the new level 0.
void IDirect3DBaseTexture9::Uploaded(UINT face, UINT level, const RECT& area) {
  if (face == 0 && level == 0) coverage_.Invalidate();
  if (!Backend()) return;
  Backend()->UploadTexture(*this, face, level, area);
  if (level == 0 && (usage_ & D3DUSAGE_AUTOGENMIPMAP)) Backend()->GenerateMips(*this);
}

bool IDirect3DBaseTexture9::TexelsTransparent(const RECT& area) {
  IDirect3DSurface9* level = Surface(0, 0);
  if (!level || level->locked_ || level->memory_.empty() || (usage_ & D3DUSAGE_RENDERTARGET)) return false;
  const auto& d = level->desc_;
  if (area.left < 0 || area.top < 0 || area.right > static_cast<LONG>(d.Width) ||
      area.bottom > static_cast<LONG>(d.Height))
    return false;
  // Built only when asked for and kept until level 0 of face 0 is next unlocked, so repeated
  // questions about an unchanged picture do not scan it again.
  if (!coverage_.Valid()) coverage_.Build(format_, level->memory_.data(), level->Pitch(), d.Width, d.Height);
  return coverage_.Transparent(static_cast<UINT>(area.left), static_cast<UINT>(area.top), static_cast<UINT>(area.right),
                               static_cast<UINT>(area.bottom));
}

void IDirect3DBaseTexture9::GenerateMipSubLevels() {
  if (Backend()) Backend()->GenerateMips(*this);
}

// Buffers.

D3DBufferResource9::~D3DBufferResource9() {
  if (Backend()) Backend()->DestroyBuffer(*this);
}

HRESULT D3DBufferResource9::Lock(UINT offset, UINT size, void** data, DWORD flags) {
  // The offset is checked first so that the subtractions below cannot wrap. A size of 0 means the
  // rest of the buffer: offset 40 of 100 bytes locks 60.
  if (!data || locked_ || offset > data_.size()) return D3DERR_INVALIDCALL;
  if (size == 0) size = static_cast<UINT>(data_.size()) - offset;
  if (size > data_.size() - offset) return D3DERR_INVALIDCALL;
  if (Backend()) Backend()->Flush();
  locked_ = true;
  // Remembered because Unlock takes no flags and must know whether the memory may have changed.
  lock_writes_ = (flags & D3DLOCK_READONLY) == 0;
  *data = data_.data() + offset;
  return D3D_OK;
}

HRESULT D3DBufferResource9::Unlock() {
  if (!locked_) return D3DERR_INVALIDCALL;
  locked_ = false;
  // A backend copy whose version differs is out of date. A read-only lock leaves the number alone,
  // so the copy need not be made again.
  if (lock_writes_) version_.fetch_add(1, std::memory_order_relaxed);
  return D3D_OK;
}

IDirect3DVertexBuffer9::IDirect3DVertexBuffer9(IDirect3DDevice9* device, UINT length, DWORD usage, DWORD fvf,
                                               D3DPOOL pool)
    : D3DBufferResource9(device, D3DRTYPE_VERTEXBUFFER, pool, length, usage), fvf_(fvf) {}

HRESULT IDirect3DVertexBuffer9::GetDesc(D3DVERTEXBUFFER_DESC* desc) const {
  if (!desc) return D3DERR_INVALIDCALL;
  *desc = D3DVERTEXBUFFER_DESC{D3DFMT_UNKNOWN, D3DRTYPE_VERTEXBUFFER,           usage_,
                               GetPool(),      static_cast<UINT>(data_.size()), fvf_};
  return D3D_OK;
}

IDirect3DIndexBuffer9::IDirect3DIndexBuffer9(IDirect3DDevice9* device, UINT length, DWORD usage, D3DFORMAT format,
                                             D3DPOOL pool)
    : D3DBufferResource9(device, D3DRTYPE_INDEXBUFFER, pool, length, usage), format_(format) {}

// The length comes from the memory itself, the same size Lock checks against.
HRESULT IDirect3DIndexBuffer9::GetDesc(D3DINDEXBUFFER_DESC* desc) const {
  if (!desc) return D3DERR_INVALIDCALL;
  *desc = D3DINDEXBUFFER_DESC{format_, D3DRTYPE_INDEXBUFFER, usage_, GetPool(), static_cast<UINT>(data_.size())};
  return D3D_OK;
}
