/*
 * Builds small effects out of pieces defined elsewhere: explosions, smoke, combo bursts and fires,
 * scaled by one size. A request passes the finite check before anything is made or any cue is
 * played. The numbered spawners return null whether or not something was made, while dust_puffs
 * and smoke_at hand back an object so that their caller can tell.
 */
#include "effect/catalogue/small_spawners.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>

#include "effect/billboard.h"
#include "effect/catalogue/combo_burst.h"
#include "effect/catalogue/effect_catalogue_18.h"
#include "effect/catalogue/effect_catalogue_19.h"
#include "effect/catalogue/molotov_fire_and_moving_fire.h"
#include "effect/catalogue/request_checks.h"
#include "effect/catalogue/smoke_and_explosions.h"
#include "effect/effect_runtime.h"
#include "effect/effect_sound.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;
using sorvane::effect::catalogue::finite_request;

namespace {

constexpr std::uint32_t kDustColour = 0xA0F0F0F0u;

// The colours of a coloured combo: two bursts, the first silent on layer 5, the second on layer 2
// with its cue, then a shower of balls.
struct coloured_combo_t {
  std::uint32_t first_ring, first_streak;
  std::uint32_t second_ring, second_streak;
  std::uint32_t shower;
};

// One check covers the whole group, so a bad request makes neither bursts, balls nor sound. The
// order of the two bursts follows the colour table.
void coloured_combo(const D3DXVECTOR3& p, float s, const coloured_combo_t& c) {
  if (!finite_request(p, s)) return;
  new (std::nothrow) efEffect::CCombo(&p, c.first_ring, c.first_streak, false, 5, s);
  new (std::nothrow) efEffect::CCombo(&p, c.second_ring, c.second_streak, true, 2, s);
  SpawnBallShower(p, c.shower, s, 0.0);
  PlayEffectSound("ef082", 100, 0.0);
  PlayEffectSound("ef109", 100, 0.0);
}

// A near fire a sixth of the scale big, with its two cues and the louder ones of a big scale.
void near_fire(const D3DXVECTOR3& p, float s, std::uint32_t smoke, std::uint32_t flame, const char* first_cue,
               const char* second_cue) {
  if (!finite_request(p, s)) return;
  // The fire's measures are tuned for a scale of 6, where k is 1: 3, 3, 0.45 and 9. That scale
  // also plays "ef704" but not yet "ef703".
  const float k = s / 6.0f;
  new (std::nothrow) efEffect::CFire(&p, 3.0f * k, 3.0f * k, 0.45f * k, 9.0f * k, 13, smoke, flame, true, 0.035, 1.4);
  PlayEffectSound(first_cue, 100, 0.0);
  PlayEffectSound(second_cue, 100, 0.0);
  if (s >= 5.0f) PlayEffectSound("ef704", 100, 0.0);
  if (s >= 7.0f) PlayEffectSound("ef703", 100, 0.0);
}

}  // namespace

namespace sorvane::effect {

CBillboard* dust_puffs(const D3DXVECTOR3& p, float s) {
  if (!finite_request(p, s)) return nullptr;
  const D3DXVECTOR3 base = p + D3DXVECTOR3(0.0f, 0.25f * s, 0.0f);
  if (CBillboard* first = SpawnSmokePuff(base, kDustColour, s, nullptr)) first->age = 0.0;
  // The second puff lands 0.5 to 0.7 of the size from the first, level with it.
  const float k = 0.7f - 0.2f * u();
  const float theta = random_angle();
  const D3DXVECTOR3 o(k * s * std::cos(theta), 0.0f, k * s * std::sin(theta));
  CBillboard* second = SpawnSmokePuff(base + o, kDustColour, (0.5f + 0.2f * u()) * s, nullptr);
  if (second) second->age = 0.0;
  return second;
}

efEffect::CSmoke* smoke_at(const D3DXVECTOR3& p, float s) {
  if (!finite_request(p, s)) return nullptr;
  auto* smoke = new (std::nothrow)
      efEffect::CSmoke(p + D3DXVECTOR3(0.0f, 0.25f * s, 0.0f), 1.0f, 0.0f, s, kDustColour, nullptr, 0.015);
  // CSmoke widens over 0.6 s, so at 0.4 the ring opens at two thirds of its end radius and emits
  // for about 0.2 s more.
  if (smoke) smoke->time = 0.4;
  return smoke;
}

}  // namespace sorvane::effect

CEffect* SpawnEffect1(const D3DXVECTOR3& p, float s) {
  // The puff size stays at 1.3 until s passes about 4.3; s = 10 gives 3.
  if (finite_request(p, s)) MakeExplode(p, true, std::max(1.3f, 0.3f * s), 0.0f, s, 0x8CC85032u, 1, false, 0.5);
  return nullptr;
}

CEffect* SpawnEffect7(const D3DXVECTOR3& p, float s) {
  coloured_combo(p, s, {0x64C85050u, 0x78C83232u, 0x64000000u, 0x78000000u, 0xC8C83232u});
  return nullptr;
}

CEffect* SpawnEffect8(const D3DXVECTOR3& p, float s) {
  coloured_combo(p, s, {0x643232C8u, 0x783232C8u, 0x32FFFFFFu, 0x3CFFFFFFu, 0xC83232C8u});
  return nullptr;
}

CEffect* SpawnEffect60(const D3DXVECTOR3& p, float s) {
  near_fire(p, s, 0xA06464C8u, 0xC83232C8u, "ef064", "ef228");
  return nullptr;
}

CEffect* SpawnEffect215(const D3DXVECTOR3& p, float s) {
  near_fire(p, s, 0xA0C85032u, 0xC8F0321Fu, "ef063", "ef064");
  return nullptr;
}
