/*
 * Keeps a patch of ground burning or smoking by emitting one rising billboard per elapsed
 * interval. Flames and smoke share one particle maker and differ in layer, life, colour and
 * height. The spawn functions build the emitter and then drive its `Update` by hand for one
 * particle life, so that the caller receives a fire already at full strength. From then on the
 * caller advances the clock and calls `Update` until it returns false.
 */
#include "effect/catalogue/ground_fire.h"

#include <cmath>
#include <new>

#include "effect/billboard.h"
#include "effect/catalogue/effect_catalogue_19.h"
#include "effect/catalogue/request_checks.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;

namespace {

CBillboard* ground_fire_particle(int layer, double life, double start_age, const D3DXVECTOR3& p, std::uint32_t colour,
                                 float s, float h) {
  // The draws go into locals because the order in which function arguments are evaluated is
  // unspecified; this keeps the random sequence fixed.
  const float u1 = u();
  const float u2 = u();
  const float u3 = u();
  const float u4 = u();
  const float g = (0.6f + 0.3f * u1) * s;
  const float angle = 6.28318548f * u2;
  const float r = u3 * s;
  const float b = 6.28318548f * u4;
  auto* particle = new (std::nothrow)
      CBillboard(life, square(p + D3DXVECTOR3(r * std::cos(b), 0.0f, r * std::sin(b)), g, colour, angle), layer);
  if (!finish(particle, "smoke_00")) return nullptr;
  const float l = static_cast<float>(life);
  // Dividing speed by the life and acceleration by its square keeps the rise the same for any
  // life: a longer-lived particle climbs more slowly, not higher.
  const float lift = (0.75f + 0.5f * u()) * h / (l * l);
  ballistic(particle, D3DXVECTOR3(0.0f, s / l, 0.0f), D3DXVECTOR3(0.0f, lift, 0.0f), ease_linear);
  size_to(particle, 2.4f * g, 2.4f * g, ease_linear);
  alpha_fade(particle, 0.2f, 0.6f);
  particle->age = start_age;
  return particle;
}

// Makes the fire and runs it ahead `steps` frames of 1/60 s, the particles of step i starting aged
// `ahead` − i/60 s.
CEffect* pre_run(const D3DXVECTOR3& position, float s, float height, std::uint32_t colour, bool flame, int steps,
                 double ahead) {
  if (!sorvane::effect::catalogue::finite_request(position, s)) return nullptr;
  auto* fire = new (std::nothrow) efEffect::CGroundFire(position, s, height, colour, flame);
  if (!fire) return nullptr;
  constexpr double kFrame = 1.0 / 60.0;
  // `Update` reads the clock but does not move it, so the clock is advanced first. For flames,
  // step 0 spawns at age 0.6, a full life, and step 35 at about 0.017, as if each had been emitted
  // in its turn.
  for (int i = 0; i < steps; ++i) {
    fire->time += kFrame;
    fire->spawn_age = static_cast<float>(ahead - i * kFrame);
    fire->Update(kFrame);
  }
  // Particles emitted from now on are born new; a leftover age would cut their lives short.
  fire->spawn_age = 0.0f;
  return fire;
}

}  // namespace

CBillboard* SpawnGroundFireFlame(double life, double start_age, const D3DXVECTOR3& position, std::uint32_t colour,
                                 float scale, float height) {
  return ground_fire_particle(5, life, start_age, position, colour, scale, height);
}

CBillboard* SpawnGroundFireSmoke(double life, double start_age, const D3DXVECTOR3& position, std::uint32_t colour,
                                 float scale, float height) {
  return ground_fire_particle(2, life, start_age, position, colour, scale, height);
}

namespace efEffect {

CGroundFire::CGroundFire(const D3DXVECTOR3& at, float s, float h, std::uint32_t particle_colour, bool flames)
    : CEffect(5, 0.0), position(at), scale(s), height(h), colour(particle_colour), flame(flames) {}

void CGroundFire::SetParam2(std::uint32_t value) {
  if ((value >> 24) == 0) ended = true;
}

void CGroundFire::SetParam3(std::uint32_t value) {
  if (value == 0) ended = true;
}

// The end is tested after emitting, so the update that reports it can still release particles.
bool CGroundFire::Update(double dt) {
  const std::uint32_t n = CountEffectTicks(kInterval, time, dt);
  for (std::uint32_t i = 0; i < n; ++i) {
    if (flame)
      SpawnGroundFireFlame(0.6, spawn_age, position, colour, scale, height);
    else
      SpawnGroundFireSmoke(3.0, spawn_age, position, colour, scale, height);
  }
  return !ended;
}

}  // namespace efEffect

// 36 steps of 1/60 s make 0.6 s, the life of one flame. The two must change together.
CEffect* SpawnEffect282(const D3DXVECTOR3& position, float s) {
  return pre_run(position, s, 4.0f * s, 0xA0C85032u, true, 36, 0.6);
}

// 180 steps cover the 3 s life of a puff. Scale 2 gives a height of 12 · 2 + 15 = 39.
CEffect* SpawnEffect283(const D3DXVECTOR3& position, float s) {
  return pre_run(position, s, 12.0f * s + 15.0f, 0xA0A0A0A0u, false, 180, 3.0);
}
