/*
 * Draws sword strokes as three tapering flashes, and runs a pillar effect that grows over time. A
 * stroke request checks its input, has SpawnSlashFlashes place the flashes along slash_direction,
 * then starts sparks and streaks at the delay that call returns. The pillar effect makes its beam
 * and glows in its constructor, while its rings and foot smoke appear only as updates arrive. The
 * requests return null on success as well as on refusal, so the result tells a caller nothing.
 */
#include "effect/catalogue/sword_skill_04_and_slash_flashes.h"

#include <cmath>
#include <initializer_list>
#include <new>

#include "effect/billboard.h"
#include "effect/catalogue/effect_catalogue_18.h"
#include "effect/catalogue/fire_storm_and_god_power.h"
#include "effect/catalogue/houmeizan_lightning_pillar.h"
#include "effect/catalogue/request_checks.h"
#include "effect/catalogue/rotate_attack_sword_skill_and_pillar.h"
#include "effect/effect_sound.h"
#include "effect/effect_view.h"
#include "effect/particle_toolkit.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;
using sorvane::effect::catalogue::finite_request;

namespace {

constexpr float kPi = 3.14159265f;

void cues(std::initializer_list<const char*> names) {
  for (const char* name : names) PlayEffectSound(name, 100, 0.0);
}

// How one slash factory colours its stroke: the flashes' glow and mark, the sparks (and how far they
// reach, a fraction of the size), the streaks (none when 0) and whether the second cue plays.
struct slash_colours_t {
  D3DCOLOR glow;
  D3DCOLOR mark;
  D3DCOLOR sparks;
  int spark_count;
  float spark_reach;
  D3DCOLOR streaks;
};

// The zero at the end makes this the one row without streaks and without the "sb023" cue; it also
// has half the sparks and a shorter reach.
constexpr slash_colours_t k175{0x8CDC4669u, 0xC8DC4669u, 0x8CC86432u, 4, 0.8f, 0};
constexpr slash_colours_t k176{0x8CDC4669u, 0xC8DC4669u, 0x8CC86432u, 8, 1.1f, 0xF0C83232u};
constexpr slash_colours_t k451{0x8C32C832u, 0xC832C832u, 0x8C64FA14u, 8, 1.1f, 0xF0145014u};
constexpr slash_colours_t k452{0x8C969632u, 0xC8969632u, 0x8CC86432u, 8, 1.1f, 0xF03C3C14u};
constexpr slash_colours_t k602{0x8C6464C8u, 0xC86464C8u, 0x8C87CDEBu, 8, 1.1f, 0xF03232C8u};
constexpr slash_colours_t k603{0x8CC85032u, 0xC8C85032u, 0x8CC86432u, 8, 1.1f, 0xF0C83232u};

// The stroke, its sparks and streaks from the delay the flashes give, and its cues.
CEffect* slash(const slash_colours_t& c, const D3DXVECTOR3& position, float s, float angle) {
  if (!finite_request(position, s) || !sorvane::effect::catalogue::finite_facing(angle)) return nullptr;
  // `late` is 0.025 s, the delay of the middle flash, so sparks and streaks leave the centre
  // together with the flash that stands there.
  const double late = SpawnSlashFlashes(position, c.glow, s, angle, c.mark);
  SpawnBallSparks(position, c.sparks, 0.15f, c.spark_reach * s, c.spark_count, 0.6, late);
  if (c.streaks) SpawnHitStreaksDelayed(position, c.streaks, 1.2f * s, 12, 0.5f, 0.8, late);
  cues({"sb020"});
  if (c.streaks) cues({"sb023"});
  return nullptr;
}

}  // namespace

namespace sorvane::effect::catalogue {

// The result has unit length, because the level view is normalised and the sine and cosine share
// one angle; callers scale it by the size directly.
D3DXVECTOR3 slash_direction(float angle) {
  D3DXVECTOR3 level = camera_view_direction();
  level.y = 0.0f;
  // Looking straight down leaves no level direction: the stroke is taken across +z.
  if (!(D3DXVec3LengthSq(&level) > 0.0f)) level = D3DXVECTOR3(0.0f, 0.0f, 1.0f);
  D3DXVec3Normalize(&level, &level);
  // The turn about the vertical that takes +z onto the level view takes +x onto (z, 0, −x).
  const float a = std::sin(angle - 0.4f * kPi);
  // With the level view along +z, an angle of 0.4π gives a = 0 and b = 1, a stroke straight up;
  // 0.9π gives a = 1 and b = 0, a stroke along +x.
  const float b = std::cos(angle - 0.4f * kPi);
  return D3DXVECTOR3(a * level.z, b, -a * level.x);
}

// Distance and puff size both come from j, so bigger puffs stand farther out. When both draws give
// 0.5, j is 0.36 of the size, the puff stands 0.27 of the size from the centre and is made 0.12 of
// it large.
CBillboard* spawn_foot_smoke(const D3DXVECTOR3& at, float s, float rise, double delay) {
  const float j = (0.4f + 0.1f * u()) * 0.8f * s;
  const float rho = (0.5f + 0.5f * u()) * j;
  const float phi = random_angle();
  CBillboard* puff = SpawnRisingSmoke(at + D3DXVECTOR3(std::cos(phi) * rho, 0.0f, std::sin(phi) * rho), 0x64C83232u,
                                      j / 3.0f, rise, 10.0f, 0.4);
  // A negative age holds the puff back until its age climbs to zero.
  if (puff) puff->age = -delay;
  return puff;
}

}  // namespace sorvane::effect::catalogue

namespace efEffect {

CSwordSkill04::CSwordSkill04(const D3DXVECTOR3& at, float s) : CEffect(16, 0.0, 1), position(at), size(s) {
  namespace cat = sorvane::effect::catalogue;
  cat::spawn_pillar_beam(at, "beam_02", life, 0.25f * s, 20.0f / s, 0.0, true);
  for (const float g : {s, 1.2f * s, 1.44f * s}) cat::spawn_pillar_disc(at, 0xA0C85032u, g, life, 0.0, true);
  cues({"ef909", "ef077", "ef933", "ef931", "ef803", "ef063", "ef064", "ef072"});
}

// Both counts come from the elapsed time, not from the number of frames, so a slow frame makes up
// several rings and puffs at once.
bool CSwordSkill04::Update(double dt) {
  const std::uint32_t ticks = CountEffectTicks(0.1, time, dt);
  for (std::uint32_t i = 0; i < ticks; ++i) {
    sorvane::effect::catalogue::spawn_ring_column(position, size, 0x78C85032u, true);
    // Leaving from inside the loop drops any further ticks of a long frame, which keeps the count
    // at six; this last update adds no foot smoke.
    if (++rings >= 6) return false;
  }
  const std::uint32_t puffs = CountEffectTicks(0.01, time, dt);
  for (std::uint32_t i = 0; i < puffs; ++i)
    sorvane::effect::catalogue::spawn_foot_smoke(position, size, 4.0f * size, 0);
  return true;
}

}  // namespace efEffect

// The flashes run along the stroke, each smaller and 0.025 s later than the one before. For a size
// of 2 they stand at −1.2, 0 and 1.2 along it with sizes 2.2, 1.6 and 1.2. The returned delay is
// the middle flash's and has to follow it if the timing changes.
double SpawnSlashFlashes(const D3DXVECTOR3& position, std::uint32_t first_colour, float s, float angle,
                         std::uint32_t second_colour) {
  const D3DXVECTOR3 d = sorvane::effect::catalogue::slash_direction(angle);
  SpawnHitFlash(position - 0.6f * s * d, first_colour, 1.1f * s, angle, second_colour, 1.0f, true, 0.0);
  SpawnHitFlash(position, first_colour, 0.8f * s, angle, second_colour, 1.0f, true, 0.025);
  SpawnHitFlash(position + 0.6f * s * d, first_colour, 0.6f * s, angle, second_colour, 1.0f, true, 0.05);
  return 0.025;
}

CEffect* SpawnEffect175(const D3DXVECTOR3& position, float scale, float angle) {
  return slash(k175, position, scale, angle);
}
CEffect* SpawnEffect176(const D3DXVECTOR3& position, float scale, float angle) {
  return slash(k176, position, scale, angle);
}
CEffect* SpawnEffect451(const D3DXVECTOR3& position, float scale, float angle) {
  return slash(k451, position, scale, angle);
}
CEffect* SpawnEffect452(const D3DXVECTOR3& position, float scale, float angle) {
  return slash(k452, position, scale, angle);
}
CEffect* SpawnEffect602(const D3DXVECTOR3& position, float scale, float angle) {
  return slash(k602, position, scale, angle);
}
CEffect* SpawnEffect603(const D3DXVECTOR3& position, float scale, float angle) {
  return slash(k603, position, scale, angle);
}

// All 160 columns, 40 steps on each of four arms, are made at once and told apart by their start
// times. Both radius and delay grow with h, so the spiral unrolls from the centre outward.
CEffect* SpawnEffect604(const D3DXVECTOR3& position, float scale, float angle) {
  if (!finite_request(position, scale) || !sorvane::effect::catalogue::finite_facing(angle)) return nullptr;
  const D3DXMATRIX turn = sorvane::effect::catalogue::camera_frame();
  // The sign of the cosine picks which way the arms wind, so the spiral's sense depends on the
  // stroke's angle.
  const float g = std::cos(angle) < 0.0f ? 1.0f : -1.0f;
  for (int i = 0; i < 40; ++i) {
    const float h = static_cast<float>(i) / 40.0f;
    for (int j = 0; j < 4; ++j) {
      // The arms start 90° apart and turn nearly 180° from centre to rim. For i = 20, j = 1 and g
      // = −1, m is 90° − 90° = 0: the arm points up, the radius equals the scale and the start is
      // −0.35 s.
      const float m = static_cast<float>(j) * kPi / 2.0f + h * kPi * g;
      const D3DXVECTOR3 arm(std::sin(m), std::cos(m), 0.0f);
      D3DXVECTOR3 out;
      // The arm is built in the x-y plane and only rotated into the camera's frame; transforming
      // it as a normal leaves out any translation.
      D3DXVec3TransformNormal(&out, &arm, &turn);
      SpawnSmokeColumn(position + out * (2.0f * scale * h), 0xC8C85032u, 0.3f * scale, nullptr, false, 5.0f, 5, 0.3,
                       -(0.1 + 0.5 * static_cast<double>(h)));
    }
  }
  slash(k603, position, scale, angle);
  cues({"ef063", "ef064"});
  return nullptr;
}

CEffect* SpawnEffect197(const D3DXVECTOR3& position, float scale) {
  if (!finite_request(position, scale)) return nullptr;
  sorvane::effect::catalogue::spawn_ground_flashes(position, 0x64C85032u, 2.0f * scale, 0.08);
  // The pointer is dropped because the effect is registered as it is constructed; a failed
  // allocation just leaves the ground flashes alone.
  new (std::nothrow) efEffect::CSwordSkill04(position, scale);
  return nullptr;
}
