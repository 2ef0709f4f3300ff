// The format a picture file declares in its header, as an image-information query reports it: PNG
// (by colour type and depth), JPEG (by its frame's component count), BMP (by bit count) and TGA (by
// image type and pixel depth). Reads only the header; 0 (D3DFMT_UNKNOWN) when the bytes hold no
// header it knows, or a header cut short.
#pragma once

#include <cstddef>

#include "platform/d3d9/device.h"

D3DFORMAT probe_image_format(const void* bytes, std::size_t count);

// The texture format an effect picture of image format `image` loads in under the back-buffer format
// `back_buffer`: 32-bit back buffers take A8R8G8B8 for deep and palette pictures, 16-bit ones R5G6B5,
// A4R4G4B4 or A1R5G5B5, any other takes A8R8G8B8 for palette pictures; the rest keep their format.
D3DFORMAT effect_texture_format_for(D3DFORMAT back_buffer, D3DFORMAT image);
