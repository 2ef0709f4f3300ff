/*
 * Spawns particles whose whole course is fixed at birth: each gets its tracks, its fade and a
 * negative age that holds back its start, so nothing here runs per frame afterwards. The three
 * factories check the request once, then layer the spawners with growing delays and heights to
 * make one long movement out of short-lived pieces. The spawners do not check their input
 * themselves, so a new caller has to do it first. The factories return null even on success.
 */
#include "effect/catalogue/uppercut_bursts_and_whirlwind.h"

#include <cmath>
#include <new>

#include "core/random/xorshift.h"
#include "effect/billboard_kinds.h"
#include "effect/catalogue/effect_catalogue_18.h"
#include "effect/catalogue/effect_catalogue_19.h"
#include "effect/catalogue/fatal_hit_and_reppa_bursts.h"
#include "effect/catalogue/request_checks.h"
#include "effect/catalogue/stat_down_rain_and_rings.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;

namespace {

constexpr float kUpperPi = 3.14159265f;
constexpr std::uint32_t kUpperGreen = 0xC864FA14u;

// A point on the ring of the radius round p at the angle, raised by y.
D3DXVECTOR3 on_ring(const D3DXVECTOR3& p, float radius, float angle, float y) {
  return D3DXVECTOR3(p.x + radius * std::cos(angle), p.y + y, p.z + radius * std::sin(angle));
}

// The start of a piece or streak: `delay` to `delay` + 0.6 s late.
double staggered(double delay) { return -(delay + 0.6 - 0.6 * u()); }

// The whirlwind's column of wind discs up to the height: twenty levels a twentieth of a second apart,
// two discs each, the second 0.3 s after the first.
void wind_column(const D3DXVECTOR3& p, float s, float height) {
  for (int j = 0; j < 20; ++j) {
    // f is used both as the share of the height and as the delay in seconds, so the column builds
    // upward. The top level sits at 0.95 of the height; its second disc starts at 1.25 s and,
    // living 0.5 s, is the last to go at 1.75 s.
    const float f = static_cast<float>(j) / 20.0f;
    const float size = (0.6f + 0.3f * u()) * s;
    const D3DXVECTOR3 at(p.x, p.y + f * height, p.z);
    for (int k = 0; k < 2; ++k) spawn_spinning_disc(at, size, 0x3CFFFFFFu, 5, 0.5, static_cast<double>(f) + 0.3 * k);
  }
}

}  // namespace

void spawn_spinning_disc(const D3DXVECTOR3& at, float size, D3DCOLOR colour, int layer, double life, double delay) {
  const float angle = random_angle();
  float rate = 0.5f + 0.5f * u();
  if ((sorvane::Xorshift::shared_next() & 1u) != 0) rate = -rate;
  auto* disc = new (std::nothrow) CPrimitive(life, square(at, size, colour, angle), layer);
  if (!disc) return;
  // The vertical axis together with orient lays the disc flat instead of turning it to the viewer.
  disc->axis = D3DXVECTOR3(0.0f, 1.0f, 0.0f);
  disc->orient = true;
  size_to(disc, 4.0f * size, 4.0f * size, ease_sqrt);
  disc->SetTrack(kTrackAngle, tween_float_offset, ease_linear, &rate, 1);
  alpha_fade(disc, 0.2f, 0.6f);
  disc->depth_test = true;
  disc->age = -delay;
  finish(disc, "wind_00");
}

bool tween_vec3_bezier(void* out, const void* base, double t, double duration, ease_curve_t curve, const void* a,
                       const void* b) {
  // The duration must not be 0, since it divides here. The curve is applied before the Bézier
  // formula, so easing changes the speed along the path but not its shape.
  const auto e = static_cast<float>(curve(t / duration));
  const D3DXVECTOR3& b0 = *static_cast<const D3DXVECTOR3*>(base);
  const D3DXVECTOR3& b1 = *static_cast<const D3DXVECTOR3*>(a);
  // For heights 1.5, 0 and 0.4 the result is 1.5 at e = 0, 0.475 at e = 0.5 and 0.4 at e = 1. The
  // middle point only pulls: the lowest height reached is about 0.32, near e = 0.79.
  const D3DXVECTOR3& b2 = *static_cast<const D3DXVECTOR3*>(b);
  *static_cast<D3DXVECTOR3*>(out) = b0 + 2.0f * e * (b1 - b0) + e * e * ((b2 - b1) - (b1 - b0));
  return true;
}

void SpawnKyperBurst(const D3DXVECTOR3& position, double life_factor, double delay, float size, float spread,
                     float height) {
  const D3DXVECTOR3& p = position;
  for (int n = 0; n < 30; ++n) {
    const double life = (0.8 + 0.4 * u()) * life_factor;
    const float piece = (0.8f + 0.4f * u()) * size;
    const float angle = random_angle();
    const auto cell = static_cast<float>(sorvane::Xorshift::shared_next() % 4u);
    const float theta = random_angle();
    const float y0 = (1.4f + 0.2f * u()) * height;
    const float r0 = (0.9f + 0.2f * u()) * spread * 0.5f;
    BillboardDesc desc = square(on_ring(p, r0, theta, y0), piece, 0xFFFFFFFFu, angle);
    // Picks one of four cells across the sheet's second row: cell 2 spans 0.5 to 0.75 across and
    // 0.25 to 0.5 down.
    desc.rect = BillboardRect{0.25f * cell, 0.25f, 0.25f * (cell + 1.0f), 0.5f};
    auto* b = new (std::nothrow) CBillboard(life, desc, 2);
    const float r1 = (0.8f + 0.4f * u()) * spread;
    const float y2 = (0.2f * u() + 0.4f) * height;
    const float r2 = (1.3f + 0.4f * u()) * spread;
    // All three points share theta, so a piece moves in one upright plane through the centre, from
    // about 0.5 of the spread past 0.8 to 1.2 and out to 1.3 to 1.7.
    const D3DXVECTOR3 b1 = on_ring(p, r1, theta, 0.0f);
    const D3DXVECTOR3 b2 = on_ring(p, r2, theta, y2);
    // Up to 60 degrees either way from the starting angle.
    const float turned = angle + (2.0f * u() - 1.0f) * kUpperPi / 3.0f;
    const double start = staggered(delay);
    // Every random draw for the piece is made above this test, so a failed allocation does not
    // change how many numbers the burst consumes.
    if (!b) continue;
    b->SetTrack(kTrackPosition, tween_vec3_bezier, ease_linear, b1, 3, b2);
    b->SetTrack(kTrackAngle, tween_float, ease_linear, &turned, 1);
    alpha_fade(b, 0.2f, 0.8f);
    b->age = start;
    finish(b, "kyper0");
  }
}

void SpawnRisingStreaks(const D3DXVECTOR3& position, double delay, float length, float spread) {
  const D3DXVECTOR3& p = position;
  for (int n = 0; n < 30; ++n) {
    const float l = (0.7f + 0.7f * u()) * length;
    const float w = (0.9f + 0.1f * u()) * spread;
    const float theta = random_angle();
    const D3DXVECTOR3 from = on_ring(p, w, theta, 0.0f);
    auto* streak = new (std::nothrow) CPrimitive(0.5, quad(from, 0.3f * l, 4.0f * l, 0x7864FA14u), 5);
    // The rise is measured in spreads, not lengths. Going a quarter of w outward against 3.2 to 4
    // spreads up leaves a streak leaning only about 3 to 4.5 degrees from the vertical.
    const D3DXVECTOR3 to = on_ring(p, 1.25f * w, theta, (3.2f + 0.8f * u()) * spread);
    const double start = staggered(delay);
    if (!streak) continue;
    move_to(streak, to, ease_linear);
    alpha_fade(streak, 0.2f, 0.8f);
    // The quad is stretched along its own path, so the axis must be a unit vector from the start
    // to the end.
    const D3DXVECTOR3 along = to - from;
    D3DXVec3Normalize(&streak->axis, &along);
    streak->orient = true;
    streak->face = true;
    streak->age = start;
    finish(streak, "ball_03");
  }
}

CEffect* SpawnEffect404(const D3DXVECTOR3& position, float scale) {
  const float s = scale;
  if (!sorvane::effect::catalogue::finite_request(position, s)) return nullptr;
  SpawnKyperBurst(position, 1.0, 0.0, 0.6f, s, s);
  // The upper stays silent because two cues are played here instead; its own set would add
  // "ef802".
  efEffect::NewCUpper(0.8f * s, position, kUpperGreen, 1.0f, false, 5);
  play_hit_cues({"ef064", "ef109"});
  return nullptr;
}

CEffect* SpawnEffect405(const D3DXVECTOR3& position, float scale) {
  const float s = scale;
  if (!sorvane::effect::catalogue::finite_request(position, s)) return nullptr;
  for (int i = 0; i < 3; ++i) {
    // The growth is a fixed 0.1 per burst while the lift is 0.4 of the scale. At scale 2 the
    // bursts sit 0, 0.8 and 1.6 up with spreads of 2, 2.1 and 2.2.
    const float grown = s + 0.1f * static_cast<float>(i);
    const D3DXVECTOR3 at(position.x, position.y + 0.4f * s * static_cast<float>(i), position.z);
    SpawnKyperBurst(at, 1.0, 0.3 * i, 0.6f, grown, grown);
  }
  SpawnRisingStreaks(position, 0.0, 0.4f, s);
  efEffect::NewCUpper(s, position, kUpperGreen, 1.0f, true, 5);
  return nullptr;
}

CEffect* SpawnEffect466(const D3DXVECTOR3& position, float scale) {
  const float s = scale;
  if (!sorvane::effect::catalogue::finite_request(position, s)) return nullptr;
  for (int i = 0; i < 3; ++i) {
    const float grown = s + 0.1f * static_cast<float>(i);
    const D3DXVECTOR3 at(position.x, position.y + 0.4f * s * static_cast<float>(i), position.z);
    // The factor 0.6 shortens the lives to between 0.48 and 0.72 s, and the spread is 1.3 times
    // that of effect 405.
    SpawnKyperBurst(at, 0.6, 0.3 * i, 0.6f, 1.3f * grown, grown);
  }
  // The fixed part keeps a small whirlwind tall: scale 1 gives 4.4 and scale 3 gives 6.6. The
  // column and the vortex must share this value to end at the same level.
  const float height = 1.1f * s + 3.3f;
  wind_column(position, s, height);
  SpawnWindVortex(position, s, height, 0.2);
  play_hit_cues({"ef073", "ef810", "ef098", "ef703"}, 0.2);
  return nullptr;
}
