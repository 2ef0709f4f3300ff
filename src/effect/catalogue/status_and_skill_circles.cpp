/*
 * Runs three emitters whose Update turns elapsed time into ticks with CountEffectTicks and makes a
 * few short-lived quads, clouds or bands per tick. What they make lives on by itself, so an
 * emitter may return false while its last pieces are still fading. The status factories all go
 * through SpawnEffect496, which pairs a smoke ring with a CBatStatus; the skill factories go
 * through skill, which sets the proportions of a CSkill. Except for SpawnEffect496, the factories
 * return null although their emitters are running, so their callers get nothing to steer.
 */
#include "effect/catalogue/status_and_skill_circles.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "effect/billboard_kinds.h"
#include "effect/catalogue/effect_catalogue_17.h"
#include "effect/catalogue/smoke_and_explosions.h"
#include "effect/effect_curves.h"
#include "effect/effect_model.h"
#include "effect/effect_sound.h"
#include "effect/particle_toolkit.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;

namespace {

// The smoke and bubble colours and the bubble layer of a status id.
struct status_look_t {
  // Colours hold alpha in the top byte, then red, green and blue.
  std::uint32_t smoke;
  std::uint32_t bubbles;
  int layer;
};
constexpr status_look_t kLook492{0xA032C832u, 0x7832C832u, 5};
constexpr status_look_t kLook493{0xA0C86496u, 0x78C86496u, 5};
constexpr status_look_t kLook494{0xA0C86432u, 0x78C86432u, 5};
constexpr status_look_t kLook495{0x78FFFFFFu, 0x5AFFFFFFu, 5};
constexpr status_look_t kLook498{0xA0C83232u, 0x78C83232u, 5};
// The black look puts its bubbles on layer 2 where the other looks use 5, the same split
// SpawnEffect582 makes between its black and violet clouds.
constexpr status_look_t kLook499{0x78000000u, 0xF0000000u, 2};
constexpr status_look_t kLook500{0xA0969632u, 0x78969632u, 5};

// A status burst: the ring of smoke a third of the scale up, then the clouds and bubbles.
void status(const D3DXVECTOR3& position, float scale, const status_look_t& look) {
  // The scale reaches the smoke ring only; the clouds and bubbles of CBatStatus keep fixed
  // distances. Scale 3 gives a ring 1 up with radius 3.
  SpawnEffect496(position, look.smoke, scale / 3.0f, scale, look.bubbles, look.layer);
}

// The late part of a smoke ring: emitted from 0.2 s of its 0.6 s on.
void late_smoke_ring(const D3DXVECTOR3& position, float height, float radius, std::uint32_t colour) {
  auto* smoke = new (std::nothrow)
      efEffect::CSmoke(position + D3DXVECTOR3(0.0f, height, 0.0f), height, 0.0f, radius, colour, nullptr, 0.012);
  if (smoke) smoke->time = 0.2;
}

// Keeps the flash at least 3 wide and its bands four times as high as that: scale 2 gives size 3
// and height 12.
void skill(const D3DXVECTOR3& position, float scale, std::uint32_t colour, double speed) {
  const float a = std::max(3.0f, scale);
  new (std::nothrow) efEffect::CSkill(position, a, 4.0f * a, colour, 0, speed);
}

}  // namespace

namespace efEffect {

CBatStatus::CBatStatus(const D3DXVECTOR3& at, std::uint32_t smoke, std::uint32_t bubbles, int layer_of_bubbles)
    : CEffect(16, 0.0, 1), position(at), smoke_colour(smoke), bubble_colour(bubbles), bubble_layer(layer_of_bubbles) {
  resources.PreloadTexture("smoke_00");
  PlayEffectSound("ef072", 100, 0.0);
  PlayEffectSound("ef098", 100, 0.0);
}

bool CBatStatus::Update(double dt) {
  // At 0.04 s a tick this comes to about 17 clouds in the first 0.7 s and about 12 bubbles up to
  // 1.2 s.
  const std::uint32_t n = CountEffectTicks(0.04, time, dt);
  for (std::uint32_t i = 0; i < n; ++i) {
    // The whole step smokes until 0.7 s and bubbles from then on.
    if (time < 0.7) {
      const float r = 3.0f - 2.0f * u();
      const float a = random_angle(), b = random_angle();
      // A point 1 to 3 away in a random direction. With the lift of 5 below, clouds start 2 to 8
      // above the position.
      const D3DXVECTOR3 o = r * D3DXVECTOR3(std::cos(a) * std::cos(b), std::sin(a), std::cos(a) * std::sin(b));
      const float size = 1.0f + u();
      // The sideways velocity is minus half the offset, so clouds close in on the axis as they
      // sink: an offset of 2 gives a velocity of -1.
      const D3DXVECTOR3 velocity(-0.5f * o.x, -(3.0f + 2.0f * u()), -0.5f * o.z);
      SpawnSmokeCloud(position + o + D3DXVECTOR3(0.0f, 5.0f, 0.0f), smoke_colour, size, &velocity, 0.0, 1.0);
      continue;
    }
    const float rho = 6.0f - 4.0f * u();
    const float a = random_angle(), b = random_angle();
    const D3DXVECTOR3 p = position + D3DXVECTOR3(rho * std::cos(a) * std::cos(b), rho * std::sin(a) + 2.5f,
                                                 rho * std::cos(a) * std::sin(b));
    const float s = 0.3f + 0.19999999f * u();
    FrameAnimation cells;
    cells.mode = 2;
    cells.duration = 1.0;
    cells.cell_width = cells.cell_height = 0.5f;
    cells.columns = cells.rows = 2;
    cells.count = 4;
    auto* bubble = new (std::nothrow) CBBSprite(cells, square(p, s, bubble_colour), bubble_layer, 1.0);
    // A bubble that finds no memory, or that finish rejects, is skipped and the remaining ticks
    // carry on.
    if (!bubble) continue;
    bubble->depth_test = false;
    if (!finish(bubble, "bubble_00")) continue;
    move_to(bubble, p + D3DXVECTOR3(0.0f, 1.5f + u(), 0.0f), ease_linear);
    alpha_fade(bubble, 0.1f, 0.7f);
  }
  return time < 1.2;
}

CMagicSquare::CMagicSquare(const D3DXVECTOR3& at, float half_extent, std::uint32_t ring_colour, float turn_rate,
                           std::uint32_t, double lasting)
    : CEffect(16, 0.0, 1), duration(lasting), position(at), size(half_extent), colour(ring_colour), spin(turn_rate) {}

bool CMagicSquare::Update(double dt) {
  // Tested before any ring is stamped, so the closing step adds nothing. A square held past its
  // duration ends at the first update after SetParam3(0).
  if (ending && time >= duration) return false;
  const std::uint32_t n = CountEffectTicks(0.1, time, dt);
  for (std::uint32_t i = 0; i < n; ++i) {
    // The angle comes from the emitter's clock, so successive stamps continue the turn, and rings
    // stamped in one long step share an angle. A ring lives 0.5 s at 0.1 s intervals, so about
    // five overlap. With spin 1, one stamped at 0.3 s starts at 0.3 radians and turns on to 0.5.
    const auto phi = static_cast<float>(time * spin);
    auto* ring =
        new (std::nothrow) CPrimitive(0.5, square(position + D3DXVECTOR3(0.0f, 0.3f, 0.0f), size, colour, phi), 5);
    if (!ring) continue;
    ring->depth_test = true;
    if (!finish(ring, "s_ring0")) continue;
    const float to = phi + 0.2f * spin;
    ring->SetTrack(kTrackAngle, tween_float, ease_linear, &to, 1);
    alpha_fade(ring, 0.1f, 0.7f);
  }
  return true;
}

CSkill::CSkill(const D3DXVECTOR3& at, float ring_size, float band_height, std::uint32_t tint, std::uint32_t,
               double time_factor)
    : CEffect(16, 0.0, 1), position(at), size(ring_size), height(band_height), colour(tint), speed(time_factor) {}

// Sparks come before the ring count is tested, so the step that stamps the fourth ring still
// throws its sparks. The whole flash takes about 0.4 s divided by the speed. The speed divides
// every interval and life here, so it must not be zero.
bool CSkill::Update(double dt) {
  if (ending) return false;
  const std::uint32_t sparks = CountEffectTicks(0.02 / speed, time, dt);
  for (std::uint32_t i = 0; i < sparks; ++i) {
    static constexpr double kUnit[2] = {0.0, 1.0};
    const double life = (0.12 + 0.06 * EffectRandom(kUnit)) / speed;
    const float b = (0.0199999996f + 0.0399999991f * u()) * size;
    const float l = (0.8f + 0.8f * u()) * size;
    const float k = 0.7f + 0.19999999f * u();
    const float theta = random_angle();
    const float r = size * k;
    // Sparks start 0.7 to 0.9 of the size out and end a quarter further out and 2 to 3 sizes up,
    // so they flare outwards.
    const D3DXVECTOR3 start = position + D3DXVECTOR3(r * std::cos(theta), 0.0f, r * std::sin(theta));
    const D3DXVECTOR3 end =
        position + D3DXVECTOR3(1.25f * r * std::cos(theta), (2.0f + u()) * size, 1.25f * r * std::sin(theta));
    auto* spark = new (std::nothrow) CPrimitive(life, quad(start, b, l, with_alpha(colour, 0x78)), 5);
    if (!spark) continue;
    // The quad's long side follows its flight, which needs the axis at unit length.
    D3DXVECTOR3 axis = end - start;
    D3DXVec3Normalize(&spark->axis, &axis);
    spark->orient = spark->face = true;
    spark->depth_test = true;
    if (!finish(spark, "effect06")) continue;
    move_to(spark, end, ease_linear);
    alpha_fade(spark, 0.2f, 0.8f);
  }
  if (rings_made > 3) return false;
  const std::uint32_t rings = CountEffectTicks(0.1 / speed, time, dt);
  for (std::uint32_t i = 0; i < rings; ++i) {
    const D3DXVECTOR3 c = position + D3DXVECTOR3(0.0f, 0.3f, 0.0f);
    MakeEffectPrimitive("circle_18", c, 1.6f * size, with_alpha(colour, 0x78), 5, 0.3 / speed);
    SpawnSkillBand(0.3 / speed, c, with_alpha(colour, 0x64), size, height);
    // Stops at the fourth ring even when a long step still has ticks left.
    if (++rings_made == 4) return false;
  }
  return rings_made < 4;
}

}  // namespace efEffect

// The band starts at 0.7 of its full width and full height, then spreads to full width while its
// height runs to zero.
void SpawnSkillBand(double life, const D3DXVECTOR3& position, std::uint32_t colour, float size, float height) {
  EffectModelDesc desc;
  desc.position = position;
  desc.scale = D3DXVECTOR3(0.7f * size, height, 0.7f * size);
  desc.angle = random_angle();
  desc.inner_colour = desc.outer_colour = colour;
  desc.rect = BillboardRect{0.0f, 0.0f, 3.0f, 1.0f};
  auto* band = new (std::nothrow) CEffectModel(desc, 5, life);
  if (!band) return;
  // Without its mesh the band has nothing to draw, so it is deleted before any track is set.
  if (!band->model.BuildRing(12, 1.5f, 1.0f)) {
    delete band;
    return;
  }
  D3DTexture* picture = nullptr;
  // A missing picture is tolerated and the band goes on without it. The reference obtained here is
  // released once the band has been given the texture.
  if (LoadEffectTexture(&picture, "effect09")) {
    band->SetTexture(picture);
    picture->Release();
  }
  // Clears the alpha of the inner colour only, so the band shades from transparent to the given
  // colour between its two edges.
  band->base.inner_colour &= 0x00FFFFFFu;
  const D3DXVECTOR3 flat(size, 0.0f, size);
  band->SetTrack(kModelScale, tween_vec3, ease_linear, flat, 3);
  // A twentieth of π, or 9 degrees, over the band's life.
  const float turned = desc.angle + 0.15707964f;
  band->SetTrack(kModelAngle, tween_float, ease_linear, &turned, 1);
  const float fade[2] = {0.2f, 0.6f};
  band->SetTrack(kModelAlpha, tween_float_attack_release, ease_square, fade, 1, fade + 1);
}

CEffect* SpawnEffect496(const D3DXVECTOR3& position, std::uint32_t smoke_colour, float height, float radius,
                        std::uint32_t bubble_colour, int bubble_layer) {
  // A height of zero leaves the ring out, which SpawnEffect503 uses to add one ring of its own.
  if (height > 0.0f) late_smoke_ring(position, height, radius, smoke_colour);
  return new (std::nothrow) efEffect::CBatStatus(position, smoke_colour, bubble_colour, bubble_layer);
}

CEffect* SpawnEffect492(const D3DXVECTOR3& position, float scale) {
  status(position, scale, kLook492);
  return nullptr;
}
CEffect* SpawnEffect493(const D3DXVECTOR3& position, float scale) {
  status(position, scale, kLook493);
  return nullptr;
}
CEffect* SpawnEffect494(const D3DXVECTOR3& position, float scale) {
  status(position, scale, kLook494);
  return nullptr;
}
CEffect* SpawnEffect495(const D3DXVECTOR3& position, float scale) {
  status(position, scale, kLook495);
  return nullptr;
}
CEffect* SpawnEffect498(const D3DXVECTOR3& position, float scale) {
  status(position, scale, kLook498);
  return nullptr;
}
CEffect* SpawnEffect499(const D3DXVECTOR3& position, float scale) {
  status(position, scale, kLook499);
  return nullptr;
}
CEffect* SpawnEffect500(const D3DXVECTOR3& position, float scale) {
  status(position, scale, kLook500);
  return nullptr;
}

// Lays five coloured bursts over one another, then adds a single black smoke ring instead of five
// coloured ones.
CEffect* SpawnEffect503(const D3DXVECTOR3& position, float scale) {
  for (const status_look_t* look : {&kLook492, &kLook493, &kLook494, &kLook495, &kLook498})
    SpawnEffect496(position, look->smoke, 0.0f, 0.0f, look->bubbles, 5);
  if (scale / 3.0f > 0.0f) late_smoke_ring(position, scale / 3.0f, scale, 0x78000000u);
  return nullptr;
}

CEffect* SpawnEffect582(const D3DXVECTOR3& position, float scale) {
  SpawnEffect496(position, 0x78000000u, scale / 3.0f, scale, 0x5A000000u, 2);
  SpawnEffect496(position, 0x78643296u, scale / 3.0f, scale, 0x5A643296u, 5);
  for (const char* cue : {"ef807z", "ef063", "ef064", "ef098", "ef103"}) PlayEffectSound(cue, 100, 0.0);
  return nullptr;
}

CEffect* SpawnEffect510(const D3DXVECTOR3& position, int kind, float scale) {
  static constexpr std::uint32_t kColours[8] = {0xC8FFFFFFu, 0xC8C85032u, 0xC86464C8u, 0xA064FA14u,
                                                0xC8969632u, 0xC8643296u, 0xC8C86432u, 0xC86464C8u};
  PlayEffectSound("ef802", 100, 0.0);
  // Kinds 1 to 7 pick their own colour; anything else, such as 0, -1 or 9, falls back to the white
  // entry.
  skill(position, scale, kColours[kind >= 1 && kind <= 7 ? kind : 0], 1.2);
  return nullptr;
}

CEffect* SpawnEffect511(const D3DXVECTOR3& position, float scale) {
  PlayEffectSound("ef107", 100, 0.0);
  // The zero alpha does no harm, since CSkill puts its own alpha on sparks, rings and bands.
  skill(position, scale, 0x006464C8u, 1.0);
  return nullptr;
}

CEffect* SpawnEffect512(const D3DXVECTOR3& position, float scale) {
  PlayEffectSound("ef805", 100, 0.0);
  // The outer square is 1.3 times as large, fainter and turns the other way. Nobody gets a handle,
  // so both keep the default ending = true and stop after 1.0 s.
  new (std::nothrow) efEffect::CMagicSquare(position, 1.29999995f * scale, 0x286464C8u, -1.0f, 0, 1.0);
  new (std::nothrow) efEffect::CMagicSquare(position, scale, 0x506464C8u, 1.0f, 0, 1.0);
  return nullptr;
}
