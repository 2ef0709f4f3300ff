/*
 * Builds knife hits and the rotate blow out of short-lived billboards, rings and cues. The
 * SpawnEffect functions check their request, then combine shared pieces: rows of flashes, hit
 * marks, glows and the streaks of a knife slash. Most pieces are started at once and staggered by
 * a negative age or time, while CKnifeSkill and CRotateBlow stay alive to give off more pieces as
 * their clocks tick. The pieces are separate effects, so they can outlast the object that made
 * them.
 */
#include "effect/catalogue/knife_skill_and_rotate_blow.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <new>

#include "core/random/xorshift.h"
#include "effect/billboard_kinds.h"
#include "effect/catalogue/effect_catalogue_18.h"
#include "effect/catalogue/falling_strike_ring_column_bursts_and_skill_hit_10.h"
#include "effect/catalogue/request_checks.h"
#include "effect/catalogue/rotate_hit.h"
#include "effect/catalogue/smoke_and_explosions.h"
#include "effect/effect_model.h"
#include "effect/effect_sound.h"
#include "effect/particle_toolkit.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;
using sorvane::effect::catalogue::finite_request;
using sorvane::effect::catalogue::spawn_flash_row;

namespace {

constexpr float kKnifePi = 3.14159265f;

void knife_cues(std::initializer_list<const char*> names) {
  for (const char* name : names) PlayEffectSound(name, 100, 0.0);
}

// The colour with its alpha byte replaced by `parts` whole fifths of it.
D3DCOLOR fifths_of_alpha(D3DCOLOR colour, std::uint32_t parts) {
  // The division comes first and drops the remainder: alpha 0xC8 is 200, a fifth is 40, and three
  // parts give 120 (0x78). An alpha below 5 gives 0.
  return with_alpha(colour, parts * ((colour >> 24) / 5u));
}

// `pairs` blue rings under grey ones on the overlay, the white rings and two knife bursts.
void knife_rings(const D3DXVECTOR3& p, float s, int pairs, float ring, int whites, float white, float knife_angle) {
  for (int i = 0; i < pairs; ++i) {
    spawn_flash_row("circle_11", p, 1, ring * s, 0x50644BC8u, 0.0, 0.05 * i);
    spawn_flash_row("circle_02", p, 1, ring * s, 0x80808080u, 0.0, 0.05 * i, 6);
  }
  spawn_flash_row("circle_04", p, whites, white * s, 0x50FFFFFFu, 0.08, 0.0);
  // Both bursts start together at one angle, so their slashes lie on each other; only the random
  // draws of the glows set them apart.
  for (int i = 0; i < 2; ++i) SpawnKnifeSparkBurst(p, 0xC8643296u, s, 7.5f * s, knife_angle);
}

}  // namespace

namespace sorvane::effect::catalogue {

void spawn_knife_glows(const D3DXVECTOR3& at, float size, D3DCOLOR colour, glow_delay_t kind, double fixed_delay) {
  for (int i = 0; i < 32; ++i) {
    const float theta = random_angle();
    const float phi = random_angle();
    const D3DXVECTOR3 e = random_direction(theta, phi);
    // The square root spreads the glows outward instead of crowding them at the centre. With size
    // 2 and a draw of 0.25, r is 0.8: the glow starts 0.4 from the point and ends 0.72 from it.
    const float r = std::sqrt(u()) * size * 0.8f;
    // From 0.15 to 1.2 and not scaled by the size, so a larger burst spreads wider without larger
    // glows.
    const float b = 0.15f + 1.05f * u();
    auto* glow = new (std::nothrow) CBillboard(0.4, square(at + 0.5f * r * e, 0.5f * b, colour), 5);
    if (glow) {
      move_to(glow, at + 0.9f * r * e, ease_linear);
      size_to(glow, b, b, ease_sqrt);
      alpha_fade(glow, 0.1f, 0.7f);
      glow->depth_test = false;
    }
    // Used by kFixed alone. Both random kinds overwrite it, so a caller that wants the glows as
    // late as the rest of its burst must pass kFixed.
    double delay = fixed_delay;
    if (kind == glow_delay_t::kRandomDouble) {
      delay = 0.2 * (1.0 - Xorshift::shared_uniform_double(0.0, 1.0));
    } else {
      const float drawn = u();
      if (kind == glow_delay_t::kRandomFloat) delay = 0.2 - 0.2 * drawn;
    }
    // Tested only after the delay is drawn, so a glow that could not be made uses up as many
    // random numbers as one that could.
    if (!glow) continue;
    glow->age = -delay;
    finish(glow, "ball_02");
  }
}

void spawn_hit_marks(const D3DXVECTOR3& at, D3DCOLOR colour, float size, double delay) {
  for (int i = 0; i < 2; ++i) {
    auto* b = new (std::nothrow) CBillboard(0.2, square(at, 0.0f, colour), 5);
    if (!b) continue;
    size_to(b, size, size, ease_sqrt);
    alpha_fade(b, 0.0f, 0.7f);
    b->depth_test = false;
    b->age = -(delay + 0.05 * i);
    finish(b, "hit1");
  }
}

void spawn_ring_flashes(const D3DXVECTOR3& at, float size, double delay) {
  for (int i = 0; i < 3; ++i)
    if (CBillboard* b = MakeEffectBillboard("circle_30", at, size, 0x64C86496u, 5, 0.3)) b->age = -(delay + 0.05 * i);
}

// The caller keeps the count between updates and passes it back as `made`. With two made and two
// ticks due, one streak is added and 3 comes back.
std::uint32_t spawn_knife_streaks(const D3DXVECTOR3& at, float length, float height, D3DCOLOR colour, float angle,
                                  std::uint32_t ticks, std::uint32_t made) {
  for (std::uint32_t i = 0; i < ticks && made < 3; ++i) {
    if (auto* streak = new (std::nothrow) CBillboard(0.2, quad(at, 0.0f, height, colour, angle), 5)) {
      size_to(streak, length, 0.0f, ease_linear);
      alpha_fade(streak, 0.1f, 0.7f);
      streak->depth_test = false;
      finish(streak, "ball_03");
    }
    // Counted even when the streak could not be made, so the slash still reaches three and ends.
    ++made;
  }
  return made;
}

void spawn_knife_hit_flashes(const D3DXVECTOR3& p, float s, double delay) {
  spawn_flash_row("circle_11", p, 3, 2.2f * s, 0x50644BC8u, 0.05, delay);
  spawn_flash_row("circle_04", p, 2, 2.6f * s, 0x50FFFFFFu, 0.08, delay);
  for (const char* name : {"ef909", "ef933", "ef044", "ef703"}) PlayEffectSound(name, 100, delay);
}

void spawn_shine_sparks(const D3DXVECTOR3& p, float s, double delay, glow_delay_t kind) {
  SpawnShineBurst(p, 0xC8C86432u, s, delay);
  spawn_ring_flashes(p, 1.6f * s, delay);
  SpawnHitStreaks(p, 0x646464C8u, 1.4f * s, 24, 1.0f, 1.2, delay);
  spawn_knife_glows(p, s, 0xC86464C8u, kind, delay);
}

void spawn_flash_row(const char* texture, const D3DXVECTOR3& at, int count, float size, D3DCOLOR colour, double step,
                     double delay, int layer) {
  // Three flashes with a step of 0.05 and a delay of 0.15 start at 0.15, 0.2 and 0.25 s.
  for (int i = 0; i < count; ++i)
    if (CBillboard* b = MakeEffectBillboard(texture, at, size, colour, layer, 0.4)) b->age = -(delay + step * i);
}

}  // namespace sorvane::effect::catalogue

// The colour reaches only the hit streaks, the glows and the knife; the shine burst and ring
// flashes keep fixed colours.
void SpawnKnifeSparkBurst(const D3DXVECTOR3& p, D3DCOLOR c, float s, float knife_length, float knife_angle) {
  namespace cat = sorvane::effect::catalogue;
  SpawnShineBurst(p, 0xC8C86432u, s, 0.0);
  cat::spawn_ring_flashes(p, 1.6f * s, 0.0);
  SpawnHitStreaks(p, alpha_halved(c), 1.4f * s, 24, 1.0f, 1.2, 0.0);
  cat::spawn_knife_glows(p, s, c, cat::glow_delay_t::kRandomFloat, 0.0);
  new (std::nothrow) efEffect::CKnifeSkill(p, fifths_of_alpha(c, 3), knife_angle, 1.0f, knife_length);
}

void SpawnShineSparkBurst(const D3DXVECTOR3& p, float s, double d) {
  sorvane::effect::catalogue::spawn_shine_sparks(p, s, d, sorvane::effect::catalogue::glow_delay_t::kFixed);
}

namespace efEffect {

CKnifeSkill::CKnifeSkill(const D3DXVECTOR3& at, D3DCOLOR slash_colour, float slash_angle, float w, float l)
    : CEffect(16, 0.0, 1), position(at), length(l), colour(slash_colour), angle(slash_angle), width_factor(w) {}

// Streaks come only from ticks, so a long step can make all three at once and end the slash in
// that update. At length 7.5 and width factor 1 each streak starts 0.375 high.
bool CKnifeSkill::Update(double dt) {
  slashes = sorvane::effect::catalogue::spawn_knife_streaks(position, length, length * width_factor / 20.0f, colour,
                                                            angle, CountEffectTicks(0.04, time, dt), slashes);
  return slashes < 3;
}

// The chosen colour goes to the turning rings alone; the shock rings below have their own blue and
// red pairs. The rings are sized by the height, the shock rings and smoke by the size.
CRotateBlow::CRotateBlow(const D3DXVECTOR3& at, bool is_blue, double lasts, float s, float h)
    : CEffect(16, 0.0, 1),
      duration(lasts),
      position(at),
      size(s),
      height(h),
      colour(is_blue ? 0xC83232C8u : 0xC8C83232u),
      blue(is_blue) {
  sorvane::effect::catalogue::spawn_turning_rings(position, height, 1.2f * height, colour);
  const D3DXVECTOR3 low = position + D3DXVECTOR3(0.0f, 0.1f, 0.0f);
  for (int i = 0; i < 2; ++i) {
    CEffectModel* ring = blue ? SpawnShockRing(low, 0x644B4BDCu, 8.0f * s, 0x64644B96u, 0.3f, 0.5)
                              : SpawnShockRing(low, 0x64DC4B4Bu, 8.0f * s, 0x64964B64u, 0.3f, 0.5);
    // The second shock ring follows the first by 0.05 s.
    if (ring) ring->time = -0.05 * i;
  }
  if (auto* smoke = new (std::nothrow)
          CSmoke(position + D3DXVECTOR3(0.0f, 0.8f * s, 0.0f), 1.0f, 0.0f, 4.0f * s, 0x50DCDCDCu, nullptr, 0.012))
    smoke->time = 0.2;
}

bool CRotateBlow::Update(double dt) {
  const D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
  const std::uint32_t discs = time == 0.0 ? 0u : CountEffectTicks(0.025, time, dt);
  for (std::uint32_t j = 0; j < discs; ++j) {
    // Progress at the tick's own moment, not at the end of the step, so several discs in one long
    // step still rise apart. With a duration of 0.9, a step starting at 0.45 gives its first disc
    // 0.5, which puts it 1 + height above the point.
    const double x = std::clamp((time - dt + 0.025 * j) / duration, 0.0, 1.0);
    const std::uint32_t alpha = 100u + sorvane::Xorshift::shared_next() % 50u;
    const double life = 0.35 + 0.15 * u();
    const float end_size = (0.8f + 0.9f * u()) * height;
    const float angle = random_angle();
    SpawnWindDisc(position + D3DXVECTOR3(0.0f, 1.0f + 2.0f * height * static_cast<float>(x), 0.0f), 1.0f, end_size,
                  angle, (alpha << 24) | 0xFFFFFFu, &up, life);
  }
  // Judged by the start of the step, so the step that passes the halfway mark still gives its full
  // share of sparks.
  if (time - dt < duration / 2.0) {
    const std::uint32_t sparks = CountEffectTicks(0.01, time, dt);
    for (std::uint32_t i = 0; i < sparks; ++i) {
      const double life = 0.3 + 0.05 * u();
      const float draw = u();
      // Squaring favours small values: half the draws give a q below 0.25, so most sparks stay
      // close to straight. Those that lean furthest, up to 36 degrees either way, are also the
      // shortest, at 0.6 of the full length.
      const float q = draw * draw;
      const float length = (1.0f - 0.4f * q) * 1.6f * (1.6f + u()) * 0.7f * size;
      const float width = (0.002f + 0.018f * u()) * length;
      const std::uint32_t alpha = 160u + sorvane::Xorshift::shared_next() % 80u;
      const float turn = (sorvane::Xorshift::shared_next() & 1u) ? -q * kKnifePi / 5.0f : q * kKnifePi / 5.0f;
      const float stretch = 2.7f + 0.5f * u();
      SpawnSparkBall(position, with_alpha(blue ? 0x4641C8u : 0xC84146u, alpha), length, width, turn, stretch, life);
    }
  }
  // At a duration of 0.9 the blow ends at 0.6 s, so progress stops near two thirds and the discs
  // stay below the full 2 × height of climb. Those already made live out their own 0.35 to 0.5 s.
  return time < duration - 0.3;
}

}  // namespace efEffect

// Null when memory runs out, so a caller that sets the clock must test the result first.
CEffect* efEffect::NewCKnifeSkill(const D3DXVECTOR3& position, std::uint32_t colour, float angle, float width_factor,
                                  float length) {
  return new (std::nothrow) CKnifeSkill(position, colour, angle, width_factor, length);
}

CEffect* efEffect::NewCRotateBlow(const D3DXVECTOR3& position, bool blue, double duration, float size, float height) {
  return new (std::nothrow) CRotateBlow(position, blue, duration, size, height);
}

// Returns null whether the request was refused or played, so the result says nothing about
// success. For an alpha of 0xC8 the marks get 0xA0 and the knife 0x78.
CEffect* SpawnEffect157(const D3DXVECTOR3& p, std::uint32_t c, float s) {
  if (!finite_request(p, s)) return nullptr;
  spawn_flash_row("circle_11", p, 2, 1.6f * s, alpha_halved(c), 0.05, 0.0);
  sorvane::effect::catalogue::spawn_hit_marks(p, fifths_of_alpha(c, 4), 1.6f * s, 0.0);
  SpawnHitStreakBurst(p, 0xC8C86432u, 0.1f, 0.8f * s, 1.0, 0.0);
  new (std::nothrow) efEffect::CKnifeSkill(p, fifths_of_alpha(c, 3), -0.1f, 1.0f, 6.0f * s);
  knife_cues({"ef908", "sb020"});
  return nullptr;
}

CEffect* SpawnEffect65(const D3DXVECTOR3& p, float s, float angle) {
  if (!sorvane::effect::catalogue::finite_aimed_request(p, s, angle)) return nullptr;
  sorvane::effect::catalogue::spawn_knife_hit_flashes(p, s, 0.0);
  SpawnKnifeSparkBurst(p, 0xC86464C8u, s, 7.5f * s, angle);
  return nullptr;
}

CEffect* SpawnEffect636(const D3DXVECTOR3& p, float s) {
  if (!finite_request(p, s)) return nullptr;
  for (int k = 0; k < 3; ++k) {
    // The three hits come at 0, 0.15 and 0.3 s. The same delay goes to both calls, which keeps
    // flashes, cues and sparks of one hit together.
    const double late = 0.15 * k;
    sorvane::effect::catalogue::spawn_knife_hit_flashes(p, s, late);
    SpawnShineSparkBurst(p, s, late);
  }
  return nullptr;
}

CEffect* SpawnEffect159(const D3DXVECTOR3& p, float s) {
  if (!finite_request(p, s)) return nullptr;
  // The knife angle is 0.1 radian beyond −π/2, so the slash leans slightly, unlike the exact
  // quarter turn of SpawnEffect435.
  knife_rings(p, s, 6, 2.2f, 4, 2.6f, -1.6707964f);
  knife_cues({"sb006", "ef908", "ef909", "ef933", "ef044", "ef703"});
  return nullptr;
}

CEffect* SpawnEffect398(const D3DXVECTOR3& p, float s) {
  if (!finite_request(p, s)) return nullptr;
  // Brings its own rings, knives and cues; what follows is added on top.
  SpawnEffect159(p, s);
  spawn_flash_row("circle_04", p, 1, 4.0f * s, 0xA0F0F0F0u, 0.0, 0.0, 6);
  new (std::nothrow) efEffect::CConcentrate(p, 8.0f * s, 0.2f, 0xA0000000u, 0u, 2, 0.15, 0.005);
  return nullptr;
}

CEffect* SpawnEffect435(const D3DXVECTOR3& p, float s) {
  if (!finite_request(p, s)) return nullptr;
  knife_rings(p, s, 4, 3.0f, 2, 4.6f, -kKnifePi / 2.0f);
  knife_cues({"ef908", "ef909", "ef933", "ef044"});
  return nullptr;
}

CEffect* SpawnEffect205(const D3DXVECTOR3& p, float s) {
  if (!finite_request(p, s)) return nullptr;
  sorvane::effect::catalogue::spawn_flash_set(p, 0x646464C8u, 3.75f * s);
  // The blow's size is a third of its height. With the 0.9 s duration its sparks stop being made
  // at about 0.45 s and the blow ends at 0.6 s.
  new (std::nothrow) efEffect::CRotateBlow(p, true, 0.9, s / 3.0f, s);
  knife_cues({"ef909", "ef933", "ef044", "ef703", "ef061", "ef810"});
  // The same cue a second time, 0.3 s after the one in the list above.
  PlayEffectSound("ef810", 100, 0.3);
  return nullptr;
}
