// The particles of the glowing trap circle for one step of time: a dark shadow disc under the trap,
// turning rune rings, a slowly widening halo and motes of light rising from the circle. It keeps no
// state: the caller's elapsed time and step decide how many of each stream are due, and a long step
// makes its particles already aged (the later ones younger), so a new trap primed with one second
// shows fully lit at once.
#pragma once

#include <cstdint>

#include "platform/d3d9/device.h"
#include "platform/d3dx9_math.h"

// The rings, halos and motes take their alpha from the colour's alpha byte scaled by the level (held
// to 0 to 255); the shadows are always the same dark disc on layer 2. The flag is not read.
void SpawnTrapCircleParticles(const D3DXVECTOR3* position, D3DCOLOR colour, float size, int level, int particle_layer,
                              bool flag, double elapsed, double step);

// The alphas of a trap circle's pieces: the colour's alpha byte scaled by the level (held to 0 to 255),
// then six tenths of it for the rings and motes and seven tenths for the halo, each truncated.
struct trap_circle_alphas_t {
  std::uint32_t ring;
  std::uint32_t halo;
};
trap_circle_alphas_t trap_circle_alphas(D3DCOLOR colour, int level);
