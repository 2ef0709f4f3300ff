/*
 * Builds bursts of ice out of one cluster routine. SpawnEffect48 takes nine foot points from
 * ice_cluster_offset and their tilts from ice_cluster_lean, and hands each pair to
 * spawn_cluster_crystal, which makes the crystal and its glows as separate objects without keeping
 * a handle to them. Timing is fixed at creation through delays, so the sounds must be queued with
 * the same delay and life as the crystals. The column and the ringed cluster only call
 * SpawnEffect48 again at shifted points.
 */
#include "effect/catalogue/ice_clusters.h"

#include <cmath>
#include <new>

#include "effect/catalogue/effect_catalogue_19.h"
#include "effect/catalogue/fatal_hit_and_reppa_bursts.h"
#include "effect/catalogue/glaciation.h"
#include "effect/catalogue/ice_crystal.h"
#include "effect/catalogue/ice_spikes.h"
#include "effect/catalogue/request_checks.h"
#include "effect/particle_toolkit.h"
#include "effect/saturating_cast.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;

namespace {

constexpr float kClusterPi = 3.14159265f;
constexpr double kClusterLife = 0.8;

// One crystal of a cluster at q: the crystal (left out when its mesh fails), its swirls, its foot and
// body glows and its sparkle, all `delay` seconds late.
void spawn_cluster_crystal(const D3DXVECTOR3& q, const D3DXVECTOR3& lean, double life, float a, float b, int shards,
                           double delay) {
  // Sizes follow from a: at 1.5 the height is 36 and a width draw of 0.5 gives 6.
  const float height = 24.0f * a;
  const float width = (0.9f + 0.2f * u()) * 4.0f * a;
  const sorvane::effect::catalogue::ice_crystal_t c =
      sorvane::effect::catalogue::shooting_spike(q, width, height, life, shards, &lean);
  // A clock below zero holds the crystal back by the delay, in step with the glows that receive
  // the same delay.
  if (CEffectModel* crystal = sorvane::effect::catalogue::make_ice_crystal(c)) crystal->time = -delay;
  // A wind size of 0 drops the swirls; SpawnEffect50 relies on this and makes its own, larger pair
  // per cluster.
  if (b > 0.0f)
    for (int k = 0; k < 2; ++k) sorvane::effect::catalogue::spawn_spike_swirls(q, 7.0f * b, delay);
  sorvane::effect::catalogue::spawn_cold_glow(q, 1.2f * width, 0x406464C8u, life, delay);
  for (const D3DCOLOR colour : {0xA0643296u, 0xA03232C8u}) {
    const D3DXVECTOR3 at(q.x, q.y + u() * height, q.z);
    sorvane::effect::catalogue::spawn_cold_glow(at, 0.8f * width, colour, life, delay);
  }
  const double sparkle_life = 1.5 + 0.7 * u();
  const D3DXVECTOR3 at(q.x, q.y + u() * height, q.z);
  const float size = (4.0f + 4.0f * u()) * a;
  SpawnHealSparkle(at, 0xFF6464C8u, size, kClusterPi / 4.0f, sparkle_life, delay);
}

}  // namespace

D3DXVECTOR3 ice_cluster_offset(int index, float spread) {
  const float e = spread;
  const float h = spread / 2.0f;
  switch (index) {
    case 1:
      return D3DXVECTOR3(0.0f, 0.0f, e);
    case 2:
      return D3DXVECTOR3(0.0f, 0.0f, -e);
    case 3:
      return D3DXVECTOR3(e, 0.0f, 0.0f);
    case 4:
      return D3DXVECTOR3(-e, 0.0f, 0.0f);
    case 5:
      return D3DXVECTOR3(h, 0.0f, -h);
    case 6:
      return D3DXVECTOR3(-h, 0.0f, h);
    case 7:
      return D3DXVECTOR3(-h, 0.0f, -h);
    case 8:
      return D3DXVECTOR3(h, 0.0f, h);
    default:
      return D3DXVECTOR3(0.0f, 0.0f, 0.0f);
  }
}

D3DXVECTOR3 ice_cluster_lean(const D3DXVECTOR3& offset, float lean, float turn) {
  // The fixed 14 keeps the vector from being zero, so the centre crystal stands upright. At lean 1
  // an offset of 4 along x gives (4, 14, 0), about 16 degrees off the vertical; lean 2.5 gives
  // (10, 14, 0), about 36 degrees.
  D3DXVECTOR3 a(lean * offset.x, 14.0f, lean * offset.z);
  D3DXVec3Normalize(&a, &a);
  if (turn != 0.0f) {
    D3DXMATRIX m;
    D3DXMatrixRotationY(&m, turn);
    D3DXVec3TransformNormal(&a, &a, &m);
  }
  return a;
}

double SpawnEffect48(const D3DXVECTOR3& position, float crystal_size, float wind_size, float turn, float lean,
                     float spread, double delay) {
  const float a = crystal_size;
  // One word not finite makes the sum not finite: the cluster is refused whole.
  const double words = static_cast<double>(a) + wind_size + turn + lean + spread + delay;
  if (!sorvane::effect::catalogue::finite_request(position, static_cast<float>(words))) return 0.0;
  const int shards = saturating_cast<int>(17.0 * static_cast<double>(a));
  for (int i = 0; i < 9; ++i) {
    // The turn reaches only the lean; the foot points stay on the unturned pattern.
    const D3DXVECTOR3 offset = ice_cluster_offset(i, spread);
    const D3DXVECTOR3 leaning = ice_cluster_lean(offset, lean, turn);
    // Each crystal lives 0.01 s less than the one before, from 0.80 s at the centre to 0.72 s for
    // the last diagonal, so the cluster breaks from the outside in and the closing sound falls on
    // the centre's end.
    spawn_cluster_crystal(position + offset, leaning, kClusterLife - 0.01 * i, a, wind_size, shards, delay);
  }
  play_hit_cues({"ef376", "ef051"}, delay);
  play_hit_cues({"ef095", "ef376"}, delay + kClusterLife);
  return kClusterLife;
}

// Null comes back for an accepted request as well as a refused one, so it tells the caller
// nothing.
CEffect* SpawnEffect49(const D3DXVECTOR3& position) {
  if (!sorvane::effect::catalogue::finite_request(position, 1.0f)) return nullptr;
  new (std::nothrow) efEffect::CGlaciation(position, 0.6, 0.0, 1.0f);
  return nullptr;
}

CEffect* SpawnEffect50(const D3DXVECTOR3& position, float scale, double delay) {
  const float h = 0.5f * scale;
  if (!sorvane::effect::catalogue::finite_request(position, h)) return nullptr;
  // SpawnEffect48 would refuse a delay that is not finite, and the swirls and cues below would
  // still receive it.
  if (!std::isfinite(delay)) delay = 0.0;
  for (int i = 0; i < 5; ++i) {
    const D3DXVECTOR3 p(position.x, position.y + 4.0f * static_cast<float>(i), position.z);
    const double d = delay + 0.1 * i;
    // The lowest cluster is half as large again and splays wider, making the column's base. At
    // scale 2 its crystal size is 1.5 and that of the four above is 1.
    SpawnEffect48(p, i == 0 ? 1.5f * h : h, 0.0f, kClusterPi / 4.0f, i == 0 ? 2.5f : 1.0f, 4.0f, d);
    for (int j = 0; j < 2; ++j) sorvane::effect::catalogue::spawn_spike_swirls(p, 23.8f * h, d + 0.1 * j);
    if (i == 0) play_hit_cues({"ef806", "ef803"}, delay + kClusterLife);
  }
  return nullptr;
}

CEffect* SpawnEffect414(const D3DXVECTOR3& position) {
  if (!sorvane::effect::catalogue::finite_request(position, 1.0f)) return nullptr;
  SpawnEffect48(position, 0.6f, 0.9f, 0.0f, 1.0f, 4.0f, 0.0);
  for (int k = 0; k < 8; ++k) {
    // Eight steps of 45 degrees on a circle of radius 10; k = 2 lands at z + 10.
    const float angle = static_cast<float>(k) * kClusterPi / 4.0f;
    const D3DXVECTOR3 p(position.x + 10.0f * std::cos(angle), position.y, position.z + 10.0f * std::sin(angle));
    SpawnEffect48(p, 0.3f, 0.9f, 0.0f, 1.0f, 4.0f, 0.0);
  }
  play_hit_cues({"ef806", "ef803"});
  play_hit_cues({"ef095", "ef376", "ef806", "ef803"}, kClusterLife);
  return nullptr;
}
