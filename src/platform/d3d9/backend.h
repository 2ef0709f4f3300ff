// What a device asks of the thing that really draws. The device checks arguments, keeps the state
// and the objects; a backend turns draws, clears and copies into pixels (gl) or just counts them
// (null). Backends read the state from the DeviceState the device hands them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/d3d9/device_state.h"
#include "platform/d3d9/format.h"
#include "platform/d3d9/resources.h"
#include "platform/d3d9/vertex_layout.h"

namespace d3d9 {

// Entry `i` of an index list of 16 or 32 bits, at any alignment.
inline std::uint32_t ReadIndex(const std::uint8_t* indices, bool index32, std::size_t i) {
  if (index32) {
    std::uint32_t v;
    std::memcpy(&v, indices + i * 4, 4);
    return v;
  }
  std::uint16_t v;
  std::memcpy(&v, indices + i * 2, 2);
  return v;
}

// One draw, with its vertices (and indices) already in memory.
struct DrawCall {
  D3DPRIMITIVETYPE type = D3DPT_TRIANGLELIST;
  UINT primitive_count = 0;
  const std::uint8_t* vertices = nullptr;  // vertex 0 of the draw
  UINT stride = 0;
  UINT vertex_count = 0;          // vertices that indices may address (from vertex 0)
  const void* indices = nullptr;  // null for a non-indexed draw
  bool index32 = false;
  UINT index_count = 0;
  // The kept buffers the draw reads straight from (null when it reads from user memory, from a
  // dynamic or locked buffer, or from several streams side by side): `vertices` lies
  // `vertex_offset` bytes into the vertex buffer's memory, `indices` `index_offset` bytes into the
  // index buffer's. A backend holding copies of them may draw from those instead.
  D3DBufferResource9* vertex_buffer = nullptr;
  std::size_t vertex_offset = 0;
  D3DBufferResource9* index_buffer = nullptr;
  std::size_t index_offset = 0;
  bool from_user_memory = false;  // the UP draws: may be batched with the next one
  VertexLayout layout;

  // Index `i` of the draw (16 or 32 bits, any alignment); `i` itself for a non-indexed draw.
  std::uint32_t Index(UINT i) const {
    const auto* bytes = static_cast<const std::uint8_t*>(indices);
    return bytes ? ReadIndex(bytes, index32, i) : i;
  }
  // True when every index of the draw addresses one of its `vertex_count` vertices.
  bool IndicesInRange() const {
    for (UINT i = 0; i < index_count; ++i)
      if (Index(i) >= vertex_count) return false;
    return true;
  }
};

// Counts of a backend's work (read by tests and the benchmark).
struct BackendStats {
  std::uint64_t draws = 0;  // draw calls received
  std::uint64_t primitives = 0;
  std::uint64_t submitted = 0;  // draws sent to the GPU after batching
  std::uint64_t clears = 0;
  std::uint64_t presents = 0;
  std::uint64_t stores = 0;    // GPU buffer stores made for the streamed vertices, indices and inputs
  std::uint64_t streamed = 0;  // bytes of vertices and indices copied into the streams
  std::uint64_t uploads = 0;   // copies made of kept buffers (a first one, or after a write)
};

class DeviceBackend {
 public:
  virtual ~DeviceBackend() = default;
  virtual const char* Name() const = 0;

  // Whether a resource of the type may be made in the format for the usage (IDirect3D9's
  // CheckDeviceFormat).
  virtual bool SupportsFormat(DWORD usage, D3DRESOURCETYPE type, D3DFORMAT format) const {
    return FormatUsable(usage, type, format);
  }
  // Storage for a texture's levels, a stand-alone surface (render target, depth-stencil, the back
  // buffer). False when it cannot be made.
  virtual bool CreateTexture(IDirect3DBaseTexture9& texture) = 0;
  virtual void DestroyTexture(IDirect3DBaseTexture9& texture) = 0;
  // The memory of a level of a face (0 for 2D textures) changed inside `area`.
  virtual void UploadTexture(IDirect3DBaseTexture9& texture, UINT face, UINT level, const RECT& area) = 0;
  virtual void GenerateMips(IDirect3DBaseTexture9& texture) = 0;
  virtual bool CreateSurface(IDirect3DSurface9& surface) = 0;
  virtual void DestroySurface(IDirect3DSurface9& surface) = 0;
  // Lets go of the backend's copy of a vertex or index buffer, if it made one (draws made one).
  virtual void DestroyBuffer(D3DBufferResource9& buffer) { (void)buffer; }

  // Called before the device changes any drawing state or object, so that draws held back for
  // batching go out with the state they were made under.
  virtual void Flush() = 0;
  // Called before the device changes state of the given groups (or rebinds stream or indices with
  // groups 0). The default sends held draws out; a backend may keep them when it can carry the change
  // inside the batch (and must then send them before anything else would see the new state).
  virtual void StateChanging(std::uint32_t groups) {
    (void)groups;
    Flush();
  }

  virtual HRESULT Clear(DeviceState& state, DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                        DWORD stencil) = 0;
  virtual HRESULT Draw(DeviceState& state, const DrawCall& call) = 0;
  virtual HRESULT StretchRect(IDirect3DSurface9& source, const RECT& source_rect, IDirect3DSurface9& dest,
                              const RECT& dest_rect, D3DTEXTUREFILTERTYPE filter) = 0;
  // Reads a colour surface into RGBA8 (bytes r, g, b, a), top row first, width * height * 4 bytes.
  virtual HRESULT ReadSurface(IDirect3DSurface9& surface, std::uint8_t* rgba) = 0;
  // Shows the back buffer.
  virtual HRESULT Present(IDirect3DSurface9& back_buffer) = 0;

  const BackendStats& Stats() const { return stats_; }
  void ResetStats() { stats_ = BackendStats{}; }

 protected:
  BackendStats stats_;
};

}  // namespace d3d9
