/*
 * Builds strikes out of many short-lived pieces: flurries of knife slashes, a ring of rising
 * streaks, a stone-chipping thrust, and one aimed effect handed on whole. Everything is created
 * during the call, and pieces meant to come later get a negative age or time, or a delay argument.
 * The flurry ids meet in SpawnEffect66, two of them after decoding command words. Requests are
 * checked for finite numbers before anything is made, and each spawner returns null.
 */
#include "effect/catalogue/knife_flurries_and_strike_factories.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <new>

#include "effect/billboard_kinds.h"
#include "effect/catalogue/azusa_seventh_skill.h"
#include "effect/catalogue/effect_catalogue_18.h"
#include "effect/catalogue/effect_catalogue_19.h"
#include "effect/catalogue/hit_thrust_and_bubble_poison.h"
#include "effect/catalogue/ice_needles_and_hit_thrust_3.h"
#include "effect/catalogue/request_checks.h"
#include "effect/effect_curves.h"
#include "effect/effect_sound.h"
#include "effect/particle_toolkit.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;

namespace {

constexpr double kUnit[2] = {0.0, 1.0};

// The double-precision draw, used here for lives and delays, while u() supplies sizes and places.
double r() { return EffectRandom(kUnit); }

// One slash of the flurry, starting `delay` seconds late.
void flurry_slash(const D3DXVECTOR3& p, float s, bool streaks, double delay) {
  const float a = random_angle();
  // The hit lies on a circle of radius 1.4·s round the target, 0.7·s above it, so the slashes
  // surround the target rather than pile up on it.
  const D3DXVECTOR3 hit = p + D3DXVECTOR3(1.4f * s * std::cos(a), 0.7f * s, 1.4f * s * std::sin(a));
  // Two identical flashes 0.05 s apart give each hit a short echo.
  for (double late : {delay, delay + 0.05}) {
    auto* flash = new (std::nothrow) CBillboard(0.2, square(hit, 0.0f, 0xA06464C8u), 5);
    if (!flash) continue;
    // Made with size 0, so the flash opens from a point.
    size_to(flash, 2.0f * s, 2.0f * s, ease_sqrt);
    alpha_fade(flash, 0.0f, 0.7f);
    flash->depth_test = false;
    flash->age = -late;
    finish(flash, "hit1");
  }
  SpawnHitStreakBurst(hit, 0xC8C86432u, 0.1f, s, 1.0, delay);
  if (streaks) SpawnHitStreaks(hit, 0x786464C8u, 0.8f * s, 16, 0.7f, 0.8, delay);
  // The same delay must reach each part of the slash, or the knife, flashes and cue drift apart;
  // the knife takes it as a negative time. It may be null.
  if (CEffect* knife = efEffect::NewCKnifeSkill(hit, 0x786464C8u, random_angle(), 0.7f, 7.5f * s)) knife->time = -delay;
  PlayEffectSound("ef908", 100, delay);
}

// An upright streak rising from its start to `height` above it, turned toward the camera, its clock
// starting `delay` seconds late.
void rising_streak(const char* texture, double life, const BillboardDesc& desc, float height, float release,
                   double delay, const D3DXVECTOR3* grow_to) {
  auto* streak = new (std::nothrow) CPrimitive(life, desc, 5);
  if (!streak) return;
  streak->axis = D3DXVECTOR3(0.0f, 1.0f, 0.0f);
  streak->orient = true;
  streak->face = true;
  // Only x and y of the size are read; null keeps the starting size.
  if (grow_to) size_to(streak, grow_to->x, grow_to->y, ease_linear);
  // The target is absolute, so the height is added to the starting position.
  move_to(streak, desc.position + D3DXVECTOR3(0.0f, height, 0.0f), ease_linear);
  alpha_fade(streak, 0.2f, release);
  streak->depth_test = false;
  // Holds the streak back until its age has climbed to 0.
  streak->age = -delay;
  finish(streak, texture);
}

// A stone chip of the thrust flying from `from` to `to`.
void thrust_chip(const D3DXVECTOR3& from, const D3DXVECTOR3& to, double life, float size, float angle, double delay) {
  auto* chip = new (std::nothrow) CBillboard(life, square(from, size, 0xC8F08C46u, angle), 5);
  if (!chip) return;
  move_to(chip, to, ease_sqrt);
  alpha_fade(chip, 0.1f, 0.7f);
  chip->depth_test = false;
  chip->age = -delay;
  finish(chip, "stone_01");
}

// The flurry's count and interval from the command's words read as floats: the count truncated (at
// most kMostFlurrySlashes, with a line), the default when not above 0; an interval that is not finite (with a line)
// or not above 0 takes the default.
CEffect* flurry_from_words(const D3DXVECTOR3& p, std::int32_t count_word, float s, std::uint32_t interval_word,
                           int default_count, float default_interval) {
  if (!sorvane::effect::catalogue::finite_request(p, s)) return nullptr;
  // The bits are reread, not converted: 0x40C00000 is 6.0 and gives 6 slashes, whereas a plain
  // integer 6 is a tiny fraction, truncates to 0 and falls to the default.
  const auto count = sorvane::effect::catalogue::bounded_count(static_cast<double>(std::bit_cast<float>(count_word)),
                                                               kMostFlurrySlashes, "a slash count");
  const float interval =
      sorvane::effect::catalogue::finite_or_zero(std::bit_cast<float>(interval_word), "a slash interval");
  // Both defaults hang on the value being above 0, so negative words take them too. Streaks are
  // off on this path.
  return SpawnEffect66(p, count > 0 ? static_cast<int>(count) : default_count, s, 0,
                       interval > 0.0f ? interval : default_interval);
}

}  // namespace

CEffect* SpawnEffect66(const D3DXVECTOR3& position, int count, float size, int streaks, float interval) {
  if (!sorvane::effect::catalogue::finite_request(position, size)) return nullptr;
  // The upper bound limits the work of one call, as the slashes are all built at once; zero or a
  // negative count makes none.
  const int n = std::clamp(count, 0, kMostFlurrySlashes);
  // Slash k waits k intervals, the first starting at once.
  for (int k = 0; k < n; ++k) flurry_slash(position, size, streaks != 0, k * static_cast<double>(interval));
  return nullptr;
}

CEffect* SpawnEffect207(const D3DXVECTOR3& position, float scale) {
  // Sixteen slashes 0.03 s apart: the last begins 0.45 s after the first.
  return SpawnEffect66(position, 16, scale, 0, 0.03f);
}

CEffect* SpawnEffect229(const D3DXVECTOR3& position, int value, float scale, std::uint32_t flag) {
  // With both defaults, six slashes spread over 0.3 s.
  return flurry_from_words(position, value, scale, flag, 6, 0.06f);
}

CEffect* SpawnEffect230(const D3DXVECTOR3& position, int value, float scale, std::uint32_t flag) {
  // The defaults equal the fixed flurry of SpawnEffect207, so words that are not above 0 give the
  // same result.
  return flurry_from_words(position, value, scale, flag, 16, 0.03f);
}

CEffect* SpawnEffect188(const D3DXVECTOR3& p, float s) {
  if (!sorvane::effect::catalogue::finite_request(p, s)) return nullptr;
  sorvane::effect::catalogue::strike_flash_rings(p, 3.75f * s, 0x64C86432u, nullptr);
  efEffect::NewCRotateBlow(p, false, 0.9, s / 3.0f, s);
  for (int i = 0; i < 40; ++i) {
    // Between half of s and s, which leaves the middle of the ring open.
    const float radius = s * (1.0f - 0.5f * u());
    const float a = random_angle();
    const D3DXVECTOR3 q = p + D3DXVECTOR3(radius * std::cos(a), 0.0f, radius * std::sin(a));
    // The width stays at 0.03·s and the height doubles from 0.25·s; the third value is not read.
    const D3DXVECTOR3 grown(0.03f * s, 0.5f * s, 0.0f);
    rising_streak("ball_03", 0.5, quad(q, 0.03f * s, 0.25f * s, 0xC8C83232u), 6.0f * s, 0.7f, 0.8 * r(), &grown);
  }
  for (int i = 0; i < 40; ++i) {
    // One draw sets both delay and life, so the later a streak starts the longer it lasts: 0.3 s
    // for one starting at once, 0.45 s for one 0.8 s late.
    const double late = r();
    const float width = (0.02f + 0.04f * u()) * s / 2.0f;
    const float height = (0.8f + 0.8f * u()) * s / 2.0f;
    const float radius = 1.4f * s - 0.7f * s * u();
    const float a = random_angle();
    const D3DXVECTOR3 q = p + D3DXVECTOR3(radius * std::cos(a), 0.0f, radius * std::sin(a));
    // Gives whole alphas from 153 (0.6·255 + 0.5, truncated) to 255. The clamp comes before the
    // conversion to an unsigned number, which is undefined for values out of range.
    const float opacity = std::clamp(std::trunc((0.6f + 0.4f * u()) * 255.0f + 0.5f), 0.0f, 255.0f);
    const D3DCOLOR colour = with_alpha(0xC85032u, static_cast<std::uint32_t>(opacity));
    rising_streak("effect06", 0.3 + 0.15 * late, quad(q, width, height, colour), (3.0f + 1.5f * u()) * s, 0.8f,
                  0.8 * late, nullptr);
  }
  for (const char* cue : {"ef909", "ef933", "ef044", "ef703", "ef061", "ef810"}) PlayEffectSound(cue, 100, 0.0);
  // The second "ef810", 0.3 s after the one in the list above.
  PlayEffectSound("ef810", 100, 0.3);
  PlayEffectSound("ef931", 100, 0.0);
  PlayEffectSound("ef077", 100, 0.0);
  return nullptr;
}

CEffect* SpawnEffect62(const D3DXVECTOR3& p, float s, float angle) {
  if (!sorvane::effect::catalogue::finite_aimed_request(p, s, angle)) return nullptr;
  // A flat unit vector: 0 points along +z, a quarter turn along +x.
  const D3DXVECTOR3 d(std::sin(angle), 0.0f, std::cos(angle));
  // Turns the vertical onto the thrust, so points laid out in the flat x-z plane end up in the
  // plane square to it.
  const D3DXMATRIX m = sorvane::effect::catalogue::up_onto(d);
  for (int i = 0; i < 12; ++i) {
    const float b = random_angle();
    const D3DXVECTOR3 flat(0.6f * s * std::cos(b), 0.0f, 0.6f * s * std::sin(b));
    D3DXVECTOR3 v;
    // The result is an offset from p, 0.6·s long.
    D3DXVec3TransformCoord(&v, &flat, &m);
    const double life = 0.4 + 0.1 * r();
    const float size = (0.05f - 0.03f * u()) * s;
    const float turn = random_angle();
    // The chip starts at v and ends at 1.2 to 2.4 times v, so it flies straight outward, by at
    // least a fifth of its starting distance.
    const D3DXVECTOR3 to = p + (1.2f + 1.2f * u()) * v;
    thrust_chip(p + v, to, life, size, turn, 0.2 * r());
  }
  // The larger chips fly in the vertical x-y plane whatever the thrust's direction.
  for (int i = 0; i < 12; ++i) {
    const double life = 0.4 + 0.1 * r();
    const float size = (0.07f + 0.13f * u()) * s;
    const float turn = random_angle();
    const float reach = (0.8f + 0.4f * u()) * s;
    const float b = random_angle();
    // These start at the hit point itself and fly 0.8 to 1.2 times s.
    thrust_chip(p, p + reach * D3DXVECTOR3(std::sin(b), std::cos(b), 0.0f), life, size, turn, 0.2 * r());
  }
  // Passes the direction, where the ring strike above passes null.
  sorvane::effect::catalogue::strike_flash_rings(p, 2.0f * s, 0x64C86432u, &d);
  // Colour 0 asks for white sparks.
  SpawnThrustSparks(p, 0u, s);
  new (std::nothrow) efEffect::CHitThrust2(p, d, 0.5f * s, false);
  for (const char* cue : {"ef703", "ef095", "ef704", "ef933", "ef061", "ef806", "ef060", "ef073", "ef803"})
    PlayEffectSound(cue, 100, 0.0);
  return nullptr;
}

CEffect* SpawnEffect193(const D3DXVECTOR3& p, float s, float angle) {
  if (!sorvane::effect::catalogue::finite_aimed_request(p, s, angle)) return nullptr;
  // The effect is handed a flat unit direction and does the rest itself; the pointer it returns is
  // dropped.
  efEffect::NewCGodPower(p, D3DXVECTOR3(std::sin(angle), 0.0f, std::cos(angle)), s, 2);
  return nullptr;
}
