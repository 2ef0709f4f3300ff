// Process-wide values that shape the textures made from picture files. Callers set them around a
// load and put the old value back.
#pragma once

// The divisor by which loads reduce pictures (1 = full size). The three names are one value: the
// scenario calls it TextureLoadDivisor, the effects texture_size_divisor, the field
// TextureReduceDivisor. A value below 1 (a saved 0 read back) acts as 1.
extern int TextureLoadDivisor;
extern int& texture_size_divisor;
extern int& TextureReduceDivisor;

// Mip levels of textures made from picture files (normally 1; 0 or less acts as 1).
extern int TextureMipLevels;

// The divisor and level count as loads use them (at least 1).
int EffectiveTextureDivisor();
int EffectiveTextureMipLevels();
