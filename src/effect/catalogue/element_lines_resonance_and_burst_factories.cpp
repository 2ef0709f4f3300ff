/*
 * Strikes are plain functions of a point, a size and a delay, and SpawnEffect594 picks one through
 * element_strike and repeats it outward along x to form a line. The ids 619, 593, 631, 625 and 628
 * are that same line with fixed arguments. CResonance is the one effect here that lives on over
 * several updates, making a glow and a ring at each tick until its colours are used up. Delays are
 * passed down to the pieces as negative ages or times, and to the cues as a delay, so both must be
 * given the same value to stay in step.
 */
#include "effect/catalogue/element_lines_resonance_and_burst_factories.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "core/log.h"
#include "effect/billboard_kinds.h"
#include "effect/catalogue/charge_glows_and_crush_fields.h"
#include "effect/catalogue/effect_catalogue_18.h"
#include "effect/catalogue/effect_catalogue_19.h"
#include "effect/catalogue/fatal_hit_and_reppa_bursts.h"
#include "effect/catalogue/molotov_fire_and_moving_fire.h"
#include "effect/catalogue/request_checks.h"
#include "effect/catalogue/simple_heal_and_flashes.h"
#include "effect/catalogue/thunder_fields_fire_pillar_and_smoke_screen.h"
#include "effect/catalogue/wind_effects.h"
#include "effect/effect_assets.h"
#include "effect/effect_dispatcher.h"
#include "effect/effect_model.h"
#include "effect/effect_sound.h"
#include "effect/particle_toolkit.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;

namespace {

constexpr float kLinePi = 3.14159265f;

// A colour as the fractions of 255 of its red, green, blue and alpha, the alpha scaled.
void colour_fractions(std::uint32_t colour, float alpha_scale, float out[4]) {
  out[0] = static_cast<float>((colour >> 16) & 0xFFu) / 255.0f;
  out[1] = static_cast<float>((colour >> 8) & 0xFFu) / 255.0f;
  out[2] = static_cast<float>(colour & 0xFFu) / 255.0f;
  // The scale applies to alpha alone and the result is not clamped. An alpha byte of 0xC8 is 200 /
  // 255 = 0.784, and with a scale of 0.625 it gives 0.49.
  out[3] = alpha_scale * static_cast<float>(colour >> 24) / 255.0f;
}

// The line's cues for the kind: those of two strikes a side and more, then those of three.
void play_line_cues(int kind, int count) {
  // A lone strike gets no line cues.
  if (count < 2) return;
  switch (kind) {
    case 1:
      play_hit_cues({"ef704"});
      if (count >= 3) play_hit_cues({"ef703"});
      break;
    case 2:
      play_hit_cues({"ef933"});
      if (count >= 3) play_hit_cues({"ef060", "ef061", "ef082"});
      break;
    case 3:
      play_hit_cues({"ef121"});
      break;
    case 4:
      play_hit_cues({"ef153", "ef931"});
      PlayEffectSound("ef930b", 95, 0.0);
      if (count >= 3) play_hit_cues({"ef803"});
      return;
    case 6:
      play_hit_cues({"ef073", "ef810", "ef803", "ef806"});
      break;
    case 7:
      play_hit_cues({"ef806", "ef803"});
      if (count >= 3) PlayEffectSound("ef382", 90, 0.0);
      return;
    default:
      return;
  }
  // Reached only by kinds 1, 2, 3 and 6, whose cases break; kinds 4 and 7 return early to leave
  // this cue out.
  if (count >= 3) PlayEffectSound("ef077", 90, 0.0);
}

// One flash of the triple flash: held at its size, fading in over a fifth and out after nine tenths.
void triple_flash(const char* texture, const D3DXVECTOR3& p, float s, D3DCOLOR colour, double delay) {
  // With a life of 0.13 s the flash is fully in after about 0.026 s and begins to go at about
  // 0.117 s.
  auto* flash = new (std::nothrow) CBillboard(0.13, square(p, s, colour), 5);
  if (!flash) return;
  alpha_fade(flash, 0.2f, 0.9f);
  flash->depth_test = false;
  flash->age = -delay;
  finish(flash, texture);
}

// The ring of a resonance pulse in the colour, turned by the angle; null when it was not made. Its
// mesh failing leaves it as made (it draws nothing) and null is given back.
CEffectModel* resonance_ring(const D3DXVECTOR3& p, float z, float angle, std::uint32_t colour) {
  EffectModelDesc desc;
  desc.position = p;
  desc.scale = D3DXVECTOR3(0.4f * z, 0.3f * z, 0.4f * z);
  desc.angle = angle;
  desc.inner_colour = desc.outer_colour = colour;
  desc.rect = BillboardRect{0.0f, 0.0f, 4.0f, 1.0f};
  auto* ring = new (std::nothrow) CEffectModel(desc, 5, 0.4);
  // The test for null must come first, since the mesh is built inside the new object.
  if (!ring || !ring->model.BuildRing(24, 1.3f, 1.0f)) return nullptr;
  // Brightest at its inner edge (the last ring of vertices), fading out toward its outer edge.
  ring->base.inner_colour = with_alpha(ring->base.inner_colour, 0);
  D3DTexture* picture = nullptr;
  // The load hands over a reference that is released here once the ring has been given the
  // picture. If the load fails, the ring keeps its mesh and tracks and goes without this texture.
  if (LoadEffectTexture(&picture, "effect01")) {
    ring->SetTexture(picture);
    picture->Release();
  }
  // The ring spreads to five times its starting width while its height shrinks to a third, from
  // 0.3z to 0.1z.
  const D3DXVECTOR3 to(2.0f * z, 0.1f * z, 2.0f * z);
  ring->SetTrack(kModelScale, tween_vec3, ease_linear, to, 3);
  // A twentieth of pi is a turn of 9 degrees on top of the random starting angle.
  const float turned = angle + kLinePi / 20.0f;
  ring->SetTrack(kModelAngle, tween_float, ease_linear, &turned, 1);
  const float fade[2] = {0.2f, 0.6f};
  ring->SetTrack(kModelAlpha, tween_float_attack_release, ease_square, fade, 1, fade + 1);
  return ring;
}

}  // namespace

namespace efEffect {

// The opening glows are made here rather than in Update. Each lasts 0.4 s and the second starts
// 0.08 s late, so they overlap for 0.32 s.
CResonance::CResonance(const D3DXVECTOR3& at, float resonance_size)
    : CEffect(16, 0.0, 1), position(at), size(resonance_size) {
  MakeEffectPrimitiveFade("circle_11", position, 4.0f * size, 0x64FFFFFFu, nullptr, 0.4);
  if (CPrimitive* late = MakeEffectPrimitiveFade("circle_11", position, 4.0f * size, 0x64FFFFFFu, nullptr, 0.4))
    late->age = -0.08;
}

// Makes one pulse for each tick that has come due, so a long frame can make several at once. The
// return inside the loop ends the effect at the seventh pulse and also keeps the index into
// kResonanceColours below 7.
bool CResonance::Update(double dt) {
  const std::uint32_t ticks = CountEffectTicks(0.09, time, dt);
  const float z = size;
  for (std::uint32_t n = 0; n < ticks; ++n) {
    const std::uint32_t here = kResonanceColours[pulses];
    // The modulo lets the last pulse, index 6, shade back into the first colour.
    const std::uint32_t next = kResonanceColours[(pulses + 1) % kPulses];
    CPrimitive* glow = SpawnCircle18Quad(here, 5, 0.4, &position, 0.64f * z, 3.2f * z);
    float target[4];
    colour_fractions(next, 1.0f, target);
    if (glow) glow->SetTrack(kTrackColour, tween_vec4, ease_linear, target, 4);
    const float angle = random_angle();
    // A ring that cannot be built leaves the glow aiming at the next colour's full alpha.
    if (resonance_ring(position, z, angle, resonance_ring_colour(here)) && glow) {
      // With a ring present the glow aims at a lower alpha instead, 0.49 rather than 0.784 for a
      // colour whose alpha is 0xC8. This replaces the colour track set above.
      colour_fractions(next, 0.625f, target);
      glow->SetTrack(kTrackColour, tween_vec4, ease_linear, target, 4);
    }
    if (++pulses >= kPulses) return false;
  }
  return pulses < kPulses;
}

}  // namespace efEffect

// For 0xC8C83232 the alpha is 200, 0.625 of it is 125, and the result is 0x7DC83232. Rounding
// rather than cutting off keeps a small float error from costing a step.
std::uint32_t resonance_ring_colour(std::uint32_t colour) {
  const float alpha = std::clamp(0.625f * static_cast<float>(colour >> 24) / 255.0f, 0.0f, 1.0f);
  return with_alpha(colour, static_cast<std::uint32_t>(std::lround(alpha * 255.0f)));
}

// The added 0.1 keeps the fire from shrinking to nothing at scale 0. At scale 1, x is 0.9 and the
// factor 3 makes 2.7.
CEffect* SpawnEffect618(const D3DXVECTOR3& position, float scale, double delay) {
  if (!sorvane::effect::catalogue::finite_request(position, scale)) return nullptr;
  const float x = 0.8f * scale + 0.1f;
  if (auto* fire = new (std::nothrow)
          efEffect::CFire(&position, x, x, x / 7.0f, 3.0f * x, 10, 0xA0C85032u, 0xC8F0321Fu, true, 0.035, 1.4))
    fire->time = -delay;
  play_hit_cues({"ef063", "ef064"}, delay);
  return nullptr;
}

// Three gusts 0.09 s apart, each with its own cue at the same moment, the last 0.18 s after the
// given delay.
CEffect* SpawnEffect592(const D3DXVECTOR3& position, float scale, double delay) {
  if (!sorvane::effect::catalogue::finite_request(position, scale)) return nullptr;
  for (int i = 0; i < 3; ++i) {
    SpawnGustBurst(position, scale + 0.1f, delay + 0.09 * i);
    play_hit_cues({"ef105"}, delay + 0.09 * i);
  }
  return nullptr;
}

// Takes point and size as they come, as do the rock and ice strikes; SpawnEffect594 has checked
// the request before it calls them.
void SpawnSonicStrike(const D3DXVECTOR3& position, float size, double delay) {
  new (std::nothrow) efEffect::CWindSonic(position, true, 0.6f, delay, 1.1f * size + 0.3f);
  play_hit_cues({"ef933", "ef810"}, delay);
}

CEffect* SpawnEffect624(const D3DXVECTOR3& position, float scale, double delay) {
  if (!sorvane::effect::catalogue::finite_request(position, scale)) return nullptr;
  const float x = 0.28f * scale + 0.1f;
  SpawnThunderField(position, 2, x, false, true, 1.0f, 2.0f * x, true, delay);
  play_hit_cues({"ef153", "ef931"}, delay);
  return nullptr;
}

// The constant 3 sets a floor: size 0 still gives a scale of 3, and size 2 gives 6.
void SpawnRockStrike(const D3DXVECTOR3& position, float size, double delay) {
  SpawnCrushPlus(position, 1.5f * size + 3.0f, delay);
  play_hit_cues({"ef060", "ef061"}, delay);
}

// Plays no cue itself, unlike the other strikes. For size 2, x is 0.5, giving 0.3, 0.45 and 2 for
// the three sizes passed on.
void SpawnIceStrike(const D3DXVECTOR3& position, float size, double delay) {
  const float x = 0.2f * size + 0.1f;
  SpawnEffect48(position, 0.6f * x, 0.9f * x, 0.0f, 1.0f, 4.0f * x, delay);
}

// The lambdas are there because the numbered factories return a CEffect pointer while a strike
// returns nothing. They capture nothing, which is what lets them turn into plain function
// pointers.
element_strike_t element_strike(int index) {
  switch (index) {
    case 0:
      return [](const D3DXVECTOR3& p, float b, double d) { SpawnEffect618(p, b, d); };
    case 1:
      return [](const D3DXVECTOR3& p, float b, double d) { SpawnEffect592(p, b, d); };
    case 2:
      return SpawnSonicStrike;
    case 3:
      return [](const D3DXVECTOR3& p, float b, double d) { SpawnEffect624(p, b, d); };
    case 5:
      return SpawnRockStrike;
    case 6:
      return SpawnIceStrike;
    default:
      return nullptr;
  }
}

// The builder chooses the strike and the kind chooses only the line's cues, so the two must be
// matched by the caller. A builder outside 0 to 6 is logged; builder 4 is in range but has no
// strike, and is dropped without a message.
CEffect* SpawnEffect594(const D3DXVECTOR3& position, int kind, float scale, int count, int builder) {
  if (builder < 0 || builder > 6) {
    DebugPrintf("effect %d: an element line of strike kind %d makes nothing", sorvane::effect::dispatching_id(),
                builder);
    return nullptr;
  }
  const element_strike_t strike = element_strike(builder);
  if (!strike || !sorvane::effect::catalogue::finite_request(position, scale)) return nullptr;
  const float b = scale;
  strike(position, b, 0.0);
  // Strikes stand at least 4 units apart, however small the scale.
  const float g = std::max(4.0f, b);
  // Two pairs for a count of 2, three from 3 on.
  const int pairs = count < 2 ? 0 : std::min(count, 3);
  // For scale 5 and count 3 the pairs stand 5, 10 and 15 units out, with sizes 4.5, 4 and 3.5 and
  // delays of 0.18, 0.36 and 0.54 s: seven strikes with the one in the middle.
  for (int k = 1; k <= pairs; ++k) {
    const float reach = static_cast<float>(k) * g;
    const float size = (1.0f - 0.1f * static_cast<float>(k)) * b;
    const double delay = 0.18 * k;
    strike(D3DXVECTOR3(position.x + reach, position.y, position.z), size, delay);
    strike(D3DXVECTOR3(position.x - reach, position.y, position.z), size, delay);
  }
  play_line_cues(kind, std::min(count, 3));
  return nullptr;
}

// In each of these five the builder is the kind less one, and the count of 2 gives five strikes.
CEffect* SpawnEffect619(const D3DXVECTOR3& position, float scale) { return SpawnEffect594(position, 1, scale, 2, 0); }
CEffect* SpawnEffect593(const D3DXVECTOR3& position, float scale) { return SpawnEffect594(position, 2, scale, 2, 1); }
CEffect* SpawnEffect631(const D3DXVECTOR3& position, float scale) { return SpawnEffect594(position, 3, scale, 2, 2); }
CEffect* SpawnEffect625(const D3DXVECTOR3& position, float scale) { return SpawnEffect594(position, 4, scale, 2, 3); }
CEffect* SpawnEffect628(const D3DXVECTOR3& position, float scale) { return SpawnEffect594(position, 6, scale, 2, 5); }

// The first texture flashes at 0, 0.043 and 0.087 s and the second follows each of them 0.104 s
// later. That is four fifths of a flash's 0.13 s life, so the second comes in before the first has
// begun to fade.
CEffect* SpawnEffect579(const D3DXVECTOR3& position, float scale) {
  if (!sorvane::effect::catalogue::finite_request(position, scale)) return nullptr;
  for (int i = 0; i < 3; ++i) {
    triple_flash("circle_02", position, scale, 0xFFFFFFFFu, 0.13 * i / 3.0);
    triple_flash("circle_11", position, scale, 0xA0FFFFFFu, 0.104 + 0.13 * i / 3.0);
  }
  return nullptr;
}

// The cues are all started once, here, and do not follow the pulses.
CEffect* SpawnEffect583(const D3DXVECTOR3& position, float scale) {
  if (!sorvane::effect::catalogue::finite_request(position, scale)) return nullptr;
  new (std::nothrow) efEffect::CResonance(position, scale);
  play_hit_cues({"ef109", "ef805", "se910", "se911", "ef060", "ef073"});
  return nullptr;
}

CEffect* SpawnEffect584(const D3DXVECTOR3& position, float scale, float delay) {
  const D3DXVECTOR3& p = position;
  const float s = scale;
  if (!sorvane::effect::catalogue::finite_request(p, s)) return nullptr;
  // Everything waits a further 0.1 s beyond the request's delay. With a delay of 0 the rings start
  // at 0.1 and 0.17 s and the hit marks at 0.1 and 0.15 s.
  const double d = static_cast<double>(delay) + 0.1;
  for (int i = 0; i < 2; ++i)
    if (CEffectModel* ring = SpawnShockRingFacing(p, 0x64969632u, 2.0f * s, 0x506464C8u, 1.0f, 0.4))
      ring->time = -(d + 0.07 * i);
  for (int j = 0; j < 2; ++j) {
    // The mark starts at size 0 and is grown to 1.4 times the scale by the size track below.
    auto* hit = new (std::nothrow) CBillboard(0.2, square(p, 0.0f, 0xC8A0A032u), 5);
    if (!hit) continue;
    size_to(hit, 1.4f * s, 1.4f * s, ease_sqrt);
    alpha_fade(hit, 0.0f, 0.7f);
    hit->depth_test = false;
    hit->age = -(d + 0.05 * j);
    finish(hit, "hit1");
  }
  SpawnHitStreakBurst(p, 0xC8FFD700u, 0.1f, 0.7f * s, 1.0, d);
  SpawnLightningBolts(p, 0.6f * s, d, 0.1);
  play_hit_cues({"ef044", "ef048"}, d);
  return nullptr;
}
