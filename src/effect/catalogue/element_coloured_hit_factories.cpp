/*
 * Each factory here checks its request, then composes a short effect at the given point out of
 * toolkit calls and returns null, so the caller gets no object to move or stop. Ids 5, 6 and 461
 * look their colours up in kElements through element_colours, while the rest carry fixed colours,
 * five of them as hit_stamp_t rows run by hit_stamp and three as schemes handed to streak_burst.
 * Pieces that should start late are given a delay or a negative age or time. The factories of the
 * combos also change the global g_effectMask2Flag for a moment and must put it back before
 * returning.
 */
#include "effect/catalogue/element_coloured_hit_factories.h"

#include <cmath>
#include <new>

#include "effect/billboard_kinds.h"
#include "effect/catalogue/combo_burst.h"
#include "effect/catalogue/effect_catalogue_17.h"
#include "effect/catalogue/effect_catalogue_18.h"
#include "effect/catalogue/effect_catalogue_19.h"
#include "effect/catalogue/hits_and_blood.h"
#include "effect/catalogue/refused_input.h"
#include "effect/catalogue/request_checks.h"
#include "effect/catalogue/smoke_and_explosions.h"
#include "effect/effect_curves.h"
#include "effect/effect_registry.h"
#include "effect/effect_sound.h"
#include "effect/particle_toolkit.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;
using sorvane::effect::catalogue::element_colours_t;

namespace {

constexpr double kUnit[2] = {0.0, 1.0};

// Rows 1 to 6 of the element kinds, then the row of any other kind.
constexpr element_colours_t kElements[7] = {
    {0x46A0A0A0u, 0x54808080u, 0x64FFFFFFu, 0xC8C86432u, 0xF0C83232u},
    {0x64C85050u, 0x78C83232u, 0x64C85050u, 0xC8C85032u, 0xF0C83232u},
    {0x646464C8u, 0x783232C8u, 0x646464C8u, 0xC86464C8u, 0xF03232C8u},
    {0x5064FA14u, 0x60145014u, 0x5064FA14u, 0xC864FA14u, 0xF0145014u},
    {0x64969632u, 0x783C3C14u, 0x64969632u, 0xC8969632u, 0xF03C3C14u},
    {0x78643296u, 0x9028143Cu, 0x78643296u, 0xC8643296u, 0xF050283Cu},
    {0x64C86432u, 0x78502814u, 0x64C86432u, 0xC8C86432u, 0xF0C85032u},
};

// The colours of a hit stamp: its flash's glow, mark and stretch, its sparks, its streaks (0: none)
// and its rings.
struct hit_stamp_t {
  // Colours are packed as alpha, red, green, blue from the top byte down: 0x8C5A5AE6 is alpha 140,
  // red 90, green 90, blue 230.
  std::uint32_t glow, mark;
  float stretch;
  std::uint32_t sparks;
  float spark_size;
  int spark_count;
  std::uint32_t streaks;
  std::uint32_t rings;
  int ring_count;
};
// The two small stamps leave out the streaks and have one ring instead of two. The small blue one
// also has half the sparks of kBlue, 4 against 8, and smaller ones, while kSmallOrange keeps the
// sparks of kOrange.
constexpr hit_stamp_t kSmallBlue{0x8C5A5AE6u, 0xC85A5AE6u, 1.0f, 0x8C6464C8u, 0.8f, 4, 0u, 0xC85A5AE6u, 1};
constexpr hit_stamp_t kBlue{0x8C5A5AE6u, 0xC85A5AE6u, 1.0f, 0x8C6464C8u, 1.1f, 8, 0xF03232C8u, 0xC85A5AE6u, 2};
constexpr hit_stamp_t kGreen{0x8C32C832u, 0xC832C832u, 1.0f, 0x8C64FA14u, 1.1f, 8, 0xF0145014u, 0xC832C832u, 2};
constexpr hit_stamp_t kSmallOrange{0xA0C85032u, 0xDCC85032u, 1.2f, 0x8CC86432u, 1.1f, 8, 0u, 0xDCC85032u, 1};
constexpr hit_stamp_t kOrange{0xA0C85032u, 0xDCC85032u, 1.2f, 0x8CC86432u, 1.1f, 8, 0xF0C85032u, 0xDCC85032u, 2};

// Plays one stamp's recipe at the point, all of it with no delay. Sizes in the table are for a
// scale of 1: at s = 2 a spark size of 1.1 becomes 2.2 and the streaks' 1.2 becomes 2.4. The
// counts do not grow with the scale, and the angle goes to the flash alone.
CEffect* hit_stamp(const hit_stamp_t& c, const D3DXVECTOR3& p, float s, float angle) {
  if (!sorvane::effect::catalogue::finite_aimed_request(p, s, angle)) return nullptr;
  SpawnHitFlash(p, c.glow, s, angle, c.mark, c.stretch, true, 0.0);
  SpawnBallSparks(p, c.sparks, 0.15f, c.spark_size * s, c.spark_count, 0.6, 0.0);
  // Zero is the mark for no streaks, so a row cannot ask for streaks of colour 0.
  if (c.streaks != 0) SpawnHitStreaks(p, c.streaks, 1.2f * s, 12, 0.5f, 0.8, 0.0);
  SpawnImpactRings(p, c.rings, s, c.ring_count, 1.0f, 0.0);
  return nullptr;
}

// The colours of a streak burst: the burst, the shine and its core, the rings.
struct streak_burst_t {
  std::uint32_t burst, shine, core, rings;
};

// Runs one colour scheme: the burst, two shines of the same colours at 1.5 and 2 times the scale,
// and a single ring. The schemes passed in give shine and core with a zero top byte but burst and
// rings with an alpha in theirs; a new scheme should keep to that split.
CEffect* streak_burst(const streak_burst_t& c, const D3DXVECTOR3& p, float s) {
  if (!sorvane::effect::catalogue::finite_request(p, s)) return nullptr;
  SpawnHitStreakBurst(p, c.burst, 0.15f, 1.4f * s, 0.6, 0.0);
  SpawnShineFlash(p, c.shine, 1.5f * s, c.core, 0.2, 0.0);
  SpawnShineFlash(p, c.shine, 2.0f * s, c.core, 0.2, 0.0);
  SpawnImpactRings(p, c.rings, s, 1, 1.0f, 0.0);
  return nullptr;
}

}  // namespace

// Row 0 of the table is the fallback, and rows 1 to 6 are indexed by the kind itself. Kind 7 has
// no row: with combo set it borrows row 2, without it row 0, so id 5 shows it in kind 2's colours
// while ids 6 and 461 show the default ones.
element_colours_t sorvane::effect::catalogue::element_colours(int kind, bool combo) {
  if (sorvane::effect::catalogue::kind_outside_table(kind)) return kElements[0];
  if (kind == 7) return combo ? kElements[2] : kElements[0];
  // The range test keeps the index inside the seven rows even for a kind the checks above let
  // through.
  return kElements[kind >= 1 && kind <= 6 ? kind : 0];
}

CEffect* SpawnEffect5(const D3DXVECTOR3& p, int kind, float s) {
  if (!sorvane::effect::catalogue::finite_request(p, s)) return nullptr;
  const element_colours_t c = sorvane::effect::catalogue::element_colours(kind, true);
  // Only the combo is made under the update-mask-2 flag.
  const bool saved = g_effectMask2Flag;
  // The old value is saved and restored rather than cleared, so a call made while the flag is
  // already set leaves it set.
  g_effectMask2Flag = true;
  new (std::nothrow) efEffect::CCombo(&p, c.combo_first, c.combo_second, true, 5, s);
  g_effectMask2Flag = saved;
  return nullptr;
}

// There is no scale to check, so 1 stands in for it and only the point can be refused.
CEffect* SpawnEffect6(const D3DXVECTOR3& p, int kind) {
  if (!sorvane::effect::catalogue::finite_request(p, 1.0f)) return nullptr;
  const std::uint32_t ring = sorvane::effect::catalogue::element_colours(kind, false).ring;
  // The sizes are world units: the request's scale is not read.
  for (int i = 0; i < 2; ++i) {
    // Two rounds 0.1 s apart, each with two rings 0.08 s apart: the rings start at 0, 0.08, 0.1
    // and 0.18 s. A negative age is what holds a billboard back.
    const double late = 0.1 * i;
    for (int j = 0; j < 2; ++j)
      if (CBillboard* b = MakeEffectBillboard("circle_11", p, 40.0f, ring, 5, 0.4)) b->age = -(0.08 * j + late);
    if (CBillboard* b = MakeEffectBillboard("circle_04", p, 80.0f, 0x64FFFFFFu, 5, 0.4)) b->age = -late;
    // The gather is held back through its time, where the billboards use their age.
    if (auto* gather = new (std::nothrow) efEffect::CConcentrate(p, 40.0f, 0.2f, 0x786464C8u, 0u, 5, 0.15, 0.005))
      gather->time = -late;
  }
  return nullptr;
}

CEffect* SpawnEffect9(const D3DXVECTOR3& p, float s) {
  if (!sorvane::effect::catalogue::finite_request(p, s)) return nullptr;
  SpawnEffect512(p, s);  // the cue and the two rune circles turning apart
  SpawnBallShower(p, 0xC83232C8u, s, 0.0);
  SpawnBallShower(p, 0xC86464C8u, s, 0.3);
  SpawnBallShower(p, 0xC86464C8u, s, 0.6);
  return nullptr;
}

CEffect* SpawnEffect10(const D3DXVECTOR3& p, float s) {
  if (!sorvane::effect::catalogue::finite_request(p, s)) return nullptr;
  // The shower too is made under the update-mask-2 flag.
  const bool saved = g_effectMask2Flag;
  // The flag has to stay set over both combos and the shower. Their colours repeat rows 1 and 6 of
  // kElements as literals, so a change to the table does not reach them.
  g_effectMask2Flag = true;
  new (std::nothrow) efEffect::CCombo(&p, 0x64C85050u, 0x78C83232u, false, 5, s);
  new (std::nothrow) efEffect::CCombo(&p, 0x64C86432u, 0x78502814u, true, 5, s);
  SpawnBallShower(p, 0xC8C86432u, s, 0.0);
  g_effectMask2Flag = saved;
  PlayEffectSound("ef082", 100, 0.0);
  PlayEffectSound("ef109", 100, 0.0);
  return nullptr;
}

CEffect* SpawnEffect461(const D3DXVECTOR3& p, int kind, float s) {
  if (!sorvane::effect::catalogue::finite_request(p, s)) return nullptr;
  const element_colours_t c = sorvane::effect::catalogue::element_colours(kind, false);
  SpawnBallSparks2(p, c.spark, s);
  SpawnImpactRings(p, c.streak, s, 2, 1.4f, 0.0);
  SpawnHitStreaks(p, c.streak, 1.2f * s, 12, 1.0f, 0.8, 0.0);
  return nullptr;
}

CEffect* SpawnEffect13(const D3DXVECTOR3& p, float s, float angle) { return hit_stamp(kSmallBlue, p, s, angle); }
CEffect* SpawnEffect14(const D3DXVECTOR3& p, float s, float angle) { return hit_stamp(kBlue, p, s, angle); }
CEffect* SpawnEffect454(const D3DXVECTOR3& p, float s, float angle) { return hit_stamp(kGreen, p, s, angle); }
CEffect* SpawnEffect15(const D3DXVECTOR3& p, float s, float angle) { return hit_stamp(kSmallOrange, p, s, angle); }
CEffect* SpawnEffect16(const D3DXVECTOR3& p, float s, float angle) { return hit_stamp(kOrange, p, s, angle); }

// Five small orange blows 0.07 s apart, the last one 0.28 s after the first. Each has its own
// flash, sparks, ring and cue, all given the same delay so that sight and sound stay together.
CEffect* SpawnEffect455(const D3DXVECTOR3& p, float s) {
  if (!sorvane::effect::catalogue::finite_request(p, s)) return nullptr;
  for (int i = 0; i < 5; ++i) {
    const double late = 0.07 * i;
    D3DXVECTOR3 hit = p;
    if (i > 0) {
      // The first blow lands on the point itself and the others at distance s from it: the squares
      // of the three components add up to 1 for any two angles. Each angle is used more than once,
      // so it must be drawn once and kept; drawing it again inside the expression would break that
      // length.
      const float b1 = random_angle();
      const float b2 = random_angle();
      hit += s * D3DXVECTOR3(std::cos(b1) * std::cos(b2), std::sin(b1), std::cos(b1) * std::sin(b2));
    }
    SpawnHitFlash(hit, 0xA0C85032u, s, random_angle(), 0xDCC85032u, 1.2f, true, late);
    SpawnBallSparks(hit, 0x8CC86432u, 0.15f, 1.1f * s, 8, 0.6, late);
    SpawnImpactRings(hit, 0xDCC85032u, s, 1, 1.0f, late);
    PlayEffectSound("sb020", 100, late);
  }
  return nullptr;
}

CEffect* SpawnEffect17(const D3DXVECTOR3& p, float s) {
  return streak_burst({0xC8C83232u, 0xC86432u, 0xC83232u, 0xF0C85032u}, p, s);
}
CEffect* SpawnEffect605(const D3DXVECTOR3& p, float s) {
  return streak_burst({0xC83232C8u, 0x6464C8u, 0x3232C8u, 0xF06464C8u}, p, s);
}
CEffect* SpawnEffect634(const D3DXVECTOR3& p, float s) {
  return streak_burst({0xC832C832u, 0x64FA14u, 0x32C832u, 0xF064FA14u}, p, s);
}

// Differs from the three streak bursts in having two rings and no shine flashes of its own here.
CEffect* SpawnEffect635(const D3DXVECTOR3& p, float s) {
  if (!sorvane::effect::catalogue::finite_request(p, s)) return nullptr;
  SpawnHitBurstGreen(p, s);
  SpawnImpactRings(p, 0xF064FA14u, s, 2, 1.0f, 0.0);
  return nullptr;
}

// Makes up to 28 swirls in seven rounds, each round 0.1 s after the one before, so the last starts
// at 0.6 s.
CEffect* SpawnEffect464(const D3DXVECTOR3& p, float s) {
  if (!sorvane::effect::catalogue::finite_request(p, s)) return nullptr;
  SpawnBallStream(p, 0xC8643296u, s, 5);
  SpawnBallStream(p, 0xC8000000u, s, 2);
  for (int e = 0; e < 7; ++e) {
    // Life and width are drawn once a round and shared by its four swirls, so that each coloured
    // swirl on layer 5 matches its black twin on layer 2. With u() between 0 and 1, w runs from
    // 1.28 to 1.92 times the scale.
    const double life = 0.7 + 0.2 * EffectRandom(kUnit);
    const float w = (0.8f + 0.4f * u()) * 1.6f * s;
    const struct {
      std::uint32_t colour;
      float from, to;
      int layer;
    } swirls[4] = {{0x50643296u, 0.4f * w, w, 5},
                   {0x50000000u, 0.4f * w, w, 2},
                   {0x50643296u, 0.2f * w, 0.7f * w, 5},
                   {0x50000000u, 0.2f * w, 0.7f * w, 2}};
    for (const auto& swirl : swirls)
      if (CPrimitive* made = SpawnWindSwirl(p, swirl.colour, swirl.from, swirl.to, life, swirl.layer))
        made->age = -0.1 * e;
  }
  PlayEffectSound("ef212", 100, 0.0);
  PlayEffectSound("ef213", 100, 0.0);
  return nullptr;
}
