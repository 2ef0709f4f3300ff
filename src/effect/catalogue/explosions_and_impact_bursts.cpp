/*
 * Builds the fire explosion, the fire hits and the storm from timed particles, models and sounds.
 * CExplosion is a driver: its first Update spawns the domes, glow, rings and flash, later ones add
 * swirls, and the pieces then live by their own clocks. The dome, smoke and ember functions are
 * shared building blocks, and the fire hits combine them directly without a driver. Models are all
 * made the same way: build the mesh, delete the model if that fails, then add picture, tracks and
 * alpha ramp.
 */
#include "effect/catalogue/explosions_and_impact_bursts.h"

#include <cmath>
#include <new>

#include "effect/billboard_kinds.h"
#include "effect/catalogue/effect_catalogue_18.h"
#include "effect/catalogue/effect_catalogue_19.h"
#include "effect/catalogue/glaciation.h"
#include "effect/catalogue/refused_input.h"
#include "effect/catalogue/request_checks.h"
#include "effect/catalogue/smoke_and_explosions.h"
#include "effect/catalogue/wind_effects.h"
#include "effect/effect_assets.h"
#include "effect/effect_sound.h"
#include "effect/lightning.h"
#include "effect/particle_toolkit.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;

namespace {

constexpr float kPi = 3.14159265f;

void play(std::initializer_list<const char*> cues, double delay = 0.0) {
  for (const char* cue : cues) PlayEffectSound(cue, 100, delay);
}

// Gives the model its picture, when it loads.
void give_picture(CEffectModel& model, const char* name) {
  // If the load fails the model simply goes without this picture. On success the reference
  // obtained here is released once the model has been handed the texture.
  D3DTexture* picture = nullptr;
  if (!LoadEffectTexture(&picture, name)) return;
  model.SetTexture(picture);
  picture->Release();
}

// A flat quad lying on the ground (not yet handed to its batcher).
CPrimitive* flat_quad(const D3DXVECTOR3& at, float size, D3DCOLOR colour, double life) {
  // May be null. Callers add their size and alpha tracks first and call finish last.
  return new (std::nothrow) CPrimitive(life, square(at, size, colour), 5);
}

// The rings' alpha runs from the first colour's at the first ring to the second's at the last.
void ramp_alpha(CEffectModel& model) {
  // The shift takes the alpha byte of each base colour, so both colours must be in the description
  // before the model is made. For a tilted ring the ramp runs from 0 to 0x78, which is 120.
  model.model.SetAlphaRamp(static_cast<int>(model.base.inner_colour >> 24),
                           static_cast<int>(model.base.outer_colour >> 24), ease_linear);
}

// One of the explosion's three tilted rings of "effect09", transparent at its inner edge.
void spawn_tilted_ring(const D3DXVECTOR3& p, float s, D3DCOLOR c2, int i) {
  const float a = random_angle();
  // Gives 1.0, 0.8 and 0.6 of s for rings 0, 1 and 2.
  const float r = static_cast<float>(5 - i) / 5.0f * s;
  EffectModelDesc desc;
  desc.position = p;
  desc.scale = D3DXVECTOR3(0.0f, r, 0.0f);
  desc.angle = a;
  desc.inner_colour = with_alpha(c2, 0);
  desc.outer_colour = with_alpha(c2, 0x78);
  desc.rect = BillboardRect{0.0f, 0.0f, 4.0f, 1.0f};
  auto* ring = new (std::nothrow) CEffectModel(desc, 5, 1.5);
  if (!ring) return;
  // Each later ring gets a slightly larger last argument: 1.3, then about 1.37 and 1.43. A ring
  // whose mesh cannot be built is deleted before any track is set on it.
  if (!ring->model.BuildRing(12, 1.0f, 1.3f + static_cast<float>(i) / 15.0f)) {
    delete ring;
    return;
  }
  give_picture(*ring, "effect09");
  // The ring widens from nothing to s while its height drops to half. For ring 1 with s = 10, r is
  // 8, so the scale goes from (0, 8, 0) to (10, 4, 10).
  const D3DXVECTOR3 to(s, 0.5f * r, s);
  ring->SetTrack(kModelScale, tween_vec3, ease_sqrt, to, 3);
  // The rings drift apart as they grow: ring 0 turns by -18 degrees, ring 1 keeps its angle and
  // ring 2 turns by +18.
  const float turned = a + static_cast<float>(i - 1) * kPi / 10.0f;
  ring->SetTrack(kModelAngle, tween_float, ease_linear, &turned, 1);
  // Fractions of the 1.5 s life: the ring is fully visible at 0.3 s and starts to fade at 0.9 s.
  const float fade[2] = {0.2f, 0.6f};
  ring->SetTrack(kModelAlpha, tween_float_attack_release, ease_linear, fade, 1, fade + 1);
  ramp_alpha(*ring);
}

// The fire hits' common start: a hit flash, eight sparks and a circle flash.
void fire_hit_flashes(const D3DXVECTOR3& p, float s) {
  SpawnHitFlash2(p, 0xDCC83232u, s, 0.0);
  SpawnBallSparks(p, 0x8CC85032u, 0.15f, 1.1f * s, 8, 0.6, 0.0);
}

void fire_hit_streaks(const D3DXVECTOR3& p, float s) { SpawnHitStreaks(p, 0xF0C83232u, 1.2f * s, 12, 0.5f, 0.8, 0.0); }

// The fire hit of 285 and, with its streaks, of 286.
CEffect* fire_hit(const D3DXVECTOR3& p, float s, bool streaks) {
  // Checked before anything is spawned, so a refused request leaves no half-made hit and no sound.
  if (!sorvane::effect::catalogue::finite_request(p, s)) return nullptr;
  fire_hit_flashes(p, s);
  if (streaks) fire_hit_streaks(p, s);
  SpawnCircleFlash(p, 0xC8C85032u, 0.8f * s, 0.0);
  SpawnSmokeRing(D3DXVECTOR3(p.x, p.y - 0.15f * s, p.z), 0.3f * s, 0.5, 0.3);
  SpawnEmberBurst(p, 0.6f * s);
  play({"sb002", "sb005", "ef064"});
  if (streaks) play({"ef060"});
  return nullptr;
}

// The fire hit with a small explosion of 288 and, with its streaks, of 289.
CEffect* fire_hit_exploding(const D3DXVECTOR3& p, float s, bool streaks) {
  if (!sorvane::effect::catalogue::finite_request(p, s)) return nullptr;
  fire_hit_flashes(p, s);
  if (streaks) fire_hit_streaks(p, s);
  SpawnCircleFlash(p, 0xC8C85032u, 0.8f * s, 0.0);
  SpawnEmberBurst(p, 0.6f * s);
  // Stands in the place that the smoke ring has in fire_hit; the cue list differs to match, with
  // "ef061" for "ef064".
  new (std::nothrow) efEffect::CExplode(p, 0.3f * s, 0.3f * s, 0.8f * s, true, 0x00C85032u, 0xFFFFFFFFu, true, 0.4);
  play({"sb002", "sb005", "ef061"});
  if (streaks) play({"ef060"});
  return nullptr;
}

// The storm's lightning cell: three pinched volts, a glow and a blue thunder ball, 0.3 s late.
void storm_lightning(const D3DXVECTOR3& q) {
  // All five pieces get the same start of -0.3, so they appear together and in step with the cues
  // that SpawnEffect88 delays by 0.3 s.
  for (const float width : {0.8f, 0.4f, 0.4f})
    if (CLightningVolt* volt = SpawnLightningVolt(1.0, q, 40.0f, width)) {
      volt->pinched_ends = true;
      volt->time = -0.3;
    }
  if (CBillboard* glow = MakeEffectBillboard("circle_11", q, 6.5f, 0x806464C8u, 5, 0.7)) glow->age = -0.3;
  if (auto* ball = new (std::nothrow) CThunderBall(q, true, 1.0, 2.5f, 0.7f)) ball->time = -0.3;
}

}  // namespace

namespace efEffect {

// The constructor calls this once and keeps the result in colours, which is all that Update reads.
// Changing scheme on a live explosion therefore does not recolour it.
CExplosion::scheme_t CExplosion::colours_of(int scheme) {
  sorvane::effect::catalogue::kind_outside_table(scheme);
  switch (scheme) {
    case 1:
      return {0xC8C86432u, 0xFAC85032u, 0x64643296u, 0x7DC83232u, 0x64C89664u};
    case 4:
      return {0xC8FFD700u, 0xFAC86432u, 0x64969632u, 0x7D3C3C14u, 0x64502814u};
    case 5:
      return {0xC8C86496u, 0xFAFFE6B4u, 0x64643296u, 0x7D28143Cu, 0x64502814u};
    case 7:
      return {0xC887CDEBu, 0xFA5FBEFFu, 0x646464C8u, 0x7D3232C8u, 0x6428143Cu};
    default:
      return {0xC864FA14u, 0xFA32C832u, 0x6464F064u, 0x7D3C3C14u, 0x64145014u};
  }
}

CExplosion::CExplosion(const D3DXVECTOR3& at, bool with_cues, float flash_strength, int colour_scheme,
                       float explosion_size)
    : CEffect(16, 0.0, 1),
      position(at),
      size(explosion_size),
      cue(with_cues),
      flash(flash_strength),
      scheme(colour_scheme),
      colours(colours_of(colour_scheme)) {}

bool CExplosion::Update(double dt) {
  const scheme_t& c = colours;
  const D3DXVECTOR3& p = position;
  const float s = size;
  // The pieces are made here and not in the constructor because callers set a negative time after
  // construction, as SpawnExplosionFlash does. Made earlier, the pieces and cues would ignore that
  // delay.
  if (!started) {
    started = true;
    // The three arrays are read by the same index. Entries 0 and 1 are black domes on layer 2
    // whose texture scrolls the opposite way; the other four take scheme colours on layer 5.
    const D3DCOLOR dome_colours[6] = {0x7D000000u, 0x64000000u, c.c3, c.c1, c.c2, c.c4};
    const int dome_layers[6] = {2, 2, 5, 5, 5, 5};
    const float scrolls[6] = {-0.4f, -0.8f, 1.0f, 1.2f, 1.4f, 1.6f};
    for (int i = 0; i < 6; ++i)
      if (CEffectModel* dome = SpawnExplosionDome(p, dome_colours[i], s, dome_layers[i], 1.5)) {
        // Gives the dome its own scroll in place of the common one set by SpawnExplosionDome. Both
        // vertical edges get the same offset, so the texture window slides without stretching:
        // dome 0 goes from 0 and 3 to -0.4 and 2.6.
        const float by[4] = {0.1f, scrolls[i], 0.1f, scrolls[i]};
        dome->SetTrack(kModelRect, tween_vec4_offset, ease_linear, by, 4);
      }
    if (CPrimitive* glow = flat_quad(p, 0.0f, c.c1, 1.5)) {
      size_to(glow, 1.6f * s, 1.6f * s, ease_sqrt);
      alpha_fade(glow, 0.0f, 0.7f);
      finish(glow, "circle_18");
    }
    for (int i = 0; i < 3; ++i) spawn_tilted_ring(p, s, c.c2, i);
    if (flash > 0.0f) {
      // Turns the strength into alpha bytes, cutting off fractions: 1.0 gives 255 and 60, 0.5
      // gives 127 and 30. The mask wraps and does not clamp, so strengths should stay at or below
      // 1.0; 1.1 would give 280 and come out as 24.
      const auto a1 = static_cast<std::uint32_t>(static_cast<int>(flash * 255.0f)) & 0xFFu;
      const auto a2 = static_cast<std::uint32_t>(static_cast<int>(flash * 60.0f)) & 0xFFu;
      MakeEffectBillboard("circle_11", p, 1.65f * s, with_alpha(c.c1, a1), 5, 1.05);
      SpawnShockRingFacing(p, with_alpha(c.c1, a1), 3.3f * s, with_alpha(0x6464C8u, a2), 1.0f, 0.9);
    }
    if (cue) play({"ef929b", "ef078b", "ef079"});
  }
  // Swirls are counted by elapsed time and not by calls, so their number does not depend on the
  // frame rate.
  const std::uint32_t pairs = CountEffectTicks(0.1, time, dt);
  for (std::uint32_t n = 0; n < pairs; ++n) {
    // Both swirls of a pair share one life and one spread. A draw of 0.5 for each gives 1.6 s and
    // 1.575 * s; the second swirl, on layer 2, opens 1.2 times as wide.
    const double life = 1.4 + 0.4 * u();
    const float spread = (0.9f + 0.3f * u()) * 1.5f * s;
    SpawnWindSwirl(p, with_alpha(c.c2, 0x64), 0.2f * spread, spread, life, 5);
    SpawnWindSwirl(p, c.c5, 0.2f * spread, 1.2f * spread, life, 2);
  }
  // Tested after the swirls, so the step that passes 0.75 s still makes the pairs that fall due in
  // it.
  return time < 0.75;
}

}  // namespace efEffect

CEffectModel* SpawnExplosionDome(const D3DXVECTOR3& position, std::uint32_t colour, float size, int layer,
                                 double life) {
  EffectModelDesc desc;
  desc.position = position;
  // Starts at zero size; the scale track below does all the growing.
  desc.scale = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
  desc.inner_colour = colour;
  desc.outer_colour = with_alpha(colour, 0);
  desc.rect = BillboardRect{0.0f, 0.0f, 1.0f, 3.0f};
  auto* dome = new (std::nothrow) CEffectModel(desc, layer, life);
  if (!dome) return nullptr;
  // The sweep ends at 0.6 pi, or 108 degrees, so the dome is an open cap and not a closed sphere.
  // A failed build deletes the model, and callers must allow for null.
  if (!dome->model.BuildSphere(16, 16, 0.0f, 0.6f * kPi)) {
    delete dome;
    return nullptr;
  }
  give_picture(*dome, "effect06");
  const D3DXVECTOR3 to(size, size, size);
  dome->SetTrack(kModelScale, tween_vec3, ease_sqrt, to, 3);
  const float by[4] = {0.1f, 1.0f, 0.1f, 1.0f};
  dome->SetTrack(kModelRect, tween_vec4_offset, ease_linear, by, 4);
  // No rise: the dome is at full alpha from the start and begins to fade at 0.6 of its life, which
  // is 0.9 s for the explosion's 1.5 s domes.
  const float fade[2] = {0.0f, 0.6f};
  dome->SetTrack(kModelAlpha, tween_float_attack_release, ease_linear, fade, 1, fade + 1);
  ramp_alpha(*dome);
  return dome;
}

void SpawnSmokeRing(const D3DXVECTOR3& position, float size, double life, double start_time) {
  for (int i = 0; i < 20; ++i) {
    const float puff = (0.8f + 0.4f * u()) * size;
    // Each puff starts 0.4 below the caller's start time: fire_hit passes 0.3, so its puffs get
    // -0.1.
    SpawnSmokeColumn(position, 0xA0C85032u, puff, nullptr, false, 5.0f, 5, life, start_time - 0.4);
  }
}

void SpawnEmberBurst(const D3DXVECTOR3& position, float size) {
  const float reach = 1.4f * size;
  for (int i = 0; i < 20; ++i) {
    // The first ten embers are full size and the last ten half. A draw of 0.5 gives 0.35 and
    // 0.175.
    const float m = i < 10 ? 1.0f : 0.5f;
    const float b = (1.4f + 0.7f * u()) * 0.2f * m;
    auto* ember = new (std::nothrow) CBillboard(0.49, square(position, b, 0xA0C85032u), 5);
    // The draws come before the null test, so every pass uses up the same number of random values
    // even when an ember cannot be made. With size 1 and a draw of 0.5 the ember travels 1.5 * 1.4
    // = 2.1.
    const float k = (1.2f + 0.6f * u()) * reach;
    const float a = random_angle();
    const float c = random_angle();
    const double delay = 0.07 * u();
    if (!ember) continue;
    // The two angles give a vector of length 1, so k alone sets how far the ember flies.
    const D3DXVECTOR3 out(std::cos(a) * std::cos(c), std::sin(a), std::sin(c) * std::cos(a));
    move_to(ember, position - k * out, ease_sqrt);
    alpha_fade(ember, 0.0f, 0.9f);
    ember->depth_test = false;
    ember->age = -delay;
    finish(ember, "ball_02");
  }
}

CEffect* SpawnEffect264(const EffectCommand& command) {
  const D3DXVECTOR3& p = command.position;
  const float s = command.scale;
  if (!sorvane::effect::catalogue::finite_request(p, s)) return nullptr;
  MakeEffectPrimitive("circle_11", p, 2.0f * s, 0xC8C85032u, 5, 0.7);
  for (int i = 0; i < 2; ++i)
    if (CPrimitive* flash = flat_quad(p, 0.28f * s, 0xFFC86432u, 0.66)) {
      alpha_fade(flash, 0.1f, 0.8f);
      finish(flash, "ball_03");
    }
  new (std::nothrow) efEffect::CExplosion(p, true, 1.0f, 1, s);
  return nullptr;
}

CEffect* SpawnEffect285(const EffectCommand& command) { return fire_hit(command.position, command.scale, false); }
CEffect* SpawnEffect286(const EffectCommand& command) { return fire_hit(command.position, command.scale, true); }
CEffect* SpawnEffect288(const D3DXVECTOR3& position, float scale) { return fire_hit_exploding(position, scale, false); }
CEffect* SpawnEffect289(const D3DXVECTOR3& position, float scale) { return fire_hit_exploding(position, scale, true); }

CEffect* SpawnEffect88(const D3DXVECTOR3& position) {
  const D3DXVECTOR3& p = position;
  // The storm has a fixed size, so 1.0 only fills the scale argument and the check really concerns
  // the position.
  if (!sorvane::effect::catalogue::finite_request(p, 1.0f)) return nullptr;
  efEffect::NewCFireStorm(2.0f, p);
  new (std::nothrow) efEffect::CGlaciation(p, 0.6, 0.0, 1.0f);
  for (int i = -3; i <= 3; ++i)
    for (int j = -3; j <= 3; ++j) {
      const D3DXVECTOR3 q(p.x + 5.0f * static_cast<float>(i), p.y, p.z + 5.0f * static_cast<float>(j));
      // Steps from the centre along the grid decide what a cell holds. The centre and the 12 cells
      // at distance 3 get a rock, the 8 at distance 2 get lightning, and the others stay empty.
      // Cells lie 5 apart, so the outermost rocks stand 15 away.
      const int d = std::abs(i) + std::abs(j);
      if (d == 2) storm_lightning(q);
      if (d != 0 && d != 3) continue;
      const float f = d == 0 ? 1.2f : 0.8f;
      // The rock is sunk by f and is 4 * f high. The centre one measures 2.4 by 4.8 by 2.4 and
      // starts 1.2 below the point; the outer ones measure 1.6 by 3.2 by 1.6 and start 0.8 below.
      const D3DXVECTOR3 at(q.x, p.y - f, q.z), dimensions(2.0f * f, 4.0f * f, 2.0f * f);
      if (CEffect* rock = efEffect::NewCCrush(at, dimensions)) rock->time = -0.3;
    }
  for (int i = 0; i < 8; ++i) {
    const double life = 1.6 + 0.4 * u();
    // The rings follow one another every 0.2 s, so the eighth starts 1.4 s late.
    if (CBillboard* sweep = SpawnWindRing(p, 0x64FFFFFFu, 2, life, 30.0f, 0.0f)) sweep->age = -0.2 * i;
  }
  // Delayed like the lightning and the rocks, while the two cues after it start at once with the
  // fire storm.
  play({"ef153", "ef931", "ef930", "ef803", "ef073", "ef810", "ef806"}, 0.3);
  play({"ef077", "ef121"});
  return nullptr;
}
