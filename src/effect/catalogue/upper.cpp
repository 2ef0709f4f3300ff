/*
 * Emits a short-lived aura from a running clock and offers the numbered factories that start it in
 * different colours, sizes and delays. A request passes through upper() to efEffect::NewCUpper,
 * which refuses a non-finite position or scale; from then on CUpper::Update turns elapsed time
 * into ticks and spawns pieces until the streak quota is used up. In the black mode the uppers
 * share two cursors, so the order in which they update decides which colour each piece takes. The
 * factories drop the upper's pointer, while 372 and 653 hand an enchant back to their caller.
 */
#include "effect/catalogue/upper.h"

#include <bit>
#include <cmath>
#include <new>

#include "effect/billboard_kinds.h"
#include "effect/catalogue/combo_burst.h"
#include "effect/catalogue/effect_catalogue_18.h"
#include "effect/catalogue/refused_input.h"
#include "effect/catalogue/request_checks.h"
#include "effect/catalogue/simple_heal_and_flashes.h"
#include "effect/catalogue/smoke_and_explosions.h"
#include "effect/effect_registry.h"
#include "effect/effect_sound.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;
using sorvane::effect::catalogue::finite_request;

namespace {

// The colour, or in rainbow mode its alpha with the cursor's next colour.
std::uint32_t next_colour(std::uint32_t colour, bool rainbow, unsigned& cursor) {
  if (!rainbow) return colour;
  // Only the index is reduced, so the cursor itself keeps counting: 6 takes the last entry and 7
  // the first again. The index stays within 0 to 6 even when the unsigned count wraps.
  return (colour & 0xFF000000u) | kUpperRainbow[cursor++ % 7u];
}

// One upper of the size at the position, or nothing (with a line) where the request is not finite.
void upper(const D3DXVECTOR3& position, float size, std::uint32_t colour, float height, bool sounds, int layer,
           double delay = 0.0) {
  if (CEffect* made = efEffect::NewCUpper(size, position, colour, height, sounds, layer)) made->time = -delay;
}

// An upper of one colour on layer 5 with its sounds, for the ids whose first word is 0.0.
CEffect* upper_on_zero_word(const EffectCommand& command, std::uint32_t colour) {
  // The word's bits are read as a float, not converted: 0x3F800000 is 1.0 and makes nothing, while
  // both 0.0 and -0.0 pass.
  if (std::bit_cast<float>(command.number) == 0.0f) upper(command.position, command.scale, colour, 1.0f, true, 5);
  return nullptr;
}

}  // namespace

unsigned& upper_band_cursor() {
  static unsigned cursor = 0;
  return cursor;
}

// Kept apart from the band cursor because streaks come ten times as often; on one shared count
// about ten colours would go by between two bands, which would then skip through the table.
unsigned& upper_streak_cursor() {
  static unsigned cursor = 0;
  return cursor;
}

void reset_upper_rainbow() { upper_band_cursor() = upper_streak_cursor() = 0; }

namespace efEffect {

CUpper::CUpper(const D3DXVECTOR3& at, float upper_size, std::uint32_t upper_colour, float height_factor,
               bool play_sounds, int layer)
    : CEffect(16, 0.0, 1),
      position(at),
      size(upper_size),
      colour(upper_colour),
      height(height_factor == 0.0f ? 1.0f : height_factor),
      particle_layer(layer) {
  // The cues start during construction, before a caller can set time back, so a delay does not
  // hold them.
  if (!play_sounds) return;
  for (const char* cue : {"ef064", "ef109", "ef802"}) PlayEffectSound(cue, 100, 0.0);
}

void CUpper::SetPosition(const D3DXVECTOR3* at) { StoreEffectPosition(&position, at); }

bool CUpper::Update(double dt) {
  // Alpha plays no part in this test. 0xC8000000 is rainbow on layer 5 but stays plain black on
  // layer 2, as in effect 460.
  const bool rainbow = particle_layer == 5 && (colour & 0xFFFFFFu) == 0;
  const float r = size;
  const std::uint32_t bands = CountEffectTicks(0.05, time, dt);
  for (std::uint32_t i = 0; i < bands; ++i) {
    const std::uint32_t c = next_colour(colour, rainbow, upper_band_cursor());
    spawn_flaring_band({0.3, particle_layer, 12, 1.5f, 3.0f, 0.7f * r, 4.0f * r * height, r, 0.0f, ease_linear},
                       position, alpha_scaled(c, 0.8f));
  }
  const std::uint32_t streaks = CountEffectTicks(0.005, time, dt);
  for (std::uint32_t i = 0; i < streaks; ++i) {
    const float g = (0.4f + 0.4f * u()) * r;
    const float c = 0.3f + 0.7f * u();
    const float phi = random_angle();
    const D3DXVECTOR3 start = position + D3DXVECTOR3(std::cos(phi) * c * r, 0.0f, std::sin(phi) * c * r);
    const D3DXVECTOR3 step = position + D3DXVECTOR3(std::cos(phi) * 1.25f * c * r, (1.0f + 0.5f * u()) * r * height,
                                                    std::sin(phi) * 1.25f * c * r);
    // This equals start + 3 * (step - start). With r = 2, height 1 and c = 0.5 the streak starts 1
    // out, step lies 1.25 out and 2 to 3 up, and the end is 1.75 out and 6 to 9 up.
    const D3DXVECTOR3 end = step + 2.0f * (step - start);
    const std::uint32_t tint = next_colour(colour, rainbow, upper_streak_cursor());
    auto* streak = new (std::nothrow) CPrimitive(0.3, quad(start, 0.6f * g, 2.0f * g, tint), particle_layer);
    if (finish(streak, "ball_02")) {
      move_to(streak, end, ease_linear);
      alpha_fade(streak, 0.2f, 0.8f);
      const D3DXVECTOR3 along = end - start;
      D3DXVec3Normalize(&streak->axis, &along);
      streak->orient = streak->face = true;
    }
    // A streak that could not be made counts too, so the effect ends after 60 ticks whatever
    // happens to memory. Returning inside the loop drops the rest of a long frame: one second asks
    // for about 200 streaks and gets 60.
    if (++streaks_emitted >= 60) return false;
  }
  return true;
}

CEffect* NewCUpper(float scale, const D3DXVECTOR3& position, std::uint32_t colour, float height, bool sounds,
                   int layer) {
  if (!finite_request(position, scale)) return nullptr;
  // A non-finite height becomes 0 here, which the constructor then turns into 1, so it costs the
  // caller the chosen height but not the effect.
  return new (std::nothrow) CUpper(
      position, scale, colour, sorvane::effect::catalogue::finite_or_zero(height, "the height factor"), sounds, layer);
}

}  // namespace efEffect

CEffect* SpawnEffect45(const D3DXVECTOR3& position, float scale) {
  upper(position, scale, 0xC8FFFFFFu, 1.0f, true, 5);
  return nullptr;
}

CEffect* SpawnEffect638(const D3DXVECTOR3& position, float scale) {
  upper(position, scale, 0xC832C832u, 1.0f, true, 5);
  return nullptr;
}

CEffect* SpawnEffect639(const D3DXVECTOR3& position, float scale) {
  upper(position, scale, 0xC8C83232u, 1.0f, true, 2);
  return nullptr;
}

CEffect* SpawnEffect458(const D3DXVECTOR3& position, float scale) {
  // Checked here as well as in NewCUpper because the smoke below takes the position and scale
  // directly.
  if (!finite_request(position, scale)) return nullptr;
  // Only the second upper carries sounds, so the pair plays its cues once.
  upper(position, scale, 0xC8C83232u, 1.0f, false, 5);
  upper(position, scale, 0xC8C85032u, 1.0f, true, 5);
  for (int i = 0; i < 2; ++i)
    if (auto* smoke = new (std::nothrow) efEffect::CSmoke(position + D3DXVECTOR3(0.0f, 0.5f * scale, 0.0f), 1.0f, 0.0f,
                                                          2.0f * scale, 0xA0F0F0F0u, nullptr, 0.015))
      smoke->time = 0.4;
  return nullptr;
}

CEffect* SpawnEffect460(const D3DXVECTOR3& position, float scale) {
  if (!finite_request(position, scale)) return nullptr;
  // Three pairs start at 0, 0.3 and 0.6 s. An upper emits for 0.3 s, so each pair takes over as
  // the one before it stops. All six are silent, and the cues below are played once for the whole
  // set.
  for (int i = 0; i < 3; ++i)
    for (const std::uint32_t colour : {0xC8000000u, 0xC8C85032u})
      upper(position, scale, colour, 1.0f, false, 2, 0.3 * i);
  for (const char* cue : {"ef026", "ef098"}) PlayEffectSound(cue, 100, 0.0);
  return nullptr;
}

CEffect* SpawnEffect350(const EffectCommand& command) { return upper_on_zero_word(command, 0xC8C83232u); }
CEffect* SpawnEffect351(const EffectCommand& command) { return upper_on_zero_word(command, 0xC8C86432u); }
CEffect* SpawnEffect352(const EffectCommand& command) { return upper_on_zero_word(command, 0xC8643296u); }
CEffect* SpawnEffect353(const EffectCommand& command) { return upper_on_zero_word(command, 0xC864F064u); }
CEffect* SpawnEffect354(const EffectCommand& command) { return upper_on_zero_word(command, 0xC83232C8u); }

CEffect* SpawnEffect372(const EffectCommand& command) {
  const float h = std::bit_cast<float>(command.flag);
  // The second call is there for h, as the position has already passed. Without it NewCUpper would
  // quietly replace a bad h, but the enchant's size would still be computed from it.
  if (!finite_request(command.position, command.scale) || !finite_request(command.position, h)) return nullptr;
  if (std::bit_cast<float>(command.number) == 0.0f) upper(command.position, command.scale, 0xC8000000u, h, true, 5);
  return new (std::nothrow) efEffect::CEffectEnchant(&command.position, 0x64000000u, h * command.scale);
}

CEffect* SpawnEffect653(const D3DXVECTOR3& position, int kind, float scale) {
  if (!finite_request(position, scale)) return nullptr;
  sorvane::effect::catalogue::kind_outside_table(kind);
  struct pair_t {
    std::uint32_t upper, streak;
  };
  const pair_t pair = kind == 1   ? pair_t{0xC8C86432u, 0x78C83232u}
                      : kind == 4 ? pair_t{0xC8969632u, 0x78502814u}
                      : kind == 5 ? pair_t{0xC8643296u, 0x7828143Cu}
                      : kind == 7 ? pair_t{0xC86464C8u, 0x783232C8u}
                                  : pair_t{0xC832C832u, 0x78145014u};
  const std::uint32_t dim = with_alpha(pair.upper, 0x64);
  // The combo and the upper must both be built while the flag is true. The old value is put back
  // instead of false, so a caller that had already set it keeps its setting; an early return added
  // in between would leave the flag on.
  const bool saved = g_effectMask2Flag;
  g_effectMask2Flag = true;
  new (std::nothrow) efEffect::CCombo(&position, dim, pair.streak, true, 5, scale);
  // The height factor grows with the scale, so the rise goes with its square: scale 3 gives factor
  // 1, and scale 6 gives factor 2 on a size already doubled.
  upper(position, scale, pair.upper, scale / 3.0f, true, 5);
  g_effectMask2Flag = saved;
  return new (std::nothrow) efEffect::CEffectEnchant(&position, dim, scale);
}
