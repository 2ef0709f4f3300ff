/*
 * Plays a timed spell in which lights and rays gather on a point, rings close on it, a burst
 * follows and the screen fades. Update runs `time` at double speed and picks the phase from it,
 * calling gather, then collapse, then burst. Moments on that clock are halved in real time:
 * collapse comes at about 1.9, 2.0 and 2.1 s, burst at 2.25 s and the end at 3.25 s. The pieces
 * keep their own clocks, so their lives and delays are not doubled and some outlast the effect.
 */
#include "effect/catalogue/world_end.h"

#include <new>

#include "effect/billboard_kinds.h"
#include "effect/catalogue/effect_catalogue_19.h"
#include "effect/catalogue/fades_and_lights.h"
#include "effect/catalogue/request_checks.h"
#include "effect/effect_assets.h"
#include "effect/effect_model.h"
#include "effect/effect_sound.h"
#include "effect/particle_toolkit.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;

namespace {

constexpr float kPi = 3.14159265f;

// True in the one update whose step passes the moment. For 0.5 with steps of 0.04, t = 0.52 gives
// 0.48 < 0.5 and is true; the next, t = 0.56, starts at 0.52 and is false.
bool crosses(double t, double dt, double moment) { return t >= moment && t - dt < moment; }

// A "ball_02" or "ball_03" piece of the spell on layer 2, drawn over everything, its clock started
// `delay` late (not yet handed on).
CBillboard* end_piece(double life, const BillboardDesc& desc, double delay = 0.0) {
  auto* b = new (std::nothrow) CBillboard(life, desc, 2);
  if (!b) return nullptr;
  b->depth_test = false;
  b->age = -delay;
  return b;
}

}  // namespace

namespace efEffect {

CWorldEnd::CWorldEnd(const D3DXVECTOR3& at, std::uint32_t main_colour, std::uint32_t second_colour, float end_scale)
    : CEffect(16, 0.0, 1), position(at), scale(end_scale), colour(main_colour), colour2(second_colour) {
  for (const char* cue : {"ef075", "ef104"}) PlayEffectSound(cue, 100, 0.0);
}

void CWorldEnd::gather(double h, double h2) {
  const float k = scale;
  // h and h2 are on the doubled clock, so a light is due every 0.015 s of real time.
  const std::uint32_t lights = CountEffectTicks(0.03, h, h2);
  for (std::uint32_t i = 0; i < lights; ++i) {
    const float d = (10.0f + 5.0f * u()) * k;
    const float a = random_angle();
    const float b = random_angle();
    const float size = (1.8f + 1.8f * u()) * k;
    const double life = 0.8 + 0.2 * u();
    CBillboard* light = end_piece(life, square(position + d * random_direction(a, b), size, with_alpha(colour, 0xC8)));
    if (!light) continue;
    move_to(light, position, ease_square);
    alpha_fade(light, 0.2f, 0.9f);
    finish(light, "ball_02");
  }
  // The stage 1 test below is not an else: the update that passes 1.0 can already send out rays.
  if (stage == 0) {
    if (crosses(h, h2, 0.5))
      for (const float m : {5.0f, 10.0f})
        if (CBillboard* glow = end_piece(4.2, square(position, 0.0f, with_alpha(colour, 0xFF)))) {
          size_to(glow, m * k, m * k, ease_sqrt);
          alpha_fade(glow, 0.4f, 0.9f);
          finish(glow, "ball_03");
        }
    if (crosses(h, h2, 1.0)) stage = 1;
  }
  if (stage == 1) {
    // The scale is added to the growth over time, not multiplied by it: at scale 1, j is 2.5 at h
    // = 1 and 3.125 at h = 2.5.
    const auto j = static_cast<float>(((h - 1.0) / 6.0 + k) * 2.5);
    // Rays come in pairs, and the parity of i turns one half a turn each way.
    const std::uint32_t rays = 2 * CountEffectTicks(0.3, h, h2);
    for (std::uint32_t i = 0; i < rays; ++i) {
      const float ray = (0.9f + 0.2f * u()) * j;
      const double life = 1.0 + 0.3 * u();
      BillboardDesc desc =
          quad(position - D3DXVECTOR3(0.0f, 2.0f * k, 0.0f), 0.5f * ray, 0.0f, with_alpha(colour, 0xC8));
      desc.pivot = D3DXVECTOR2(0.0f, -1.0f);
      CBillboard* b = end_piece(life, desc);
      if (!b) continue;
      size_to(b, 1.25f * ray, 5.0f * ray, ease_linear);
      const float turn = i % 2 == 1 ? kPi : -kPi;
      b->SetTrack(kTrackAngle, tween_float, ease_sqrt, &turn, 1);
      alpha_fade(b, 0.4f, 0.9f);
      finish(b, "ball_02");
    }
  }
  if (crosses(h, h2, 1.0) || crosses(h, h2, 2.0)) PlayEffectSound("ef104", 100, 0.0);
}

void CWorldEnd::collapse() const {
  const float k = scale;
  EffectModelDesc desc;
  desc.position = position;
  desc.scale = D3DXVECTOR3(40.0f * k, 0.0f, 40.0f * k);
  desc.inner_colour = with_alpha(colour, 0xFF);
  desc.outer_colour = with_alpha(colour, 0);
  desc.rect = BillboardRect{0.0f, 0.0f, 8.0f, 1.0f};
  auto* ring = new (std::nothrow) CEffectModel(desc, 2, 0.5);
  // A ring whose mesh could not be built is deleted before anything else is set on it; the sound
  // still plays.
  if (ring && !ring->model.BuildRing(32, 0.3f, 1.0f)) {
    delete ring;
  } else if (ring) {
    D3DTexture* picture = nullptr;
    if (LoadEffectTexture(&picture, "effect06")) {
      ring->SetTexture(picture);
      picture->Release();
    }
    float rgba[4];
    UnpackColor(with_alpha(colour, 0xFF), rgba);
    ring->model.SetColorRamp(ease_linear, rgba[0], rgba[1], rgba[2], 1.0f, rgba[0], rgba[1], rgba[2], 0.0f);
    const D3DXVECTOR3 none(0.0f, 0.0f, 0.0f);
    // The scale track ends at zero, so the ring closes from 40 times the scale onto the point
    // within its 0.5 s.
    ring->SetTrack(kModelScale, tween_vec3, ease_square, none, 3);
    const float fade[2] = {0.3f, 1.0f};
    ring->SetTrack(kModelAlpha, tween_float_attack_release, ease_linear, fade, 1, fade + 1);
    ring->face_camera = true;
    ring->depth_test = false;
  }
  PlayEffectSound("ef082", 100, 0.0);
}

void CWorldEnd::burst() const {
  const float k = scale;
  const D3DCOLOR full = with_alpha(colour, 0xFF);
  for (const float height : {k, 4.0f * k}) {
    BillboardDesc desc;
    InitBillboardDesc(&desc, position, D3DXVECTOR2(120.0f * k, height), full, BillboardRect{}, 0.0f);
    if (CBillboard* line = end_piece(1.0, desc, 1.0)) {
      size_to(line, 120.0f * k, 0.0f, ease_linear);
      finish(line, "ball_02");
    }
  }
  if (CBillboard* glow = end_piece(1.0, square(position, 15.0f * k, full), 1.0)) {
    alpha_fade(glow, 0.0f, 0.2f);
    finish(glow, "ball_03");
  }
  if (CBillboard* glow = end_piece(1.0, square(position, 30.0f * k, full), 1.0)) {
    size_to(glow, 36.0f * k, 0.0f, ease_linear);
    finish(glow, "ball_03");
  }
  // The core starts at 0.1 s and is gone at 1.1 s. When the lines and glows appear at 1.0 s it has
  // reached 0.9 of its size, 27 * k, so the 30 * k glow takes over from it with a short overlap.
  if (CBillboard* core = end_piece(1.0, square(position, 0.0f, full), 0.1)) {
    size_to(core, 30.0f * k, 30.0f * k, ease_linear);
    finish(core, "ball_03");
  }
  MakeEffectBillboardFast("circle_17", position, 60.0f * k, with_alpha(colour, 0xC8), 2, 0.6);
  MakeEffectBillboardFast("ring00", position, 50.0f * k, with_alpha(colour2, 0x64), 2, 2.0);
  PlayEffectSound("ef933", 100, 0.1);
}

bool CWorldEnd::Update(double dt) {
  // The doubled clock: the runtime has added dt once already.
  time += dt;
  // The step must be on the same clock as h: plain dt would make crosses and CountEffectTicks
  // cover only half of each step.
  const double h = time, h2 = 2.0 * dt;
  // Tests the start of the step, so the step that passes `length` still gathers, and the moments
  // below are not looked at in it.
  if (h - h2 < length) {
    gather(h, h2);
    return true;
  }
  if (crosses(h, h2, 3.8) || crosses(h, h2, 4.0) || crosses(h, h2, 4.2)) {
    collapse();
  } else if (crosses(h, h2, 4.5)) {
    // The lines and glows wait 1 s and so appear at about 3.25 s of real time. The fade below
    // starts at 2.75 s and is full a third of 1.5 s later, so the two meet.
    burst();
  } else if (crosses(h, h2, 5.5)) {
    // The worked fade of the screen fades: attack by a third of its 1.5 s, release from two thirds.
    MakeScreenFade(with_alpha(colour2, 0xFF), 2, 1.5, 0.333, 0.666);
  } else if (h >= 6.5) {
    return false;
  }
  return true;
}

CEffect* NewCWorldEnd(float scale, const D3DXVECTOR3& position, std::uint32_t colour1, std::uint32_t colour2) {
  // Null also comes back when the allocation fails, so callers must test the result.
  if (!sorvane::effect::catalogue::finite_request(position, scale)) return nullptr;
  return new (std::nothrow) CWorldEnd(position, colour1, colour2, scale);
}

}  // namespace efEffect
