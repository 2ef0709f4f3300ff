// Save thumbnails as textures: the snapshot's texture written as a slot's thumbnail file, and a
// slot's thumbnail read back as a texture for the slot cells of the save and load screens.
#pragma once

#include <string>

#include "device/texture/d3d_texture.h"

// Writes the texture as the slot's thumbnail (a BMP with the slot record): 0 when written, 2
// otherwise (without a texture, or when it cannot be saved, the file is deleted).
int SaveSlotThumbnail(D3DTexture* texture, int slot, bool flag, const char* label);
// The slot's thumbnail as a new texture (the caller releases it): 0 with a texture, 1 when the slot
// has no thumbnail of its own (label then empty). Made with 3 mip levels; a 16-bit back buffer
// asks for X1R5G5B5 first, then R8G8B8, then the file's own format; the shown height is held to
// the 1280 × 720 proportion of the shown width.
int ReadSlotThumbnail(int slot, D3DTexture** texture, bool* flag, std::string* label);
