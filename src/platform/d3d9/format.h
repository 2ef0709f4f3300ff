// Texel formats of textures and surfaces: their sizes and the conversion between a format's bytes and
// plain RGBA8 (the form in which pictures arrive and read-backs leave).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/d3d9/d3d9_constants.h"

namespace d3d9 {

// Bytes per texel of a colour or depth format; 0 for formats the device does not support.
UINT FormatBytes(D3DFORMAT format);
bool IsDepthFormat(D3DFORMAT format);
// Stencil bits of a depth-stencil format (D24S8 8, D24X4S4 4, D15S1 1, others 0).
UINT StencilBits(D3DFORMAT format);
// Whether a resource of the type (surface, texture, cube texture) may be made in the format for the
// usage (D3DUSAGE_RENDERTARGET, D3DUSAGE_DEPTHSTENCIL or neither): the format is one the device
// knows, depth formats only for depth-stencil surfaces and nothing else for them.
bool FormatUsable(DWORD usage, D3DRESOURCETYPE type, D3DFORMAT format);

// Converts `width` texels of RGBA8 (bytes r, g, b, a) into the format's bytes, and back.
void RowFromRGBA(D3DFORMAT format, const std::uint8_t* rgba, void* out, UINT width);
void RowToRGBA(D3DFORMAT format, const void* in, std::uint8_t* rgba, UINT width);

}  // namespace d3d9
