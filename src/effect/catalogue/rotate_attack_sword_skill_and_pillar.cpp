/*
 * Builds the rotate attack, the sword skill and the light pillar out of short-lived quads, ring
 * models and lightning volts. The spawn functions check their request for finite numbers and then
 * construct an effect object; its constructor starts the opening pieces, and its Update adds the
 * timed ones by counting the interval marks the last step passed, until it returns false. The
 * pieces run on their own clocks, so they can go on after the effect that made them has ended, and
 * a late start is given as a negative clock. The SpawnEffect functions return null even when they
 * succeed.
 */
#include "effect/catalogue/rotate_attack_sword_skill_and_pillar.h"

#include <cmath>
#include <initializer_list>
#include <new>

#include "core/log.h"
#include "core/random/xorshift.h"
#include "effect/billboard_kinds.h"
#include "effect/catalogue/cone_rings.h"
#include "effect/catalogue/effect_catalogue_18.h"
#include "effect/catalogue/request_checks.h"
#include "effect/catalogue/rotate_hit.h"
#include "effect/catalogue/thunder_beam_bomb_and_planet_spark.h"
#include "effect/effect_assets.h"
#include "effect/effect_dispatcher.h"
#include "effect/effect_model.h"
#include "effect/effect_sound.h"
#include "effect/particle_toolkit.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;
using sorvane::effect::catalogue::finite_request;

namespace {

constexpr float kPi = 3.14159265f;

double uniform_double() { return sorvane::Xorshift::shared_uniform_double(0.0, 1.0); }

void cues(std::initializer_list<const char*> names, double delay = 0.0) {
  for (const char* name : names) PlayEffectSound(name, 100, delay);
}

float distance(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
  const D3DXVECTOR3 d = b - a;
  return D3DXVec3Length(&d);
}

// A registered flat quad on layer 5 with the picture, `delay` seconds late; null when it was not made.
CPrimitive* flat_quad(const BillboardDesc& desc, double life, const char* texture, double delay, bool depth_test) {
  // The clock starts at -delay, so a delay of 1.0 leaves the quad a second to wait before its life
  // begins. Callers test for null and then add their tracks to the quad that finish returned.
  auto* q = new (std::nothrow) CPrimitive(life, desc, 5);
  if (!q) return nullptr;
  q->depth_test = depth_test;
  q->age = -delay;
  return finish(q, texture);
}

// Both numbers are fractions of the model's life, not seconds: 0.2 and 0.8 on a life of 0.4 s fade
// in until 0.08 s and out from 0.32 s.
void fade(CEffectModel& model, float attack, float release) {
  model.SetTrack(kModelAlpha, tween_float_attack_release, ease_linear, &attack, 1, &release);
}

// One ring set of the sword skill along the blade at the blade point.
void sword_ring_set(const D3DXVECTOR3& q, float yaw, float length, float reach, float height) {
  // The length lies on the local z axis, which the yaw turns onto the blade direction (sin yaw, 0,
  // cos yaw). Band, glow and ring are independent: failing to make one leaves the others.
  sorvane::effect::catalogue::ring_model_t r;
  r.desc.position = q;
  r.desc.scale = D3DXVECTOR3(1.0f, 0.1f * reach, length);
  r.desc.angle = yaw;
  r.desc.inner_colour = r.desc.outer_colour = 0x786464C8u;
  r.desc.rect = BillboardRect{0.0f, 0.0f, 3.0f, 1.0f};
  r.life = 0.4;
  r.segments = 12;
  r.inner_radius = 1.5f;
  r.outer_radius = 1.0f;
  r.texture = "effect09";
  bool built = false;
  CEffectModel* band = sorvane::effect::catalogue::make_ring_model(r, &built);
  if (band && built) {
    sorvane::effect::catalogue::set_ring_alphas(*band, 0, 0x78);
    // The band keeps its length while it thins from 1 to 0.1 and its height goes from a tenth of
    // the reach to the given height.
    const D3DXVECTOR3 up(0.1f, height, length);
    band->SetTrack(kModelScale, tween_vec3, ease_sin_half, up, 3);
    fade(*band, 0.2f, 0.8f);
    // The same amount is added to both horizontal edges of the picture rectangle, which slides the
    // picture along the band without stretching it.
    const float scroll[4] = {0.5f, 0.0f, 0.5f, 0.0f};
    band->SetTrack(kModelRect, tween_vec4_offset, ease_linear, scroll, 4);
    band->cull = false;
  }
  if (CPrimitive* glow = flat_quad(quad(q, 1.5f, 1.5f * length, 0x786464C8u, yaw), 0.4, "ball_02", 0.0, true))
    alpha_fade(glow, 0.2f, 0.8f);
  if (CPrimitive* ring = flat_quad(quad(q, 0.0f, length, 0x786464C8u, yaw), 0.4, "circle_11", 0.0, true)) {
    size_to(ring, 1.4f, 1.2f * length, ease_sqrt);
    alpha_fade(ring, 0.0f, 0.8f);
  }
}

}  // namespace

// On a life of 1.3 s a size opens within 0.065 s, holds until 0.91 s and is back at 0 at the end.
// Nothing is clamped, so x has to stay within 0 to 1: -0.1 would give -2.
float ease_attack_release(double x) {
  if (x < 0.05) return static_cast<float>(x / 0.05);
  if (x > 0.7) return static_cast<float>((1.0 - x) / 0.3);
  return 1.0f;
}

CEffectModel* SpawnSpinBand(const D3DXVECTOR3& position, D3DCOLOR colour, float width, float height, float spin,
                            double life) {
  sorvane::effect::catalogue::ring_model_t r;
  r.desc.position = position;
  r.desc.scale = D3DXVECTOR3(width, height, width);
  r.desc.inner_colour = r.desc.outer_colour = colour;
  r.desc.rect = BillboardRect{0.0f, 0.0f, 3.0f, 1.0f};
  r.life = life;
  r.segments = 12;
  r.inner_radius = 1.0f;
  r.outer_radius = 0.1f;
  r.texture = "effect09";
  bool built = false;
  CEffectModel* band = sorvane::effect::catalogue::make_ring_model(r, &built);
  // make_ring_model can return a model whose mesh was not built. It is handed back before any
  // track is set, so a non-null result does not prove that a band is visible.
  if (!band || !built) return band;
  // The second ring takes the colour's own alpha byte, 0xC8 for 0xC8C84132, so callers set the
  // band's strength through the colour.
  sorvane::effect::catalogue::set_ring_alphas(*band, 0, colour >> 24);
  band->SetTrack(kModelScale, tween_vec3, ease_linear, r.desc.scale, 3);
  band->SetTrack(kModelAngle, tween_float, ease_linear, &spin, 1);
  fade(*band, 0.1f, 0.9f);
  band->cull = false;
  return band;
}

namespace sorvane::effect::catalogue {

CPrimitive* spawn_pillar_beam(const D3DXVECTOR3& at, const char* texture, double life, float width, float extent,
                              double delay, bool depth_test) {
  // CLindelSkill7 passes 20 / size as the extent, which is infinite for a size of 0; the check
  // keeps that out of the picture rectangle.
  if (!std::isfinite(extent)) return nullptr;
  BillboardDesc d = quad(at, 0.0f, 40.0f, 0xA0FFFFFFu);
  // Sizes are half extents: 40 with a pivot of 1 in y makes the quad reach from the point to 80
  // above it instead of being centred on it.
  d.pivot = D3DXVECTOR2(0.0f, 1.0f);
  d.rect = BillboardRect{0.25f, 0.0f, 0.5f, extent};
  auto* beam = new (std::nothrow) CPrimitive(life, d, 5);
  if (!beam) return nullptr;
  beam->face = true;
  // The height target equals the starting height, so the ease opens and closes the width alone.
  size_to(beam, width, 40.0f, ease_attack_release);
  const float scroll[4] = {0.0f, -5.0f, 0.0f, -5.0f};
  beam->SetTrack(kTrackRect, tween_vec4_offset, ease_linear, scroll, 4);
  beam->depth_test = depth_test;
  beam->age = -delay;
  return finish(beam, texture);
}

CPrimitive* spawn_pillar_disc(const D3DXVECTOR3& at, D3DCOLOR colour, float size, double life, double delay,
                              bool depth_test) {
  CPrimitive* disc = flat_quad(square(at, 0.0f, colour), life, "ball_02", delay, depth_test);
  if (disc) size_to(disc, size, size, ease_attack_release);
  return disc;
}

void spawn_pillar_volts(const D3DXVECTOR3& at, float offset, float width, double life, double delay, bool depth_test,
                        const char* texture) {
  const D3DXVECTOR3 offsets[4] = {D3DXVECTOR3(offset, 0.0f, 0.0f), D3DXVECTOR3(-offset, 0.0f, 0.0f),
                                  D3DXVECTOR3(0.0f, 0.0f, offset), D3DXVECTOR3(0.0f, 0.0f, -offset)};
  for (const D3DXVECTOR3& o : offsets) {
    CLightningVolt* volt = SpawnLightningVolt(life, at + o, 40.0f, width);
    if (!volt) continue;
    volt->pinched_ends = true;
    volt->time = -delay;
    volt->depth_test = depth_test;
    // Without a texture name, or when loading fails, the volt keeps the picture it was made with.
    // The loaded reference is released only after the volt has been given the picture.
    D3DTexture* picture = nullptr;
    if (texture && LoadEffectTexture(&picture, texture)) {
      volt->SetTexture(picture);
      picture->Release();
    }
  }
}

void spawn_ground_flashes(const D3DXVECTOR3& at, D3DCOLOR colour, float size, double second_delay) {
  // The index multiplies the delay, so the first ring starts at once and only the second waits.
  for (int i = 0; i < 2; ++i)
    if (CBillboard* ring = MakeEffectBillboard("circle_11", at, size, colour, 5, 0.4)) ring->age = -second_delay * i;
  MakeEffectBillboard("circle_04", at, 2.0f * size, 0x64FFFFFFu, 5, 0.4);
}

CEffectModel* spawn_ring_column(const D3DXVECTOR3& at, float size, D3DCOLOR colour, bool depth_test) {
  // The angle track ends at an absolute angle, so the random start is added to the turn: a column
  // turns by π/10, 18 degrees, in its 0.4 s. A size of 10 scales it from (3, 12, 3) to (10, 3,
  // 10).
  const float phi = random_angle();
  ring_model_t r;
  r.desc.position = at;
  r.desc.scale = D3DXVECTOR3(0.3f * size, 1.2f * size, 0.3f * size);
  r.desc.angle = phi;
  r.desc.inner_colour = r.desc.outer_colour = colour;
  r.desc.rect = BillboardRect{0.0f, 0.0f, 2.0f, 1.0f};
  r.life = 0.4;
  r.segments = 12;
  r.inner_radius = 1.5f;
  r.outer_radius = 1.0f;
  r.texture = "effect09";
  bool built = false;
  CEffectModel* column = make_ring_model(r, &built);
  if (!column || !built) return column;
  set_ring_alphas(*column, 0, colour >> 24);
  const D3DXVECTOR3 wide(size, 0.3f * size, size);
  column->SetTrack(kModelScale, tween_vec3, ease_linear, wide, 3);
  const float turn = phi + kPi / 10.0f;
  column->SetTrack(kModelAngle, tween_float, ease_linear, &turn, 1);
  fade(*column, 0.2f, 0.8f);
  column->cull = false;
  column->depth_test = depth_test;
  return column;
}

CLightningVolt* spawn_volt_through(const D3DXVECTOR3& start, const D3DXVECTOR3& middle, const D3DXVECTOR3& end,
                                   float width, double life, float jitter) {
  auto* volt = new (std::nothrow) CLightningVolt(start, middle, end, width, 0.0f, 0.03f);
  if (!volt) return nullptr;
  // A volt with a negative slot is not usable; it is deleted here and the caller gets null, as for
  // a failed allocation.
  if (volt->slot < 0) {
    delete volt;
    return nullptr;
  }
  volt->life = life;
  // The length runs over both legs through the middle point, not straight from end to end. Legs of
  // 5 and 5 with a width of 1 give a default jitter of 10 · 1 / 10 = 1.
  const float length = distance(start, middle) + distance(end, middle);
  volt->jitter = jitter != 0.0f ? jitter : length * width / 10.0f;
  volt->segment_count = bolt_segments_for(length, width);
  volt->last = volt->segment_count;
  // The jitter and segment counts have to be in place before the bolt is built from them.
  volt->BuildBolt();
  volt->pinched_ends = true;
  return volt;
}

}  // namespace sorvane::effect::catalogue

namespace efEffect {

CRotateAttack::CRotateAttack(const D3DXVECTOR3& at, D3DCOLOR streaks, D3DCOLOR band_colour, D3DCOLOR hit_colour,
                             double lasts, float band, float hit_size)
    : CEffect(16, 0.0, 1), life(lasts), position(at), band_size(band), streak_colour(streaks) {
  // Two full turns a second: a life of 1.3 s gives 5.2π, or 2.6 turns. The first band is narrow
  // and tall, the second wide and low and turning the other way. The rotate hit gets 0.3 s less
  // than the bands, which is also when Update ends.
  const auto spin = static_cast<float>(life * 4.0 * kPi);
  SpawnSpinBand(position, band_colour, band, 1.5f * band, spin, life);
  SpawnSpinBand(position, band_colour, 1.5f * band, band, -spin, life);
  new (std::nothrow) CRotateHit(position, hit_size, hit_colour, life - 0.3);
}

bool CRotateAttack::Update(double dt) {
  // A long step can pass several 0.1 s marks; one burst is made for each, so the number of bursts
  // does not depend on the frame rate.
  const std::uint32_t ticks = CountEffectTicks(0.1, time, dt);
  for (std::uint32_t i = 0; i < ticks; ++i)
    SpawnHitStreakBurst(position, streak_colour, band_size / 50.0f, 1.5f * band_size, 0.8, 0.0);
  return time < life - 0.3;
}

CSwordSkill::CSwordSkill(const D3DXVECTOR3& at, float blade_yaw, bool lightning, float blade_reach, float band_height)
    : CEffect(16, 0.0, 1),
      position(at),
      reach(blade_reach),
      height(band_height),
      yaw(blade_yaw),
      with_lightning(lightning) {
  cues({"ef908", "ef933", "ef060"});
}

bool CSwordSkill::Update(double dt) {
  const double t = time;
  // The blade is a line centred on q, one reach away from the position, so pieces placed up to 0.9
  // of the reach either side of q cover it from near the position to nearly twice the reach.
  const D3DXVECTOR3 d(std::sin(yaw), 0.0f, std::cos(yaw));
  const D3DXVECTOR3 q = position + reach * d;
  const float length = reach - 2.0f;
  if (ring_sets < 3) {
    const std::uint32_t ticks = CountEffectTicks(0.1, t, dt);
    // The limit is tested again here because one long step can bring more marks than there are
    // sets left: a first step of 0.5 s still makes only three.
    for (std::uint32_t i = 0; i < ticks && ring_sets < 3; ++i) {
      sword_ring_set(q, yaw, length, reach, height);
      ++ring_sets;
    }
  }
  if (t >= 0.1) {
    const std::uint32_t sparks = CountEffectTicks(0.02, t, dt);
    for (std::uint32_t i = 0; i < sparks; ++i) {
      const double life_s = 0.2 + 0.1 * uniform_double();
      // Spark sizes grow with the height: at 2.5 they are 0.02 to 0.06 wide and 0.4 to 0.8 high.
      const float w = (0.04f * u() + 0.02f) * height / 2.5f;
      const float h = (0.4f * u() + 0.4f) * height / 2.5f;
      const float k = (0.2f * u() + 0.7f) * reach;
      const float m = 2.0f * u() - 1.0f;
      // The sign of m picks the side of q. With k = 8 and m = 0.5 the spark starts 4 from q and
      // ends 4.8 from it and higher up, so sparks spread away from the middle.
      const D3DXVECTOR3 s = q + k * m * d;
      auto* spark = new (std::nothrow) CPrimitive(life_s, quad(s, w, h, 0x646464C8u), 5);
      const D3DXVECTOR3 e = q + 1.2f * k * m * d + D3DXVECTOR3(0.0f, (0.3f * u() + 0.6f) * height, 0.0f);
      // The end point is already worked out here, so a failed allocation uses up as many random
      // numbers as a spark that was made.
      if (!spark) continue;
      move_to(spark, e, ease_linear);
      alpha_fade(spark, 0.2f, 0.8f);
      const D3DXVECTOR3 along = e - s;
      D3DXVec3Normalize(&spark->axis, &along);
      spark->orient = true;
      spark->face = true;
      finish(spark, "effect06");
    }
  }
  // True only in the update whose step carries the clock over 0.1 s, so the arcs and their cues
  // come once.
  if (with_lightning && t >= 0.1 && t - dt < 0.1) {
    const D3DXVECTOR3 a = position + 0.3f * reach * d;
    const D3DXVECTOR3 b = position + 1.7f * reach * d;
    // The arcs share both ends, whose midpoint is q; only the middle point differs, raised by 0.3,
    // 0.6 and 0.9 of the height.
    for (int j = 1; j <= 3; ++j) {
      const D3DXVECTOR3 m = (a + b) / 2.0f + D3DXVECTOR3(0.0f, 0.3f * static_cast<float>(j) * height, 0.0f);
      sorvane::effect::catalogue::spawn_volt_through(a, m, b, 0.1f * reach, 0.5, 0.4f * reach);
    }
    cues({"ef153", "ef931"});
  }
  return t < 0.6;
}

CLindelSkill7::CLindelSkill7(const D3DXVECTOR3& at, bool blue_form, double a, float pillar_size)
    : CEffect(16, 0.0, 1), position(at), size(pillar_size), blue(blue_form) {
  namespace cat = sorvane::effect::catalogue;
  // The start delay holds back the pieces and cues made here; it does not change this effect's own
  // clock. A caller that wants Update's flashes and rings late as well sets time itself, as
  // SpawnEffect463 does.
  const float s = size;
  cat::spawn_pillar_beam(at, blue ? "beam_00" : "beam_02", 1.3, 0.25f * s, 20.0f / s, a, depth_test);
  for (const float g : {s, 1.2f * s, 1.44f * s})
    cat::spawn_pillar_disc(at, blue ? 0xA06464C8u : 0xA0C86432u, g, 1.3, a, depth_test);
  cat::spawn_pillar_volts(at, 0.25f * s, 0.35f * 0.25f * s, 1.3, a, depth_test, blue ? nullptr : "thunder_04");
  if (a > 0.0) {
    if (CPrimitive* glow =
            flat_quad(square(at, s, blue ? 0xFF6464C8u : 0xFFC86432u), a + 1.0, "ball_02", 0.0, depth_test)) {
      // The glow lives one second past the delay. For a delay of 1 its life is 2 s and the
      // fractions are 0.5 and 0.75: it is full at 1 s, just as the beam opens, and fades from 1.5
      // s.
      const auto attack = static_cast<float>(a / (a + 1.0));
      const auto release = static_cast<float>((a + 0.5) / (a + 1.0));
      alpha_fade(glow, attack, release);
    }
  }
  cues({"ef909", "ef153", "ef933", "ef931", "ef930b", "ef803"}, a);
}

bool CLindelSkill7::Update(double dt) {
  const double t = time;
  if (t >= 0.01 && t - dt < 0.01)
    sorvane::effect::catalogue::spawn_ground_flashes(position, blue ? 0x646464C8u : 0x64C86432u, 2.0f * size, 0.08);
  const std::uint32_t ticks = CountEffectTicks(0.1, t, dt);
  for (std::uint32_t i = 0; i < ticks; ++i) {
    sorvane::effect::catalogue::spawn_ring_column(position, size, blue ? 0x786464C8u : 0x78C86432u, depth_test);
    // The ring count ends the effect, even in the middle of a step that has more ticks left.
    if (++rings >= 9) return false;
  }
  return true;
}

}  // namespace efEffect

CEffect* SpawnEffect182(const D3DXVECTOR3& position, float scale) {
  if (!finite_request(position, scale)) return nullptr;
  for (int i = 0; i < 2; ++i)
    if (CPrimitive* ring = MakeEffectPrimitiveFade("circle_11", position, 2.0f * scale, 0x64C86432u, nullptr, 0.4))
      ring->age = -0.08 * i;
  MakeEffectPrimitiveFade("circle_04", position, 4.0f * scale, 0x64FFFFFFu, nullptr, 0.4);
  new (std::nothrow) efEffect::CRotateAttack(position, 0xC8C83232u, 0xC8C84132u, 0xC8C83232u, 1.3, scale / 3.0f, scale);
  cues({"ef060", "ef073", "ef704", "ef810"});
  cues({"ef810"}, 0.3);
  return nullptr;
}

CEffect* SpawnEffect241(const D3DXVECTOR3& position, float scale) {
  if (!finite_request(position, scale)) return nullptr;
  // Effect 182 plays whole, with its ef810 at 0 and 0.3 s; the one added below at 0.6 s continues
  // that beat. The second attack's bands are 2.1 times as large and its hit 1.5 times.
  SpawnEffect182(position, scale);
  new (std::nothrow)
      efEffect::CRotateAttack(position, 0xC8C83232u, 0xC8C84132u, 0xC8C83232u, 1.3, 0.7f * scale, 1.5f * scale);
  cues({"ef810"}, 0.6);
  cues({"ef933"});
  return nullptr;
}

CEffect* SpawnEffect242(const D3DXVECTOR3& position, float scale) {
  if (!finite_request(position, scale)) return nullptr;
  // Effects 242, 241 and 182 are nested, so a change to 182 shows in the other two.
  SpawnEffect241(position, scale);
  new (std::nothrow) efEffect::CThunderBeam(position, 0.0f, true, true, 1.0, 0.35f, scale * 20.0f / 14.0f);
  cues({"ef146b", "ef153", "ef931", "ef803"});
  return nullptr;
}

CEffect* SpawnEffect463(const D3DXVECTOR3& position, float scale) {
  if (!finite_request(position, scale)) return nullptr;
  for (int i = 0; i <= 7; ++i) {
    // Seven pillars stand 2π/7 apart on a circle of radius 15, and the eighth (i = 7) stands in
    // its centre.
    const float a = 2.0f * kPi * static_cast<float>(i) / 7.0f;
    const D3DXVECTOR3 at = i < 7 ? position + 15.0f * D3DXVECTOR3(std::cos(a), 0.0f, std::sin(a)) : position;
    // The clock is set back by the same second that the constructor got as its delay, so flashes
    // and rings wait for the beam.
    if (auto* pillar = new (std::nothrow) efEffect::CLindelSkill7(at, true, 1.0, scale)) pillar->time = -1.0;
  }
  cues({"ef077"});
  cues({"ef146b", "ef930b"}, 1.0);
  return nullptr;
}

CEffect* efEffect::NewCSwordSkill(float reach, float height, const D3DXVECTOR3& position, float yaw, int lightning) {
  // The effect itself is returned here, unlike in the SpawnEffect functions; null means a number
  // that is not finite or a failed allocation.
  if (!sorvane::effect::catalogue::finite_aimed_request(position, reach, yaw) || !std::isfinite(height)) return nullptr;
  return new (std::nothrow) CSwordSkill(position, yaw, lightning != 0, reach, height);
}

CEffect* efEffect::NewCLindelSkill7(float size, const D3DXVECTOR3& position, int blue, float delay) {
  if (!finite_request(position, size)) return nullptr;
  // The check above covers only position and size, so the delay needs its own.
  if (!std::isfinite(delay)) {
    DebugPrintf("effect %d: a start delay that is not a finite number makes nothing",
                sorvane::effect::dispatching_id());
    return nullptr;
  }
  return new (std::nothrow) CLindelSkill7(position, blue != 0, delay, size);
}
