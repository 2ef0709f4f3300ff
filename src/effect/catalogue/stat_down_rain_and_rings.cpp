/*
 * Builds short field effects mostly out of quads that get their tracks once, at creation, and then
 * run on their own. The CEffect spawners check the request with finite_request, then use the local
 * helpers to make the quads and queue the cues. The falling streaks work differently: CDowner is
 * an emitter that makes them over successive updates, so moving it affects the streaks still to
 * come. A quad that has to start late gets a negative age, and cues tied to a later moment get a
 * matching delay. The CEffect spawners return null on success too, so a caller cannot read null as
 * failure.
 */
#include "effect/catalogue/stat_down_rain_and_rings.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "core/random/xorshift.h"
#include "effect/billboard_kinds.h"
#include "effect/catalogue/effect_catalogue_19.h"
#include "effect/catalogue/request_checks.h"
#include "effect/catalogue/smoke_and_explosions.h"
#include "effect/catalogue/streak_path.h"
#include "effect/effect_sound.h"
#include "effect/lightning.h"
#include "effect/particle_toolkit.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;
using sorvane::effect::catalogue::finite_request;

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.28318548f;

// The ground rings' position track: base + (ρ·sin φ, 0, ρ·cos φ) with ρ = r·e and φ = θ + turn·e,
// e the eased life fraction and A = (r, θ, turn). It is not the climbing spiral of the black hole's
// gathering, which shares the name; it stays in this file.
namespace ground_rings {

// Both the distance and the angle follow e, so a curve that falls from 1 to 0 winds the ring
// inwards. With A = (2, 0, 2π), e = 1 puts it 2 out at angle 2π, e = 0.5 puts it 1 out on the
// opposite side, and e = 0 leaves it on the base point.
bool tween_vec3_spiral(void* out, const void* base, double t, double duration, ease_curve_t curve, const void* a,
                       const void*) {
  // A track without a duration counts as finished, which also avoids the division by zero; the
  // clamp holds a negative or overrun t at the ends of the curve.
  const double x = duration > 0.0 ? std::clamp(t / duration, 0.0, 1.0) : 1.0;
  const float e = curve(x);
  const auto* p = static_cast<const float*>(a);
  const float rho = p[0] * e;
  const float phi = p[1] + p[2] * e;
  const auto* from = static_cast<const D3DXVECTOR3*>(base);
  *static_cast<D3DXVECTOR3*>(out) = *from + D3DXVECTOR3(rho * std::sin(phi), 0.0f, rho * std::cos(phi));
  return true;
}

}  // namespace ground_rings

// The fall height is fixed at 3 and only the radius follows the scale, with 1 added so that a
// small scale still gives a visible width: scale 2 rains over radius 3.
CEffect* downer(const D3DXVECTOR3& position, float scale, std::uint32_t colour) {
  if (!finite_request(position, scale)) return nullptr;
  new (std::nothrow) efEffect::CDowner(position, colour, 3.0f, scale + 1.0f);
  return nullptr;
}

// Does not check its arguments, so callers must run finite_request first, as SpawnEffect36 and
// SpawnEffect394 do.
CEffect* thunder_ball(const D3DXVECTOR3& position, float s) {
  new (std::nothrow) CThunderBall(position, true, 0.5, 1.1f * s + 7.0f, 0.7f);
  PlayEffectSound("ef153", 100, 0.0);
  PlayEffectSound("ef098", 100, 0.0);
  return nullptr;
}

// The flat quad of a ground ring at height step i.
CPrimitive* ground_ring(const char* texture, const D3DXVECTOR3& p, float s, int i, std::uint32_t colour, double life,
                        ease_curve_t size_curve, float end_size, float release) {
  // The three height steps lie a quarter of the scale apart, at 0, 0.25·s and 0.5·s.
  auto* q = new (std::nothrow) CPrimitive(life, square(p + D3DXVECTOR3(0.0f, 0.25f * s * i, 0.0f), s, colour), 5);
  if (!finish(q, texture)) return nullptr;
  size_to(q, end_size, end_size, size_curve);
  alpha_fade(q, 0.2f, release);
  return q;
}

// The shrinking (633) and pulsing (643) ring pairs.
void ring_pairs(const D3DXVECTOR3& p, float s, std::uint32_t first, std::uint32_t second, ease_curve_t size_curve,
                float end_size, float release) {
  // Both textures of a pair share place, life and curves, so they change size as one ring in two
  // colours. A ring that could not be made is skipped without stopping the rest.
  for (int i = 0; i < 3; ++i) {
    ground_ring("circle_17", p, s, i, first, 1.4, size_curve, end_size, release);
    ground_ring("circle_11", p, s, i, second, 1.4, size_curve, end_size, release);
  }
}

}  // namespace

// Runs from 1 down to 0, so a track using it starts at its target and ends at its base value.
float ease_hold_fall(double x) {
  if (x < 0.2) return 1.0f;
  if (x < 0.6) return static_cast<float>(1.0 - (x - 0.2) / 0.4);
  return 0.0f;
}

// On a life of 2.0 s the ramp begins at 1.3 s, the moment SpawnEffect388 delays its last two cues
// to.
float ease_tail_ramp(double x) { return x < 0.65 ? 0.0f : static_cast<float>((x - 0.65) / 0.35); }

float ease_delayed_ramp(double x) { return x < 0.3 ? 0.0f : static_cast<float>((x - 0.3) / 0.7); }

// The pieces meet without a jump: the half sine peaks at 0.4 and is back at 0 at 0.6, where the
// quarter sine starts and climbs to 1 at 0.8.
float ease_pulse_settle(double x) {
  constexpr double kPi = 3.14159265358979323846;
  if (x < 0.2) return 0.0f;
  if (x < 0.6) return static_cast<float>(std::sin(kPi * (x - 0.2) / 0.4));
  if (x < 0.8) return static_cast<float>(std::sin(kPi / 2.0 * (x - 0.6) / 0.2));
  return 1.0f;
}

namespace efEffect {

CDowner::CDowner(const D3DXVECTOR3& position, std::uint32_t streak_colour, float h, float r)
    : CEffect(16, 0.0, 1), centre(position), height(h), radius(r), colour(streak_colour) {
  PlayEffectSound("ef064", 100, 0.0);
  PlayEffectSound("ef098", 100, 0.0);
}

void CDowner::SetPosition(const D3DXVECTOR3* position) {
  if (position) centre = *position;
}

bool CDowner::Update(double dt) {
  // Sixty streaks at 0.015 s take about 0.9 s; a long step makes up for the ticks it covered in
  // one go.
  const std::uint32_t n = CountEffectTicks(0.015, time, dt);
  for (std::uint32_t i = 0; i < n; ++i) {
    const float r = (0.4f + 0.4f * u()) * radius;
    const float w = 0.3f + 0.7f * u();
    const float a = random_angle();
    const float d = w * radius;
    // A streak starts 3 to 3.5 heights above the centre and ends 1 to 1.5 below it. Its distance
    // from the axis shrinks to three quarters on the way, so the rain narrows as it falls.
    const D3DXVECTOR3 from(centre.x + d * std::cos(a), centre.y + (3.0f + 0.5f * u()) * height,
                           centre.z + d * std::sin(a));
    auto* q = new (std::nothrow) CPrimitive(0.8, quad(from, 0.4f * r, 2.0f * r, colour), 2);
    const D3DXVECTOR3 to(centre.x + 0.75f * d * std::cos(a), centre.y - (1.0f + 0.5f * u()) * height,
                         centre.z + 0.75f * d * std::sin(a));
    if (finish(q, "ball_02")) sorvane::effect::catalogue::fly_streak(*q, from, to);
    // Counted even when the streak could not be made, so the emitter ends after sixty tries and
    // drops any ticks left in the step.
    if (++streaks >= kStreaks) return false;
  }
  return true;
}

}  // namespace efEffect

// Lets the caller choose the height and pass the radius as it is, where downer fixes the one and
// adds 1 to the other.
CEffect* efEffect::NewCDowner(int height, float radius, const D3DXVECTOR3& position, std::uint32_t colour) {
  if (!finite_request(position, radius)) return nullptr;
  new (std::nothrow) CDowner(position, colour, static_cast<float>(height), radius);
  return nullptr;
}

bool SpawnOrbitWind(const D3DXVECTOR3& centre, float k, float k_end, float r, float start_angle, double life,
                    double delay) {
  const float a = random_angle();
  // Two random bits mirror the picture across and down: m = 1, n = 0 gives the rectangle {1, 0, 0,
  // 1}.
  const float m = static_cast<float>(sorvane::Xorshift::shared_next() & 1u);
  const float n = static_cast<float>(sorvane::Xorshift::shared_next() & 1u);
  BillboardDesc desc = square(centre, k, 0x50C86432u, a);
  desc.rect = BillboardRect{m, n, 1.0f - m, 1.0f - n};
  auto* q = new (std::nothrow) CPrimitive(life, desc, 5);
  if (!finish(q, "wind_00")) return false;
  const auto l = static_cast<float>(life);
  // The orbit track packs its values into vectors, with the angle in x and the radius in z. The
  // end angle grows with the life, so the speed stays the same: 1.5 s makes six turns.
  const D3DXVECTOR3 from(start_angle, 0.0f, r);
  const D3DXVECTOR3 to(start_angle + 4.0f * kTwoPi * l, 0.0f, r);
  q->SetTrack(kTrackPosition, tween_vec3_orbit, ease_linear, from, 3, to);
  size_to(q, k_end, k_end, ease_square);
  const float spin = a + kTwoPi * l;
  q->SetTrack(kTrackAngle, tween_float, ease_linear, &spin, 1);
  alpha_fade(q, 0.2f, 0.8f);
  // Same red, green and blue with zero alpha, so the quad starts out transparent and the fade
  // brings it in.
  q->current.colour = 0x00C86432u;
  q->age = -delay;
  return true;
}

void SpawnWindVortex(const D3DXVECTOR3& p, float size, float height, double delay) {
  for (int i = 0; i < 60; ++i) {
    const float t = static_cast<float>(i) / 60.0f;
    // Size grows with t while the orbit radius peaks at t = 0.5. The first helix therefore has its
    // largest quads at the top and the second, which runs down the column, at the bottom. For size
    // 3, i = 30 gives quads of 1.65 to 2.1 on a radius of 0.6.
    const float k = (1.1f + 0.3f * u()) * size * t;
    const float r = std::sin(kPi * t) * size / 5.0f;
    const float start_angle = 2.0f * kTwoPi * t;
    const double life = 1.2 + 0.3 * u();
    SpawnOrbitWind(D3DXVECTOR3(p.x, p.y + t * height, p.z), k, k, r, start_angle, life, delay);
    SpawnOrbitWind(D3DXVECTOR3(p.x, p.y + (1.0f - t) * height, p.z), k, k, r, start_angle, life, delay);
  }
  for (const char* cue : {"ef073", "ef810", "ef098"}) PlayEffectSound(cue, 100, delay);
}

CEffect* SpawnEffect35(const D3DXVECTOR3& position, float s) {
  if (!finite_request(position, s)) return nullptr;
  SpawnWindVortex(position, s, 1.1f * s + 3.3f, 0.0);
  for (const char* cue : {"ef073", "ef810", "ef098"}) PlayEffectSound(cue, 100, 0.0);
  return nullptr;
}

CEffect* SpawnEffect36(const D3DXVECTOR3& position, float s) {
  if (!finite_request(position, s)) return nullptr;
  return thunder_ball(position, s);
}

CEffect* SpawnEffect394(const D3DXVECTOR3& position, float s) {
  if (!finite_request(position, s)) return nullptr;
  SpawnEffect330(position, 0xC8969632u, s, 0xC8969632u);
  return thunder_ball(position, s);
}

CEffect* SpawnEffect39(const D3DXVECTOR3& position, float s) { return downer(position, s, 0xC8C83232u); }

CEffect* SpawnEffect40(const D3DXVECTOR3& position, float s) { return downer(position, s, 0xC8C86432u); }

// Forty crosses light up 0.02 s apart at falling heights, from about 0.8 to 1.2 of the column for
// the first to 0.12 to 0.52 for the last, ahead of the streaks in the same red, green and blue.
CEffect* SpawnEffect391(const D3DXVECTOR3& p, float s) {
  if (!finite_request(p, s)) return nullptr;
  for (int i = 0; i < 40; ++i) {
    const float t = static_cast<float>(i) / 40.0f;
    // The square root spreads the points evenly over the disc instead of crowding them at its
    // middle.
    const float rho = std::sqrt(u()) * 1.3f * s;
    const float a = random_angle();
    const float column = (3.2f + 0.8f * u()) * s;
    const float h = column * (0.8f - 0.7f * t + 0.4f * u());
    const float k = (0.15f + 0.15f * u()) * s;
    auto* b = new (std::nothrow) CBillboard(
        0.3, square(D3DXVECTOR3(p.x + rho * std::cos(a), p.y + h, p.z + rho * std::sin(a)), k, 0xB46464C8u, kPi / 4),
        5);
    if (!finish(b, "cross_01")) continue;
    alpha_fade(b, 0.4f, 0.6f);
    b->depth_test = false;
    b->age = -0.02 * i;
  }
  return downer(p, s, 0xC86464C8u);
}

CEffect* SpawnEffect93(const D3DXVECTOR3& p, float s) {
  if (!finite_request(p, s)) return nullptr;
  for (int i = 0; i < 5; ++i) {
    const float k = (0.8f + 0.4f * u()) * 1.5f * s;
    const float a = random_angle() - kPi;
    auto* web = new (std::nothrow) CBillboard(0.7, square(p, 0.0f, 0x64FFFFFFu, a), 5);
    if (finish(web, "s_spiderweb")) {
      size_to(web, k, k, ease_sqrt);
      alpha_fade(web, 0.0f, 0.8f);
      web->depth_test = false;
      web->age = -0.07 * i;
    }
    // The cue goes with webs 0, 2 and 4, at 0, 0.14 and 0.28 s, and plays even if its web could
    // not be made.
    if (i % 2 == 0) PlayEffectSound("ef044", 100, 0.07 * i);
  }
  PlayEffectSound("ef048", 100, 0.0);
  return nullptr;
}

CEffect* SpawnEffect396(const D3DXVECTOR3& p, float s) {
  if (!finite_request(p, s)) return nullptr;
  MakeEffectBillboard("circle_11", p, 2.0f * s, 0x6487CDEBu, 5, 0.4);
  if (CBillboard* late = MakeEffectBillboard("circle_11", p, 2.0f * s, 0x6487CDEBu, 5, 0.4)) late->age = -0.08;
  MakeEffectBillboard("s_spiderweb", p, 8.0f * s, 0x28FFFFFFu, 5, 0.6);
  new (std::nothrow) efEffect::CConcentrate(p, 8.0f * s, 0.2f, 0x786464C8u, 0, 5, 0.15, 0.005);
  return SpawnEffect93(p, s);
}

CEffect* SpawnEffect388(const D3DXVECTOR3& p, float s) {
  if (!finite_request(p, s)) return nullptr;
  for (int i = 0; i < 3; ++i) {
    CPrimitive* q = ground_ring("circle_17", p, s, i, 0xFF643296u, 2.0, ease_tail_ramp, 0.0f, 1.0f);
    if (!q) continue;
    // The rings start a third of a turn apart and 2·s out. On the 2.0 s life they hold for 0.4 s,
    // wind in by 1.2 s and begin to shrink at 1.3 s.
    const float spiral[3] = {2.0f * s, static_cast<float>(i) * kTwoPi / 3.0f, kTwoPi};
    q->SetTrack(kTrackPosition, ground_rings::tween_vec3_spiral, ease_hold_fall, spiral, 3);
  }
  PlayEffectSound("ef075", 100, 0.0);
  PlayEffectSound("ef075b", 100, 0.15);
  PlayEffectSound("ef075b", 100, 0.3);
  PlayEffectSound("ef098", 100, 1.3);
  PlayEffectSound("ef103", 100, 1.3);
  return nullptr;
}

CEffect* SpawnEffect633(const D3DXVECTOR3& p, float s) {
  if (!finite_request(p, s)) return nullptr;
  ring_pairs(p, s, 0xFFC86432u, 0xFFC83232u, ease_delayed_ramp, 0.0f, 1.0f);
  PlayEffectSound("ef098", 100, 0.0);
  // 0.42 s is 0.3 of the 1.4 s life, where ease_delayed_ramp starts the shrinking.
  PlayEffectSound("ef103", 100, 0.42);
  return nullptr;
}

CEffect* SpawnEffect643(const D3DXVECTOR3& p, float s) {
  if (!finite_request(p, s)) return nullptr;
  ring_pairs(p, s, 0xFFC86496u, 0xFF50283Cu, ease_pulse_settle, 0.5f * s, 0.9f);
  PlayEffectSound("ef098", 100, 0.0);
  // The two delays are 0.2 and 0.6 of the 1.4 s life, the points where ease_pulse_settle starts to
  // move the size away from s.
  PlayEffectSound("se027", 100, 0.28);
  PlayEffectSound("se027", 100, 0.84);
  return nullptr;
}
