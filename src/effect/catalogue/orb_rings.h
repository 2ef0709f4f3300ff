// Orb rings: ten glowing orbs that rise from random points of a circle round a position, spread out,
// are drawn back and fade within a second. The battle's auras keep a ring rising round a charged
// unit by calling a ring spawner every fraction of a second (through the effect runtime); the
// dispatcher plays them once by id. The spawners make billboards and keep nothing.
#pragma once

#include <cstdint>

#include "platform/d3dx9_math.h"

class CBillboard;

namespace sorvane::effect {

// One orb ("ball_02") of about the size at the position, its colour turning to the target colour
// over its life; null when it could not be made. SpawnOrbRing reaches it through the runtime.
CBillboard* orb(const D3DXVECTOR3& position, float size, std::uint32_t colour, std::uint32_t target_colour, int layer,
                double life);
// The rings, ten points each (the double rings two orbs at each point, 0.6 above the centre).
void orb_ring_red(const D3DXVECTOR3& position, float radius, float size);
void orb_ring_blue(const D3DXVECTOR3& position, float radius, float size);
void orb_ring_blue_double(const D3DXVECTOR3& position, float radius, float size);
void orb_ring_571(const D3DXVECTOR3& position, float radius, float size);
// Ten orbs of the colour, turning to nothing, on the layer.
void orb_ring_of(const D3DXVECTOR3& position, float radius, float size, std::uint32_t colour, int layer);
// A ring in the colour and layer of the table entry 0 to 7; any other index makes nothing and logs
// one line.
void orb_ring_colored(const D3DXVECTOR3& position, int colour_index, float radius, float size);

}  // namespace sorvane::effect
