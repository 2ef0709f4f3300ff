/*
 * Throws pictures of spears and swords that rise, hang and then strike, and adds the rings, fire
 * and hit flashes that go with them. A CFireSpear gets three points and three durations; PathPoint
 * turns its clock into a place, and Update uses that for the picture and the smoke trail alike.
 * Rings burst at the middle point when the strike begins, and fire starts at the end point in the
 * last update. The makers check a request before making anything, so a refused one leaves no part
 * behind. They return null, and a negative clock lets a blade start late.
 */
#include "effect/catalogue/fire_spears_and_spear_volleys.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "device/d3d/d3d_application.h"
#include "effect/catalogue/effect_catalogue_19.h"
#include "effect/catalogue/fireballs.h"
#include "effect/catalogue/held_anchors.h"
#include "effect/catalogue/molotov_fire_and_moving_fire.h"
#include "effect/catalogue/request_checks.h"
#include "effect/effect_assets.h"
#include "effect/effect_sound.h"
#include "effect/particle_toolkit.h"
#include "effect/state_guards.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;
using sorvane::effect::catalogue::unit_or_forward;

namespace {

constexpr float kPi = 3.14159265f;

// True only in the update whose step carries the clock over the moment. For moment 0.5 and steps
// of 0.02, t = 0.51 gives true because 0.49 lies below it; the next update, with t = 0.53, gives
// false.
bool crosses(double t, double dt, double moment) { return t >= moment && t - dt < moment; }

// The flat heading from one point to another (+z when the other stands straight above or on it).
D3DXVECTOR3 flat_heading(const D3DXVECTOR3& from, const D3DXVECTOR3& to) {
  return unit_or_forward(D3DXVECTOR3(to.x - from.x, 0.0f, to.z - from.z));
}

// The middle point of a single throw: behind the thrower and 4.5 to 6.5 units up.
D3DXVECTOR3 raised_behind(const D3DXVECTOR3& p, const D3DXVECTOR3& heading, float back) {
  return p - back * heading + D3DXVECTOR3(0.0f, (0.9f + 0.4f * u()) * 5.0f, 0.0f);
}

// Both ends of a request placed and its size finite, else one line and nothing.
bool placed(const D3DXVECTOR3& position, const D3DXVECTOR3& target, float scale) {
  return sorvane::effect::catalogue::finite_request(position, scale) &&
         sorvane::effect::catalogue::finite_request(target, scale);
}

// The blade of a volley: spears at even places, swords at odd ones; only spears burn and ring.
void volley_blade(int i, const D3DXVECTOR3& a, const D3DXVECTOR3& b, const D3DXVECTOR3& g, float fire, double hang,
                  double strike) {
  const bool spear = i % 2 == 0;
  auto* blade = new (std::nothrow) efEffect::CFireSpear(spear ? "spear_n" : "sword_n", a, b, g, 5.0f,
                                                        spear ? fire : 0.0f, spear ? 1 : 0, 0.5, hang, strike, -1.0);
  // Staggers the volley: blade 59 starts 0.59 s after blade 0.
  if (blade) blade->time = -0.01 * i;
}

}  // namespace

void sorvane::effect::catalogue::draw_owned_picture(CBillboard& picture) {
  D3DApplication* app = D3DApplication::Instance();
  IDirect3DDevice9* device = app ? app->device : nullptr;
  if (!device) return;
  D3DRenderStateGuard lighting;
  lighting.Set(D3DRS_LIGHTING, FALSE);
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  // The application's copy of the world matrix is set together with the device's so that the two
  // agree while the picture is drawn. Neither is put back afterwards; only the lighting state is.
  device->SetTransform(D3DTS_WORLD, &identity);
  app->world = identity;
  picture.DrawSingle();
  lighting.Restore();
}

namespace efEffect {

CFireSpear::CFireSpear(const char* texture, const D3DXVECTOR3& a, const D3DXVECTOR3& b, const D3DXVECTOR3& g,
                       float picture_size, float fire, int rings, double rise, double hang, double strike,
                       double trail_from)
    : CEffect(2, 0.0, 3),
      total(rise + hang + strike),
      trail_start(trail_from),
      rise_end(static_cast<float>(rise / total)),
      strike_start(static_cast<float>((rise + hang) / total)),
      start(a),
      middle(b),
      end(g),
      strike_direction(unit_or_forward(g - b)),
      size(picture_size),
      fire_size(fire),
      ring_count(rings),
      trails(trail_from >= 0.0) {
  FrameAnimation strip;
  strip.mode = 1;
  strip.duration = 0.7;
  strip.cell_width = 0.125f;
  strip.cell_height = 1.0f;
  strip.columns = 8;
  strip.rows = 1;
  strip.count = 8;
  strip.first = 0;
  strip.curve = ease_linear;
  picture.reset(new (std::nothrow)
                    CPRSprite(strip, quad(start, 0.14432989f * size, size, 0xFFFFFFFFu), strike_direction, total));
  // Without a picture the spear still runs its course with trail, rings and fire; Update and Draw
  // both test for it.
  if (!picture) return;
  picture->face = true;
  alpha_fade(picture.get(), rise_end, 0.99f);
  D3DTexture* loaded = nullptr;
  if (LoadEffectTexture(&loaded, texture)) {
    picture->SetTexture(loaded);
    loaded->Release();
  }
}

// r is in seconds on the spear's clock, and past the total the point stays at the end. With phases
// of 0.5, 0.5 and 0.25 s, r = 0.25 gives k = 0.2, half of the rise; from 0.5 to 1.0 s the spear
// hangs at the middle; r = 1.125 gives k = 0.9, half of the strike. Rise and strike must be longer
// than zero, since their shares are divisors.
D3DXVECTOR3 CFireSpear::PathPoint(double r) const {
  const double k = std::min(r / total, 1.0);
  if (k < rise_end) return start + (middle - start) * static_cast<float>(k / rise_end);
  if (k < strike_start) return middle;
  return middle + (end - middle) * static_cast<float>((k - strike_start) / (1.0 - strike_start));
}

void CFireSpear::SpawnRingBurst(double d, std::uint32_t colour) const {
  const float a = size;
  if (CPrimitive* flash = MakeEffectPrimitiveFade("circle_04", middle, 4.5f * a, 0x646464C8u, &strike_direction, 0.6)) {
    flash->depth_test = false;
    // An age below zero delays the piece, here by d seconds.
    flash->age = -d;
  }
  // For size 5 the rings sit 0, 0.5, 1, 1.5 and 2 units from the middle along the strike. Each
  // starts 0.01 s after the one before, and the final sides shrink from 7.5 to 6.9.
  for (int i = 0; i < 5; ++i) {
    const float f = static_cast<float>(i) / 5.0f;
    const float angle = random_angle();
    auto* ring =
        new (std::nothrow) CPrimitive(0.6, square(middle + 0.5f * a * f * strike_direction, 0.0f, colour, angle), 5);
    if (!ring) continue;
    const float grown = (1.0f - 0.1f * f) * 1.5f * a;
    size_to(ring, grown, grown, ease_sqrt);
    ring->axis = strike_direction;
    ring->orient = true;
    alpha_fade(ring, 0.0f, 0.7f);
    ring->depth_test = false;
    ring->age = -(d + 0.05 * f);
    finish(ring, "wind_00");
  }
}

bool CFireSpear::Update(double dt) {
  const double t = time;
  const D3DXVECTOR3 pos = PathPoint(t);
  if (picture) {
    sorvane::effect::catalogue::advance_held(*picture, *this, dt);
    // Set after the picture has been advanced, so that the path has the last word on its place.
    picture->current.position = pos;
  }
  const double k = std::min(t / total, 1.0);
  // strike_start * total is the rise plus the hang in seconds. The block that uses this flag runs
  // in one update only.
  const bool striking = crosses(t, dt, strike_start * total);
  if (trails) {
    if (crosses(t, dt, trail_start)) {
      PlayEffectSound("ef063", 100, 0.0);
      PlayEffectSound("ef064", 100, 0.0);
    }
    if (t >= trail_start) {
      // The strike covers its way quickly, so smoke comes six times as often there as before it.
      const double interval = k >= strike_start ? 0.025 : 0.15;
      const std::uint32_t ticks = CountEffectTicks(interval, t - dt, dt);
      for (std::uint32_t i = 0; i < ticks; ++i) {
        // The moment of this tick. Ticks of one long step are thus spread along the path, and t -
        // r passes on how long ago each one fell. The eight columns follow the shaft: for size 5
        // they reach from 0 to 4.375 units ahead of the path point.
        const double r = (t - dt) + i * interval;
        const D3DXVECTOR3 q = PathPoint(r);
        for (int j = 0; j < 8; ++j)
          SpawnSmokeColumn(q + 0.125f * size * static_cast<float>(j) * strike_direction, 0xC8C85032u, 0.2f * size,
                           nullptr, true, 5.0f, 5, 0.4, t - r);
      }
    }
  }
  if (striking) {
    for (int i = 0; i < ring_count; ++i) SpawnRingBurst(0.1 * i, trails ? 0x78C85032u : 0x786464C8u);
    if (ring_count != 0) PlayEffectSound("ef044", 100, 0.0);
    PlayEffectSound("ef037", 100, 0.0);
  }
  // k reaches 1 in the same update that returns false below, so the fire is lit once. A spear with
  // fire_size 0 lands without it.
  if (fire_size > 0.0f && k >= 1.0) {
    const float m = fire_size;
    if (trails) {
      const float o = m / 6.0f;
      new (std::nothrow)
          CFire(&end, 3.0f * o, 3.0f * o, 0.45f * o, 9.0f * o, 13, 0xA0C85032u, 0xC8F0321Fu, true, 0.035, 1.4);
      MakeEffectBillboardFast("circle_11", end + D3DXVECTOR3(0.0f, 0.5f * m, 0.0f), 2.5f * m, 0x64C85032u, 5, 0.7);
      for (const char* cue : {"ef063", "ef064", "ef704", "ef703"}) PlayEffectSound(cue, 100, 0.0);
    } else {
      SpawnEffect17(end, m);
      PlayEffectSound("sb020", 100, 0.0);
    }
  }
  return k < 1.0;
}

bool CFireSpear::Draw() {
  if (picture) sorvane::effect::catalogue::draw_owned_picture(*picture);
  return true;
}

}  // namespace efEffect

CEffect* SpawnEffect439(const D3DXVECTOR3& position, const D3DXVECTOR3& target, float scale) {
  if (!placed(position, target, scale)) return nullptr;
  // Nine different steps, doubled below into delays from 0 to 0.8 s. The middle spear, i = 4,
  // leaves first, and neighbours do not leave in order.
  constexpr double kLate[9] = {0.4, 0.1, 0.3, 0.2, 0.0, 0.35, 0.05, 0.25, 0.15};
  const D3DXVECTOR3 d0 = flat_heading(position, target);
  for (int i = 0; i < 9; ++i) {
    D3DXMATRIX turn;
    // Turns the heading from -90 to 90 degrees in steps of 22.5. The middle points form a half
    // circle of radius 6.5 behind the thrower, moved 5 further back: spear 4 hangs 11.5 units
    // behind, spear 0 hangs 6.5 to the side and 5 behind.
    D3DXMatrixRotationY(&turn, static_cast<float>(i) * kPi / 8.0f - kPi / 2.0f);
    D3DXVECTOR3 v;
    D3DXVec3TransformNormal(&v, &d0, &turn);
    const D3DXVECTOR3 b = raised_behind(position - 6.5f * v, d0, 5.0f);
    // The clock starts at minus this delay and the trail start is lowered by the same amount, so
    // all nine begin to smoke together 1.6 s after the request. With delay 0.8 the trail starts at
    // 0.8 on the spear's own clock, and its strike, at 2.0, comes 2.8 s after the request.
    const double delay = 2.0 * kLate[i];
    auto* spear = new (std::nothrow)
        efEffect::CFireSpear("spear_f", position, b, target, 5.0f, scale, 1, 0.5, 1.5, 0.25, 1.6 - delay);
    if (spear) spear->time = -delay;
  }
  PlayEffectSound("ef075", 100, 0.0);
  PlayEffectSound("ef109b", 100, 0.0);
  return nullptr;
}

CEffect* SpawnEffect448(const char* picture, const D3DXVECTOR3& position, const D3DXVECTOR3& target) {
  if (!placed(position, target, 1.0f)) return nullptr;
  const D3DXVECTOR3 b = raised_behind(position, flat_heading(position, target), 5.75f);
  // With no fire, rings or trail, the cue at the start of the strike is all that goes with the
  // picture.
  new (std::nothrow) efEffect::CFireSpear(picture, position, b, target, 3.0f, 0.0f, 0, 0.3, 0.05, 0.25, -1.0);
  return nullptr;
}

CEffect* SpawnEffect436(const D3DXVECTOR3& position, const D3DXVECTOR3& target) {
  if (!placed(position, target, 1.0f)) return nullptr;
  const D3DXVECTOR3 b = raised_behind(position, flat_heading(position, target), 5.75f);
  // Three ring bursts 0.1 s apart, the first at 0.5 + 0.5 = 1.0 s. The fire size of 0 leaves the
  // landing bare.
  new (std::nothrow) efEffect::CFireSpear("spear_p", position, b, target, 5.0f, 0.0f, 3, 0.5, 0.5, 0.25, -1.0);
  PlayEffectSound("ef075b", 100, 0.0);
  PlayEffectSound("ef109b", 100, 0.0);
  return nullptr;
}

CEffect* SpawnEffect438(const D3DXVECTOR3& position, float scale) {
  if (!sorvane::effect::catalogue::finite_request(position, scale)) return nullptr;
  const D3DXVECTOR3 above = position + D3DXVECTOR3(0.0f, 13.0f, 0.0f);
  for (int i = 0; i < 30; ++i) {
    const float theta = random_angle();
    // The square root spreads the blades evenly over the disc; a plain draw would crowd them at
    // the centre. A draw of 0.25 gives f = 6.5, so that blade hangs 14.5 units out and strikes
    // back inwards to 7.5.
    const float f = 13.0f * std::sqrt(u());
    const D3DXVECTOR3 out(std::cos(theta), 0.0f, std::sin(theta));
    volley_blade(i, above, above + (f + 8.0f) * out, position + (f + 1.0f) * out, scale, 1.0, 0.2);
  }
  PlayEffectSound("ef075", 100, 0.0);
  PlayEffectSound("ef109b", 100, 0.0);
  // 1.5 s is the rise of 0.5 plus the hang of 1.0, the moment when the first blade strikes.
  for (const char* cue : {"ef060", "ef061", "ef803"}) PlayEffectSound(cue, 100, 1.5);
  return nullptr;
}

CEffect* SpawnEffect440(const D3DXVECTOR3& position, const D3DXVECTOR3& target, float scale) {
  if (!placed(position, target, scale)) return nullptr;
  const D3DXVECTOR3 back = position - target;
  // The same offset serves all the blades, so in the air they keep the layout of the landing disc,
  // moved back over the thrower and 7 units beyond. With 20 units between position and target it
  // is 27 long.
  const D3DXVECTOR3 o = back + 7.0f * unit_or_forward(back);
  for (int i = 0; i < 60; ++i) {
    const float theta = random_angle();
    const float f = 14.0f * std::sqrt(u());
    const D3DXVECTOR3 g = target + f * D3DXVECTOR3(std::cos(theta), 0.0f, std::sin(theta));
    const D3DXVECTOR3 b = g + o + D3DXVECTOR3(0.0f, 6.5f + 6.5f * u(), 0.0f);
    volley_blade(i, position, b, g, scale, 1.25, 0.25);
  }
  PlayEffectSound("ef075", 100, 0.0);
  PlayEffectSound("ef109b", 100, 0.0);
  // The first set sounds at the first strike, 0.5 + 1.25 = 1.75 s. The second, at 2.25 s, goes
  // with the late blades, the last of which strikes at 2.34 s.
  for (int i = 0; i < 2; ++i)
    for (const char* cue : {"ef060", "ef061", "ef803", "sb022"}) PlayEffectSound(cue, 100, 1.75 + 0.5 * i);
  return nullptr;
}

CEffect* SpawnEffect437(const D3DXVECTOR3& position, float scale, double delay) {
  if (!sorvane::effect::catalogue::finite_request(position, scale)) return nullptr;
  const float s = scale;
  // The one delay goes to all five pieces, which keeps the streaks, flashes and rings of the hit
  // together.
  const double d = delay;
  SpawnHitStreakBurst(position, 0xC8C86496u, 0.1f, s, 1.0, d);
  SpawnShineFlash(position, 0x00C86496u, 1.5f * s, 0x00C83232u, 0.2, d);
  SpawnShineFlash(position, 0x00C86496u, 2.0f * s, 0x00C83232u, 0.2, d);
  SpawnHitStreaks(position, 0xF028143Cu, 1.2f * s, 12, 1.0f, 0.8, d);
  SpawnImpactRings(position, 0xF0643296u, s, 2, 1.0f, d);
  return nullptr;
}
