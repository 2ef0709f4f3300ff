/*
 * Builds a single ice spike with its side pieces, and runs the lance that plants eighteen of them.
 * spawn_ice_spike makes the crystal first, then swirls, glows and a sparkle that share one delay,
 * and returns the crystal so that a caller can add tracks. CIce counts its planted rows across
 * updates and shortens each spike's life by the time already gone. The three spawners at the end
 * differ only in power, which sets spike size, shard count and closing cues.
 */
#include "effect/catalogue/ice_spikes.h"

#include <cmath>
#include <new>

#include "core/random/xorshift.h"
#include "effect/billboard_kinds.h"
#include "effect/catalogue/effect_catalogue_17.h"
#include "effect/catalogue/glaciation.h"
#include "effect/catalogue/ice_crystal.h"
#include "effect/effect_sound.h"
#include "effect/particle_toolkit.h"
#include "effect/saturating_cast.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;

namespace sorvane::effect::catalogue {

namespace {

// The spike's own draws of its swirls' and its sparkle's lives are made in double precision.
double uniform_double() { return sorvane::Xorshift::shared_uniform_double(0.0, 1.0); }

}  // namespace

// Draws one life here and passes it on, so both swirls of the pair end together.
void spawn_spike_swirls(const D3DXVECTOR3& at, float swirl, double delay) {
  spawn_spike_swirls(at, swirl, delay, 0.7 + 0.2 * u());
}

void spawn_spike_swirls(const D3DXVECTOR3& at, float swirl, double delay, double life) {
  // One size draw feeds both swirls, which keeps the narrow one in proportion to the wide one.
  const float b = (0.8f + 0.4f * u()) * swirl;
  CPrimitive* wide = SpawnWindSwirl(at, 0xC8FFFFFFu, 0.4f * b, b, life, 2);
  CPrimitive* narrow = SpawnWindSwirl(at, 0xC8FFFFFFu, 0.2f * b, 0.7f * b, life, 2);
  // A negative age is how the pair waits: it has to count up to 0 first. Either pointer may be
  // null after a failed allocation.
  for (CPrimitive* made : {wide, narrow})
    if (made) made->age = -delay;
}

CEffectModel* spawn_ice_spike(const ice_spike_t& spike) {
  const D3DXVECTOR3& q = spike.at;
  // The exact comparison is intended: 0 is the field's default and marks a spike without a fall.
  const bool falls = spike.drop != 0.0f;
  // The pieces beside a falling crystal start when it lands.
  const double delay = falls ? spike.life / 2.0 : 0.0;
  // A crystal made after its moment has passed (its life 0 or less) shatters on its first update.
  ice_crystal_t c =
      shooting_spike(q, spike.radius, spike.height, spike.life, spike.shards, falls ? nullptr : &spike.axis);
  if (falls) {
    // Only the crystal is raised; q stays the ground point, so the swirls and glows appear where
    // it will land.
    c.position.y += spike.drop;
    c.scale = D3DXVECTOR3(0.0f, random_angle(), 0.0f);
    c.last_ring_alpha = 255;
  }
  CEffectModel* crystal = make_ice_crystal(c);
  // Each of the two pairs gets its own life, making four swirls with two different lives.
  for (int k = 0; k < 2; ++k) spawn_spike_swirls(q, spike.swirl, delay, 0.7 + 0.2 * uniform_double());
  spawn_cold_glow(q, 1.2f * spike.radius, 0x406464C8u, spike.life, delay);
  for (const D3DCOLOR colour : {0xA0643296u, 0xA03232C8u}) {
    const D3DXVECTOR3 at(q.x, q.y + u() * spike.height, q.z);
    spawn_cold_glow(at, 0.8f * spike.radius, colour, spike.life, delay);
  }
  const D3DXVECTOR3 at(q.x, q.y + u() * spike.height, q.z);
  // Size and life are drawn in separate statements because the order of evaluating call arguments
  // is open in C++, and the shared random sequence should not depend on it.
  const float size = (4.0f + 4.0f * u()) * spike.sparkle;
  const double life = 1.5 + 0.7 * uniform_double();
  SpawnHealSparkle(at, 0xFF6464C8u, size, 3.14159265f / 4.0f, life, delay);
  // May be null, though the other pieces have been made by then.
  return crystal;
}

}  // namespace sorvane::effect::catalogue

namespace efEffect {

// The side vector is the heading turned a quarter round the vertical: (0, 0, 1) gives (1, 0, 0).
// It is square to the heading only while that lies flat, as lance makes it.
CIce::CIce(const D3DXVECTOR3& from, const D3DXVECTOR3& heading, float ice_power)
    : CEffect(16, 0.0, 1), origin(from), direction(heading), side(heading.z, heading.y, -heading.x), power(ice_power) {
  for (const char* name : {"ice_00", "cross_00", "wind_00"}) resources.PreloadTexture(name);
  PlayEffectSound("ef376", 100, 0.0);
  PlayEffectSound("ef051", 100, 0.0);
}

bool CIce::Update(double dt) {
  if (rows_done < 6) {
    const std::uint32_t n = CountEffectTicks(0.01, time, dt);
    // A long frame can hold several ticks and plants as many rows at once, but the second test
    // stops it at six.
    for (std::uint32_t i = 0; i < n && rows_done < 6; ++i) {
      // Counted up before use, so the rows stand 5, 10 and on to 30 units from the origin,
      // whatever the power.
      const auto k = static_cast<float>(++rows_done);
      for (const float lane : {0.0f, 1.0f, -1.0f}) {
        sorvane::effect::catalogue::ice_spike_t spike;
        spike.at = origin + direction * (5.0f * k) + side * (5.0f * lane);
        // What is left until 0.8 s: a row planted at 0.03 s lives 0.77 s, so late rows shatter
        // with the early ones.
        spike.life = 0.8 - time;
        spike.radius = (0.9f + 0.2f * u()) * 4.0f * power;
        spike.height = 24.0f * power;
        spike.shards = saturating_cast<int>(17.0 * static_cast<double>(power));
        spike.swirl = 7.0f * power;
        spike.sparkle = power;
        sorvane::effect::catalogue::spawn_ice_spike(spike);
      }
    }
  }
  // Both conditions are needed, so the closing cues cannot come before the last row is planted.
  if (rows_done < 6 || time < 0.8) return true;
  PlayEffectSound("ef095", 100, 0.0);
  PlayEffectSound("ef376", 100, 0.0);
  if (power >= 0.6f) PlayEffectSound("ef806", 100, 0.0);
  if (power >= 0.8f) PlayEffectSound("ef803", 100, 0.0);
  return false;
}

}  // namespace efEffect

namespace {

CEffect* lance(const D3DXVECTOR3& position, float heading, float power) {
  // An angle of 0 points along +z and a quarter turn along +x.
  new (std::nothrow) efEffect::CIce(position, D3DXVECTOR3(std::sin(heading), 0.0f, std::cos(heading)), power);
  return nullptr;
}

}  // namespace

// Power 0.5 stays below both cue thresholds and gives 8 shards per spike.
CEffect* SpawnEffect534(const D3DXVECTOR3& position, float direction) { return lance(position, direction, 0.5f); }
// Power 0.7 adds "ef806" at the end.
CEffect* SpawnEffect535(const D3DXVECTOR3& position, float direction) { return lance(position, direction, 0.7f); }
// Power 0.9 adds both "ef806" and "ef803".
CEffect* SpawnEffect536(const D3DXVECTOR3& position, float direction) { return lance(position, direction, 0.9f); }
