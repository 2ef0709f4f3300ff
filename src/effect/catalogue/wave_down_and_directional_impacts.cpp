/*
 * Plays three ground blows that unfold over time: repeated shock rings, a large downward hit with
 * a fountain of streaks, and a run of flame cones along a direction. Each class makes its opening
 * pieces and any cues of its own in the constructor, then lets Update add the rest per tick and
 * return false when it is done. The factories check the request before building, because the
 * constructors spawn at once and test nothing. Apart from NewCDownHitEx, which returns its effect,
 * they drop the pointer and return null.
 */
#include "effect/catalogue/wave_down_and_directional_impacts.h"

#include <cmath>
#include <new>

#include "core/random/xorshift.h"
#include "effect/catalogue/cone_rings.h"
#include "effect/catalogue/effect_catalogue_18.h"
#include "effect/catalogue/request_checks.h"
#include "effect/catalogue/smoke_and_explosions.h"
#include "effect/effect_sound.h"
#include "effect/particle_toolkit.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;
using sorvane::effect::catalogue::finite_aimed_request;
using sorvane::effect::catalogue::finite_request;

namespace {

constexpr float kPi = 3.14159265f;

double uniform_double() { return sorvane::Xorshift::shared_uniform_double(0.0, 1.0); }

void cues(std::initializer_list<const char*> names) {
  for (const char* name : names) PlayEffectSound(name, 100, 0.0);
}

// A spark thrown up from the ground near the blow and falling back.
void down_spark(const D3DXVECTOR3& at, float s) {
  const float h = 0.5f * s;
  const float theta = random_angle();
  // The radius is drawn evenly, not the area, so the sparks crowd toward the middle of the blow.
  const float r = u() * s;
  const double life = 0.8 + 0.4 * uniform_double();
  const float side = (0.15f + 0.35f * u()) * h;
  // Gives 140 to 254, so the shifted value always fits the alpha byte.
  const std::uint32_t alpha = 140u + sorvane::Xorshift::shared_next() % 115u;
  const D3DXVECTOR3 from = at + D3DXVECTOR3(std::cos(theta) * r, 0.0f, std::sin(theta) * r);
  auto* spark = new (std::nothrow) CBillboard(life, square(from, side, (alpha << 24) | 0xC86432u), 5);
  if (!spark) return;
  const float a = random_angle();
  const float b = random_angle();
  const float k = 1.8f - 1.4f * u();
  const float m = (1.0f + u()) * h;
  const float rise = (7.0f + 7.0f * u()) * h;
  // rise and m already contain h and are multiplied by it again, so speeds grow roughly with the
  // square of the size while the downward pull below grows only in step with it. Larger blows
  // therefore throw their sparks much higher.
  const D3DXVECTOR3 v(std::cos(b) * std::cos(a) * k * m * h, (rise + std::sin(a) * k) * h,
                      std::sin(b) * std::cos(a) * k * m * h);
  ballistic(spark, v, D3DXVECTOR3(0.0f, -15.0f * h, 0.0f), ease_linear);
  alpha_fade(spark, 0.0f, 0.7f);
  spark->depth_test = true;
  finish(spark, "ball_02");
}

// A streak of the fountain of a large down hit.
void down_streak(const D3DXVECTOR3& at, float s) {
  const float theta = random_angle();
  // One part outward to 5 to 10 parts up: once normalised, the streak leans about 6 to 11 degrees
  // from the vertical, away from the centre, since its starting point uses the same theta.
  D3DXVECTOR3 e(std::cos(theta), 5.0f + 5.0f * u(), std::sin(theta));
  D3DXVec3Normalize(&e, &e);
  const float g = (1.6f + u()) * 1.6f;
  const float q = u();
  // Squaring q favours short streaks: q = 0.5 gives 0.525 where an even draw would give 0.6.
  const float length = (0.45f + 0.3f * q * q) * g * 0.7f * s;
  const float width = (0.01f + 0.09f * u()) * length;
  const std::uint32_t alpha = 160u + sorvane::Xorshift::shared_next() % 80u;
  // Unlike the length, the travel does not depend on s: it runs from about 7.7 to 25 units for a
  // blow of any size.
  const float travel = (3.0f + 3.0f * u()) * g;
  const double life = 0.4 + 0.1 * uniform_double();
  SpawnBallStreak(at + D3DXVECTOR3(std::cos(theta) * s, 0.0f, std::sin(theta) * s), (alpha << 24) | 0xC84146u, length,
                  width, e, travel, life);
}

// The ring of hits at the point: a hit flash, sparks, (for 613) streaks, and impact rings.
void ring_of_hits(const D3DXVECTOR3& q, float z, double delay, bool streaks, int rings) {
  SpawnHitFlash(q, 0xA0C85032u, z, 0.0f, 0xDCC85032u, 1.2f, true, delay);
  SpawnBallSparks(q, 0x8CC86432u, 0.15f, 1.1f * z, 8, 0.6, delay);
  if (streaks) SpawnHitStreaks(q, 0xF0C85032u, 1.2f * z, 12, 0.5f, 0.8, delay);
  SpawnImpactRings(q, 0xDCC85032u, z, rings, 1.0f, delay);
}

}  // namespace

namespace efEffect {

CWaveImpact::CWaveImpact(const D3DXVECTOR3& at, float wave_size, double lives, double every)
    : CEffect(16, 0.0, 1), ring_life(lives), interval(every), position(at), size(wave_size) {
  SpawnShockRing(position, inner_colour, size, outer_colour, 1.0f, ring_life);
  // The count stands at 2 once this first ring is out, so Update adds ring_limit - 2 more; a limit
  // of 5 would give four rings in all.
  rings = 2;
}

bool CWaveImpact::Update(double dt) {
  const std::uint32_t ticks = CountEffectTicks(interval, time, dt);
  for (std::uint32_t i = 0; i < ticks; ++i) {
    SpawnShockRing(position, inner_colour, size, outer_colour, 1.0f, ring_life);
    // Leaving inside the loop keeps one long frame from spawning rings past the limit.
    if (++rings >= ring_limit) return false;
  }
  return true;
}

CDownHitEx::CDownHitEx(const D3DXVECTOR3& at, float blow_size) : CEffect(16, 0.0, 1), position(at), size(blow_size) {
  SpawnShockRing(position, 0xA06464C8u, 13.0f * size, 0xC8C85032u, 1.0f, 0.9);
  // Its puffs go on under every update mask, so that the blow plays out in any scene.
  new (std::nothrow) efEffect::CExplode(position + D3DXVECTOR3(0.0f, 0.7f * size, 0.0f), 1.4f * size, 0.0f,
                                        2.24f * size, false, 0x00C85032u, 0xFFFFFFFFu, true, 1.0);
  for (int i = 0; i < 24; ++i) down_spark(position, size);
  cues({"ef073", "ef060", "ef061"});
  // The same threshold as in Update, so the extra cues go with the fountain. Effects 588 and 613
  // pass half their scale, which puts the change at a scale of 5.
  if (size >= 2.5f) cues({"ef803", "ef078b"});
}

bool CDownHitEx::Update(double dt) {
  // A smaller blow has already spawned everything in its constructor and ends at its first update.
  if (!(size >= 2.5f)) return false;
  // time - dt is the clock at the start of the frame. A frame running from 0.24 to 0.29 s
  // therefore still emits all its streaks, about five, and the next one emits none.
  if (time - dt < 0.25) {
    const std::uint32_t ticks = CountEffectTicks(0.01, time, dt);
    for (std::uint32_t i = 0; i < ticks; ++i) down_streak(position, size);
  }
  return time < 0.5;
}

CDirImpact::CDirImpact(const D3DXVECTOR3& at, const D3DXVECTOR3& along, float impact_size)
    : CEffect(16, 0.0, 1), position(at), direction(along), size(impact_size) {
  sorvane::effect::catalogue::flame_cone_t cone;
  const float c = size;
  // The direction is used as given, so it must have unit length for these distances to hold. At
  // size 15 the cone travels from 7.5 to 30 units out while its width shrinks to nothing.
  cone.from = position + 0.5f * c * direction;
  cone.to = position + 2.0f * c * direction;
  cone.scale = D3DXVECTOR3(0.3f * c, -0.5f * c, 0.3f * c);
  cone.scale_to = D3DXVECTOR3(0.0f, -2.0f * c, 0.0f);
  cone.direction = direction;
  cone.life = 0.56;
  sorvane::effect::catalogue::make_flame_cone(cone);
  cues({"ef073", "ef044"});
}

bool CDirImpact::Update(double dt) {
  const std::uint32_t ticks = CountEffectTicks(0.04, time, dt);
  const float c = size;
  for (std::uint32_t i = 0; i < ticks; ++i) {
    // Read anew on each tick, so several ticks in one frame still make different cones.
    const auto n = static_cast<float>(cones);
    // The cones step outward by an eighth of the size, from 0.25 of it for n = 0 to 1.125 for n =
    // 7, while o shrinks them from full size to 5/12. Each slides back toward the blow by 0.4 of
    // the size.
    const float m = (n + 2.0f) * c * 0.125f;
    const float o = (12.0f - n) / 12.0f;
    sorvane::effect::catalogue::flame_cone_t cone;
    cone.from = position + (m + 0.4f * c) * direction;
    cone.to = position + m * direction;
    cone.scale = D3DXVECTOR3(0.2f * c * o, -8.0f * o, 0.2f * c * o);
    cone.scale_to = D3DXVECTOR3(1.2f * c * o, -2.0f * o, 1.2f * c * o);
    cone.direction = direction;
    cone.life = 0.4;
    cone.outer_radius = 0.6f;
    // A cone that found no memory is skipped; one whose mesh cannot be built ends the impact.
    auto outcome = sorvane::effect::catalogue::ring_outcome_t::kMade;
    sorvane::effect::catalogue::make_flame_cone(cone, &outcome);
    if (outcome == sorvane::effect::catalogue::ring_outcome_t::kNoMesh) return false;
    // A cone skipped for lack of memory is counted too, so the run still ends after eight ticks,
    // about 0.32 s.
    if (++cones >= 8) return false;
  }
  return true;
}

CEffect* NewCDownHitEx(float scale, const D3DXVECTOR3& position) {
  if (!finite_request(position, scale)) return nullptr;
  return new (std::nothrow) CDownHitEx(position, scale);
}

}  // namespace efEffect

CEffect* SpawnEffect550(const D3DXVECTOR3& position, float scale) {
  if (!finite_request(position, scale)) return nullptr;
  PlayEffectSound("ef073", 100, 0.0);
  // Rings of 0.4 s started 0.1 s apart overlap, with up to four spreading at once.
  new (std::nothrow) efEffect::CWaveImpact(position, scale, 0.4, 0.1);
  return nullptr;
}

CEffect* SpawnEffect551(const D3DXVECTOR3& position, float direction) {
  if (!finite_aimed_request(position, 1.0f, direction)) return nullptr;
  // The direction is an angle in radians about the vertical: 0 points along +z and a quarter turn
  // along +x. Sine and cosine give the unit length that CDirImpact needs.
  new (std::nothrow) efEffect::CDirImpact(position, D3DXVECTOR3(std::sin(direction), 0.0f, std::cos(direction)), 15.0f);
  return nullptr;
}

CEffect* SpawnEffect588(const D3DXVECTOR3& position, float scale) {
  if (!finite_request(position, scale)) return nullptr;
  ring_of_hits(position, scale, 0.0, false, 1);
  new (std::nothrow) efEffect::CDownHitEx(position, 0.5f * scale);
  return nullptr;
}

CEffect* SpawnEffect613(const D3DXVECTOR3& position, float scale) {
  if (!finite_request(position, scale)) return nullptr;
  // A scale of 0 means the default of 6, which makes the blow below size 3 and so large enough for
  // the fountain.
  const float z0 = scale == 0.0f ? 6.0f : scale;
  for (int i = 0; i < 3; ++i) {
    const auto n = static_cast<float>(i + 1);
    for (int j = 0; j < 8; ++j) {
      // Eight hits stand 45 degrees apart, and the middle ring is turned by 22.5 degrees so that
      // its hits fall between those of its neighbours. With z0 = 6 the rings lie 6, 12 and 18 out
      // and start at 0.15, 0.3 and 0.45 s, after the centre's hit at 0.
      const float phi = static_cast<float>(j) * kPi / 4.0f + static_cast<float>(i % 2) * kPi / 8.0f;
      const D3DXVECTOR3 q = position + D3DXVECTOR3(std::cos(phi), 0.0f, std::sin(phi)) * (n * z0);
      ring_of_hits(q, 0.7f * z0, 0.15 * (i + 1), true, 2);
    }
  }
  ring_of_hits(position, z0, 0.0, true, 2);
  new (std::nothrow) efEffect::CDownHitEx(position, 0.5f * z0);
  return nullptr;
}
