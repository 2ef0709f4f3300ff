// Element strikes and the lines they run in: one strike of fire, gust, wind, thunder, rock or ice at a
// point, or a row of five or seven running out along the world x axis in both directions, each pair
// further out smaller and later (594, 618 to 632, 592, 593); the quick triple flash 579; the resonance
// 583, seven pulses of a ring and a glow cycling through seven colours; and the electric hit burst 584.
#pragma once

#include <cstdint>

#include "effect/effect.h"
#include "platform/d3dx9_math.h"

namespace efEffect {

// Registered on layer 16; two flat glows at once, then a pulse every 0.09 s, each a glow shading
// from its colour into the next and a ring of its colour; ends with the seventh pulse (the later
// ticks of that frame are dropped).
class CResonance : public CEffect {
 public:
  CResonance(const D3DXVECTOR3& position, float size);
  bool Update(double dt) override;

  static constexpr int kPulses = 7;

  D3DXVECTOR3 position;
  float size;
  int pulses = 0;
};

}  // namespace efEffect

// The seven colours the resonance cycles through, in order.
inline constexpr std::uint32_t kResonanceColours[7] = {0xC8C83232u, 0xC8C86432u, 0xC8969632u, 0xC832C832u,
                                                       0xC86464C8u, 0xC83232C8u, 0xC8643296u};

// The colour with its alpha scaled by 0.625 (rounded to the nearest byte), its red, green and blue kept.
std::uint32_t resonance_ring_colour(std::uint32_t colour);

// An element strike at the point of size b whose pieces and cues start `delay` seconds late.
using element_strike_t = void (*)(const D3DXVECTOR3& position, float size, double delay);
// The wind strike: a wind blast with its trail, 1.1·b + 0.3 wide.
void SpawnSonicStrike(const D3DXVECTOR3& position, float size, double delay);
// The rock strike: glows and rocks on a plus, scaled 1.5·b + 3.
void SpawnRockStrike(const D3DXVECTOR3& position, float size, double delay);
// The ice strike: an ice cluster of crystal size 0.6x, x = 0.2·b + 0.1.
void SpawnIceStrike(const D3DXVECTOR3& position, float size, double delay);
// The strike of builder index 0 to 6 (fire, gust, wind, thunder, none, rock, ice); null for 4 and for
// an index outside 0 to 6.
element_strike_t element_strike(int index);
