/*
 * Makes the wind particles and runs the three effects that emit them. swirl() builds the quad to
 * which SpawnTornadoSwirl and SpawnMovingSwirl add their own orbit, growth and spin; SpawnWindRing
 * makes the turning rings. CTornado emits as its clock runs, CMoveTornado makes its whole column
 * in the constructor and afterwards only advances its anchor, and CWindSonic steps `stage` from
 * charge through burst to the second shock ring. Timed emission goes through CountEffectTicks,
 * which turns a time step into a number of pieces. Particles passed to finish() can outlive the
 * effect that made them.
 */
#include "effect/catalogue/wind_effects.h"

#include <cmath>
#include <new>

#include "core/random/xorshift.h"
#include "effect/catalogue/effect_catalogue_17.h"
#include "effect/catalogue/held_anchors.h"
#include "effect/effect_sound.h"
#include "effect/particle_toolkit.h"
#include "effect/saturating_cast.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;
using sorvane::effect::catalogue::add_trimmed_rect;
using sorvane::effect::catalogue::advance_held;

namespace {

constexpr float kPi = 3.14159274f;
constexpr float kTwoPi = 6.28318548f;

void cue(const char* name, double delay = 0.0) { PlayEffectSound(name, 100, delay); }

// The colour whose alpha is a·k/255 (whole numbers) over the RGB.
D3DCOLOR scaled(int a, int k, std::uint32_t rgb) { return with_alpha(rgb, static_cast<std::uint32_t>(a * k / 255)); }

// A swirl's texture rectangle, flipped left to right when a fresh word is odd and top to bottom when a
// second one is.
BillboardRect flipped_rect() {
  BillboardRect r;
  if (sorvane::Xorshift::shared_next() & 1u) std::swap(r.u0, r.u1);
  if (sorvane::Xorshift::shared_next() & 1u) std::swap(r.v0, r.v1);
  return r;
}

// The swirl quad both swirl kinds start from: square, at a random angle, flipped at random, and fully
// transparent until its first update.
CPrimitive* swirl(const D3DXVECTOR3& position, D3DCOLOR colour, float width, int layer, double life, float* angle) {
  *angle = random_angle();
  // The angle also goes back to the caller, because spin() needs the start angle to work out where
  // the turn ends.
  BillboardDesc d = square(position, width, colour, *angle);
  d.rect = flipped_rect();
  auto* p = new (std::nothrow) CPrimitive(life, d, layer);
  // Only the current colour loses its alpha; the base colour keeps the one asked for.
  if (p) p->current.colour &= 0x00FFFFFFu;
  return p;
}

// Gives a steady turn by setting the end value of the angle track: from 0, at 1 turn a second for
// 2 s, it ends at 4 pi, about 12.57. `from` must be the angle the quad was made with, or the rate
// comes out wrong.
void spin(CBillboard* b, float from, float turns_per_second, double life) {
  const float to = from + turns_per_second * kTwoPi * static_cast<float>(life);
  b->SetTrack(kTrackAngle, tween_float, ease_linear, &to, 1);
}

}  // namespace

// The two ends are not points but triples of azimuth, x shift and radius. From (0, 0, 2) to (2 pi,
// 4, 2) at e = 0.5 the azimuth is pi, the shift 2 and the radius 2, so the offset is -2 + 2 = 0
// along x and 0 along z. The height stays that of the base.
bool tween_vec3_orbit_drift(void* out, const void* base, double t, double duration, ease_curve_t curve, const void* a,
                            const void* b) {
  const auto& from = *static_cast<const D3DXVECTOR3*>(a);
  const auto& to = *static_cast<const D3DXVECTOR3*>(b);
  const float e = curve(t / duration);
  const float azimuth = from.x + e * (to.x - from.x);
  const float x = from.y + e * (to.y - from.y);
  const float r = from.z + e * (to.z - from.z);
  *static_cast<D3DXVECTOR3*>(out) =
      *static_cast<const D3DXVECTOR3*>(base) + D3DXVECTOR3(r * std::cos(azimuth) + x, 0.0f, r * std::sin(azimuth));
  return true;
}

bool SpawnTornadoSwirl(const D3DXVECTOR3& position, D3DCOLOR colour, float width, float end_width, float orbit_radius,
                       float start_azimuth, int layer, double life) {
  float angle = 0.0f;
  CPrimitive* p = swirl(position, colour, width, layer, life, &angle);
  if (!p) return false;
  p->axis = D3DXVECTOR3(0, 1, 0);
  const D3DXVECTOR3 from(start_azimuth, 0.0f, orbit_radius);
  // The end azimuth grows with the life, so the orbit speed is the same for a short or a long one;
  // 2 s makes a full turn.
  const D3DXVECTOR3 to(start_azimuth + kPi * static_cast<float>(life), 0.0f, orbit_radius);
  p->SetTrack(kTrackPosition, tween_vec3_orbit, ease_linear, from, 3, to);
  size_to(p, end_width, end_width, ease_square);
  spin(p, angle, 1.0f, life);
  alpha_fade(p, 0.2f, 0.8f);
  p->depth_test = true;
  return finish(p, "wind_00") != nullptr;
}

CBillboard* SpawnWindRing(const D3DXVECTOR3& position, D3DCOLOR colour, int layer, double life, float start_size,
                          float end_size) {
  const float angle = random_angle();
  auto* b = new (std::nothrow) CBillboard(life, square(position, start_size, colour, angle), layer);
  if (!b) return nullptr;
  // Growing and shrinking rings take different curves; equal sizes fall to the shrinking one.
  size_to(b, end_size, end_size, end_size > start_size ? ease_sqrt : ease_square);
  spin(b, angle, 1.0f, life);
  alpha_fade(b, 0.3f, 0.7f);
  b->depth_test = false;
  return finish(b, "wind_03");
}

bool SpawnMovingSwirl(const D3DXVECTOR3& position, float width, float end_width, float orbit_radius,
                      float start_azimuth, float drift, double life) {
  float angle = 0.0f;
  CPrimitive* p = swirl(position, 0xA0FFFFFFu, width, 2, life, &angle);
  if (!p) return false;
  const D3DXVECTOR3 from(start_azimuth, 0.0f, orbit_radius);
  // The drift is the total shift over the whole life, not a speed, while the azimuth does scale
  // with the life.
  const D3DXVECTOR3 to(start_azimuth + kTwoPi * static_cast<float>(life), drift, orbit_radius);
  p->SetTrack(kTrackPosition, tween_vec3_orbit_drift, ease_linear, from, 3, to);
  size_to(p, end_width, end_width, ease_square);
  spin(p, angle, 2.0f, life);
  alpha_fade(p, 0.2f, 0.8f);
  // Leaned a little from upright, then brought to unit length: about (0, 0.981, -0.196).
  const D3DXVECTOR3 axis(0.0f, 1.0f, -0.2f);
  D3DXVec3Normalize(&p->axis, &axis);
  p->orient = true;
  p->face = false;
  p->depth_test = false;
  return finish(p, "wind_00") != nullptr;
}

namespace efEffect {

// Six swirls per unit of height, so a height of 10 makes 60; the saturating cast keeps a huge
// height within int. The rings close on the centre, at half the height.
CTornado::CTornado(const D3DXVECTOR3& position, float column_radius, float column_height)
    : CEffect(16, 0.0, 1),
      base(position),
      centre(position + D3DXVECTOR3(0.0f, column_height / 2.0f, 0.0f)),
      radius(column_radius),
      height(column_height),
      total(saturating_cast<int>(column_height * 6.0f)) {
  textures.PreloadTexture("wind_00");
  textures.PreloadTexture("wind_03");
  cue("ef077");
  cue("ef121");
}

bool CTornado::Update(double dt) {
  // A height of zero or less gives a total that is not positive, so this test also keeps the
  // division by total from being reached with 0.
  if (emitted < total) {
    // At speed 1.5 a tick is 0.0133 s and brings five swirls, so the 60 swirls of a column 10 high
    // take 12 ticks, 0.16 s. The product in the loop test is 64-bit so that a large tick count
    // cannot wrap.
    const std::uint32_t ticks = CountEffectTicks(0.02 / speed, time, dt);
    for (std::uint64_t i = 0; i < 5ull * ticks && emitted < total; ++i) {
      // f is the share of the height, from 0 to just under 1, and s peaks at the middle, where the
      // orbit is widest and the swirls narrowest. With radius 4 the orbit is 0 and the width about
      // 4 at the foot, against 0.8 and about 2 at f = 0.5. The start azimuth makes two turns over
      // the column.
      const float f = static_cast<float>(emitted) / static_cast<float>(total);
      const float s = std::sin(kPi * f);
      const float w = (0.9f + 0.2f * u()) * radius * (2.0f - s) / 2.0f;
      const double life = (2.0 + 0.4 * u()) / speed;
      SpawnTornadoSwirl(D3DXVECTOR3(base.x, base.y + f * height, base.z), 0xA0FFFFFFu, w, w, radius / 5.0f * s,
                        2.0f * kTwoPi * f, 2, life);
      ++emitted;
    }
  }
  // Rings keep coming after the column is complete, one per 0.133 s. A ring lives 1.07 to 1.33 s,
  // so the last ones close after the effect is gone.
  const std::uint32_t rings = CountEffectTicks(0.2 / speed, time, dt);
  for (std::uint32_t i = 0; i < rings; ++i)
    SpawnWindRing(centre, 0x64FFFFFFu, 2, (1.6 + 0.4 * u()) / speed, 3.0f * radius, 0.0f);
  // Ends when the whole column is out and more than 1 / 1.5 = 0.667 s have passed, so a very tall
  // column runs longer.
  return emitted < total || !(time > 1.0 / speed);
}

CMoveTornado::CMoveTornado(const D3DXVECTOR3& p, double duration, double start_time, float drift, float column_size)
    : CEffect(5, start_time, 1), size(column_size) {
  // `duration` divides here, so a larger value gives a shorter life: 5 gives k = 3 s, 15 gives 1
  // s. It must not be 0.
  const double k = 15.0 / duration;
  const float l = column_size;
  const D3DXVECTOR3 foot(p.x, p.y, p.z - 1.0f);
  BillboardDesc d = quad(foot, 1.2f * l, 2.4f * l, colour);
  d.pivot = D3DXVECTOR2(0.0f, 0.5f);
  anchor.reset(new (std::nothrow) CBillboard(k, d, 5));
  if (anchor) {
    // The anchor follows the column so that its screen area fits: the same shift of 15 * drift,
    // the same height, and a width that halves as the swirls' widths do.
    move_to(anchor.get(), D3DXVECTOR3(p.x + 15.0f * drift, p.y, p.z - 1.0f), ease_linear);
    size_to(anchor.get(), 0.6f * l, 2.4f * l, ease_square);
  }
  for (int i = 0; i < 120; ++i) {
    const float f = static_cast<float>(i) / 120.0f;
    const float s = ease_sin_half(f);
    const float w = (0.9f + 0.2f * u()) * 1.2f * l * (2.0f - s) / 2.0f;
    // With k = 3 the swirls last 2.7 to 3.3 s, spread around the anchor's 3 s, so they do not
    // vanish together.
    const double life = (0.9 + 0.2 * u()) * k;
    SpawnMovingSwirl(D3DXVECTOR3(p.x, p.y + f * 2.4f * l, p.z - 1.0f), w, w / 2.0f, 0.24f * l * s, 2.0f * kTwoPi * f,
                     15.0f * drift, life);
  }
  cue("ef940");
  cue("ef077b");
  cue("ef048");
  cue("ef064");
}

// A missing anchor gives false, so a failed allocation ends the effect instead of leaving it
// without a clock.
bool CMoveTornado::Update(double dt) { return anchor && advance_held(*anchor, *this, dt); }

void CMoveTornado::AddScreenRects(std::vector<float>* rects) {
  if (anchor) add_trimmed_rect(*anchor, rects);
}

CWindSonic::CWindSonic(const D3DXVECTOR3& at, bool flag, float alpha_factor, double start_delay, float blast_size)
    : CEffect(16, -start_delay, 1),
      position(at),
      size(blast_size),
      alpha(saturating_cast<int>(alpha_factor * 255.0f)),
      with_trail(flag),
      with_extra_cue(flag) {
  cue("ef075b", start_delay + 0.01);
  cue("ef075b", start_delay + 0.21);
  cue("ef075b", start_delay + 0.41);
}

bool CWindSonic::Update(double dt) {
  const double t = time;
  const double charge = charge_time;
  const float s = size;
  // A ring is due every 0.3 / 20 = 0.015 s. The cap of 24 is above the 20 that fit in the charge,
  // so the last few come after it; this block therefore has to stand before the charge test.
  if (rings_made < 24) {
    const std::uint32_t n = CountEffectTicks(charge / 20.0, t, dt);
    for (std::uint32_t i = 0; i < n && rings_made < 24; ++i, ++rings_made)
      SpawnWindRing(position, scaled(alpha, 200, 0x6464C8u), 5, charge, 1.5f * s, 0.0f);
  }
  if (t < charge) return true;
  // `stage` lets the burst happen once: 0 is charging, 1 is burst done, and 2 and 3 count the
  // shock rings.
  if (stage == 0) {
    stage = 1;
    const float d = 2.0f * s;
    for (int i = 0; i < bursts; ++i) {
      const double e = 0.18 * i;
      SpawnHitFlash2(position, 0xC832C832u, d, e);
      SpawnBallSparks(position, 0x7864F064u, 0.15f, 1.1f * d, 8, 0.6, e);
      SpawnCircleFlash(position, 0xC864F064u, 0.8f * d, e);
    }
    if (bursts >= 2) MakeEffectBillboardFast("circle_11", position, 3.0f * s, scaled(alpha, 150, 0x6464C8u), 5, 0.7);
  }
  // The marks count from time 0, not from the burst, so with the 0.3 s charge the rings come at
  // about 0.4 and 0.6 s.
  const std::uint32_t shocks = CountEffectTicks(0.2, t, dt);
  for (std::uint32_t i = 0; i < shocks && stage < 3; ++i) {
    // The effect's alpha scales that of the colours: with `alpha` at 128 the 120 becomes 60 and
    // the 150 becomes 75.
    SpawnShockRingFacing(position, scaled(alpha, 120, 0x64C832u), 3.0f * s, scaled(alpha, 150, 0x6464C8u), 1.0f, 0.6);
    MakeEffectBillboardFast("circle_11", position, 1.8f * s, scaled(alpha, 150, 0x6464C8u), 5, 0.7);
    cue("ef810");
    cue("ef061");
    if (with_extra_cue) cue("ef044");
    // Leaves before the trail block, so the last update adds no trail.
    if (++stage == 3) return false;
  }
  if (with_trail) {
    const std::uint32_t n = CountEffectTicks(0.03, t, dt);
    for (std::uint32_t k = 0; k < n; ++k)
      for (int i = 0; i < 2; ++i) {
        auto* p = new (std::nothrow) CPrimitive(0.5, square(position, 0.0f, scaled(alpha, 200, 0x6464C8u)), 5);
        if (!p) continue;
        // The pair grows to 2 and 4 times s, turning once in its 0.5 s about a random axis.
        const float grown = static_cast<float>(2 * i + 2) * s;
        size_to(p, grown, grown, ease_linear);
        const float turn = kTwoPi;
        p->SetTrack(kTrackAngle, tween_float, ease_linear, &turn, 1);
        alpha_fade(p, 0.1f, 0.8f);
        const float theta = random_angle(), phi = random_angle();
        p->axis = random_direction(theta, phi);
        p->orient = true;
        p->face = false;
        p->depth_test = true;
        finish(p, "wind_00");
      }
  }
  return true;
}

}  // namespace efEffect

CEffect* efEffect::NewCTornado(float radius, int height, const D3DXVECTOR3& position) {
  return new (std::nothrow) CTornado(position, radius, static_cast<float>(height));
}

CEffect* SpawnEffect341(const EffectCommand& command) {
  // The pointer is dropped, so the effect relies on being registered through its CEffect base. The
  // 5.0 gives a 3 s life, and a drift of 0 makes the column stand still.
  new (std::nothrow) efEffect::CMoveTornado(command.position, 5.0, command.start_time, 0.0f, 2.25f * command.scale);
  return nullptr;
}

CEffect* SpawnEffect57(const D3DXVECTOR3& position, float scale) {
  new (std::nothrow) efEffect::CWindSonic(position, false, 1.0f, 0.0, 1.3f * scale);
  return nullptr;
}

CEffect* SpawnEffect58(const D3DXVECTOR3& position, float scale) {
  // The flag turns on both the trail and the extra cue; SpawnEffect57 is the same blast without
  // them.
  new (std::nothrow) efEffect::CWindSonic(position, true, 1.0f, 0.0, 1.3f * scale);
  cue("ef933");
  cue("ef810");
  return nullptr;
}
