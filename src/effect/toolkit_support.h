// What the particle makers share: the shared random draw, square descriptions, the size and fade
// tracks by their usual names, and handing a particle to its batcher with its picture.
#pragma once

#include <cstdint>

#include "effect/billboard.h"

namespace sorvane::effect::toolkit {

// u: a fresh uniform float in [0, 1) from the shared stream.
float u();
// 2π·u.
float random_angle();
// (cos φ·cos θ, sin θ, sin φ·cos θ).
D3DXVECTOR3 random_direction(float theta, float phi);
// A description of a square of half-extent s (pivot 0, whole picture).
BillboardDesc square(const D3DXVECTOR3& position, float s, D3DCOLOR colour, float angle = 0.0f);
BillboardDesc quad(const D3DXVECTOR3& position, float width, float height, D3DCOLOR colour, float angle = 0.0f);
// The size track tween_vec2 to (x, y).
void size_to(CBillboard* b, float x, float y, ease_curve_t curve);
// The alpha track tween_float_attack_release with the attack and release points, linear.
void alpha_fade(CBillboard* b, float attack, float release);
// The position track tween_vec3 to the target.
void move_to(CBillboard* b, const D3DXVECTOR3& target, ease_curve_t curve);
// The position track tween_vec3_ballistic with a velocity and an acceleration.
void ballistic(CBillboard* b, const D3DXVECTOR3& velocity, const D3DXVECTOR3& acceleration, ease_curve_t curve);
// The colour's red, green and blue with the alpha byte given.
inline D3DCOLOR with_alpha(D3DCOLOR colour, std::uint32_t alpha) { return (alpha << 24) | (colour & 0xFFFFFFu); }
// The colour with its alpha byte shifted right by one.
D3DCOLOR alpha_halved(D3DCOLOR colour);
// Registers the particle and gives it the picture: the particle, or null when it was not made.
CBillboard* finish_billboard(CBillboard* b, const char* texture);
template <class Billboard>
Billboard* finish(Billboard* b, const char* texture) {
  return static_cast<Billboard*>(finish_billboard(b, texture));
}

}  // namespace sorvane::effect::toolkit
