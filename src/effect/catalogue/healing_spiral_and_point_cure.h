// Two healing looks. The healing spiral: blinking crosses wind twice up a column round a figure,
// burst into a fountain at its top and then sparkle on a sphere round it for some cycles (ids 21, 91
// and 600 and the healings of other catalogues). The point cure: wind discs gather for 0.3 s, then at
// 0.4 s glowing balls fly out and one cross (or two and a ring) flash at the centre (ids 213, 214 and
// 671 to 675; 213 and 214 hand it to an owner, who may move it and change its alpha).
#pragma once

#include <cstdint>

#include "effect/effect.h"
#include "effect/effect_assets.h"
#include "platform/d3dx9_math.h"

namespace efEffect {

class CHealing : public CEffect {
 public:
  // Registers itself and plays "ef071". A negative cycle count counts as none.
  CHealing(const D3DXVECTOR3* at, float spiral_radius, float column_height, float scale, std::uint32_t colour,
           int sparkle_cycles, float sparkle_size);
  void SetPosition(const D3DXVECTOR3* at) override;
  // The alpha, the word's low byte; 0 ends the healing at its next update.
  void SetParam3(std::uint32_t value) override;
  bool Update(double dt) override;

  // When the spiral reaches the top and bursts.
  static constexpr double kSpiralTime = 7.0 / 15.0;

  EffectResourceList resources;
  D3DXVECTOR3 position;
  float radius;
  float height;
  float size_scale;
  std::uint32_t colour;
  int alpha;
  double cycle_clock = 0.0;
  int cycles;
  int cycles_done = 0;
  float sparkle_size;

 private:
  void spiral(double dt);
  void burst();
  D3DXVECTOR3 centre() const;
};

class CPointCure : public CEffect {
 public:
  // Registers itself and plays "ef70z".
  CPointCure(const D3DXVECTOR3* at, float cure_size, std::uint32_t cure_colour, bool double_flash, float flash_factor);
  void SetPosition(const D3DXVECTOR3* at) override;
  // The colour's alpha: the word's low byte.
  void SetParam3(std::uint32_t value) override;
  bool Update(double dt) override;

  D3DXVECTOR3 position;
  float size;
  std::uint32_t colour;
  bool double_flash;
  float flash_factor;

 private:
  void flash();
};

}  // namespace efEffect
