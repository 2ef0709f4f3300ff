/*
 * Builds a falling mesh strike, upright ring bursts and a hit that travels along a direction, out
 * of short-lived models, primitives and billboards. The two effect classes act over time by
 * comparing their clock with its value one step earlier, while the numbered spawners check their
 * request, create everything at once and return null. Delays need no scheduler, since a piece
 * simply starts with a negative clock or age. Larger effects are layered from smaller ones: 222
 * adds flashes to 180, while 223, 224 and 433 are built on 181.
 */
#include "effect/catalogue/falling_strike_ring_column_bursts_and_skill_hit_10.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <new>

#include "core/random/xorshift.h"
#include "effect/billboard_kinds.h"
#include "effect/catalogue/cone_rings.h"
#include "effect/catalogue/effect_catalogue_18.h"
#include "effect/catalogue/mesh_placement.h"
#include "effect/catalogue/request_checks.h"
#include "effect/catalogue/smoke_and_explosions.h"
#include "effect/effect_model.h"
#include "effect/effect_sound.h"
#include "effect/particle_toolkit.h"
#include "effect/random_points.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;
using sorvane::effect::catalogue::finite_request;

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kByte = 1.0f / 255.0f;

double uniform_double() { return sorvane::Xorshift::shared_uniform_double(0.0, 1.0); }

void cues(std::initializer_list<const char*> names, double delay = 0.0) {
  for (const char* name : names) PlayEffectSound(name, 100, delay);
}

void fade(CEffectModel& model, float attack, float release) {
  model.SetTrack(kModelAlpha, tween_float_attack_release, ease_linear, &attack, 1, &release);
}

// The vertex colours of a ring model from its first ring to its last (0..255 channels), with the alpha
// bytes of its two rings.
void ramp(CEffectModel& model, const float (&from)[3], const float (&to)[3], std::uint32_t first_alpha,
          std::uint32_t second_alpha) {
  // The ramp gets alpha 0 at both ends and the ring alphas are set after it, so keep the two calls
  // in this order. A channel of 200 goes in as about 0.784.
  model.model.SetColorRamp(ease_linear, from[0] * kByte, from[1] * kByte, from[2] * kByte, 0.0f, to[0] * kByte,
                           to[1] * kByte, to[2] * kByte, 0.0f);
  sorvane::effect::catalogue::set_ring_alphas(model, first_alpha, second_alpha);
}

// A flat quad of no size on layer 5, its normal turned onto the axis, growing to the size (ease_sqrt)
// and fading; `delay` seconds late. Null when it was not made.
CPrimitive* growing_quad(const D3DXVECTOR3& at, const D3DXVECTOR3& axis, D3DCOLOR colour, float angle, double life,
                         const char* texture, float size, float attack, float release, double delay) {
  auto* q = new (std::nothrow) CPrimitive(life, square(at, 0.0f, colour, angle), 5);
  if (!q) return nullptr;
  q->axis = axis;
  q->orient = true;
  size_to(q, size, size, ease_sqrt);
  alpha_fade(q, attack, release);
  // The delay is a negative starting age: with 0.25 the quad has a quarter of a second to wait
  // before its growth and fade begin.
  q->age = -delay;
  return finish(q, texture);
}

// A rising ring column at the root of a burst: an "effect01" tube (16 segments, both radii 1) of the
// given life from one scale to another along the axis, its picture tightening to the whole, pale blue
// turning to red up it; then its "Circle_11" flash of 0.29 s. False when the tube's mesh could not be
// built (the tube is deleted and nothing else is made); a tube that could not be made is only skipped.
bool root_column(const D3DXVECTOR3& at, const D3DXVECTOR3& axis, const D3DXVECTOR3& from, const D3DXVECTOR3& to,
                 ease_curve_t scale_curve, double column_life, float flash_size, double delay) {
  sorvane::effect::catalogue::ring_model_t r;
  r.desc.position = at;
  r.desc.scale = from;
  r.desc.angle = random_angle();
  r.desc.inner_colour = r.desc.outer_colour = 0x3287CDEBu;
  r.desc.rect = BillboardRect{0.0f, 0.0f, 3.0f, 0.8f};
  r.life = column_life;
  r.texture = "effect01";
  bool built = false;
  CEffectModel* tube = sorvane::effect::catalogue::make_ring_model(r, &built);
  // A false result means the flash is missing as well. SpawnEffect180 answers it by making the
  // flash itself, whereas CSkillHit10 ends the hit.
  if (tube && !built) {
    delete tube;
    return false;
  }
  if (tube) {
    tube->time = -delay;
    // The target decides the look: the skill hit narrows to nothing while it rises, and
    // SpawnEffect180 widens from nothing while it sinks.
    tube->SetTrack(kModelScale, tween_vec3, scale_curve, to, 3);
    const float whole[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    tube->SetTrack(kModelRect, tween_rect, ease_sqrt, whole, 4);
    fade(*tube, 0.3f, 0.6f);
    ramp(*tube, {135, 205, 235}, {200, 80, 50}, 50, 100);
    sorvane::effect::catalogue::align_to_axis(*tube, axis);
  }
  growing_quad(at, axis, 0x64C89664u, 0.0f, 0.29, "Circle_11", flash_size, 0.2f, 0.3f, delay);
  return true;
}

// Two shock rings of the burst's colours, the second 0.07 s late.
void shock_pair(const D3DXVECTOR3& at, float size) {
  for (int i = 0; i < 2; ++i)
    if (CEffectModel* ring = SpawnShockRing(at, 0x506464C8u, size, 0x64C85032u, 1.0f, 0.7)) ring->time = -0.07 * i;
}

// Spawners that take no direction pass this axis, which makes the travelling hit shoot straight
// up.
const D3DXVECTOR3 up_axis(0.0f, 1.0f, 0.0f);

}  // namespace

CBillboard* SpawnSparkFlyout(const D3DXVECTOR3& position, D3DCOLOR colour, float distance, float size, bool depth_test,
                             double life) {
  // The remainder runs from 0 to 126, so the alpha stays between 128 and 254 and cannot overflow
  // its byte.
  const std::uint32_t alpha = 128 + sorvane::Xorshift::shared_next() % 127;
  const char* texture = (sorvane::Xorshift::shared_next() & 1) ? "ball_05" : "ball_03";
  auto* spark = new (std::nothrow) CBillboard(life, square(position, size, with_alpha(colour, alpha)), 5);
  // The reach and the direction are drawn before the null test, so a failed allocation uses up the
  // same random numbers as a successful one.
  const float reach = (0.4f * u() + 0.8f) * distance;
  D3DXVECTOR3 v;
  RandomUnitVector(&v);
  if (!spark) return nullptr;
  move_to(spark, position + reach * v, ease_sqrt);
  alpha_fade(spark, 0.4f, 0.65f);
  // Only the alpha is cleared, and only after the fade has been set up, so that the spark begins
  // unseen with its red, green and blue intact.
  spark->current.colour = with_alpha(spark->current.colour, 0);
  spark->depth_test = depth_test;
  return finish(spark, texture);
}

namespace sorvane::effect::catalogue {

void spawn_smoke_pair(const D3DXVECTOR3& at, float end_radius, std::uint32_t colour, double interval, double ahead) {
  for (int i = 0; i < 2; ++i)
    if (auto* smoke = new (std::nothrow) efEffect::CSmoke(at, 1.0f, 0.0f, end_radius, colour, nullptr, interval))
      smoke->time = ahead;
}

void spawn_flash_set(const D3DXVECTOR3& at, D3DCOLOR colour, float size, double delay) {
  for (int i = 0; i < 2; ++i)
    if (CPrimitive* ring = MakeEffectPrimitiveFade("circle_11", at, size, colour, nullptr, 0.4))
      ring->age = -delay - 0.08 * i;
  if (CPrimitive* wide = MakeEffectPrimitiveFade("circle_04", at, 2.0f * size, 0x64FFFFFFu, nullptr, 0.4))
    wide->age = -delay;
}

}  // namespace sorvane::effect::catalogue

namespace efEffect {

// One phase length fills all three times, so a phase of 0.5 s makes a strike of 1.5 s.
CBrennStrike::CBrennStrike(const D3DXVECTOR3& at, float drop, float start_yaw, float turning, double phase, float scale,
                           float impact)
    : CEffect(16, 0.0, 1),
      fall_time(phase),
      impact_time(phase),
      fade_time(phase),
      mesh_scale(scale),
      impact_size(impact),
      position(at),
      drop_height(drop),
      yaw(start_yaw),
      turn(turning) {
  // The result is kept because a constructor cannot refuse to make the object; the first update
  // reads it and ends the effect when there is no mesh.
  loaded = mesh.Load("effect\\obj033", 21, false);
  // Invisible until the first update.
  if (loaded)
    sorvane::effect::catalogue::place_effect_mesh(mesh, D3DXVECTOR3(0.0f, 0.0f, 0.0f), yaw,
                                                  position + D3DXVECTOR3(0.0f, drop_height, 0.0f));
  cues({"ef70z"});
}

bool CBrennStrike::Update(double dt) {
  const double t = time;
  const double t1 = fall_time;
  const double t2 = impact_time;
  if (!loaded || t >= t1 + t2 + fade_time) return false;
  // The fall is linear, and the clamp holds the mesh on the ground with its turn finished once the
  // first phase is over. Halfway through a drop of 25 it is 12.5 up. The fall time must be above
  // zero for the division.
  const auto f = static_cast<float>(std::min(t / t1, 1.0));
  const D3DXVECTOR3 at = position + D3DXVECTOR3(0.0f, (1.0f - f) * drop_height, 0.0f);
  D3DXVECTOR3 scale(mesh_scale, mesh_scale, mesh_scale);
  // The squash is half a sine wave over the first 70 % of the second phase. With phases of 0.5 s
  // it peaks at 0.675 s, where k is 1, the width doubles and the height halves. It is back to the
  // plain scale at both ends, so the shape does not jump.
  if (t >= t1 && t < t1 + 0.7 * t2) {
    const auto k = static_cast<float>(std::sin(kPi * (t - t1) / (0.7 * t2)));
    scale.x *= 1.0f + k;
    scale.z *= 1.0f + k;
    scale.y *= 0.5f + 0.5f * (1.0f - k);
  }
  sorvane::effect::catalogue::place_effect_mesh(mesh, scale, yaw + turn * f, at);
  // Alpha runs from 1 towards 0 over the third phase; the end test at the top returns before it
  // could turn negative.
  if (t >= t1 + t2) mesh.SetAlpha(static_cast<float>(1.0 - (t - t1 - t2) / fade_time));
  // The clock lies at or past the landing and was before it one step ago, which holds for a single
  // update however long the step. The fall fraction is then 1, so the smoke and rings appear at
  // the target itself.
  if (t >= t1 && t - dt < t1) {
    sorvane::effect::catalogue::spawn_smoke_pair(at + D3DXVECTOR3(0.0f, 0.175f * impact_size, 0.0f), 0.7f * impact_size,
                                                 0xA0F0F0F0u, 0.015, 0.4);
    shock_pair(at, 2.0f * impact_size);
    cues({"ef060", "ef061", "ef803"});
  }
  return true;
}

// The reach is 12 times the size, so a size of 0.1 gives a hit 1.2 long before the 0.9 factor on
// its travel.
CSkillHit10::CSkillHit10(const D3DXVECTOR3& at, const D3DXVECTOR3& along, bool sound, float hit_size)
    : CEffect(16, 0.0, 1), position(at), direction(along), reach(12.0f * hit_size), size(hit_size), play_sound(sound) {}

bool CSkillHit10::Update(double dt) {
  namespace cat = sorvane::effect::catalogue;
  const double t = time;
  // The clock at the start of this step. Repeated emissions are dated from it, so those of one
  // long frame spread out along the path instead of piling up at one point.
  const double p = t - dt;
  const D3DXVECTOR3& d = direction;
  const float r = reach;
  // How far along the shot an emission made at τ is (0..1), and where.
  auto fraction = [](double tau) { return static_cast<float>(std::min(tau, 0.35) / 0.35); };
  auto along = [&](double tau) { return position + 0.9f * r * fraction(tau) * d; };

  if (t >= 0.01 && p < 0.01) {
    for (int i = 0; i < 2; ++i) {
      cat::ring_model_t m;
      m.desc.position = position + 0.8f * d;
      m.desc.scale = D3DXVECTOR3(0.0f, -2.0f, 0.0f);
      m.desc.inner_colour = m.desc.outer_colour = 0x64C83232u;
      m.desc.rect = BillboardRect{0.0f, 0.0f, 4.0f, 1.0f};
      m.life = 0.42;
      m.inner_radius = 1.4f;
      m.outer_radius = 0.1f;
      m.texture = "effect06";
      // An opening ring whose mesh could not be built stays bare for its life; the hit goes on.
      bool built = false;
      CEffectModel* ring = cat::make_ring_model(m, &built);
      if (!ring || !built) continue;
      // The y scale is the same at the start and the end of the track, so the ring opens in width
      // only.
      const D3DXVECTOR3 wide(r, -2.0f, r);
      ring->SetTrack(kModelScale, tween_vec3, ease_sqrt, wide, 3);
      // The sign changes with i, so the two rings turn opposite ways, each by at most an eighth of
      // a turn.
      const float spin = (i == 0 ? 1.0f : -1.0f) * (kPi / 4.0f) * u();
      ring->SetTrack(kModelAngle, tween_float, ease_linear, &spin, 1);
      fade(*ring, 0.3f, 0.4f);
      ramp(*ring, {200, 50, 50}, {255, 255, 255}, 100, 50);
      cat::align_to_axis(*ring, d);
    }
    if (play_sound) cues({"se910", "se911", "ef060", "ef073", "ef704"});
  }

  const std::uint32_t rings = CountEffectTicks(0.08, t, dt);
  for (std::uint32_t i = 0; i < rings; ++i) {
    const float phi = random_angle();
    const double tau = p + 0.08 * i;
    // This shrinks the rings towards the far end: 1 at the root, about 0.71 halfway and 0 at the
    // tip.
    const float g = std::sqrt(1.0f - fraction(tau));
    const D3DXVECTOR3 q = along(tau);
    cat::ring_model_t m;
    m.desc.position = q;
    m.desc.scale = D3DXVECTOR3(0.0f, -1.0f, 0.0f);
    m.desc.angle = phi;
    m.desc.inner_colour = m.desc.outer_colour = 0x641E91FFu;
    m.desc.rect = BillboardRect{0.0f, 0.0f, 6.0f, 1.0f};
    m.life = 0.37;
    m.inner_radius = 1.0f;
    m.outer_radius = 0.4f;
    m.texture = "effect06";
    // A moving ring whose mesh could not be built ends the hit; one that could not be made is skipped.
    bool built = false;
    CEffectModel* ring = cat::make_ring_model(m, &built);
    // Returning here also drops this step's streaks, columns and sparks, since they are emitted
    // further down.
    if (ring && !built) {
      delete ring;
      return false;
    }
    if (ring) {
      const D3DXVECTOR3 wide(g * r, -1.0f, g * r);
      ring->SetTrack(kModelScale, tween_vec3, ease_sqrt, wide, 3);
      fade(*ring, 0.35f, 0.4f);
      ramp(*ring, {30, 145, 255}, {255, 255, 255}, 100, 150);
      cat::align_to_axis(*ring, d);
    }
    // The flash sits slightly behind its ring. 7.2 times the size is 0.6 of the reach, and the
    // shared factor g shrinks both together.
    growing_quad(q - 0.2f * size * d, d, 0xC83232C8u, 0.0f, 0.37, "circle_11", 7.2f * g * size, 0.35f, 0.4f, 0.0);
  }

  const std::uint32_t streaks = CountEffectTicks(0.015, t, dt);
  for (std::uint32_t i = 0; i < streaks; ++i) {
    const float phi = random_angle();
    const double tau = p + 0.015 * i;
    const double g = std::sqrt(1.0 - fraction(tau));
    // Streaks born near the tip die sooner: at three quarters of the way g is 0.5 and the life
    // falls between 0.15 and 0.5 s.
    const double life = (0.3 + 0.7 * uniform_double()) * g;
    const std::uint32_t alpha = 100 + sorvane::Xorshift::shared_next() % 50;
    growing_quad(along(tau), d, with_alpha(0xC83232u, alpha), phi, life, "wind_00", 0.75f * r, 0.2f, 0.45f, 0.0);
  }

  // Columns stay at the root instead of following the shot, and none starts in the last 0.05 s of
  // the hit.
  if (t < 0.3) {
    const std::uint32_t columns = CountEffectTicks(0.08, t, dt);
    for (std::uint32_t i = 0; i < columns; ++i)
      if (!root_column(position, d, D3DXVECTOR3(0.35f * r, 0.0f, 0.35f * r), D3DXVECTOR3(0.0f, 2.0f * r, 0.0f),
                       ease_sqrt, 0.29, 0.4f * r, 0.0))
        return false;
  }

  const std::uint32_t bursts = CountEffectTicks(0.045, t, dt);
  // Each burst throws its eight sparks out around the point the shot has reached, up to 0.6 of the
  // reach away, and not along the direction.
  for (std::uint32_t i = 0; i < bursts; ++i) {
    const D3DXVECTOR3 q = along(p + 0.045 * i);
    for (int k = 0; k < 8; ++k) {
      const float spark_size = 0.25f + 0.1f * u();
      SpawnSparkFlyout(q, 0xFFC86432u, 0.5f * r, spark_size, true, 0.2 + 0.15 * uniform_double());
    }
  }
  // Tested after the emissions, so the step that passes 0.35 s still sends out its share, held at
  // the tip by the clamp.
  return t < 0.35;
}

}  // namespace efEffect

CEffect* SpawnEffect208(const D3DXVECTOR3& position, float scale, float facing) {
  if (!sorvane::effect::catalogue::finite_aimed_request(position, scale, facing)) return nullptr;
  // The yaw is the facing plus half a turn, and the mesh does not turn as it falls. A scale of 7
  // gives the mesh its own size and an impact size of 7.
  new (std::nothrow) efEffect::CBrennStrike(position, 25.0f, facing + kPi, 0.0f, 0.5, scale / 7.0f, scale);
  return nullptr;
}

CEffect* SpawnEffect180(const D3DXVECTOR3& position, float a) {
  if (!finite_request(position, a)) return nullptr;
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 3; ++i) {
      // The six columns start at 0, 0.05, 0.1, 0.2, 0.25 and 0.3 s, in two groups of three.
      const double delay = 0.05 * i + 0.2 * j;
      if (!root_column(position, up_axis, D3DXVECTOR3(0.0f, 1.6f * a, 0.0f), D3DXVECTOR3(0.4f * a, 0.2f * a, 0.4f * a),
                       ease_linear, 0.4, 0.5f * a, delay))
        growing_quad(position, up_axis, 0x64C89664u, 0.0f, 0.29, "Circle_11", 0.5f * a, 0.2f, 0.3f, delay);
    }
  shock_pair(position, 1.5f * a);
  sorvane::effect::catalogue::spawn_smoke_pair(position + D3DXVECTOR3(0.0f, 0.0625f * a, 0.0f), 0.5f * a, 0x78F0F0F0u,
                                               0.012, 0.2);
  cues({"se910", "ef060", "ef073"});
  return nullptr;
}

CEffect* SpawnEffect222(const D3DXVECTOR3& position, float scale) {
  // Checked here although SpawnEffect180 checks again, because its null result does not tell a
  // refusal from success and the flashes would follow regardless.
  if (!finite_request(position, scale)) return nullptr;
  SpawnEffect180(position, scale);
  sorvane::effect::catalogue::spawn_flash_set(position, 0x64C86432u, 2.0f * scale);
  return nullptr;
}

CEffect* SpawnEffect181(const D3DXVECTOR3& position, float scale, double delay) {
  if (!finite_request(position, scale)) return nullptr;
  for (int i = 0; i < 2; ++i)
    if (CPrimitive* flash = MakeEffectPrimitiveFade("circle_04", position, 2.0f * scale, 0x64FFFFFFu, nullptr, 0.4))
      flash->age = -delay - 0.08 * i;
  // The size is a tenth of the scale, so the column of light reaches about 1.08 times the scale
  // above the position. The delay holds back the hit together with its cues, as these are played
  // from its update.
  if (auto* hit = new (std::nothrow) efEffect::CSkillHit10(position, up_axis, true, 0.1f * scale)) hit->time = -delay;
  return nullptr;
}

CEffect* SpawnEffect223(const D3DXVECTOR3& position, float scale) {
  if (!finite_request(position, scale)) return nullptr;
  SpawnEffect181(position, scale, 0.0);
  sorvane::effect::catalogue::spawn_flash_set(position, 0x64C86432u, 2.0f * scale);
  return nullptr;
}

CEffect* SpawnEffect224(const D3DXVECTOR3& position, float scale) {
  if (!finite_request(position, scale)) return nullptr;
  for (int i = 0; i < 6; ++i) {
    const float a = static_cast<float>(i) * kPi / 3.0f;
    // The outer hits stand 60 degrees apart on a circle of radius scale; the one at i = 1 is
    // offset by 0.5 and about 0.87 of it. They are created first but start 0.3 s after the centre.
    SpawnEffect181(position + D3DXVECTOR3(scale * std::cos(a), 0.0f, scale * std::sin(a)), 0.7f * scale, 0.3);
  }
  SpawnEffect181(position, scale, 0.0);
  cues({"ef933"});
  // These cues wait the same 0.3 s as the outer hits.
  cues({"ef933", "ef073", "ef704"}, 0.3);
  sorvane::effect::catalogue::spawn_flash_set(position, 0x64C86432u, 2.0f * scale);
  return nullptr;
}

CEffect* SpawnEffect433(const D3DXVECTOR3& position, float scale) {
  if (!finite_request(position, scale)) return nullptr;
  SpawnEffect181(position, scale, 0.0);
  const float shrink[3] = {0.8f, 0.7f, 0.6f};
  for (int i = 1; i <= 3; ++i)
    for (const float side : {1.0f, -1.0f}) {
      // The pairs stand 5, 10 and 15 units out along x whatever the scale is, and start 0.15, 0.3
      // and 0.45 s late.
      const D3DXVECTOR3 at = position + D3DXVECTOR3(side * 5.0f * static_cast<float>(i), 0.0f, 0.0f);
      // Only the innermost pair plays cues. At scale 2 the second pair has size 0.14 and so a
      // reach of 1.68.
      auto* hit = new (std::nothrow) efEffect::CSkillHit10(at, up_axis, i == 1, 0.1f * scale * shrink[i - 1]);
      if (hit) hit->time = -0.15 * i;
    }
  cues({"ef933"});
  return nullptr;
}
