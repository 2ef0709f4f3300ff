// The objects a device makes: textures (with one surface per mip level), stand-alone surfaces
// (render targets, depth-stencil surfaces, system-memory surfaces), vertex and index buffers. Each is
// reference counted as in Direct3D 9 (counted_object.h); the surfaces of a texture share the
// texture's count. Texel and vertex data live in memory here; the device's backend keeps its own
// copy (a GL texture) and is told when the memory changes.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/counted_object.h"
#include "platform/d3d9/alpha_coverage.h"
#include "platform/d3d9/d3d9_constants.h"
#include "platform/d3d9/format.h"

class IDirect3DDevice9;
class IDirect3DBaseTexture9;
class IDirect3DTexture9;

namespace d3d9 {
class DeviceBackend;
}

// Device objects are used on the main thread only.
using IUnknownObject = CountedObject<counted::CountOnOneThread>;

class IDirect3DResource9 : public IUnknownObject {
 public:
  D3DRESOURCETYPE GetType() const { return type_; }
  D3DPOOL GetPool() const { return pool_; }
  // The device that made it; null after the device was destroyed.
  HRESULT GetDevice(IDirect3DDevice9** device);
  IDirect3DDevice9* Device() const { return device_; }

  // Backend bookkeeping: the backend's name for this object (a GL texture or renderbuffer).
  std::uint32_t backend_handle = 0;

 protected:
  IDirect3DResource9(IDirect3DDevice9* device, D3DRESOURCETYPE type, D3DPOOL pool);
  ~IDirect3DResource9() override;
  d3d9::DeviceBackend* Backend() const;

 private:
  friend class IDirect3DDevice9;
  friend class IDirect3DBaseTexture9;
  IDirect3DDevice9* device_;
  bool listed_ = false;  // in the device's list of live objects
  D3DRESOURCETYPE type_;
  D3DPOOL pool_;
};

enum D3DCUBEMAP_FACES : DWORD {
  D3DCUBEMAP_FACE_POSITIVE_X = 0,
  D3DCUBEMAP_FACE_NEGATIVE_X = 1,
  D3DCUBEMAP_FACE_POSITIVE_Y = 2,
  D3DCUBEMAP_FACE_NEGATIVE_Y = 3,
  D3DCUBEMAP_FACE_POSITIVE_Z = 4,
  D3DCUBEMAP_FACE_NEGATIVE_Z = 5,
};

// Kinds of surface: a level (of a face) of a texture, a stand-alone colour target, a depth-stencil surface, a
// lockable system-memory surface, or the device's back buffer.
enum class SurfaceKind { kTextureLevel, kRenderTarget, kDepthStencil, kOffscreenPlain, kBackBuffer };

class IDirect3DSurface9 : public IDirect3DResource9 {
 public:
  // A surface of a texture adds and drops references on its texture.
  ULONG AddRef() override;
  ULONG Release() override;

  HRESULT GetDesc(D3DSURFACE_DESC* desc) const;
  const D3DSURFACE_DESC& Desc() const { return desc_; }
  SurfaceKind Kind() const { return kind_; }
  IDirect3DBaseTexture9* Container() const { return container_; }
  UINT Level() const { return level_; }
  UINT Face() const { return face_; }  // cube face of a cube texture's surface, else 0

  // Only system-memory surfaces and levels of textures that are not render targets can be locked.
  HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags);
  HRESULT UnlockRect();

  // The texel memory of a lockable surface (top row first), empty otherwise.
  std::vector<std::uint8_t>& Memory();
  UINT Pitch() const { return desc_.Width * d3d9::FormatBytes(desc_.Format); }

 private:
  friend class IDirect3DDevice9;
  friend class IDirect3DBaseTexture9;
  friend class IDirect3DTexture9;
  IDirect3DSurface9(IDirect3DDevice9* device, SurfaceKind kind, const D3DSURFACE_DESC& desc,
                    IDirect3DBaseTexture9* container, UINT level, UINT face = 0);

 public:
  ~IDirect3DSurface9() override;

 private:
  SurfaceKind kind_;
  D3DSURFACE_DESC desc_;
  IDirect3DBaseTexture9* container_;
  UINT level_;
  UINT face_;
  std::vector<std::uint8_t> memory_;
  bool locked_ = false;
  RECT lock_rect_{};
};

// What 2D and cube textures share: levels of surfaces (one set per face), usage and format.
class IDirect3DBaseTexture9 : public IDirect3DResource9 {
 public:
  DWORD GetLevelCount() const { return level_count_; }
  UINT FaceCount() const { return static_cast<UINT>(surfaces_.size()) / (level_count_ ? level_count_ : 1); }
  DWORD Usage() const { return usage_; }
  D3DFORMAT Format() const { return format_; }
  HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) const;
  // The surface of a level of a face (face 0 for a 2D texture); null when out of range.
  IDirect3DSurface9* Surface(UINT face, UINT level) const;
  // Rebuilds the smaller levels from level 0 (textures with D3DUSAGE_AUTOGENMIPMAP).
  void GenerateMipSubLevels();
  // True when every texel of level 0 (face 0) inside `area` is wholly transparent (alpha 0), as its
  // memory holds it now; false for render targets (whose texels the backend draws), a locked level
  // and an area reaching outside the level. Read at a grain of 8 × 8 texels.
  bool TexelsTransparent(const RECT& area);

 protected:
  friend class IDirect3DDevice9;
  friend class IDirect3DSurface9;
  IDirect3DBaseTexture9(IDirect3DDevice9* device, D3DRESOURCETYPE type, UINT width, UINT height, UINT levels,
                        UINT faces, DWORD usage, D3DFORMAT format, D3DPOOL pool);
  ~IDirect3DBaseTexture9() override;
  HRESULT LockFace(UINT face, UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags);
  HRESULT UnlockFace(UINT face, UINT level);
  HRESULT UpdateFace(UINT face, UINT level, const RECT* area, const std::uint8_t* rgba, UINT pitch);
  void Uploaded(UINT face, UINT level, const RECT& area);

  DWORD usage_;
  D3DFORMAT format_;
  UINT level_count_;
  d3d9::AlphaCoverage coverage_;                              // of level 0 of face 0, dropped when it is written
  std::vector<std::unique_ptr<IDirect3DSurface9>> surfaces_;  // face-major: face * levels + level
};

class IDirect3DTexture9 : public IDirect3DBaseTexture9 {
 public:
  // The surface of a level, with a reference added.
  HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface);
  HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
    return LockFace(0, level, locked, rect, flags);
  }
  HRESULT UnlockRect(UINT level) { return UnlockFace(0, level); }
  // Writes RGBA8 texels (bytes r, g, b, a; `pitch` bytes a row) into `area` of a level (null = all),
  // converting them to the texture's format.
  HRESULT UpdateFromRGBA(UINT level, const RECT* area, const std::uint8_t* rgba, UINT pitch) {
    return UpdateFace(0, level, area, rgba, pitch);
  }
  IDirect3DSurface9* Level(UINT level) const { return Surface(0, level); }

 private:
  friend class IDirect3DDevice9;
  IDirect3DTexture9(IDirect3DDevice9* device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                    D3DPOOL pool)
      : IDirect3DBaseTexture9(device, D3DRTYPE_TEXTURE, width, height, levels, 1, usage, format, pool) {}
};

// Six square faces (D3DCUBEMAP_FACES order), each with its levels.
class IDirect3DCubeTexture9 : public IDirect3DBaseTexture9 {
 public:
  HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level, IDirect3DSurface9** surface);
  HRESULT LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
    return LockFace(face, level, locked, rect, flags);
  }
  HRESULT UnlockRect(D3DCUBEMAP_FACES face, UINT level) { return UnlockFace(face, level); }
  HRESULT UpdateFromRGBA(D3DCUBEMAP_FACES face, UINT level, const RECT* area, const std::uint8_t* rgba, UINT pitch) {
    return UpdateFace(face, level, area, rgba, pitch);
  }

 private:
  friend class IDirect3DDevice9;
  IDirect3DCubeTexture9(IDirect3DDevice9* device, UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool)
      : IDirect3DBaseTexture9(device, D3DRTYPE_CUBETEXTURE, edge, edge, levels, 6, usage, format, pool) {}
};

// The memory of a vertex or an index buffer, locked and unlocked as Direct3D's buffers are. A
// buffer not made dynamic is written once and drawn many times: the backend may keep a copy of it
// (a GL buffer) and draw from that, made again when the buffer's version says it was written since.
class D3DBufferResource9 : public IDirect3DResource9 {
 public:
  HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags);
  HRESULT Unlock();
  const std::vector<std::uint8_t>& Data() const { return data_; }
  // The memory to write without a lock (the mesh helpers' direct access); counted as written.
  std::uint8_t* WritableData() {
    version_.fetch_add(1, std::memory_order_relaxed);
    return data_.data();
  }
  DWORD Usage() const { return usage_; }
  bool Locked() const { return locked_; }
  // Drawn from often and written seldom: not D3DUSAGE_DYNAMIC.
  bool Kept() const { return (usage_ & D3DUSAGE_DYNAMIC) == 0; }
  // Grows each time the memory may have been written (an unlock after a lock for writing, a
  // WritableData); never 0.
  std::uint64_t Version() const { return version_.load(std::memory_order_relaxed); }

  // Backend bookkeeping: the version of the memory the backend's copy (backend_handle) holds.
  std::uint64_t backend_version = 0;

 protected:
  D3DBufferResource9(IDirect3DDevice9* device, D3DRESOURCETYPE type, D3DPOOL pool, UINT length, DWORD usage)
      : IDirect3DResource9(device, type, pool), data_(length), usage_(usage) {}
  ~D3DBufferResource9() override;
  std::vector<std::uint8_t> data_;
  DWORD usage_;
  bool locked_ = false;
  bool lock_writes_ = false;  // the lock held is not read-only
  // Atomic: a skinning worker writes its mesh copy's vertices while the main thread may read it.
  std::atomic<std::uint64_t> version_ = 1;
};

class IDirect3DVertexBuffer9 : public D3DBufferResource9 {
 public:
  HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) const;

 private:
  friend class IDirect3DDevice9;
  IDirect3DVertexBuffer9(IDirect3DDevice9* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);
  DWORD fvf_;
};

class IDirect3DIndexBuffer9 : public D3DBufferResource9 {
 public:
  HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) const;
  D3DFORMAT Format() const { return format_; }

 private:
  friend class IDirect3DDevice9;
  IDirect3DIndexBuffer9(IDirect3DDevice9* device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool);
  D3DFORMAT format_;
};
