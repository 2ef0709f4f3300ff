// The upper, a rising aura: for 0.3 s it stacks flaring bands at a point every 0.05 s and throws up a
// thin glowing streak every 0.005 s, ending with the 60th. Black on layer 5 is the rainbow mode: the
// bands and the streaks take the seven colours in turn, each from its own program-wide cursor, so
// that one upper goes on where the last one stopped. Ids 41 to 45, 85, 86, 148, 350 to 354, 372,
// 458, 460, 638, 639 and 653 play it; other catalogues make it through efEffect::NewCUpper.
#pragma once

#include <cstdint>

#include "effect/effect.h"
#include "platform/d3dx9_math.h"

// The rainbow's colours (RGB; the alpha stays the upper's), and where the band and streak cursors
// stand (counts of colours taken, across every upper).
inline constexpr std::uint32_t kUpperRainbow[7] = {0xC83232u, 0xC86432u, 0x969632u, 0x32C832u,
                                                   0x5FBEFFu, 0x3232C8u, 0x643296u};
unsigned& upper_band_cursor();
unsigned& upper_streak_cursor();
// Both cursors back to the first colour (tests).
void reset_upper_rainbow();

namespace efEffect {

class CUpper : public CEffect {
 public:
  // A height factor of 0 counts as 1. With sounds, "ef064", "ef109" and "ef802" play at once.
  CUpper(const D3DXVECTOR3& at, float upper_size, std::uint32_t upper_colour, float height_factor, bool play_sounds,
         int layer);
  void SetPosition(const D3DXVECTOR3* at) override;
  bool Update(double dt) override;

  D3DXVECTOR3 position;
  float size;
  std::uint32_t colour;
  int streaks_emitted = 0;
  float height;
  int particle_layer;
};

}  // namespace efEffect
