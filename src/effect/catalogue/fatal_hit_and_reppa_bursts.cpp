/*
 * Composes hit effects from delayed flashes, streaks, sparks and shock rings, and defines the
 * small builders for those pieces and their cues. The spawners check their positions and scale
 * first, then create everything up front with staggered negative ages. In 63 and 64 the same
 * travel time serves as the life of the wind streak and as the delay of the impact, which makes
 * the blow land as the streak arrives. The numbered spawners return null, while NewCReppa hands
 * its effect back.
 */
#include "effect/catalogue/fatal_hit_and_reppa_bursts.h"

#include <cfloat>
#include <cmath>
#include <initializer_list>
#include <new>

#include "effect/billboard_kinds.h"
#include "effect/catalogue/effect_catalogue_18.h"
#include "effect/catalogue/effect_catalogue_19.h"
#include "effect/catalogue/request_checks.h"
#include "effect/effect_model.h"
#include "effect/effect_sound.h"
#include "effect/particle_toolkit.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;

namespace {

constexpr float kFatalPi = 3.14159265f;

// The normal impact of 63 and 399 at the target, blue or rose, every piece `d` seconds late.
void normal_impact(const D3DXVECTOR3& t, float k, bool blue, double d) {
  // The base colour carries no alpha; the calls below give it 140 for the first flash colour, 200
  // for the second and 72 for the rings.
  const D3DCOLOR rgb = blue ? 0x5A5AE6u : 0xC86496u;
  const D3DCOLOR c1 = with_alpha(rgb, 0x8C);
  const D3DCOLOR c2 = with_alpha(rgb, 0xC8);
  const float angle = random_angle();
  SpawnHitFlash(t, c1, k, angle, c2, 1.0f, true, d);
  SpawnBallSparks(t, 0x8C6464C8u, 0.15f, 1.1f * k, 8, 0.6, d);
  SpawnHitStreaksDelayed(t, blue ? 0xF03232C8u : 0xF0643296u, 1.2f * k, 12, 0.5f, 0.8, d);
  SpawnShineFlash(t, 0xC86432u, 1.5f * k, 0xC83232u, 0.2, d);
  SpawnShineFlash(t, 0xC86432u, 2.0f * k, 0xC83232u, 0.2, d);
  const D3DCOLOR ring = with_alpha(c2, 0x48);
  // The stagger is added to the common delay, so with d = 0.5 the two rings start at 0.5 and 0.55
  // s.
  for (int i = 0; i < 2; ++i) spawn_delayed_flash("circle_11", t, 1.5f * k, ring, 5, 0.3, 0.05 * i + d);
  for (int i = 0; i < 2; ++i) spawn_delayed_flash("circle_30", t, 2.8f * k, ring, 5, 0.3, 0.05 * i + d);
  play_hit_cues({"ef061", "ef044", "sb020"}, d);
}

}  // namespace

namespace efEffect {

CFatalHit::CFatalHit(const D3DXVECTOR3& at, std::uint32_t streak_colour, float base_angle, float width_factor,
                     float streak_length)
    : CEffect(16, 0.0, 1),
      position(at),
      length(streak_length),
      colour(streak_colour),
      angle(base_angle),
      width(width_factor) {}

bool CFatalHit::Update(double dt) {
  const std::uint32_t ticks = CountEffectTicks(0.04, time, dt);
  for (std::uint32_t n = 0; n < ticks; ++n) {
    for (int j = 0; j < 2; ++j) {
      // The two values of j give 45 and 135 degrees plus the base angle, so every tick draws one
      // cross.
      const float a = static_cast<float>(j) * kFatalPi / 2.0f + kFatalPi / 4.0f + angle;
      spawn_light_streak(position, length, length * width / 20.0f, false, a, colour, 0.0);
    }
    // The count is kept between updates and ends the effect after three crosses. A long step may
    // draw all three at once, and its remaining ticks are dropped.
    if (++emitted >= 3) return false;
  }
  return true;
}

CReppa::CReppa(const D3DXVECTOR3& at, float burst_size, double start_delay)
    : CEffect(16, -start_delay, 1), position(at), size(burst_size) {}

// The whole burst is made in one call and the effect ends. The clock is not looked at here, so the
// start delay holds only as long as no update comes while the time is negative.
bool CReppa::Update(double) {
  const D3DXVECTOR3& p = position;
  const float s = size;
  for (int i = 0; i < 3; ++i) spawn_delayed_flash("circle_11", p, 2.2f * s, 0x50644BC8u, 5, 0.4, 0.05 * i);
  for (int i = 0; i < 2; ++i) spawn_delayed_flash("circle_04", p, 2.6f * s, 0x50FFFFFFu, 5, 0.4, 0.08 * i);
  play_hit_cues({"ef933", "ef044", "ef703", "sb020"});
  SpawnShineBurst(p, 0xC8C86432u, s, 0.0);
  for (int i = 0; i < 3; ++i) spawn_delayed_flash("circle_30", p, 1.6f * s, 0x64C86496u, 5, 0.3, 0.05 * i);
  SpawnHitStreaksDelayed(p, 0x646464C8u, 1.4f * s, 24, 1.0f, 1.2, 0.0);
  spawn_spark_shell(32, 0.8f * s, 0xC86464C8u, p);
  return false;
}

}  // namespace efEffect

void play_hit_cues(std::initializer_list<const char*> cues, double delay) {
  for (const char* cue : cues) PlayEffectSound(cue, 100, delay);
}

CBillboard* spawn_delayed_flash(const char* texture, const D3DXVECTOR3& position, float size, std::uint32_t colour,
                                int layer, double life, double delay) {
  CBillboard* flash = MakeEffectBillboard(texture, position, size, colour, layer, life);
  // The billboard may be null, and is then passed on as null, so a caller that uses the result
  // must test it.
  if (flash) flash->age = -delay;
  return flash;
}

void spawn_light_streak(const D3DXVECTOR3& p, float length, float thickness, bool vertical, float angle,
                        D3DCOLOR colour, double delay) {
  // The streak starts as a line of full thickness and no length, and ends at full length with no
  // thickness. The flag only decides which side of the quad plays which part.
  BillboardDesc d = vertical ? quad(p, thickness, 0.0f, colour, angle) : quad(p, 0.0f, thickness, colour, angle);
  auto* b = new (std::nothrow) CBillboard(0.2, d, 5);
  if (!b) return;
  if (vertical)
    size_to(b, 0.0f, length, ease_linear);
  else
    size_to(b, length, 0.0f, ease_linear);
  alpha_fade(b, 0.1f, 0.7f);
  b->depth_test = false;
  b->age = -delay;
  finish(b, "ball_03");
}

void spawn_spark_shell(int count, float radius, std::uint32_t colour, const D3DXVECTOR3& centre) {
  for (int i = 0; i < count; ++i) {
    const float t1 = random_angle();
    const float t2 = random_angle();
    // The squares of the three parts add up to 1, so this is a unit vector and r alone sets the
    // distance.
    const D3DXVECTOR3 d(std::cos(t1) * std::cos(t2), std::sin(t1), std::cos(t1) * std::sin(t2));
    // The square root moves sparks outwards: a draw of 0.25 already gives half the radius. With a
    // radius of 0.8 that spark travels from 0.2 to 0.36.
    const float r = radius * std::sqrt(u());
    // The size lies between 0.15 and 1.2 and does not follow the radius.
    const float f = 0.15f + 1.05f * u();
    // The age starts between -0.2 and 0, which spreads the sparks' appearance over a fifth of a
    // second.
    const double start = 0.2 * u() - 0.2;
    auto* spark = new (std::nothrow) CBillboard(0.4, square(centre + 0.5f * r * d, 0.5f * f, colour), 5);
    if (!spark) continue;
    move_to(spark, centre + 0.9f * r * d, ease_linear);
    size_to(spark, f, f, ease_sqrt);
    alpha_fade(spark, 0.1f, 0.7f);
    spark->depth_test = false;
    spark->age = start;
    finish(spark, "ball_02");
  }
}

CPrimitive* SpawnWindStreak(const D3DXVECTOR3& from, const D3DXVECTOR3& to, float size, std::uint32_t colour,
                            double life, double delay) {
  auto* wind = new (std::nothrow) CPrimitive(life, square(from, size, colour, kFatalPi), 5);
  if (!wind) return nullptr;
  // Running from π to -5π makes three full turns during the life, so a shorter travel time spins
  // the streak faster.
  const float turned = -5.0f * kFatalPi;
  wind->SetTrack(kTrackAngle, tween_float, ease_linear, &turned, 1);
  move_to(wind, to, ease_linear);
  // The anchor swings on the polar track: angle 0 throughout (the base pivot), radius 0.5 to 0.5.
  const float radius[2] = {0.5f, 0.5f};
  wind->SetTrack(kTrackPivot, tween_polar, ease_linear, radius, 2);
  alpha_fade(wind, 0.1f, 0.9f);
  wind->depth_test = false;
  wind->age = -delay;
  return finish(wind, "wind_00");
}

double travel_time(double seconds) {
  // Negative times become 0. A NaN or an infinity also gives 0, after a call to finite_or_zero
  // whose result is not used.
  if (std::isfinite(seconds)) return seconds > 0.0 ? seconds : 0.0;
  sorvane::effect::catalogue::finite_or_zero(static_cast<float>(seconds), "a travel time");
  return 0.0;
}

CEffect* SpawnEffect330(const D3DXVECTOR3& position, std::uint32_t colour1, float scale, std::uint32_t colour2) {
  const D3DXVECTOR3& p = position;
  if (!sorvane::effect::catalogue::finite_request(p, scale)) return nullptr;
  const float h = 0.8f * scale;
  // A fifth of the alpha is the unit for the pieces below: 200 gives 40, so the marks get 160 and
  // the crosses 120. The largest unit is 51, and four of it are 204, which still fits the byte.
  const std::uint32_t a = (colour1 >> 24) / 5;
  for (int i = 0; i < 2; ++i) {
    spawn_delayed_flash("ball_03", p, 2.0f * h, 0x78F0F0F0u, 6, 0.4, 0.05 * i);
    spawn_delayed_flash("circle_11", p, 2.0f * h, alpha_halved(colour1), 5, 0.4, 0.05 * i);
  }
  for (int i = 0; i < 2; ++i) {
    auto* mark = new (std::nothrow) CBillboard(0.2, square(p, 0.0f, with_alpha(colour1, 4 * a)), 5);
    if (!mark) continue;
    size_to(mark, 2.0f * h, 2.0f * h, ease_sqrt);
    alpha_fade(mark, 0.0f, 0.7f);
    mark->depth_test = false;
    mark->age = -0.05 * i;
    finish(mark, "hit1");
  }
  SpawnHitStreakBurst(p, colour2, 0.1f, 1.5f * h, 1.0, 0.0);
  // In terms of the scale, the crosses are 6 long and start 0.3 thick.
  new (std::nothrow) efEffect::CFatalHit(p, with_alpha(colour1, 3 * a), -0.1f, 1.0f, 7.5f * h);
  play_hit_cues({"sb021", "sb023"});
  return nullptr;
}

CEffect* SpawnEffect658(const D3DXVECTOR3& position, float scale) {
  const D3DXVECTOR3& p = position;
  const float k = scale;
  if (!sorvane::effect::catalogue::finite_request(p, k)) return nullptr;
  SpawnHitStreakBurst(p, 0xC8643296u, 0.1f, 0.7f * k, 1.0, 0.1);
  // The two textures share size and delay, so they appear as six matched pairs, the last 0.25 s
  // after the first.
  for (int i = 0; i < 6; ++i) {
    spawn_delayed_flash("circle_11", p, k * 2.2f * 0.7f, 0x50644BC8u, 5, 0.4, 0.05 * i);
    spawn_delayed_flash("circle_02", p, k * 2.2f * 0.7f, 0x80808080u, 6, 0.4, 0.05 * i);
  }
  for (int i = 0; i < 4; ++i) spawn_delayed_flash("circle_04", p, k * 2.6f * 0.7f, 0x50FFFFFFu, 5, 0.4, 0.08 * i);
  for (int i = 0; i < 3; ++i) spawn_delayed_flash("circle_30", p, 1.6f * k, 0x64C86496u, 5, 0.3, 0.05 * i);
  spawn_spark_shell(32, 0.8f * k, 0xC8643296u, p);
  return nullptr;
}

CEffect* SpawnEffect320(const EffectCommand& command) {
  const D3DXVECTOR3& p = command.position;
  const float k = command.scale;
  if (!sorvane::effect::catalogue::finite_request(p, k)) return nullptr;
  for (int i = 0; i < 8; ++i) {
    CEffectModel* ring = SpawnShockRingFacing(p, 0x3C6464C8u, 3.0f * k, 0x4664FA14u, 1.0f, 0.7f);
    // The eight rings follow each other at 0.07 s, the last one 0.49 s after the first.
    if (ring) ring->time = -0.07 * i;
  }
  play_hit_cues({"ef70z2", "ef933"});
  return nullptr;
}

CEffect* SpawnEffect63(const D3DXVECTOR3& position, const D3DXVECTOR3& target, float scale, int arg3, int arg4,
                       float value) {
  if (!sorvane::effect::catalogue::finite_request(position, scale) ||
      !sorvane::effect::catalogue::finite_request(target, scale))
    return nullptr;
  const float k = scale;
  const double d = travel_time(value);
  D3DCOLOR wind = 0;
  // A nonzero arg4 wins over arg3, which picks between blue and rose only when arg4 is 0.
  if (arg4 != 0) {
    SpawnHitImpact(target, true, k, FLT_MAX, FLT_MAX, 3.0f, 2.0f * k, true, 4, d);
    wind = 0xC8969632u;
  } else {
    normal_impact(target, k, arg3 != 0, d);
    wind = arg3 != 0 ? 0xC86464C8u : 0xC8C86496u;
  }
  // The streak starts at once and lives for d seconds, the very delay given to the impact.
  SpawnWindStreak(position, target, 3.0f, wind, d, 0.0);
  play_hit_cues({"ef907"});
  return nullptr;
}

CEffect* SpawnEffect64(const D3DXVECTOR3& position, const D3DXVECTOR3& target, float scale, float value) {
  // A scale of exactly 0 stands for the default of 5, and is replaced before the check.
  const float k = scale == 0.0f ? 5.0f : scale;
  if (!sorvane::effect::catalogue::finite_request(position, k) ||
      !sorvane::effect::catalogue::finite_request(target, k))
    return nullptr;
  const double d = travel_time(value);
  new (std::nothrow) efEffect::CReppa(target, k, d);
  for (int i = 0; i < 3; ++i) {
    // Only the first streak arrives with the burst. With a travel time of 0.5 s the others arrive
    // at 0.6 and 0.7 s, each with its own cue at its start.
    SpawnWindStreak(position, target, 0.8f * k, 0xC86464C8u, d, 0.1 * i);
    play_hit_cues({"ef907"}, 0.1 * i);
  }
  return nullptr;
}

// Null means either a refused request or a failed allocation. The effect ends at its first update,
// so use the returned pointer right away and do not keep it.
CEffect* efEffect::NewCReppa(float scale, double delay, const D3DXVECTOR3& position) {
  if (!sorvane::effect::catalogue::finite_request(position, scale)) return nullptr;
  return new (std::nothrow) CReppa(position, scale, travel_time(delay));
}
