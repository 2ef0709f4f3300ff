// The orb ring of effect id 681, coloured by a variant. Apart from the spawners of orb_rings.cpp,
// which the runtime's service links into every program that starts the runtime: the dispatcher's
// factories are linked only where the dispatcher's own factories are.
#include "effect/catalogue/effect_catalogue_17.h"
#include "effect/catalogue/orb_rings.h"

CEffect* SpawnEffect681(const D3DXVECTOR3& position, int variant, float radius, float size) {
  static constexpr std::uint32_t kColours[8] = {0x32FFFFFFu, 0x3CC85032u, 0x503232C8u, 0x3232C832u,
                                                0x32969632u, 0x46643296u, 0x3CC86432u, 0x503232C8u};
  if (variant == 12) {
    sorvane::effect::orb_ring_of(position, radius, size, 0x3C000000u, 2);
  } else {
    sorvane::effect::orb_ring_of(position, radius, size, kColours[variant >= 1 && variant <= 7 ? variant : 0], 5);
  }
  return nullptr;
}
