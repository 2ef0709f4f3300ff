/*
 * Plants groups of ice spikes and loose crystals for several effect ids. The spike spawners fill
 * an ice_spike_t through cluster_spike, set its place, life, size and lean or drop, and hand it to
 * spawn_ice_spike; the field spawner calls the five-crystal one repeatedly. Nothing is kept
 * between calls: lives, delays and cue times are fixed at the call, so they must be changed
 * together to stay in step. Each spawner returns null, leaving its caller no handle.
 */
#include "effect/catalogue/ice_spike_clusters.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "effect/catalogue/effect_catalogue_17.h"
#include "effect/catalogue/glaciation.h"
#include "effect/catalogue/ice_crystal.h"
#include "effect/catalogue/ice_spikes.h"
#include "effect/effect_sound.h"
#include "effect/particle_toolkit.h"
#include "effect/saturating_cast.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;
using sorvane::effect::catalogue::ice_spike_t;
using sorvane::effect::catalogue::spawn_ice_spike;

namespace {

constexpr float kPi = 3.14159265f;

// A cluster's cues: "ef376" and "ef051" as its crystals rise, "ef095" and "ef376" as they shatter, then
// the closing cues of its level ("ef806" from level 1, "ef803" from 2).
void play_cluster_cues(double rise, double shatter, int level) {
  PlayEffectSound("ef376", 100, rise);
  PlayEffectSound("ef051", 100, rise);
  PlayEffectSound("ef095", 100, shatter);
  PlayEffectSound("ef376", 100, shatter);
  // The levels add up: level 2 passes both tests and plays both closing cues, level 0 neither.
  if (level >= 1) PlayEffectSound("ef806", 100, shatter);
  if (level >= 2) PlayEffectSound("ef803", 100, shatter);
}

// The place of crystal i of a cluster, in units of 1.3·scale, and its height factor.
struct cluster_place_t {
  float x, z, height;
};
// The order matters, since a count below nine takes the first rows: the tall centre, then the four
// diagonal places, then the four on the axes. A count of 5 gives the centre and a full square
// round it.
constexpr cluster_place_t kCluster[9] = {{0.0f, 0.0f, 1.3f},   {0.5f, -0.5f, 1.0f}, {-0.5f, 0.5f, 1.0f},
                                         {-0.5f, -0.5f, 1.0f}, {0.5f, 0.5f, 1.0f},  {0.0f, 0.8f, 0.8f},
                                         {0.0f, -0.8f, 0.8f},  {0.8f, 0.0f, 0.8f},  {-0.8f, 0.0f, 0.8f}};

// (cos α·cos β, sin α, sin β·cos α) for two fresh angles.
D3DXVECTOR3 random_sphere_direction() {
  // Both angles are drawn into variables first, because C++ leaves the order of constructor
  // arguments open and the random sequence would depend on it. The result has length 1, so callers
  // scale it straight to a distance.
  const float alpha = random_angle();
  const float beta = random_angle();
  return D3DXVECTOR3(std::cos(alpha) * std::cos(beta), std::sin(alpha), std::sin(beta) * std::cos(alpha));
}

// A spike of the clusters at power p: shards trunc(17·p), swirls of 9·p, sparkles of p.
ice_spike_t cluster_spike(float p) {
  ice_spike_t spike;
  // The fraction is dropped: p = 0.5 gives 8.5 and so 8 shards.
  spike.shards = saturating_cast<int>(17.0 * static_cast<double>(p));
  spike.swirl = 9.0f * p;
  spike.sparkle = p;
  return spike;
}

}  // namespace

// The two branches meet at 4·0.5² = 1, so the crystal stops without a jump; at x = 0.25 it has
// covered only a quarter of the way, speeding up like a real fall.
float ease_square_half(double x) { return x < 0.5 ? static_cast<float>(4.0 * x * x) : 1.0f; }

CEffect* SpawnEffect336(const D3DXVECTOR3& position, int count, float scale, int level) {
  // At scale 6, p is 1 and d is 7.8: the centre spike is 1.3·24 = 31.2 high and row 1 stands at
  // (3.9, −3.9).
  const float p = scale / 6.0f;
  const float d = 1.3f * scale;
  // The offset table has nine rows: a larger count is read as nine, a negative one as none.
  const int n = std::clamp(count, 0, 9);
  for (int i = 0; i < n; ++i) {
    const cluster_place_t& place = kCluster[i];
    const D3DXVECTOR3 offset(place.x * d, 0.0f, place.z * d);
    ice_spike_t spike = cluster_spike(p);
    spike.at = position + offset;
    // Later crystals shatter first, the ninth at 0.72 s, and the centre goes last at 0.8 s,
    // together with the shatter cues.
    spike.life = 0.8 - 0.01 * i;
    spike.radius = (0.9f + 0.2f * u()) * 4.0f * p;
    spike.height = place.height * 24.0f * p;
    // The outer crystals lean outward.
    const D3DXVECTOR3 lean = offset + D3DXVECTOR3(0.0f, 14.0f, 0.0f);
    // The upward part is a fixed 14, so the lean grows with scale while the centre, with no
    // offset, stays upright. It also keeps the vector from being zero before it is normalised.
    D3DXVec3Normalize(&spike.axis, &lean);
    spawn_ice_spike(spike);
  }
  play_cluster_cues(0.0, 0.8, level);
  return nullptr;
}

CEffect* SpawnEffect338(const D3DXVECTOR3& position, float scale) {
  new (std::nothrow) efEffect::CGlaciation(position, 1.3, 0.0, scale / 5.0f);
  return nullptr;
}

CEffect* SpawnEffect649(const D3DXVECTOR3& position, float scale, int level) {
  const float p = scale / 6.0f;
  for (int i = 0; i < 5; ++i) {
    ice_spike_t spike = cluster_spike(p);
    // Lives run from 1.6 down to 1.2 s, and with landing at half the life the crystals touch down
    // between 0.8 and 0.6 s, the centre last.
    spike.life = 1.6 - 0.1 * i;
    spike.at = position;
    if (i > 0) {
      const float x = (2.0f * u() - 1.0f) * scale;
      const float z = (0.7f + 0.5f * u()) * scale;
      // Odd crystals go to one side in z and even ones to the other, two each, at least 0.7·scale
      // away from the centre one.
      spike.at += D3DXVECTOR3(x, 0.0f, i % 2 == 0 ? z : -z);
    }
    const float f = i == 0 ? 1.4f : 0.8f;
    spike.radius = (0.9f + 0.2f * u()) * 4.0f * p * f;
    spike.height = 12.0f * p * f;
    // The drop must not be 0, which spawn_ice_spike reads as a spike growing from the ground.
    spike.drop = i == 0 ? 20.0f : 14.0f + 4.0f * u();
    // spawn_ice_spike leaves the crystal hanging at its drop height, so this track is what brings
    // it down to the point; its curve must land at half the life, when the swirls and glows start.
    if (CEffectModel* crystal = spawn_ice_spike(spike))
      crystal->SetTrack(kModelPosition, tween_vec3, ease_square_half, spike.at, 3);
  }
  play_cluster_cues(0.55, 1.1, level);
  return nullptr;
}

CEffect* SpawnEffect651(const D3DXVECTOR3& position, float scale) {
  for (int i = 0; i < 24; ++i) {
    // The square root spreads the drops evenly over the disc; a plain u() would crowd them at the
    // middle.
    const float r = 18.0f * scale * std::sqrt(u());
    const float phi = random_angle();
    SpawnEffect649(D3DXVECTOR3(position.x + r * std::cos(phi), position.y, position.z + r * std::sin(phi)),
                   2.0f * scale, 0);
  }
  new (std::nothrow) efEffect::CGlaciation(position, 1.3, 1.0, 1.3f * scale);
  return nullptr;
}

CEffect* SpawnEffect668(const D3DXVECTOR3& position, float scale) {
  for (int k = 0; k < 2; ++k) {
    sorvane::effect::catalogue::ice_crystal_t c;
    c.position = position;
    c.angle = random_angle();
    c.rect = BillboardRect{0.0f, 0.0f, 3.0f, 3.0f};
    c.life = 1.0;
    c.segments = 5;
    c.rings = 5;
    c.end = ShatterIceSpike;
    c.end_value = saturating_cast<int>(2.0 * static_cast<double>(scale));
    c.last_ring_alpha = 255;
    c.slide_frost = false;
    const float a = (0.9f + 0.2f * u()) * scale;
    const float b = (0.9f + 0.2f * u()) * scale;
    // One draw serves both x and z, so the crystal stays round seen from above and only its height
    // differs, each within 0.9 to 1.1 of scale.
    c.grow_to = D3DXVECTOR3(a, b, a);
    c.grow_curve = ease_sqrt_015;
    make_ice_crystal(c);
    for (const D3DCOLOR colour : {0xA0643296u, 0xA03232C8u}) {
      const D3DXVECTOR3 q = random_sphere_direction();
      const D3DXVECTOR3 at = position + q * (std::sqrt(u()) * scale);
      sorvane::effect::catalogue::spawn_cold_glow(at, 0.5f * scale, colour, 1.3, 0.1);
    }
    for (int j = 0; j < 2; ++j) {
      const D3DXVECTOR3 q = random_sphere_direction();
      const D3DXVECTOR3 at = position + q * (1.5f * std::sqrt(u()) * scale);
      const float size = (0.5f + 0.5f * u()) * scale;
      SpawnHealSparkle(at, 0xFF6464C8u, size, kPi / 4.0f, 1.3, 0.1);
    }
  }
  PlayEffectSound("ef051", 100, 0.1);
  // Timed to the crystals' life of 1.0 s; change both together.
  PlayEffectSound("ef095", 100, 1.0);
  return nullptr;
}
