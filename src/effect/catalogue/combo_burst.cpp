/*
 * Builds a short burst in two colours round a point just above the hit. spawn_combo_burst makes a
 * CCombo, whose constructor puts down the flash disc; each Update then turns elapsed time into
 * counts of streaks, narrow bands and wide bands due, and spawns them as separate pieces with
 * lives of their own. The effect stops itself at the fourth narrow band, while the last pieces
 * play out without it. The id factories differ only in how they choose the two colours.
 */
#include "effect/catalogue/combo_burst.h"

#include <bit>
#include <cmath>
#include <new>

#include "device/texture/d3d_texture.h"
#include "effect/billboard_kinds.h"
#include "effect/catalogue/effect_catalogue_18.h"
#include "effect/catalogue/refused_input.h"
#include "effect/catalogue/request_checks.h"
#include "effect/catalogue/simple_heal_and_flashes.h"
#include "effect/effect_assets.h"
#include "effect/effect_model.h"
#include "effect/effect_registry.h"
#include "effect/effect_sound.h"
#include "effect/particle_toolkit.h"
#include "effect/saturating_cast.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;

namespace {

constexpr float kBandTurn = 0.15707964f;  // π/20

// U[low, high).
float between(float low, float high) { return low + (high - low) * u(); }

// The narrow band: a tall cone collapsing to a ring on the ground.
flaring_band_t narrow_band(float s, double life, int layer) {
  // The values follow the field order of flaring_band_t, so a field moved there shifts them here.
  // For s = 1 the top edge goes from radius 1.5·0.7 = 1.05 at height 4 to 1.5 at height 0.
  return {life, layer, 12, 1.5f, 3.0f, 0.7f * s, 4.0f * s, s, 0.0f, ease_square};
}
// The wide band: a shorter cone spreading far.
flaring_band_t wide_band(float s, double life, int layer) {
  return {life, layer, 24, 1.3f, 4.0f, 0.78f * s, 2.0f * s, 2.6f * s, 0.5f * s, ease_square};
}

// The colours of id 331 by its key: rows 1 to 6, then any other.
struct combo_colours_t {
  std::uint32_t ring;
  std::uint32_t streak;
};
constexpr combo_colours_t kComboColours[7] = {
    {0x64C86432u, 0x78C83232u}, {0x646464C8u, 0x783232C8u}, {0x6464FA14u, 0x78145014u}, {0x64969632u, 0x78502814u},
    {0x64643296u, 0x7828143Cu}, {0x64C86432u, 0x78502814u}, {0x646464C8u, 0x786464C8u}};

}  // namespace

std::uint32_t alpha_scaled(std::uint32_t colour, float factor) {
  // Alpha 0x64 is 100, so a factor of 0.8 gives 80 (0x50). There is no clamp here, so the factor
  // must keep the product within 0 to 255.
  const auto alpha = static_cast<std::uint32_t>(static_cast<float>(colour >> 24) * factor);
  return with_alpha(colour, alpha);
}

CEffectModel* spawn_flaring_band(const flaring_band_t& band, const D3DXVECTOR3& position, std::uint32_t colour) {
  EffectModelDesc desc;
  desc.position = position;
  desc.scale = D3DXVECTOR3(band.width, band.height, band.width);
  desc.angle = random_angle();
  desc.inner_colour = desc.outer_colour = colour;
  desc.rect = BillboardRect{0.0f, 0.0f, band.wraps, 1.0f};
  auto* model = new (std::nothrow) CEffectModel(desc, band.layer, band.life);
  if (!model) return nullptr;
  if (!model->model.BuildRing(band.segments, band.top_radius, 1.0f)) return model;  // bare for its life
  D3DTexture* picture = nullptr;
  if (LoadEffectTexture(&picture, "effect09")) {
    model->SetTexture(picture);
    picture->Release();
  }
  // Only the alpha byte is cleared: 0x50C86432 becomes 0x00C86432, so the band goes from clear to
  // its colour without a change of hue.
  model->base.inner_colour &= 0x00FFFFFFu;
  const D3DXVECTOR3 end(band.end_width, band.end_height, band.end_width);
  model->SetTrack(kModelScale, tween_vec3, ease_linear, end, 3);
  const float turned = desc.angle + kBandTurn;
  model->SetTrack(kModelAngle, tween_float, ease_linear, &turned, 1);
  const float fade[2] = {0.2f, 0.6f};
  model->SetTrack(kModelAlpha, tween_float_attack_release, band.alpha_curve, fade, 1, fade + 1);
  // The band is an open ring, so its far side is seen from within; with culling on, one of the two
  // sides would vanish.
  model->cull = false;
  return model;
}

namespace efEffect {

CCombo::CCombo(const D3DXVECTOR3* at, std::uint32_t ring, std::uint32_t streak, bool play_sound, int layer,
               float burst_size)
    : CEffect(16, 0.0, 1),
      centre(*at + D3DXVECTOR3(0.0f, 0.3f, 0.0f)),
      size(burst_size),
      ring_colour(ring),
      streak_colour(streak),
      particle_layer(layer) {
  // The disc lives 2·0.35 = 0.7 s and so outlasts this effect. It takes only the hue of the ring
  // colour, at full alpha.
  auto* disc = new (std::nothrow)
      CPrimitive(2.0 * band_life, quad(centre, 2.0f * size, 2.0f * size, with_alpha(ring_colour, 255)), layer);
  if (disc) {
    alpha_fade(disc, 0.1f, 0.7f);
    finish(disc, "circle_02");
  }
  if (play_sound) PlayEffectSound("ef802", 100, 0.0);
}

bool CCombo::Update(double dt) {
  const std::uint32_t streaks = CountEffectTicks(0.02, time, dt);
  for (std::uint32_t i = 0; i < streaks; ++i) {
    const double life = band_life * between(0.4f, 0.6f);
    const float width = size * between(0.02f, 0.06f);
    const float height = size * between(0.8f, 1.6f);
    const float radius = size * between(0.7f, 0.9f);
    const float theta = random_angle();
    const auto alpha = static_cast<std::uint32_t>(std::clamp(between(0.6f, 1.0f) * 255.0f + 0.5f, 0.0f, 255.0f));
    const D3DXVECTOR3 start = centre + D3DXVECTOR3(radius * std::cos(theta), 0.0f, radius * std::sin(theta));
    auto* streak = finish(new (std::nothrow) CPrimitive(
                              life, quad(start, width, height, with_alpha(streak_colour, alpha)), particle_layer),
                          "effect06");
    const D3DXVECTOR3 end = centre + D3DXVECTOR3(1.25f * radius * std::cos(theta), size * between(2.0f, 3.0f),
                                                 1.25f * radius * std::sin(theta));
    if (!streak) continue;
    move_to(streak, end, ease_linear);
    alpha_fade(streak, 0.2f, 0.8f);
    // The streak is turned along its own path. For a positive size that path has a length to
    // normalise, since it climbs at least 2·size.
    const D3DXVECTOR3 along = end - start;
    D3DXVec3Normalize(&streak->axis, &along);
    streak->orient = streak->face = true;
  }
  const std::uint32_t rings = CountEffectTicks(0.1, time, dt);
  // The cap matters in a long frame: after a full second about ten rings are due at once, but no
  // more than four are made in all.
  for (std::uint32_t i = 0; i < rings && rings_made < 4; ++i) {
    MakeEffectPrimitive("circle_18", centre, 1.6f * size, ring_colour, particle_layer, band_life);
    spawn_flaring_band(narrow_band(size, band_life, particle_layer), centre, alpha_scaled(ring_colour, 0.8f));
    ++rings_made;
  }
  const std::uint32_t bands = CountEffectTicks(0.07, time, dt);
  for (std::uint32_t i = 0; i < bands && bands_made < 3; ++i) {
    // 1.248 and 4.16 are 1.6 times the start and end widths in wide_band, 0.78 and 2.6, so the two
    // places must change together.
    SpawnCircle18Quad(streak_colour, particle_layer, band_life, &centre, 1.248f * size, 4.16f * size);
    spawn_flaring_band(wide_band(size, band_life, particle_layer), centre, alpha_scaled(streak_colour, 0.625f));
    ++bands_made;
  }
  return rings_made < 4;
}

}  // namespace efEffect

void spawn_combo_burst(const D3DXVECTOR3& position, float size, std::uint32_t ring, std::uint32_t streak) {
  // The flag is global and is put back as it was found, so a caller that already had it on keeps
  // it on. It is on while the constructor runs, which covers the disc too.
  const bool saved = g_effectMask2Flag;
  g_effectMask2Flag = true;
  new (std::nothrow) efEffect::CCombo(&position, ring, streak, true, 5, size);
  g_effectMask2Flag = saved;
  PlayEffectSound("ef109", 100, 0.0);
}

CEffect* SpawnEffect178(const D3DXVECTOR3& position, float scale) {
  if (sorvane::effect::catalogue::finite_request(position, scale))
    spawn_combo_burst(position, scale, 0x64C86432u, 0x78C83232u);
  return nullptr;
}

CEffect* SpawnEffect179(const D3DXVECTOR3& position, float scale) {
  if (sorvane::effect::catalogue::finite_request(position, scale))
    spawn_combo_burst(position, scale, 0x646464C8u, 0x783232C8u);
  return nullptr;
}

CEffect* SpawnEffect331(const EffectCommand& command) {
  if (!sorvane::effect::catalogue::finite_request(command.position, command.scale)) return nullptr;
  // The number holds the bits of a float, not an integer: 0x40400000 is 3.0, so key 3 and row
  // index 2. A word that is not finite gets key 0 and with it the last row.
  const float word = std::bit_cast<float>(command.number);
  int key = saturating_cast<int>(word);
  if (sorvane::effect::catalogue::word_not_finite(word)) key = 0;
  const combo_colours_t& c = kComboColours[key >= 1 && key <= 6 ? key - 1 : 6];
  spawn_combo_burst(command.position, command.scale, c.ring, c.streak);
  return nullptr;
}
