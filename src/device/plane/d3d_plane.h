// D3DPlane: a reference-counted textured quad (or any short vertex list) in the pre-transformed
// formats 324 (XYZRHW | DIFFUSE | TEX1, 28 bytes) and 580 (XYZRHW | DIFFUSE | TEX2, 36 bytes). The
// plane keeps a copy of its vertices in its own local frame; Transform places them on the screen from
// the pivot, mirror, scale, rotation and position into the vertex buffer that Draw draws. Changes are
// marked and applied at the next Update or Draw: positions, the whole colour, or only the alpha byte.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "device/texture/d3d_texture.h"
#include "platform/counted_object.h"
#include "platform/counted_ref.h"
#include "platform/d3d9/device.h"

class D3DPlane;

// The per-plane update step, run by Update with the plane's user data.
using PlaneUpdateCallback = HRESULT (*)(D3DPlane* plane, void* user);

// Planes are made, drawn and let go on the main thread.
class D3DPlane : public CountedObject<counted::CountOnOneThread> {
 public:
  // Change marks.
  static constexpr DWORD kChangedPosition = 0x1;
  static constexpr DWORD kChangedColor = 0x2;
  static constexpr DWORD kChangedAlpha = 0x4;
  // LoadTexture flags.
  static constexpr DWORD kLoadShared = 0x1;
  static constexpr DWORD kLoadMirrored = 0x400000;
  static constexpr DWORD kFvfTVertex = 324;   // XYZRHW | DIFFUSE | TEX1
  static constexpr DWORD kFvfTVertex2 = 580;  // XYZRHW | DIFFUSE | TEX2

  // A plane with one reference (the creator's), no texture and no vertices.
  D3DPlane();

  // Makes the vertex buffer from `count` vertices in the plane's local frame and keeps a copy; the
  // draw starts at vertex `base`. Formats other than 324 and 580 log "<caller>: invalid fvf format.".
  HRESULT CreateVB(D3DPRIMITIVETYPE type, UINT base, DWORD fvf, const void* vertices, UINT count);
  // An empty texture of that size and a four-vertex strip covering it; a render-target usage makes it
  // in the default pool, any other in the managed pool.
  HRESULT CreateTexture(UINT width, UINT height, D3DFORMAT format, DWORD usage = 0);
  // The texture of a picture file (shared by path with kLoadShared, mirrored with kLoadMirrored), a
  // strip of the picture's size; the plane takes the file's name.
  HRESULT LoadTexture(const char* path, DWORD flags);
  // Holds a reference on an outside texture (null drops the held one).
  void SetTexture(D3DTexture* texture);
  // A four-vertex strip showing the rectangle (left, top, width, height) of the held texture texel
  // for pixel when the plane sits at a whole-pixel position; the plane takes the rectangle's size.
  HRESULT CutStrip(int left, int top, int width, int height);
  // Rebuilds the screen positions (and with `rewrite_all` the colours and texture coordinates).
  void Transform(bool rewrite_all);
  // Remakes the vertices in the two-coordinate format 580 (the second pair a copy of the first).
  HRESULT RemakeVB_TVertex2();
  // Runs the update callback, then applies the marked changes; the callback's result.
  HRESULT Update();
  // Draws: filter, the plane's blend states when `set_blend`, stream, vertex format, texture. A
  // failure logs "D3DPlane::Draw: <error>". When the part of the texture the plane shows is wholly
  // transparent and the states in force make transparent texels change nothing, the states are set
  // but the draw itself is left out.
  HRESULT Draw(bool set_blend);
  void ReleaseVB();

  // Colour helpers that set the matching change mark.
  void SetColor(D3DCOLOR c) {
    color = c;
    changed |= kChangedColor;
  }
  void SetAlpha(std::uint8_t alpha) {
    color = (color & 0x00FFFFFFu) | (static_cast<D3DCOLOR>(alpha) << 24);
    changed |= kChangedAlpha;
  }
  // Applies the marked changes now.
  void ApplyChanges();

  std::string name;
  float x = 0, y = 0, z = 0;
  int width = 0, height = 0;
  float pivot_x = 0, pivot_y = 0;
  float scale_x = 1, scale_y = 1;
  float rotation = 0;  // radians, clockwise on the screen
  bool mirror = false;
  D3DCOLOR color = 0xFFFFFFFFu;
  DWORD filter = 0;      // 0 leaves the sampler alone, 1 point, 2 linear
  DWORD src_blend = 5;   // D3DBLEND_SRCALPHA
  DWORD dest_blend = 6;  // D3DBLEND_INVSRCALPHA
  bool snap = false;     // pixel-centre snapping
  DWORD changed = 0;
  PlaneUpdateCallback update = nullptr;
  void* update_data = nullptr;

  D3DTextureRef texture;
  CountedRef<IDirect3DVertexBuffer9> vertex_buffer;
  std::vector<std::uint8_t> vertices;  // the local copy
  DWORD fvf = 0;
  UINT stride = 0;
  UINT vertex_count = 0;
  UINT base = 0;
  D3DPRIMITIVETYPE primitive = D3DPT_TRIANGLESTRIP;

 protected:
  // Planes of derived kinds (scenario layers) go the same way: by the last Release.
  ~D3DPlane() override;

 private:
  HRESULT MakeStrip(int w, int h);
  // The draw would leave every target as it is (see TexturedDrawChangesNothing).
  bool ShowsNothing(const IDirect3DDevice9& device) const;
  void WriteColors(bool alpha_only);
  std::uint8_t* LockBuffer();
  void UnlockBuffer();
};

using D3DPlaneRef = CountedRef<D3DPlane>;

// A plane with a new texture of that size (a render target in the default pool when `usage` says so)
// and a strip covering it; *out null on failure.
HRESULT CreateTexturePlane(UINT width, UINT height, D3DPlane** out, DWORD usage, D3DFORMAT format);

// Names a plane; E_OUTOFMEMORY when the name cannot be stored.
HRESULT SetD3DObjectName(D3DPlane* plane, const char* name);
