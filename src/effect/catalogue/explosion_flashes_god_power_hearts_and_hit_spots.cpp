/*
 * Assembles short battle effects from particles and effects defined elsewhere. Each numbered
 * factory first asks finite_request about its input, then spawns its pieces, asks for cues where
 * it has some, and returns null whether or not anything was made, so a caller gets no handle to
 * the result. A delay is written as a negative age or time on the new piece. The hit spot and the
 * whirl are shared helpers without sound, which leaves each factory to decide how often a cue is
 * asked for.
 */
#include "effect/catalogue/explosion_flashes_god_power_hearts_and_hit_spots.h"

#include <initializer_list>
#include <new>

#include "effect/billboard_kinds.h"
#include "effect/catalogue/effect_catalogue_18.h"
#include "effect/catalogue/effect_catalogue_19.h"
#include "effect/catalogue/explosions_and_impact_bursts.h"
#include "effect/catalogue/fatal_hit_and_reppa_bursts.h"
#include "effect/catalogue/refused_input.h"
#include "effect/catalogue/request_checks.h"
#include "effect/catalogue/rotate_hit.h"
#include "effect/effect_sound.h"
#include "effect/particle_toolkit.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;

namespace {

constexpr D3DCOLOR kSpotBlue = 0xC85A5AE6u;

// A blue hit spot of the size at the point: a hit flash at a random angle, four sparks and a ring.
void hit_spot(const D3DXVECTOR3& q, float h) {
  const float angle = random_angle();
  SpawnHitFlash(q, 0x8C5A5AE6u, h, angle, kSpotBlue, 1.0f, true, 0.0);
  SpawnBallSparks(q, 0x8C6464C8u, 0.15f, 0.8f * h, 4, 0.6, 0.0);
  SpawnImpactRings(q, kSpotBlue, h, 1, 1.0f, 0.0);
}

void blue_whirl(const D3DXVECTOR3& p, float k) { new (std::nothrow) efEffect::CRotateHit(p, k, 0xC86464C8u, 0.3); }

}  // namespace

std::uint32_t explosion_ring_colour(int scheme) {
  // The result is not used: an unknown scheme still goes on to the switch and gets the green
  // default.
  sorvane::effect::catalogue::kind_outside_table(scheme);
  switch (scheme) {
    case 1:
      return 0x64C86432u;
    case 4:
      return 0x64969632u;
    case 5:
      return 0x64C86496u;
    case 7:
      return 0x646464C8u;
    default:
      return 0x6464FA14u;
  }
}

void SpawnExplosionFlash(const D3DXVECTOR3& position, int scheme, float size, double delay) {
  const D3DCOLOR ring = explosion_ring_colour(scheme);
  // The second ring starts 0.08 s after the first: with a delay of 0.5 their ages begin at -0.5
  // and -0.58.
  for (int i = 0; i < 2; ++i)
    if (CPrimitive* flat = MakeEffectPrimitiveFade("circle_11", position, 3.0f * size, ring, nullptr, 0.4))
      flat->age = -(0.08 * i + delay);
  if (CPrimitive* flash = MakeEffectPrimitiveFade("circle_04", position, 6.0f * size, 0x64FFFFFFu, nullptr, 0.4))
    flash->age = -delay;
  if (auto* boom = new (std::nothrow) efEffect::CExplosion(position, true, 1.0f, scheme, size)) boom->time = -delay;
}

CEffect* SpawnEffect77(const D3DXVECTOR3& position, float scale) {
  if (!sorvane::effect::catalogue::finite_request(position, scale)) return nullptr;
  SpawnExplosionFlash(position, 1, scale, 0.0);
  return nullptr;
}

CEffect* SpawnEffect67(const D3DXVECTOR3& position, float scale) {
  if (!sorvane::effect::catalogue::finite_request(position, scale)) return nullptr;
  if (auto* glow = new (std::nothrow) CPrimitive(1.0, square(position, 0.6f * scale, 0xFF6464C8u), 5)) {
    alpha_fade(glow, 0.8f, 0.9f);
    finish(glow, "ball_03");
  }
  efEffect::NewCGodPower(position, D3DXVECTOR3(0.0f, 1.0f, 0.0f), scale, 6);
  return nullptr;
}

CEffect* SpawnEffect80(const D3DXVECTOR3& position, float scale) {
  if (!sorvane::effect::catalogue::finite_request(position, scale)) return nullptr;
  // Start size and tilt vary per heart. A draw of 0.5 at scale 2 gives h = 1.0 and no tilt, and
  // the heart then grows to 3.0.
  const float h = (0.4f + 0.2f * u()) * scale;
  const float a = 0.4f * u() - 0.2f;
  if (auto* heart = new (std::nothrow) CBillboard(0.4, square(position, h, 0xC8C86496u, a), 5)) {
    size_to(heart, 3.0f * h, 3.0f * h, ease_linear);
    alpha_fade(heart, 0.1f, 0.8f);
    heart->depth_test = false;
    finish(heart, "heart_01");
  }
  SpawnShineFlash(position, 0xC86496u, 1.5f * scale, 0xC86496u, 0.5, 0.0);
  return nullptr;
}

CEffect* SpawnEffect431(const D3DXVECTOR3& position, float scale) {
  if (!sorvane::effect::catalogue::finite_request(position, scale)) return nullptr;
  hit_spot(position, 0.5f * scale);
  play_hit_cues({"ef014"});
  return nullptr;
}

CEffect* SpawnEffect84(const D3DXVECTOR3& position, float scale) {
  if (!sorvane::effect::catalogue::finite_request(position, scale)) return nullptr;
  blue_whirl(position, scale);
  // The cells of a three by three grid without its centre, where the whirl stands. The spacing of
  // 5 ignores scale; only height and spot size follow it, so scale 2 gives spots of size 1.0
  // raised by 0.5.
  static constexpr float kAround[8][2] = {{5, 5}, {5, 0}, {5, -5}, {-5, 5}, {-5, 0}, {-5, -5}, {0, 5}, {0, -5}};
  for (const auto& at : kAround) hit_spot(position + D3DXVECTOR3(at[0], 0.25f * scale, at[1]), 0.5f * scale);
  // Asked for once for all eight spots, which is why the loop calls hit_spot and not
  // SpawnEffect431.
  play_hit_cues({"ef810", "ef061", "ef014"});
  return nullptr;
}

CEffect* SpawnEffect430(const D3DXVECTOR3& position, float scale) {
  if (!sorvane::effect::catalogue::finite_request(position, scale)) return nullptr;
  // A row along z. The scale is halved here and again inside SpawnEffect431, so scale 2 ends in
  // spots of size 0.5. Each call also asks for "ef014" itself, so the list below leaves it out.
  for (const float z : {0.0f, 5.0f, -5.0f, 10.0f, -10.0f})
    SpawnEffect431(position + D3DXVECTOR3(0.0f, 0.25f * scale, z), 0.5f * scale);
  blue_whirl(position, scale);
  play_hit_cues({"ef810", "ef061"});
  return nullptr;
}

CEffect* SpawnEffect432(const D3DXVECTOR3& position, float scale) {
  if (!sorvane::effect::catalogue::finite_request(position, scale)) return nullptr;
  blue_whirl(position, scale);
  play_hit_cues({"ef810", "ef061"});
  return nullptr;
}
