/*
 * Draws random values, fills billboard descriptions, sets single animation tracks and registers
 * the finished billboard. The random helpers share one stream, so adding or reordering a call
 * changes the values drawn after it. Tracks go on before finish_billboard, because a failed
 * registration has already deleted the billboard.
 */
#include "effect/toolkit_support.h"

#include <cmath>

#include "core/random/xorshift.h"
#include "device/texture/d3d_texture.h"
#include "effect/effect_assets.h"

namespace sorvane::effect::toolkit {

namespace {
constexpr float kTwoPi = 6.28318548f;
}

float u() { return Xorshift::shared_uniform_float(Xorshift::shared_unit_range); }

float random_angle() { return kTwoPi * u(); }

D3DXVECTOR3 random_direction(float theta, float phi) {
  return D3DXVECTOR3(std::cos(phi) * std::cos(theta), std::sin(theta), std::sin(phi) * std::cos(theta));
}

BillboardDesc quad(const D3DXVECTOR3& position, float width, float height, D3DCOLOR colour, float angle) {
  BillboardDesc d;
  InitBillboardDesc(&d, position, D3DXVECTOR2(width, height), colour, BillboardRect{}, angle);
  return d;
}

BillboardDesc square(const D3DXVECTOR3& position, float s, D3DCOLOR colour, float angle) {
  return quad(position, s, s, colour, angle);
}

void size_to(CBillboard* b, float x, float y, ease_curve_t curve) {
  const float to[2] = {x, y};
  b->SetTrack(kTrackSize, tween_vec2, curve, to, 2);
}

void alpha_fade(CBillboard* b, float attack, float release) {
  b->SetTrack(kTrackAlpha, tween_float_attack_release, ease_linear, &attack, 1, &release);
}

void move_to(CBillboard* b, const D3DXVECTOR3& target, ease_curve_t curve) {
  b->SetTrack(kTrackPosition, tween_vec3, curve, target, 3);
}

void ballistic(CBillboard* b, const D3DXVECTOR3& velocity, const D3DXVECTOR3& acceleration, ease_curve_t curve) {
  b->SetTrack(kTrackPosition, tween_vec3_ballistic, curve, velocity, 3, acceleration);
}

// Shifting down before halving drops the odd bit instead of letting it fall into red: 0xFF102030
// becomes 0x7F102030.
D3DCOLOR alpha_halved(D3DCOLOR colour) { return (((colour >> 24) >> 1) << 24) | (colour & 0xFFFFFFu); }

CBillboard* finish_billboard(CBillboard* b, const char* texture) {
  // A refused billboard no longer exists, so callers must go on with the returned pointer, not
  // their own.
  if (!RegisterBillboard(b)) return nullptr;
  D3DTexture* picture = nullptr;
  if (LoadEffectTexture(&picture, texture)) {
    b->SetTexture(picture);
    picture->Release();
  }
  // A picture that fails to load does not undo the registration.
  return b;
}

}  // namespace sorvane::effect::toolkit
