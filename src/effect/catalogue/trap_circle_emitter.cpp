/*
 * Turns one step of a trap circle into loose pieces: CountEffectTicks says how many of each stream
 * are due, and each piece is built, aged and registered before it gets its fades and motion.
 * Nothing is kept between calls, so the caller has to pass an elapsed time that runs on from the
 * step before.
 */
#include "effect/catalogue/trap_circle_emitter.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "effect/billboard_kinds.h"
#include "effect/particle_toolkit.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;

namespace {

// A flat quad of the stream, born `age` seconds old and registered with its picture; null when it
// could not be made.
CPrimitive* flat_piece(const D3DXVECTOR3& at, float size, D3DCOLOR colour, int layer, double life, float angle,
                       double age, const char* texture) {
  auto* piece = new (std::nothrow) CPrimitive(life, square(at, size, colour, angle), layer);
  if (piece) piece->age = age;
  return finish(piece, texture);
}

}  // namespace

trap_circle_alphas_t trap_circle_alphas(D3DCOLOR colour, int level) {
  // The product is at most 255 × 255, so 32 bits hold it. Colour alpha 180 at level 128 truncates
  // to 90, which gives 54 for the rings and 63 for the halo.
  const auto scaled = (colour >> 24) * static_cast<std::uint32_t>(std::clamp(level, 0, 255)) / 255u;
  return {scaled * 6u / 10u, scaled * 7u / 10u};
}

void SpawnTrapCircleParticles(const D3DXVECTOR3* position, D3DCOLOR colour, float size, int level, int particle_layer,
                              bool, double elapsed, double step) {
  if (!position) return;
  const D3DXVECTOR3& p = *position;
  const trap_circle_alphas_t alpha = trap_circle_alphas(colour, level);
  const std::uint32_t shadows = CountEffectTicks(0.2, elapsed, step);
  // A step of 1.0 gives the shadows ages of 1.0, 0.8, 0.6 and so on.
  for (std::uint32_t i = 0; i < shadows; ++i)
    if (CPrimitive* shadow = flat_piece(p, 1.2f * size, 0x78000000u, 2, 0.5, 0.0f, step - 0.2 * i, "circle_02"))
      alpha_fade(shadow, 0.1f, 0.7f);
  const std::uint32_t rings = CountEffectTicks(0.1, elapsed, step);
  // The rings of one call all start at this angle, and each turns 0.2 further during its 0.5
  // seconds.
  const auto turned = static_cast<float>(elapsed);
  for (std::uint32_t i = 0; i < rings; ++i) {
    CPrimitive* ring = flat_piece(p, 0.9f * size, with_alpha(colour, alpha.ring), particle_layer, 0.5, turned,
                                  step - 0.1 * i, "s_ring0");
    if (!ring) continue;
    const float to = turned + 0.2f;
    ring->SetTrack(kTrackAngle, tween_float, ease_linear, &to, 1);
    alpha_fade(ring, 0.1f, 0.7f);
  }
  const std::uint32_t halos = CountEffectTicks(0.6, elapsed, step);
  for (std::uint32_t i = 0; i < halos; ++i) {
    CPrimitive* halo =
        flat_piece(p, 0.0f, with_alpha(colour, alpha.halo), particle_layer, 1.6, 0.0f, step - 0.6 * i, "circle_04");
    if (!halo) continue;
    size_to(halo, 1.4f * size, 1.4f * size, ease_sqrt);
    alpha_fade(halo, 0.1f, 0.7f);
  }
  // Motes share the rings' count and interval. Their radius is drawn evenly along its length, not
  // by area, so they crowd towards the centre.
  for (std::uint32_t i = 0; i < rings; ++i) {
    const float r = u() * size;
    const float phi = random_angle();
    const float m = (0.2f + 0.2f * u()) * size;
    const D3DXVECTOR3 at = p + D3DXVECTOR3(r * std::cos(phi), 0.0f, r * std::sin(phi));
    auto* mote =
        new (std::nothrow) CBillboard(1.4, quad(at, m, 2.0f * m, with_alpha(colour, alpha.ring)), particle_layer);
    if (mote) mote->age = step - 0.1 * i;
    if (!finish(mote, "ball_02")) continue;
    move_to(mote, at + D3DXVECTOR3(0.0f, (2.0f + 0.5f * u()) * size, 0.0f), ease_linear);
    alpha_fade(mote, 0.1f, 0.7f);
  }
}
