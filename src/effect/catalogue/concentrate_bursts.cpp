/*
 * Lays flashes, streaks, sparks and cues over one point to make a burst, all in a single call.
 * SpawnConcentrateBurst is the common core: 87 and 456 use its plain form, 387 and 614 add the
 * pieces of charge to its strong form, and 457 goes through 387, while 491 builds a set of its
 * own. No state is kept between calls; the timing comes from the delay or negative clock given to
 * each piece.
 */
#include "effect/catalogue/concentrate_bursts.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <new>

#include "effect/billboard_kinds.h"
#include "effect/catalogue/charge_glows_and_crush_fields.h"
#include "effect/catalogue/effect_catalogue_19.h"
#include "effect/catalogue/fatal_hit_and_reppa_bursts.h"
#include "effect/catalogue/request_checks.h"
#include "effect/catalogue/rotate_hit.h"
#include "effect/catalogue/smoke_and_explosions.h"
#include "effect/effect_sound.h"
#include "effect/particle_toolkit.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;

namespace {

// Streaks of light standing round the point for 0.15 s, one each 0.005 s, `delay` seconds late.
void concentrate(const D3DXVECTOR3& p, float length, std::uint32_t colour, double delay) {
  // One streak each 0.005 s for 0.15 s makes about 30 in all.
  if (auto* c = new (std::nothrow) efEffect::CConcentrate(p, length, 0.2f, colour, 0, 5, 0.15, 0.005)) c->time = -delay;
}

// The charge of 387 and 614 before their strong burst.
void charge(const D3DXVECTOR3& p, float k, bool vertical) {
  // Nothing here holds the strong burst back: it starts in the same call as these pieces and
  // overlaps them.
  for (int i = 0; i < 2; ++i) spawn_delayed_flash("circle_04", p, 3.8f * k, 0x50FF6446u, 5, 0.4, 0.08 * i);
  concentrate(p, 9.0f * k, 0x78FFFFFFu, 0.0);
  SpawnHitStreaks(p, 0xF0502814u, 1.5f * k, 16, 0.7f, 0.8, 0.0);
  SpawnHitStreaks(p, 0xF0502814u, 2.1f * k, 16, 0.7f, 0.8, 0.0);
  SpawnConcentrateBurst(p, true, k, vertical);
}

// 456's and 457's glows and rotating hit 0.2 s after their burst, and their cues then.
void glows_and_whirl(const D3DXVECTOR3& p, float k, int radius_count, std::initializer_list<const char*> cues) {
  // The same 0.2 s is given three ways, as a delay, a negative clock and a cue delay, and the
  // three must change together. The glow rows spread round it: with radius_count 3 they start from
  // 0.16 to 0.24 s.
  SpawnChargeGlowDiamond(p, radius_count, k, 0.2);
  if (auto* whirl = new (std::nothrow) efEffect::CRotateHit(p, 1.2f * k, 0xC8C85032u, 0.3)) whirl->time = -0.2;
  play_hit_cues(cues, 0.2);
}

// Only an exact zero is replaced; a NaN passes through to the finite_request check that follows in
// the callers.
float scale_or_seven(float scale) { return scale == 0.0f ? 7.0f : scale; }

}  // namespace

void SpawnConcentrateBurst(const D3DXVECTOR3& position, bool strong, float scale, bool vertical) {
  const D3DXVECTOR3& p = position;
  const float k = scale;
  for (int i = 0; i < 2; ++i) spawn_delayed_flash("circle_04", p, 5.2f * k, 0x50FFFFFFu, 5, 0.4, 0.08 * i);
  concentrate(p, 7.0f * k, 0x78C85032u, 0.0);
  SpawnShineBurst(p, 0xC8C86432u, k, 0.0);
  // The strong form lays two flashes or light streaks on each step and lowers their alpha, 75 for
  // 100 and 90 for 120, so a pair adds up to 1.5 times the single one instead of twice.
  const int per_step = strong ? 2 : 1;
  const std::uint32_t rose = with_alpha(0xC86496u, strong ? 75 : 100);
  for (int i = 0; i < 3; ++i)
    for (int n = 0; n < per_step; ++n) spawn_delayed_flash("circle_30", p, 1.6f * k, rose, 5, 0.3, 0.05 * i);
  spawn_spark_shell(strong ? 64 : 32, 0.8f * k, 0xC8C85032u, p);
  const float length = (strong ? 10.0f : 7.5f) * k;
  const std::uint32_t light = with_alpha(0xC85032u, strong ? 90 : 120);
  // Only these streaks heed `vertical`. At k = 7 a plain one is 7.5·7 = 52.5 long and 2.625 wide,
  // and the steps start at 0.04, 0.08 and 0.12 s.
  for (int i = 0; i < 3; ++i)
    for (int n = 0; n < per_step; ++n)
      spawn_light_streak(p, length, length / 20.0f, vertical, -0.1f, light, 0.04 * (i + 1));
  play_hit_cues({"ef909", "ef933", "ef044", "ef703", "sb022"});
}

CEffect* SpawnEffect87(const D3DXVECTOR3& position, float scale) {
  const float k = scale_or_seven(scale);
  if (!sorvane::effect::catalogue::finite_request(position, k)) return nullptr;
  SpawnConcentrateBurst(position, false, k, false);
  return nullptr;
}

CEffect* SpawnEffect387(const D3DXVECTOR3& position, float scale) {
  const float k = scale_or_seven(scale);
  if (!sorvane::effect::catalogue::finite_request(position, k)) return nullptr;
  charge(position, k, false);
  return nullptr;
}

CEffect* SpawnEffect614(const D3DXVECTOR3& position, float scale) {
  const float k = scale_or_seven(scale);
  if (!sorvane::effect::catalogue::finite_request(position, k)) return nullptr;
  charge(position, k, true);
  return nullptr;
}

CEffect* SpawnEffect491(const D3DXVECTOR3& position, float scale, double delay) {
  const D3DXVECTOR3& p = position;
  const float k = scale;
  // Unlike in 87, 387 and 614, a scale of zero is not turned into seven here.
  if (!sorvane::effect::catalogue::finite_request(p, k)) return nullptr;
  const double d = delay;
  for (int i = 0; i < 2; ++i) {
    spawn_delayed_flash("circle_04", p, 3.8f * k, 0x5087CDEBu, 5, 0.4, 0.08 * i + d);
    spawn_delayed_flash("circle_04", p, 5.2f * k, 0x50FFFFFFu, 5, 0.4, 0.08 * i + d);
  }
  concentrate(p, 7.0f * k, 0x783232C8u, d);
  concentrate(p, 9.0f * k, 0x78FFFFFFu, d);
  for (int n = 0; n < 16; ++n) {
    const float theta = random_angle();
    const float length = (1.5f + 0.6f * u()) * k;
    const float w = (0.8f + 0.4f * u()) * length;
    const D3DXVECTOR3 along(std::sin(theta), std::cos(theta), 0.0f);
    // The streak moves against its axis: at theta 0 the axis points up and the streak goes down by
    // 1.2 to 1.8 lengths. Sine and cosine already make the axis a unit vector.
    const D3DXVECTOR3 to = p - (1.2f + 0.6f * u()) * length * along;
    const double late = 0.04 * u() + d;
    auto* streak = new (std::nothrow) CPrimitive(0.28, quad(p, 0.147f * w, 0.0f, 0xF03232C8u, theta), 5);
    if (!streak) continue;
    streak->axis = along;
    streak->orient = true;
    streak->face = true;
    size_to(streak, 0.049f * w, w, ease_linear);
    move_to(streak, to, ease_linear);
    alpha_fade(streak, 0.0f, 0.7f);
    streak->depth_test = false;
    streak->age = -late;
    finish(streak, "hit2");
  }
  return nullptr;
}

CEffect* SpawnEffect456(const D3DXVECTOR3& position, float scale) {
  if (!sorvane::effect::catalogue::finite_request(position, scale)) return nullptr;
  // The burst is fixed at scale 7; the caller's scale sizes only the glows and the rotating hit.
  SpawnConcentrateBurst(position, false, 7.0f, false);
  glows_and_whirl(position, scale, 3, {"ef060", "ef061", "ef073", "ef810"});
  return nullptr;
}

CEffect* SpawnEffect457(const D3DXVECTOR3& position, float scale) {
  if (!sorvane::effect::catalogue::finite_request(position, scale)) return nullptr;
  // The null that 387 returns says nothing, so it is dropped. The radius count of 4 below gives 25
  // glows against 456's 13.
  SpawnEffect387(position, 7.0f);
  glows_and_whirl(position, scale, 4, {"ef060", "ef061", "ef073", "ef810", "ef803", "ef806"});
  return nullptr;
}
