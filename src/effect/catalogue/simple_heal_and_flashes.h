// Small healing and blessing effects: the simple heal's shower of falling crosses (id 281, kept by its
// owner), the flat growing "circle_18" quad and the coloured enchant sparks other skills build on, the
// enchantment that emits sparks for as long as its owner keeps it, and the one-shot enchant burst
// (669), star flash (177, 558 to 562) and charging flash (407, 408).
#pragma once

#include <cstdint>

#include "effect/billboard_kinds.h"
#include "effect/effect.h"
#include "platform/d3dx9_math.h"

// Copies the position into the effect's position field; a null position leaves it.
void StoreEffectPosition(D3DXVECTOR3* field, const D3DXVECTOR3* position);

// A "circle_18" quad lying flat on the ground, growing from the start size to the end size over its
// life and fading out from 70 % of it: the primitive, or null when it could not be registered.
CPrimitive* SpawnCircle18Quad(D3DCOLOR colour, int layer, double life, const D3DXVECTOR3* position, float start_size,
                              float end_size);
// One spark streaking up and out from the point. A colour whose red, green and blue are all 0 takes
// the next of the seven colours of the program-wide rotation, keeping its alpha.
void SpawnEnchantSpark(const D3DXVECTOR3* position, D3DCOLOR colour, float radius_scale, float size);
// The seven colours the enchant sparks rotate through, and where the rotation stands (0 to 6).
inline constexpr std::uint32_t kEnchantSparkColours[7] = {0xC83232u, 0xC86432u, 0x969632u, 0x32C832u,
                                                          0x5FBEFFu, 0x3232C8u, 0x643296u};
int& enchant_spark_rotation();

// The alpha track that blinks ten times from the particle's own alpha to a random peak between about
// half and all of the alpha (0 to 255): the peak takes the next word of the shared stream.
void flicker_to(CBillboard* b, int alpha);

// sqrt(x / 0.15) below 0.15, 1 up to 0.6, then down to 0 at the end: a size that pops out, holds and
// shrinks back.
float ease_sqrt_015_fall(double x);

namespace efEffect {

// Crosses falling round the point every 0.01 s for 0.4 s, with two waves of two sparkles at 0.1 and
// 0.2 s. Its owner registers it, may move it, and stops it with SetParam3(0).
class CSimpleHeal : public CEffect {
 public:
  CSimpleHeal(const D3DXVECTOR3* at, float particle_scale);
  void SetPosition(const D3DXVECTOR3* at) override;
  void SetParam3(std::uint32_t value) override;
  bool Update(double dt) override;

  D3DXVECTOR3 position;
  float scale;
  std::uint32_t colour = 0x005050F0u;
  int alpha = 200;
  int sparkle_waves = 2;
  int sparkle_waves_done = 0;
  bool stopped = false;
};

// Enchant sparks every 0.05 s from the point until its owner removes it.
class CEffectEnchant : public CEffect {
 public:
  CEffectEnchant(const D3DXVECTOR3* at, D3DCOLOR spark_colour, float spark_scale);
  void SetPosition(const D3DXVECTOR3* at) override;
  bool Update(double dt) override;

  D3DXVECTOR3 position;
  float scale;
  D3DCOLOR colour;
};

}  // namespace efEffect
