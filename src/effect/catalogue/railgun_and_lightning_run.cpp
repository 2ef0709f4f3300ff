/*
 * Builds two lightning attacks out of short-lived pieces plus one returned effect that holds the
 * timing. A spawner reads the command, plays cues or flashes, and throws a mirrored fan of bolts
 * with staggered clocks before it constructs the effect. That effect owns a billboard called area,
 * whose advance in Update decides when the attack ends and whose rectangle is reported for the
 * screen. The railgun also emits flashes and rings from its Update, while the lightning run makes
 * its pieces up front. Without an area, Update returns false at once.
 */
#include "effect/catalogue/railgun_and_lightning_run.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <new>

#include "effect/billboard_kinds.h"
#include "effect/catalogue/effect_catalogue_17.h"
#include "effect/catalogue/held_anchors.h"
#include "effect/catalogue/request_checks.h"
#include "effect/effect_assets.h"
#include "effect/effect_model.h"
#include "effect/effect_sound.h"
#include "effect/lightning.h"
#include "effect/particle_toolkit.h"
#include "effect/saturating_cast.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;

namespace {

constexpr float kPi = 3.14159265f;

// The bolts' segment count from the scale: trunc(3·s), saturated.
int run_segments(float s) { return saturating_cast<int>(3.0 * s); }

// The screen rectangle widened by half its height above and below.
void add_widened_rect(const CBillboard* area, std::vector<float>* rects) {
  if (!rects || !area) return;
  float r[4];
  area->GetScreenRect(r);
  // Half the height goes on above and below, so the reported height doubles: a rectangle from 100
  // to 140 has half = 20 and is reported as 80 to 160. The horizontal extent is kept.
  const float half = 0.5f * (r[3] - r[1]);
  const float widened[4] = {r[0], r[1] - half, r[2], r[3] + half};
  rects->insert(rects->end(), widened, widened + 4);
}

}  // namespace

CLightningRun* spawn_running_bolt(const char* texture, const D3DXVECTOR3& start, const D3DXVECTOR3& middle,
                                  const D3DXVECTOR3& end, float width, float jitter, int segments, double life,
                                  float tail, double delay) {
  auto* run = new (std::nothrow) CLightningRun();
  if (!run) return nullptr;
  run->Init(texture, start, middle, end, width, jitter, segments, life, tail);
  run->depth_test = false;
  // A negative clock holds the wait: with a delay of 0.26 the bolt starts at -0.26 and has to
  // count up to 0 first. This lets a whole fan be created in one call and still appear in
  // sequence.
  run->time = -delay;
  return run;
}

namespace efEffect {

// The area is owned here and lives as long as the beam, so it can time the effect. The beam is
// handed to finish and no pointer to it is kept, so later changes to this object do not reach it.
// If the beam cannot be made, the area still runs and Update still emits.
CRailgun::CRailgun(const D3DXVECTOR3& at, float beam_width, bool blue_beam, double beam_life, float beam_side,
                   float beam_length)
    : CEffect(16, 0.0, 1),
      life(beam_life),
      position(at),
      side(beam_side),
      length(beam_length),
      width(beam_width),
      blue(blue_beam) {
  BillboardDesc d = quad(at, length, 0.0f, 0xFFFFFFFFu);
  d.pivot = D3DXVECTOR2(side < 0.0f ? 1.0f : -1.0f, 0.0f);
  area.reset(new (std::nothrow) CBillboard(life, d, 5));
  if (area) size_to(area.get(), length, 0.35f * width, ease_ramp_05_90);
  // The beam is a quad of no width and full length, given a quarter turn so that its length lies
  // sideways; the sign follows the side. It has its whole length from the start, and only its
  // thickness grows, to half the width.
  BillboardDesc b = quad(at, 0.0f, length, 0xFFFFFFFFu, side < 0.0f ? kPi / 2.0f : -kPi / 2.0f);
  b.pivot = D3DXVECTOR2(0.0f, -1.0f);
  // A beam of no width (or a width that is not a number) has no picture to repeat along it.
  const float repeats = 0.25f * length / width;
  // The strip covers a quarter of the texture across and repeats along the beam in proportion to
  // its shape: length 150 and width 2 give 0.25 · 150 / 2 = 18.75 repeats.
  b.rect = BillboardRect{0.75f, 0.0f, 1.0f, std::isfinite(repeats) ? repeats : 0.0f};
  auto* beam = new (std::nothrow) CBillboard(life, b, 5);
  if (!beam) return;
  size_to(beam, 0.5f * width, length, ease_ramp_05_90);
  // The same rate goes to the second and fourth rectangle values, so their difference, the repeat
  // count, stays constant while the picture slides along the beam.
  const float rates[4] = {0.0f, -5.0f, 0.0f, -5.0f};
  beam->SetTrack(kTrackRect, tween_vec4_offset, ease_linear, rates, 4);
  beam->depth_test = false;
  finish(beam, blue ? "beam_00" : "beam_02");
}

// Advances the area first and ends with it. After nine tenths of the life nothing more is emitted,
// but true is still returned so that the effect lasts until its area is done.
bool CRailgun::Update(double dt) {
  if (!area) return false;
  const double step = sorvane::effect::catalogue::held_step(*this, dt);
  if (!sorvane::effect::catalogue::advance_held(*area, *this, dt)) return false;
  const double t0 = time - step;
  if (t0 >= 0.9 * life) return true;
  const std::uint32_t k = CountEffectTicks(0.05, time, step);
  const float h = 0.8f * width;
  const D3DCOLOR c = blue ? 0x00643296u : 0x00C86432u;
  const D3DXVECTOR3 axis(side, 1.0f, 0.0f);
  // A long step may hold several ticks, and the second condition stops those past the limit. With
  // life 1, t0 = 0.82 and four ticks, the ones at 0.82 and 0.87 emit and the one at 0.92 does not.
  for (std::uint32_t i = 0; i < k && t0 + 0.05 * i <= 0.9 * life; ++i) {
    if (auto* flash = new (std::nothrow) CPrimitive(0.3, square(position, 0.0f, with_alpha(c, 0x78)), 5)) {
      size_to(flash, 1.1f * h, 1.1f * h, ease_sqrt2);
      alpha_fade(flash, 0.0f, 0.7f);
      flash->axis = axis;
      flash->orient = true;
      flash->depth_test = false;
      finish(flash, "circle_02");
    }
    EffectModelDesc desc;
    desc.position = position;
    desc.scale = D3DXVECTOR3(0.7f * h, 4.0f * h, 0.7f * h);
    desc.angle = random_angle();
    desc.inner_colour = with_alpha(c, 0x64);
    desc.outer_colour = with_alpha(c, 0x64);
    desc.rect = BillboardRect{0.0f, 0.0f, 3.0f, 1.0f};
    auto* ring = new (std::nothrow) CEffectModel(desc, 5, 0.3);
    if (!ring || !ring->model.BuildRing(12, 1.5f, 1.0f)) continue;  // left bare for its life
    D3DTexture* picture = nullptr;
    if (LoadEffectTexture(&picture, "effect09")) {
      ring->SetTexture(picture);
      // Drops the reference the load handed out, once the ring has been given the picture; the
      // failed-load path has nothing to release.
      picture->Release();
    }
    ring->base.inner_colour = with_alpha(ring->base.inner_colour, 0);
    ring->inner_colour = ring->base.inner_colour;
    // The ring widens while it flattens away: for width 2, h is 1.6 and the scale goes from (1.12,
    // 6.4, 1.12) to (1.6, 0, 1.6).
    const D3DXVECTOR3 to(h, 0.0f, h);
    ring->SetTrack(kModelScale, tween_vec3, ease_linear, to, 3);
    const float turn = desc.angle + kPi / 20.0f;
    ring->SetTrack(kModelAngle, tween_float, ease_linear, &turn, 1);
    const float fade[2] = {0.2f, 0.6f};
    ring->SetTrack(kModelAlpha, tween_float_attack_release, ease_square, fade, 1, fade + 1);
    ring->axis = axis;
    ring->orient_to_axis = true;
    ring->cull = false;
    ring->depth_test = false;
  }
  return true;
}

void CRailgun::AddScreenRects(std::vector<float>* rects) { add_widened_rect(area.get(), rects); }

// The angle is measured from +z toward +x: theta 0 runs along +z, a quarter turn along +x. Area
// and bolts get the same life, 0.02 s per unit of length, so a length of 20 lasts 0.4 s. With
// register_now false the constructor leaves the effect unregistered, and the flag records which
// case it was.
CLightningVolt::CLightningVolt(const D3DXVECTOR3& p, float a, bool register_now, double start_time, float theta,
                               float l)
    : CEffect(5, start_time), registered_by_maker(register_now) {
  if (register_now) Register(5);
  const D3DXVECTOR3 e = p + l * D3DXVECTOR3(std::sin(theta), 0.0f, std::cos(theta));
  const D3DXVECTOR3 m = 0.5f * (p + e);
  BillboardDesc d = quad(p, 0.0f, 0.5f * a, 0xFFFFFFFFu);
  d.pivot = D3DXVECTOR2(-theta, 0.0f);
  area.reset(new (std::nothrow) CBillboard(0.02 * l, d, 5));
  if (area) {
    move_to(area.get(), e, ease_linear);
    size_to(area.get(), 0.5f * l, 0.5f * a, ease_ramp_50_85);
    const float pivot[2] = {theta, 0.0f};
    area->SetTrack(kTrackPivot, tween_vec2, ease_linear, pivot, 2);
  }
  // Integer halving after truncation: lengths 20 and 21 both give 10 segments, and a length below
  // 2 gives 0.
  const int segments = saturating_cast<int>(l) / 2;
  // Three bolts share one path: a thick one of 0.35 widths and two thin ones of 0.15.
  for (int i = 0; i < 3; ++i)
    spawn_running_bolt("thunder_04", p, m, e, (i == 0 ? 0.35f : 0.15f) * a, 0.9f * a, segments, 0.02 * l, 0.1f * l,
                       0.0);
  PlayEffectSound("ef153", 100, 0.0);
  PlayEffectSound("ef931", 100, 0.0);
}

bool CLightningVolt::Update(double dt) {
  if (!area) return false;
  return sorvane::effect::catalogue::advance_held(*area, *this, dt);
}

void CLightningVolt::AddScreenRects(std::vector<float>* rects) { add_widened_rect(area.get(), rects); }

}  // namespace efEffect

// The command's number carries the beam's life as a float's bits, and direction.x its side. The
// bolts of all volleys are made here at once, each with its own delay.
CEffect* SpawnEffect104(const EffectCommand& command) {
  const float l = std::bit_cast<float>(command.number);
  const float d = command.direction.x;
  const float s = command.scale;
  const bool blue = command.flag != 0;
  const D3DXVECTOR3& p = command.position;
  for (const char* cue :
       {blue ? "ef925c" : "ef925b", blue ? "ef077d" : "ef077c", "ef048", "ef082", "ef153", "ef810", "ef931"})
    PlayEffectSound(cue, 100, 0.0);
  for (int i = 0; i < 2; ++i)
    SpawnShineFlash(p, blue ? 0x00643296u : 0x00C86432u, 3.0f * s, blue ? 0x003232C8u : 0x00C83232u, 1.5 * l, 0.0);
  // One volley per 0.2 s of the first nine tenths of the life, and at least one: a life of 1 s
  // gives 4.5, cut to 4. The bound is 16384 / 40 = 409 volleys, because all of them exist from the
  // start.
  const std::int64_t volleys = sorvane::effect::catalogue::bounded_pieces(
      std::max(1.0, 0.9 * static_cast<double>(l) / 0.2), kRailgunVolleyPieces, "a railgun volley count");
  for (std::int64_t c = 0; c < volleys; ++c)
    for (int k = 1; k <= 4; ++k) {
      const float phi = static_cast<float>(k) * kPi / 8.0f;
      for (const float sigma : {-1.0f, 1.0f}) {
        const float dist = s * (4.0f + 2.0f * u());
        // The angles run from 22.5 to 90 degrees, mirrored by sigma. Adding 0.7 keeps the x part
        // positive even at 90 degrees, so the whole fan leans to the side d points to.
        const D3DXVECTOR3 e = p + dist * D3DXVECTOR3(d * (std::cos(phi) + 0.7f), sigma * std::sin(phi), 0.0f);
        spawn_running_bolt(blue ? "thunder_00" : "thunder_04", p, 0.5f * (p + e), e, 0.2f * s, 0.8f * s,
                           run_segments(s), 0.3, 0.7f * s, 0.02 * (k - 1) + 0.2 * static_cast<double>(c));
      }
    }
  return new (std::nothrow) efEffect::CRailgun(D3DXVECTOR3(p.x, p.y, p.z - 1.0f), s, blue, l, d, 150.0f);
}

// Here direction.x is a facing angle and the number's bits are the long bolt's length. The caller
// chooses through register_now whether the returned effect registers itself.
CEffect* SpawnLightningRun(const EffectCommand& command, bool register_now) {
  const D3DXVECTOR3& p = command.position;
  const float s = command.scale;
  const float d = command.direction.x;
  SpawnShineFlash(p, 0x00C86432u, 3.0f * s, 0x00C83232u, 0.5, 0.0);
  D3DXMATRIX turn;
  D3DXMatrixRotationY(&turn, d + kPi);
  for (int k = 1; k <= 4; ++k) {
    const float phi = static_cast<float>(k) * kPi / 8.0f;
    for (const float sigma : {-1.0f, 1.0f}) {
      const D3DXVECTOR3 along(sigma * std::sin(phi), 0.0f, 1.7f * std::cos(phi));
      D3DXVECTOR3 v;
      D3DXVec3TransformNormal(&v, &along, &turn);
      // The negative distance undoes the extra half turn in the matrix. With d = 0, a forward (0,
      // 0, 1) turns to (0, 0, -1), and times -5 it is (0, 0, 5), the same way CLightningVolt runs.
      const float dist = -(4.0f + 2.0f * u());
      const D3DXVECTOR3 e = p + dist * v;
      const D3DXVECTOR3 m(e.x, p.y + dist * v.y / 2.0f, p.z + dist * v.z / 2.0f);
      spawn_running_bolt("thunder_04", p, m, e, 0.2f * s, 0.8f * s, run_segments(s), 0.3, 0.7f * s, 0.02 * (k - 1));
    }
  }
  return new (std::nothrow)
      efEffect::CLightningVolt(p, s, register_now, command.start_time, d, std::bit_cast<float>(command.number));
}
