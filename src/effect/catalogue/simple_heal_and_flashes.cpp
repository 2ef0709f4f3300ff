/*
 * Builds healing and flash effects from short-lived textured particles. Two of the effects are
 * kept by an owner: their Update turns elapsed time into a number of ticks and spawns crosses or
 * sparks round a stored position, which SetPosition may change between updates. Of the numbered
 * entry points, 281 hands back an effect to keep, while 669, 177 and 407 spawn everything at once
 * and return null. The enchant sparks share one colour rotation, so a request without a colour of
 * its own changes what the next such request gets.
 */
#include "effect/catalogue/simple_heal_and_flashes.h"

#include <cmath>
#include <new>

#include "core/random/xorshift.h"
#include "effect/catalogue/effect_catalogue_17.h"
#include "effect/catalogue/smoke_and_explosions.h"
#include "effect/effect_runtime.h"
#include "effect/effect_sound.h"
#include "effect/particle_toolkit.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;

namespace {

constexpr float kPi = 3.14159265f;

// The point at distance d from the centre in the direction of the angles α (up) and β (round).
D3DXVECTOR3 shell_point(const D3DXVECTOR3& centre, float d, float alpha, float beta) {
  // The offset has length exactly d whatever the angles: alpha 0 lies level with the centre, alpha
  // of a quarter turn lies d straight above it.
  return D3DXVECTOR3(centre.x + d * std::cos(beta) * std::cos(alpha), centre.y + d * std::sin(alpha),
                     centre.z + d * std::sin(beta) * std::cos(alpha));
}

}  // namespace

void StoreEffectPosition(D3DXVECTOR3* field, const D3DXVECTOR3* position) {
  if (field && position) *field = *position;
}

int& enchant_spark_rotation() {
  static int index = 0;
  return index;
}

void flicker_to(CBillboard* b, int alpha) {
  // The peak is 128 to 254, and the integer division scales it by alpha: with alpha 200 the track
  // aims at 100 to 199, which is 0.39 to 0.78 as a fraction.
  const auto peak = static_cast<int>(sorvane::Xorshift::shared_next() % 127u) + 128;
  const float to = static_cast<float>(peak * alpha / 255) / 255.0f;
  b->SetTrack(kTrackAlpha, tween_float, ease_abs_sin10, &to, 1);
}

float ease_sqrt_015_fall(double x) {
  // The three pieces meet at 1, so the size never jumps: 0.0375 gives 0.5, 0.15 to 0.6 gives 1,
  // 0.8 gives 0.5 again and 1 gives 0. The root needs x to be 0 or more.
  if (x < 0.15) return static_cast<float>(std::sqrt(x / 0.15));
  if (x < 0.6) return 1.0f;
  return static_cast<float>((1.0 - x) / 0.4);
}

CPrimitive* SpawnCircle18Quad(D3DCOLOR colour, int layer, double life, const D3DXVECTOR3* position, float start_size,
                              float end_size) {
  if (!position) return nullptr;
  auto* p = new (std::nothrow) CPrimitive(life, square(*position, start_size, colour), layer);
  if (!p) return nullptr;
  p->axis = D3DXVECTOR3(0.0f, 1.0f, 0.0f);
  size_to(p, end_size, end_size, ease_linear);
  alpha_fade(p, 0.0f, 0.7f);
  p->depth_test = true;
  return finish(p, "circle_18");
}

void SpawnEnchantSpark(const D3DXVECTOR3* position, D3DCOLOR colour, float q, float k) {
  if (!position) return;
  // Only the low 24 bits decide, so black cannot be asked for: 0x64000000 with the rotation at 0
  // becomes 0x64C83232 and moves the rotation to 1. After index 6 it wraps to 0, which keeps the
  // table lookup in range.
  if ((colour & 0xFFFFFFu) == 0) {
    int& index = enchant_spark_rotation();
    colour = with_alpha(kEnchantSparkColours[index], colour >> 24);
    index = (index + 1) % 7;
  }
  const D3DXVECTOR3& p = *position;
  const float r = (0.4f + 0.4f * u()) * k;
  const float f = 0.5f + 0.3f * u();
  const float phi = random_angle();
  const float rise = 0.5f * u();
  // q scales the distances and k only the spark's size. The start lies on a circle round the
  // point; e0 lies 1.25 times as far out and higher, and e carries the path 80 % beyond e0. With q
  // at 1 and each u() at 0.5, the spark goes from radius 0.65 and height 0.25 to radius 0.9425 and
  // height 2.05.
  const D3DXVECTOR3 s(p.x + f * q * std::cos(phi), p.y + rise * q, p.z + f * q * std::sin(phi));
  const float lift = 1.0f + 0.5f * u();
  const D3DXVECTOR3 e0(p.x + 1.25f * f * q * std::cos(phi), p.y + lift * q, p.z + 1.25f * f * q * std::sin(phi));
  const D3DXVECTOR3 e = e0 + 0.8f * (e0 - s);
  auto* spark = new (std::nothrow) CPrimitive(0.4, quad(s, 0.8f * r, 2.0f * r, colour), 5);
  if (!spark) return;
  move_to(spark, e, ease_linear);
  alpha_fade(spark, 0.3f, 0.7f);
  spark->depth_test = true;
  // The axis is the unit vector of the path, so start and end must differ, which a q of 0 would
  // prevent.
  const D3DXVECTOR3 along = e - s;
  D3DXVec3Normalize(&spark->axis, &along);
  spark->orient = true;
  spark->face = true;
  finish(spark, "ball_02");
}

namespace efEffect {

// A null position puts the heal at the origin until SetPosition moves it.
CSimpleHeal::CSimpleHeal(const D3DXVECTOR3* at, float particle_scale)
    : CEffect(16, 0.0), position(at ? *at : D3DXVECTOR3(0, 0, 0)), scale(particle_scale) {}

void CSimpleHeal::SetPosition(const D3DXVECTOR3* at) { StoreEffectPosition(&position, at); }

// Zero makes the next Update return false before it spawns anything; a nonzero value arriving
// before that Update clears the stop again.
void CSimpleHeal::SetParam3(std::uint32_t value) { stopped = value == 0; }

bool CSimpleHeal::Update(double dt) {
  if (stopped) return false;
  // Spawning follows elapsed ticks and not frames, so a long step makes several crosses at once
  // and the density stays the same at different frame rates.
  const std::uint32_t crosses = CountEffectTicks(0.01, time, dt);
  for (std::uint32_t i = 0; i < crosses; ++i) {
    // Each angle is drawn in its own statement, which fixes the order of the draws; as call
    // arguments their order would be unspecified.
    const float alpha_angle = random_angle();
    const float beta = random_angle();
    const float radius = 3.0f * (0.5f + 0.7f * u());
    const D3DXVECTOR3 x = shell_point(position + D3DXVECTOR3(0.0f, 4.5f, 0.0f), radius, alpha_angle, beta);
    const double life = 2.2 * (0.5 + 0.3 * u());
    const float size = scale * (0.4f + 0.6f * u());
    const float angle = random_angle();
    auto* b = new (std::nothrow) CBillboard(life, square(x, size, colour, angle), 5);
    if (!b) continue;
    const float drop = 3.0f + 2.0f * u();
    move_to(b, x - D3DXVECTOR3(0.0f, drop, 0.0f), ease_square);
    // The default colour has alpha 0, so a cross starts out invisible and this track alone makes
    // it show.
    flicker_to(b, alpha);
    b->depth_test = true;
    finish(b, "cross_00");
  }
  // The counter caps the waves at sparkle_waves even when one long step covers more ticks than are
  // left.
  if (sparkle_waves_done < sparkle_waves) {
    const std::uint32_t waves = CountEffectTicks(0.1, time, dt);
    for (std::uint32_t w = 0; w < waves && sparkle_waves_done < sparkle_waves; ++w) {
      for (int j = 0; j < 2; ++j) {
        const float alpha_angle = random_angle();
        const float beta = random_angle();
        const float l = 3.0f * (0.7f + 0.8f * u());
        const D3DXVECTOR3 at = shell_point(position + D3DXVECTOR3(0.0f, 2.5f, 0.0f), l, alpha_angle, beta);
        const float size = (0.8f + 0.4f * u()) * (j == 0 ? 2.0f : 4.0f) * scale;
        const double life = 1.0 + 0.5 * u();
        // The alpha is set to full here because the stored colour carries 0. The second sparkle of
        // a wave is built from a factor of 4 against the first one's 2.
        SpawnHealSparkle(at, with_alpha(colour, 0xFF), size, kPi / 4.0f, life, 0.0);
      }
      ++sparkle_waves_done;
    }
  }
  // Only the spawning ends here; crosses already made have lives of over a second and fall on
  // without this effect.
  return time < 0.4;
}

CEffectEnchant::CEffectEnchant(const D3DXVECTOR3* at, D3DCOLOR spark_colour, float spark_scale)
    : CEffect(5, 0.0), position(at ? *at : D3DXVECTOR3(0, 0, 0)), scale(spark_scale), colour(spark_colour) {}

void CEffectEnchant::SetPosition(const D3DXVECTOR3* at) { StoreEffectPosition(&position, at); }

bool CEffectEnchant::Update(double dt) {
  const std::uint32_t n = CountEffectTicks(0.05, time, dt);
  // The one scale serves as both spread and spark size, so doubling it doubles the two together.
  // Returning true each time leaves the ending to the owner.
  for (std::uint32_t i = 0; i < n; ++i) SpawnEnchantSpark(&position, colour, scale, scale);
  return true;
}

}  // namespace efEffect

CEffect* SpawnEffect281(const EffectCommand& command) {
  return new (std::nothrow) efEffect::CSimpleHeal(&command.position, command.scale);
}

CEffect* SpawnEffect669(const D3DXVECTOR3& position, float scale, float k) {
  // Both colours have nonzero red, green and blue, so this burst leaves the shared colour rotation
  // where it was.
  SpawnEnchantSpark(&position, 0x64C86432u, scale, k);
  SpawnEnchantSpark(&position, 0x64969632u, scale, k);
  for (int i = 0; i < 6; ++i) {
    const float phi = random_angle();
    const D3DXVECTOR3 at(position.x + scale * std::cos(phi), position.y, position.z + scale * std::sin(phi));
    SpawnOrbRing(at, 0.5f * k, i % 2 == 0 ? 0x5AC86432u : 0x3C969632u, 0u, 5, 1.0);
  }
  return nullptr;
}

CEffect* SpawnEffect177(const D3DXVECTOR3& position, std::uint32_t c, float s) {
  struct piece_t {
    const char* texture;
    double life;
    double delay;
    float start_w, start_h, peak_w, peak_h;
    float angle;
    D3DCOLOR colour;
    float attack, release;
  };
  const std::uint32_t a = c >> 24;
  // The two "shine_00" strips are turned 45 degrees either way to form a cross. The circle and the
  // ring take a third and half of the colour's alpha in integer division: 200 gives 66 and 100.
  const piece_t pieces[5] = {
      {"cross_01", 1.0, 0.0, 0.0f, 0.0f, 1.2f * s, 1.2f * s, kPi / 4.0f, c, 0.1f, 0.6f},
      {"shine_00", 1.0, 0.0, 0.0f, 0.0f, 0.3f * s, s, kPi / 4.0f, c, 0.1f, 0.6f},
      {"shine_00", 1.0, 0.0, 0.0f, 0.0f, 0.3f * s, s, -kPi / 4.0f, c, 0.1f, 0.6f},
      {"circle_01", 1.0, 0.0, 0.2f * s, 0.2f * s, 0.3f * s, 0.3f * s, 0.0f, with_alpha(c, a / 3), 0.1f, 0.6f},
      {"ring00", 0.9, 0.05, 0.8f * s, 0.8f * s, 0.9f * s, 0.9f * s, 0.0f, with_alpha(0xFFFFFFu, a / 2), 0.3f, 0.6f},
  };
  for (const piece_t& piece : pieces) {
    auto* b = new (std::nothrow)
        CBillboard(piece.life, quad(position, piece.start_w, piece.start_h, piece.colour, piece.angle), 5);
    if (!b) continue;
    // A negative age delays the start: the ring begins 0.05 s late and, with its life of 0.9, is
    // over at 0.95 s, just before the others.
    b->age = -piece.delay;
    size_to(b, piece.peak_w, piece.peak_h, ease_sqrt_015_fall);
    alpha_fade(b, piece.attack, piece.release);
    b->depth_test = false;
    finish(b, piece.texture);
  }
  PlayEffectSound("ef906", 100, 0.0);
  return nullptr;
}

CEffect* SpawnEffect407(const D3DXVECTOR3& position, int kind) {
  static constexpr D3DCOLOR kKindColours[7] = {0xC8FFFFFFu, 0x64C85050u, 0x646464C8u, 0x5064FA14u,
                                               0x64969632u, 0x78643296u, 0x64C86432u};
  // A kind outside 1 to 6 falls back to entry 0, so the index stays inside the table.
  const D3DCOLOR colour = kind >= 1 && kind <= 6 ? kKindColours[kind] : kKindColours[0];
  // Three pairs of circles start 0, 0.06 and 0.12 s late; with a life of 0.4 s the last pair is
  // gone at 0.52 s.
  for (int i = 0; i < 3; ++i)
    for (const float size : {26.6f, 13.3f})
      if (CBillboard* b = MakeEffectBillboard("circle_04", position, size, colour, 5, 0.4)) b->age = -0.06 * i;
  for (const D3DCOLOR streaks : {0x78FFFFFFu, 0x78FFFFFFu, colour})
    new (std::nothrow) efEffect::CConcentrate(position, 63.0f, 0.2f, streaks, 0u, 5, 0.15, 0.005);
  PlayEffectSound("ef906", 88, 0.0);
  PlayEffectSound("ef802", 100, 0.0);
  return nullptr;
}
