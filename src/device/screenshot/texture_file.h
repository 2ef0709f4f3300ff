// Saving a texture's top level as a picture file in memory (the save thumbnails are BMP files made
// this way).
#pragma once

#include <cstdint>
#include <vector>

#include "device/screenshot/image_writer.h"
#include "platform/d3d9/device.h"

// The bytes of the file; alpha is kept for formats with an alpha channel (A8R8G8B8, A4R4G4B4,
// A1R5G5B5, A8). D3DERR_INVALIDCALL without a texture or for a format that cannot be written.
HRESULT SaveTextureToFileInMemory(std::vector<std::uint8_t>* out, D3DXIMAGE_FILEFORMAT format,
                                  IDirect3DTexture9* texture);
