/*
 * Draws a textured quad or other small vertex set in screen coordinates through Direct3D 9. The
 * vertices are kept twice: a byte copy in memory that stays as it was built, and a vertex buffer
 * whose positions are worked out from that copy. Changes to position, colour or alpha are only
 * marked in a set of bits; ApplyChanges turns the marks into buffer writes, and both Update and
 * Draw call it. Making a texture or loading one also rebuilds the strip, whose texture coordinates
 * depend on the texture's size.
 */
#include "device/plane/d3d_plane.h"

#include <cmath>
#include <cstring>
#include <new>

#include "core/log.h"
#include "device/d3d/d3d_application.h"
#include "device/d3d/object_name.h"
#include "platform/d3d9/transparent_draw.h"

namespace {

constexpr std::size_t kColorOffset = 16;  // x, y, z, rhw come first in both formats
constexpr std::size_t kUvOffset = 20;

// The stride is 16 bytes of position, 4 of colour and 8 for each u, v pair: 28 with one pair, 36
// with two. A 0 marks a format CreateVB refuses.
UINT StrideOf(DWORD fvf) {
  if (fvf == D3DPlane::kFvfTVertex) return 28;
  if (fvf == D3DPlane::kFvfTVertex2) return 36;
  return 0;
}

// Left-over vertices are dropped: 7 in a triangle list give 2 triangles. The guards on strips and
// fans keep the unsigned subtraction from wrapping when there are too few vertices.
UINT PrimitiveCount(D3DPRIMITIVETYPE type, UINT vertices) {
  switch (type) {
    case D3DPT_POINTLIST:
      return vertices;
    case D3DPT_LINELIST:
      return vertices / 2;
    case D3DPT_LINESTRIP:
      return vertices > 1 ? vertices - 1 : 0;
    case D3DPT_TRIANGLELIST:
      return vertices / 3;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN:
      return vertices > 2 ? vertices - 2 : 0;
    default:
      return 0;
  }
}

// Copied bytewise because the vertex data is a plain byte array, which must not be read through a
// float pointer.
float GetFloat(const std::uint8_t* p) {
  float f;
  std::memcpy(&f, p, sizeof f);
  return f;
}

void PutFloat(std::uint8_t* p, float f) { std::memcpy(p, &f, sizeof f); }

IDirect3DDevice9* CurrentDevice() {
  D3DApplication* app = D3DApplication::Instance();
  return app ? app->device : nullptr;
}

}  // namespace

D3DPlane::D3DPlane() = default;

// The vertex buffer goes before the texture (members end in reverse order).
D3DPlane::~D3DPlane() = default;

// The checks and the creation of the new buffer come before ReleaseVB, so a failure there leaves
// the old buffer and vertices in place. `data` must not point into `vertices`, which is emptied
// before the copy is taken.
HRESULT D3DPlane::CreateVB(D3DPRIMITIVETYPE type, UINT first, DWORD format, const void* data, UINT count) {
  const UINT size = StrideOf(format);
  if (size == 0) {
    DebugPrintf("%s: invalid fvf format.", "D3DPlane::CreateVB");
    return D3DERR_INVALIDCALL;
  }
  if (!data || count == 0 || first >= count) return D3DERR_INVALIDCALL;
  IDirect3DDevice9* device = CurrentDevice();
  if (!device) return E_FAIL;
  IDirect3DVertexBuffer9* made = nullptr;
  const HRESULT hr = device->CreateVertexBuffer(size * count, D3DUSAGE_WRITEONLY, format, D3DPOOL_MANAGED, &made);
  if (FAILED(hr)) {
    DebugPrintf("%s: %s", "D3DPlane::CreateVB", D3DErrorText(hr));
    return hr;
  }
  ReleaseVB();
  vertex_buffer = CountedRef<IDirect3DVertexBuffer9>::Adopt(made);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  vertices.assign(bytes, bytes + static_cast<std::size_t>(size) * count);
  fvf = format;
  stride = size;
  vertex_count = count;
  base = first;
  primitive = type;
  // The plane takes over the first vertex's colour, so a caller that wants to keep its own must
  // save it, as RemakeVB_TVertex2 does.
  std::memcpy(&color, &vertices[kColorOffset], sizeof color);
  // The buffer starts as the copy; the first update places it.
  if (std::uint8_t* p = LockBuffer()) {
    std::memcpy(p, vertices.data(), vertices.size());
    UnlockBuffer();
  }
  changed |= kChangedPosition;
  return D3D_OK;
}

HRESULT D3DPlane::MakeStrip(int w, int h) { return CutStrip(0, 0, w, h); }

HRESULT D3DPlane::CutStrip(int left, int top, int w, int h) {
  // Divides by the texture's own size, not the cut's: a cut 100 wide from 0 in a texture 128 wide
  // ends at u = 0.78125. Without a texture the cut itself is the unit, so a cut from 0 spans 0 to
  // 1.
  const float tw = texture && texture->width > 0 ? static_cast<float>(texture->width) : static_cast<float>(w);
  const float th = texture && texture->height > 0 ? static_cast<float>(texture->height) : static_cast<float>(h);
  const float u0 = static_cast<float>(left) / tw, u1 = static_cast<float>(left + w) / tw;
  const float v0 = static_cast<float>(top) / th, v1 = static_cast<float>(top + h) / th;
  // Corners half a pixel before the pixel centres, so that at a whole-pixel position every pixel
  // centre meets a texel centre. Corners on whole numbers would put every sample on a texel edge,
  // where rounding picks either neighbour and point-sampled text comes out doubled or slanted.
  const float l = -0.5f, t = -0.5f, r = static_cast<float>(w) - 0.5f, b = static_cast<float>(h) - 0.5f;
  struct TVertex {
    float x, y, z, rhw;
    D3DCOLOR color;
    float u, v;
  };
  const TVertex strip[4] = {{l, t, 0, 1, color, u0, v0},
                            {r, t, 0, 1, color, u1, v0},
                            {l, b, 0, 1, color, u0, v1},
                            {r, b, 0, 1, color, u1, v1}};
  width = w;
  height = h;
  return CreateVB(D3DPT_TRIANGLESTRIP, 0, kFvfTVertex, strip, 4);
}

HRESULT D3DPlane::CreateTexture(UINT w, UINT h, D3DFORMAT format, DWORD usage) {
  D3DTexture* made = nullptr;
  // Direct3D 9 refuses render targets in the managed pool. Other textures go there, so they
  // survive a device reset.
  const D3DPOOL pool = (usage & D3DUSAGE_RENDERTARGET) ? D3DPOOL_DEFAULT : D3DPOOL_MANAGED;
  const HRESULT hr = CreateEmptyTexture(&made, w, h, 1, usage, format, pool);
  if (FAILED(hr)) return hr;
  texture = D3DTextureRef::Adopt(made);
  // The texture must be in place by now, because CutStrip reads its size.
  return MakeStrip(static_cast<int>(w), static_cast<int>(h));
}

HRESULT D3DPlane::LoadTexture(const char* path, DWORD flags) {
  D3DTexture* loaded = nullptr;
  const HRESULT hr = ::LoadTexture(path, &loaded, (flags & kLoadShared) == 0);
  if (FAILED(hr)) return hr;
  texture = D3DTextureRef::Adopt(loaded);
  mirror = (flags & kLoadMirrored) != 0;
  const std::string full = path ? path : "";
  const std::size_t slash = full.find_last_of("\\/");
  name = slash == std::string::npos ? full : full.substr(slash + 1);
  return MakeStrip(texture->image_width, texture->image_height);
}

// Leaves the strip's size and texture coordinates alone; a texture of another size needs MakeStrip
// or CutStrip afterwards.
void D3DPlane::SetTexture(D3DTexture* t) { texture.Rebind(t); }

// Locks the whole buffer. Null means no buffer or a failed lock, and then UnlockBuffer must not be
// called.
std::uint8_t* D3DPlane::LockBuffer() {
  void* p = nullptr;
  if (!vertex_buffer || FAILED(vertex_buffer->Lock(0, 0, &p, 0))) return nullptr;
  return static_cast<std::uint8_t*>(p);
}

void D3DPlane::UnlockBuffer() { vertex_buffer->Unlock(); }

// Positions start from the kept copy, not from the buffer, so repeated moves don't pile up
// rounding errors. Without `rewrite_all` only x, y and z are written; with it the copy's old
// colours come back too, so WriteColors must follow, after the unlock.
void D3DPlane::Transform(bool rewrite_all) {
  std::uint8_t* out = LockBuffer();
  if (!out) return;
  if (rewrite_all) std::memcpy(out, vertices.data(), vertices.size());
  const float c = std::cos(rotation), s = std::sin(rotation);
  // The box's centre in the local frame (vertices sit half a pixel before the pixel centres unless
  // snapping moves them onto whole numbers first).
  const float mirror_x = static_cast<float>(width) - (snap ? 0.0f : 1.0f);
  for (UINT i = 0; i < vertex_count; ++i) {
    const std::uint8_t* in = &vertices[static_cast<std::size_t>(i) * stride];
    std::uint8_t* v = out + static_cast<std::size_t>(i) * stride;
    float px = GetFloat(in), py = GetFloat(in + 4);
    if (snap) {
      px += 0.5f;
      py += 0.5f;
    }
    // At width 64 without snapping mirror_x is 63, which swaps the corners -0.5 and 63.5; with
    // snapping they are 0 and 64, and mirror_x is 64.
    if (mirror) px = mirror_x - px;
    // Scales about the pivot, then turns, then moves, so the pivot itself lands on x, y. As y
    // grows downwards on screen, a positive rotation turns clockwise.
    const float dx = (px - pivot_x) * scale_x, dy = (py - pivot_y) * scale_y;
    float sx = x + dx * c - dy * s, sy = y + dx * s + dy * c;
    if (snap) {
      // Rounds to a whole pixel, then steps back half a pixel: an unscaled, unturned 64-wide strip
      // at 10.3 with its pivot at 0 has edges 10.3 and 74.3, which become 9.5 and 73.5, still 64
      // apart.
      sx = std::floor(sx + 0.5f) - 0.5f;
      sy = std::floor(sy + 0.5f) - 0.5f;
    }
    PutFloat(v, sx);
    PutFloat(v + 4, sy);
    PutFloat(v + 8, GetFloat(in + 8) + z);
  }
  UnlockBuffer();
  if (rewrite_all) WriteColors(false);
}

void D3DPlane::WriteColors(bool alpha_only) {
  std::uint8_t* out = LockBuffer();
  if (!out) return;
  for (UINT i = 0; i < vertex_count; ++i) {
    std::uint8_t* v = out + static_cast<std::size_t>(i) * stride + kColorOffset;
    D3DCOLOR now;
    std::memcpy(&now, v, sizeof now);
    // With alpha only, a vertex of 0x80112233 and a plane colour of 0x40FFFFFF give 0x40112233, so
    // vertices keep their separate colours.
    now = alpha_only ? (now & 0x00FFFFFFu) | (color & 0xFF000000u) : color;
    std::memcpy(v, &now, sizeof now);
  }
  UnlockBuffer();
}

void D3DPlane::ApplyChanges() {
  if (changed & kChangedPosition) Transform(false);
  // A full colour write includes the alpha, so the alpha mark matters only on its own.
  if (changed & kChangedColor)
    WriteColors(false);
  else if (changed & kChangedAlpha)
    WriteColors(true);
  changed = 0;
}

HRESULT D3DPlane::RemakeVB_TVertex2() {
  if (fvf == kFvfTVertex2) return D3D_OK;
  if (fvf != kFvfTVertex || vertices.empty()) return D3DERR_INVALIDCALL;
  std::vector<std::uint8_t> two(static_cast<std::size_t>(vertex_count) * 36);
  for (UINT i = 0; i < vertex_count; ++i) {
    const std::uint8_t* in = &vertices[static_cast<std::size_t>(i) * 28];
    std::uint8_t* out = &two[static_cast<std::size_t>(i) * 36];
    std::memcpy(out, in, 28);
    // The second pair, at bytes 28 to 35, starts as a copy of the first, at 20 to 27.
    std::memcpy(out + 28, in + kUvOffset, 8);
  }
  const D3DCOLOR keep = color;
  const DWORD marks = changed;
  const HRESULT hr = CreateVB(primitive, base, kFvfTVertex2, two.data(), vertex_count);
  color = keep;
  changed |= marks;
  return hr;
}

HRESULT D3DPlane::Update() {
  // The callback runs before the changes are applied, so what it marks reaches the buffer in this
  // same call. Its failure is returned, but doesn't hold back the changes.
  const HRESULT hr = update ? update(this, update_data) : D3D_OK;
  ApplyChanges();
  return hr;
}

HRESULT D3DPlane::Draw(bool set_blend) {
  IDirect3DDevice9* device = CurrentDevice();
  if (!device || !vertex_buffer) {
    DebugPrintf("%s: %s", "D3DPlane::Draw", D3DErrorText(D3DERR_INVALIDCALL));
    return D3DERR_INVALIDCALL;
  }
  ApplyChanges();
  // A filter of 0 leaves the device's current sampling alone. States set here aren't restored
  // after the draw.
  if (filter != 0) {
    device->SetSamplerState(0, D3DSAMP_MINFILTER, filter);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, filter);
  }
  if (set_blend) {
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, src_blend);
    device->SetRenderState(D3DRS_DESTBLEND, dest_blend);
  }
  // This check also protects the subtraction in the draw call, which would wrap if `base` lay past
  // the end. A strip of 6 vertices with base 2 draws from 4, giving 2 triangles.
  HRESULT hr = base < vertex_count ? device->SetStreamSource(0, vertex_buffer, 0, stride) : D3DERR_INVALIDCALL;
  if (SUCCEEDED(hr)) hr = device->SetFVF(fvf);
  if (SUCCEEDED(hr)) hr = device->SetTexture(0, texture ? texture->texture.get() : nullptr);
  // States are left as a draw would leave them; only the draw itself goes when it would show nothing.
  if (SUCCEEDED(hr) && ShowsNothing(*device)) return D3D_OK;
  if (SUCCEEDED(hr)) hr = device->DrawPrimitive(primitive, base, PrimitiveCount(primitive, vertex_count - base));
  if (FAILED(hr)) DebugPrintf("%s: %s", "D3DPlane::Draw", D3DErrorText(hr));
  return hr;
}

// Finds the box around the first u, v pair of all vertices, even those before `base`, and asks
// whether sampling inside it can change the target. False means the draw goes ahead, as it does
// without a texture.
bool D3DPlane::ShowsNothing(const IDirect3DDevice9& device) const {
  if (!texture || !texture->texture || vertex_count == 0 || stride == 0) return false;
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  for (UINT i = 0; i < vertex_count; ++i) {
    const std::uint8_t* uv = &vertices[static_cast<std::size_t>(i) * stride + kUvOffset];
    const float u = GetFloat(uv), v = GetFloat(uv + 4);
    if (!std::isfinite(u) || !std::isfinite(v)) return false;  // samples anywhere
    if (i == 0 || u < u0) u0 = u;
    if (i == 0 || u > u1) u1 = u;
    if (i == 0 || v < v0) v0 = v;
    if (i == 0 || v > v1) v1 = v;
  }
  return d3d9::TexturedDrawChangesNothing(device.State(), u0, v0, u1, v1);
}

// Format, stride, base and colour stay as they were; the zero count makes the vertex loops do
// nothing.
void D3DPlane::ReleaseVB() {
  vertex_buffer.reset();
  vertices.clear();
  vertex_count = 0;
}

HRESULT CreateTexturePlane(UINT w, UINT h, D3DPlane** out, DWORD usage, D3DFORMAT format) {
  if (!out) return D3DERR_INVALIDCALL;
  *out = nullptr;
  D3DPlane* plane = nullptr;
  try {
    plane = new D3DPlane();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  const HRESULT hr = plane->CreateTexture(w, h, format, usage);
  if (FAILED(hr)) {
    // Given back through its reference count, not deleted; `out` is already null for the caller.
    plane->Release();
    return hr;
  }
  *out = plane;
  return hr;
}

HRESULT SetD3DObjectName(D3DPlane* plane, const char* name) {
  if (!plane) return D3DERR_INVALIDCALL;
  return StoreObjectName(plane->name, name);
}
