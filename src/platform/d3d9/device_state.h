// Everything a device keeps between calls: render, sampler and texture-stage states by their
// numbers, transforms, viewport, scissor rectangle, lights, material, clip planes, the vertex format
// and the bound objects. A Set that changes a value marks the group of drawing state it belongs to as
// dirty; the backend rebuilds only the dirty groups before its next draw.
#pragma once

#include <array>
#include <cstdint>
#include <map>

#include "platform/counted_ref.h"
#include "platform/d3d9/d3d9_constants.h"
#include "platform/d3d9/effect_values.h"
#include "platform/d3d9/resources.h"
#include "platform/d3d9/vertex_layout.h"

class IDirect3DSurface9;
class IDirect3DBaseTexture9;
class IDirect3DVertexBuffer9;
class IDirect3DIndexBuffer9;

namespace d3d9 {

// Groups of drawing state, by what a draw must rebuild when they change.
enum Dirty : std::uint32_t {
  kDirtyBlend = 1u << 0,     // blend enable, factors, operations, blend factor
  kDirtyDepth = 1u << 1,     // depth test, write, function, bias
  kDirtyStencil = 1u << 2,   // stencil test, function, reference, masks, operations
  kDirtyRaster = 1u << 3,    // cull mode, colour write mask, scissor enable, fill mode
  kDirtyPixel = 1u << 4,     // texture stages, texture factor, alpha test, fog colour and mode, specular
  kDirtyVertex = 1u << 5,    // transforms, lighting switches, fog vertex mode, texture transforms
  kDirtyLights = 1u << 6,    // lights, material, ambient
  kDirtySamplers = 1u << 7,  // sampler filters and addressing
  kDirtyTextures = 1u << 8,  // bound textures
  kDirtyViewport = 1u << 9,
  kDirtyScissor = 1u << 10,
  kDirtyTargets = 1u << 11,  // render targets and the depth-stencil surface
  kDirtyClipPlanes = 1u << 12,
  kDirtyEffect = 1u << 13,  // the effect program and its values
  kDirtyAll = 0xFFFFFFFFu,
};

// The group a render state belongs to (0 for states that do not change drawing here).
std::uint32_t RenderStateGroup(DWORD state);

struct LightSlot {
  D3DLIGHT9 light{};
  bool enabled = false;
};

struct DeviceState {
  std::array<DWORD, D3DRS_COUNT> render{};
  std::array<std::array<DWORD, D3DSAMP_COUNT>, kMaxSamplers> sampler{};
  std::array<std::array<DWORD, D3DTSS_COUNT>, kMaxTextureStages> stage{};
  D3DMATRIX view{}, projection{};
  std::array<D3DMATRIX, 256> world{};
  std::array<D3DMATRIX, 8> texture_transform{};
  D3DVIEWPORT9 viewport{};
  RECT scissor{};
  D3DMATERIAL9 material{};
  std::map<DWORD, LightSlot> lights;  // by light index; enabled ones are drawn
  std::array<std::array<float, 4>, kMaxClipPlanes> clip_planes{};
  DWORD fvf = 0;                                        // 0 while a declaration is set
  CountedRef<IDirect3DVertexDeclaration9> declaration;  // null while an FVF is set
  VertexLayout layout;                                  // of the FVF or the declaration, whichever was set last
  DWORD pixel_program = kPixelProgramFixed;             // kDirtyPixel, as the stages it replaces
  std::array<std::array<float, 4>, kMaxPixelProgramConstants> pixel_constants{};
  DWORD effect_program = kEffectProgramNone;  // kDirtyEffect, replacing both stages while set
  EffectValues effect_values;                 // kDirtyEffect

  // Bound objects, each held by one reference.
  std::array<CountedRef<IDirect3DBaseTexture9>, kMaxSamplers> textures{};
  CountedRef<IDirect3DSurface9> render_target;
  CountedRef<IDirect3DSurface9> depth_stencil;
  CountedRef<IDirect3DVertexBuffer9> stream;
  UINT stream_offset = 0;
  UINT stream_stride = 0;
  // Streams 1 and up, read by declarations over several streams.
  struct StreamBinding {
    CountedRef<IDirect3DVertexBuffer9> buffer;
    UINT offset = 0;
    UINT stride = 0;
  };
  std::array<StreamBinding, kMaxStreams - 1> more_streams{};
  CountedRef<IDirect3DIndexBuffer9> indices;

  std::uint32_t dirty = kDirtyAll;

  // Direct3D 9's initial values; the z test is on when the device has an automatic depth buffer.
  void SetDefaults(bool auto_depth_stencil, UINT width, UINT height);
};

// The identity matrix.
D3DMATRIX IdentityMatrix();

}  // namespace d3d9
