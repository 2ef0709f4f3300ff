/*
 * Keeps one divisor under three names, so a write through either reference also changes what
 * EffectiveTextureDivisor returns.
 */
#include "device/texture/texture_settings.h"

int TextureLoadDivisor = 1;
int& texture_size_divisor = TextureLoadDivisor;
int& TextureReduceDivisor = TextureLoadDivisor;
int TextureMipLevels = 1;

int EffectiveTextureDivisor() { return TextureLoadDivisor < 1 ? 1 : TextureLoadDivisor; }
int EffectiveTextureMipLevels() { return TextureMipLevels < 1 ? 1 : TextureMipLevels; }
