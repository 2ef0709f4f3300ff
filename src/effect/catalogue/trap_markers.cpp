/*
 * Keeps a trap marker visible by throwing out short-lived pieces on update instead of holding one
 * lasting picture. CTrap stores the settings, and its Update passes them with its clock to
 * EmitTrapMarker, which keeps nothing itself. A setting changed on the way therefore shows in the
 * pieces made afterwards, while those already out finish as they were made. The spawn functions at
 * the end differ in colour, crosses and domes, and give back null for a refused request.
 */
#include "effect/catalogue/trap_markers.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <new>

#include "effect/billboard_kinds.h"
#include "effect/catalogue/effect_catalogue_19.h"
#include "effect/catalogue/held_anchors.h"
#include "effect/catalogue/refused_input.h"
#include "effect/catalogue/simple_heal_and_flashes.h"
#include "effect/effect_model.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;

namespace {

constexpr float kTwoPi = 6.28318548f;
constexpr float kPi = 3.14159274f;

// The marker's colour with its alpha taken as the factor f of A.
D3DCOLOR faded(D3DCOLOR colour, int a, double f) {
  // The product is cut to a whole number, so an alpha of 180 at 0.6 gives 108, and the mask holds
  // it to one byte.
  return with_alpha(colour, static_cast<std::uint32_t>(static_cast<int>(a * f)) & 0xFFu);
}

// A flat quad on the ground, depth-tested, fading in over a tenth of its life and out from 70 %.
CPrimitive* flat_quad(const D3DXVECTOR3& at, float size, D3DCOLOR colour, float angle, int layer, double life) {
  // Not registered here: the caller adds its own tracks first and then calls finish.
  auto* q = new (std::nothrow) CPrimitive(life, square(at, size, colour, angle), layer);
  if (!q) return nullptr;
  q->depth_test = true;
  alpha_fade(q, 0.1f, 0.7f);
  return q;
}

// Two domes glowing up from the cell, their textures scrolling, each fading from its first ring (round
// its pole) to its last.
void emit_domes(const D3DXVECTOR3& p, D3DCOLOR colour, float s, int layer) {
  for (int j = 0; j < 2; ++j) {
    EffectModelDesc desc;
    desc.position = p;
    desc.scale = D3DXVECTOR3(0.9f * s, 1.8f * s, 0.9f * s);
    desc.inner_colour = colour;
    desc.outer_colour = colour;
    desc.rect = BillboardRect{0.0f, 0.0f, 1.0f, 3.0f};
    auto* dome = new (std::nothrow) CEffectModel(desc, layer, 1.0);
    if (!dome) continue;
    // The sweep of 0.6 pi is 108 degrees from the pole. A dome whose mesh cannot be built is
    // deleted here, before it gets a texture or tracks.
    if (!dome->model.BuildSphere(16, 16, 0.0f, 0.6f * kPi)) {
      delete dome;
      continue;
    }
    D3DTexture* picture = nullptr;
    if (LoadEffectTexture(&picture, "effect06")) {
      dome->SetTexture(picture);
      picture->Release();
    }
    // The base colour is what the alpha track reads each frame: its second alpha at 0 fades the dome
    // from its first ring to its last.
    dome->base.outer_colour = with_alpha(colour, 0);
    // The ramp below is unpacked from the dome's own two colours, so the outer one must be set
    // first, or both ends would have the same alpha.
    dome->outer_colour = dome->base.outer_colour;
    float from[4], to[4];
    UnpackColor(dome->inner_colour, from);
    UnpackColor(dome->outer_colour, to);
    dome->model.SetColorRamp(ease_linear, from[0], from[1], from[2], from[3], to[0], to[1], to[2], to[3]);
    const float scroll = 1.0f + 0.4f * static_cast<float>(j);
    // Both corners of the rect shift by the same amounts, so the window slides without stretching:
    // the first dome goes from (0, 0, 1, 3) to (0.1, 1, 1.1, 4), the second scrolls by 1.4 instead
    // of 1.
    const float by[4] = {0.1f, scroll, 0.1f, scroll};
    dome->SetTrack(kModelRect, tween_vec4_offset, ease_linear, by, 4);
    const float fade[2] = {0.2f, 0.7f};
    dome->SetTrack(kModelAlpha, tween_float_attack_release, ease_linear, fade, 1, fade + 1);
  }
}

}  // namespace

void EmitTrapMarker(const D3DXVECTOR3& p, D3DCOLOR k, float s, int o, int l, bool crosses, bool domes, double e,
                    double dt) {
  // Colour alpha 180 at opacity 128 gives 90. The shadows below do not use this value, so they
  // stay equally dark at any opacity above 0.
  const int a = static_cast<int>(k >> 24) * o / 255;
  const std::uint32_t shadows = CountEffectTicks(0.2, e, dt);
  for (std::uint32_t i = 0; i < shadows; ++i)
    finish(flat_quad(p, 1.2f * s, l == 6 ? 0x3C000000u : 0x78000000u, 0.0f, 2, 0.5), "circle_02");
  const std::uint32_t rings = CountEffectTicks(0.1, e, dt);
  const auto turn = static_cast<float>(e);
  for (std::uint32_t i = 0; i < rings; ++i) {
    CPrimitive* ring = flat_quad(p, 0.9f * s, faded(k, a, domes ? 0.3 : 0.6), turn, l, 0.5);
    if (!ring) continue;
    const float to = turn + 0.2f;
    ring->SetTrack(kTrackAngle, tween_float, ease_linear, &to, 1);
    finish(ring, "s_ring0");
  }
  if (domes) {
    // When e equals dt the marker's whole time so far lies in this step, so one extra pair of
    // domes is sent out on top of the regular ones, and the marker need not wait for its first
    // half second.
    const std::uint32_t n = (e > 0.0 && e == dt ? 1u : 0u) + CountEffectTicks(0.5, e, dt);
    for (std::uint32_t i = 0; i < n; ++i) emit_domes(p, faded(k, a, 0.6), s, l);
  } else {
    const std::uint32_t waves = CountEffectTicks(0.6, e, dt);
    for (std::uint32_t i = 0; i < waves; ++i) {
      CPrimitive* wave = flat_quad(p, 0.0f, faded(k, a, 0.7), 0.0f, l, 1.6);
      if (!wave) continue;
      size_to(wave, 1.4f * s, 1.4f * s, ease_sqrt);
      finish(wave, "circle_04");
    }
    for (std::uint32_t i = 0; i < rings; ++i) {
      // The random values go into locals one by one because C++ does not fix the order in which
      // the arguments of a call are evaluated. An even draw of r crowds the sparks towards the
      // centre.
      const float r = u();
      const float angle = kTwoPi * u();
      const float w = (0.2f + 0.2f * u()) * s;
      const float rise = (2.0f + 0.5f * u()) * s;
      const D3DXVECTOR3 q(p.x + r * s * std::cos(angle), p.y, p.z + r * s * std::sin(angle));
      auto* spark = new (std::nothrow) CBillboard(1.4, quad(q, w, 2.0f * w, faded(k, a, 0.6)), l);
      if (!spark) continue;
      spark->depth_test = true;
      move_to(spark, q + D3DXVECTOR3(0.0f, rise, 0.0f), ease_linear);
      alpha_fade(spark, 0.1f, 0.7f);
      finish(spark, l == 6 ? "ball_03" : "ball_02");
    }
  }
  if (!crosses) return;
  const std::uint32_t twinkles = CountEffectTicks(0.25, e, dt);
  for (std::uint32_t i = 0; i < twinkles; ++i) {
    // Lives run from 1.1 to 1.76 seconds, and the spin is up to one full turn either way. Crosses
    // are a fixed grey on layer 5, so the marker's colour reaches them only through the alpha a.
    const double life = (0.5 + 0.3 * u()) * 2.2;
    const float size = (0.3f + 0.3f * u()) * s;
    const float start = kTwoPi * u();
    const float r = u();
    const float angle = kTwoPi * u();
    const float rise = (2.0f + 0.5f * u()) * s;
    const float spin = 2.0f * kTwoPi * u() - kTwoPi;
    const D3DXVECTOR3 q(p.x + r * s * std::cos(angle), p.y, p.z + r * s * std::sin(angle));
    auto* cross = new (std::nothrow) CBillboard(life, square(q, size, 0x00505050u, start), 5);
    if (!cross) continue;
    cross->depth_test = true;
    move_to(cross, q + D3DXVECTOR3(0.0f, rise, 0.0f), ease_linear);
    const float to = start + spin;
    cross->SetTrack(kTrackAngle, tween_float, ease_linear, &to, 1);
    flicker_to(cross, a);
    finish(cross, "cross_00");
  }
}

namespace efEffect {

CTrap::CTrap(const D3DXVECTOR3& at, D3DCOLOR marker_colour, bool with_crosses, bool with_domes, float marker_scale)
    : CEffect(16, 0.0, 1),
      position(at),
      scale(marker_scale),
      colour(marker_colour),
      crosses(with_crosses),
      domes(with_domes) {
  resources.PreloadTexture("ball_03");
  // Black becomes white of the same alpha on layer 6, so 0x78000000 turns into 0x78FFFFFF.
  // EmitTrapMarker takes layer 6 as its sign to halve the shadow's alpha and to use "ball_03" for
  // the sparks.
  if ((colour & 0xFFFFFFu) == 0) {
    colour = with_alpha(0xFFFFFFu, colour >> 24);
    marker_layer = 6;
  }
}

void CTrap::SetPosition(const D3DXVECTOR3* at) { StoreEffectPosition(&position, at); }

void CTrap::SetParam(std::uint32_t value) {
  const float s = std::bit_cast<float>(value);
  // A value that is not finite is dropped and the last scale stays.
  if (std::isfinite(s)) scale = s;
}

// The layer stays as the constructor chose it, so a new colour does not change the shadow's
// strength or the sparks' picture.
void CTrap::SetParam2(std::uint32_t value) { colour = value; }

// The word is read as signed, so 0xFFFFFFFF is -1 and ends as 0, not 255.
void CTrap::SetParam3(std::uint32_t value) { opacity = std::clamp(std::bit_cast<std::int32_t>(value), 0, 255); }

bool CTrap::Update(double dt) {
  // No pieces are made at opacity 0, but the effect stays alive, so a later SetParam3 can bring
  // the marker back.
  if (opacity == 0) return true;
  EmitTrapMarker(position, colour, scale, opacity, marker_layer, crosses, domes, time,
                 sorvane::effect::catalogue::held_step(*this, dt));
  return true;
}

}  // namespace efEffect

namespace {

CEffect* trap_marker(const D3DXVECTOR3& at, float scale, D3DCOLOR colour, bool crosses, bool domes) {
  if (sorvane::effect::catalogue::refuses_unplaced(at, scale)) return nullptr;
  return new (std::nothrow) efEffect::CTrap(at, colour, crosses, domes, scale);
}

}  // namespace

// The two flags are crosses, then domes: 473 to 477 have crosses and 479 alone has domes. 472 is
// the black one that the constructor turns white.
CEffect* SpawnEffect469(const D3DXVECTOR3& p, float s) { return trap_marker(p, s, 0xB4F01414u, false, false); }
CEffect* SpawnEffect470(const D3DXVECTOR3& p, float s) { return trap_marker(p, s, 0x6400FF00u, false, false); }
CEffect* SpawnEffect471(const D3DXVECTOR3& p, float s) { return trap_marker(p, s, 0x64FFFF00u, false, false); }
CEffect* SpawnEffect472(const D3DXVECTOR3& p, float s) { return trap_marker(p, s, 0x78000000u, false, false); }
CEffect* SpawnEffect473(const D3DXVECTOR3& p, float s) { return trap_marker(p, s, 0xF02828FFu, true, false); }
CEffect* SpawnEffect474(const D3DXVECTOR3& p, float s) { return trap_marker(p, s, 0xF01E30FFu, true, false); }
CEffect* SpawnEffect475(const D3DXVECTOR3& p, float s) { return trap_marker(p, s, 0xF02A1EFFu, true, false); }
CEffect* SpawnEffect476(const D3DXVECTOR3& p, float s) { return trap_marker(p, s, 0xF03C14F0u, true, false); }
CEffect* SpawnEffect477(const D3DXVECTOR3& p, float s) { return trap_marker(p, s, 0xF01450F0u, true, false); }
CEffect* SpawnEffect478(const D3DXVECTOR3& p, float s) { return trap_marker(p, s, 0x64FFFFFFu, false, false); }
CEffect* SpawnEffect479(const D3DXVECTOR3& p, float s) { return trap_marker(p, s, 0x64FFFFFFu, false, true); }
