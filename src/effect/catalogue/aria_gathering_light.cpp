/*
 * Runs the chant light: CAria's Update turns elapsed time into ticks and spawns short-lived rings
 * and streaks from the current position, intensity and alpha. The setters only store values, so a
 * change shows in what is spawned next. SpawnEffect129 decodes a command's words and passes them
 * to SpawnEffect644, which checks them, picks the colours by type and builds the effect through
 * NewCAria.
 */
#include "effect/catalogue/aria_gathering_light.h"

#include <algorithm>
#include <bit>
#include <new>

#include "core/random/xorshift.h"
#include "effect/billboard.h"
#include "effect/catalogue/effect_catalogue_18.h"
#include "effect/catalogue/request_checks.h"
#include "effect/effect_sound.h"
#include "effect/particle_toolkit.h"
#include "effect/saturating_cast.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;

namespace {

constexpr float kTwoPi = 6.28318531f;

// The three colours of a chant type: rows 1 to 7, white for any other.
struct aria_colours_t {
  D3DCOLOR first, second, third;
};
// The top byte is 0 in every row because ring and streak put in the alpha when they spawn.
constexpr aria_colours_t kAriaColours[7] = {
    {0x00FF6446u, 0x00C83232u, 0x00C86432u}, {0x006464C8u, 0x003232C8u, 0x00643296u},
    {0x0064F064u, 0x0064F064u, 0x0032C832u}, {0x00969632u, 0x00C89664u, 0x003C3C14u},
    {0x00C86496u, 0x00643296u, 0x0028143Cu}, {0x00C86432u, 0x00502814u, 0x00502814u},
    {0x005FBEFFu, 0x006464C8u, 0x003232C8u}};

aria_colours_t colours_of(int type) {
  if (type >= 1 && type <= 7) return kAriaColours[type - 1];
  return {0x00FFFFFFu, 0x00FFFFFFu, 0x00FFFFFFu};
}

}  // namespace

namespace efEffect {

// The pointer is read unchecked, so it must not be null. The colours are masked to RGB, as the
// alpha is held separately and can change while the effect runs.
CAria::CAria(const D3DXVECTOR3* at, D3DCOLOR first, D3DCOLOR second, D3DCOLOR third, double lasts, float size)
    : CEffect(16, 0.0, 1),
      duration(lasts),
      position(at->x, at->y, at->z - 1.0f),
      radius_base(0.75f * size),
      colour1(first & 0xFFFFFFu),
      colour2(second & 0xFFFFFFu),
      colour3(third & 0xFFFFFFu) {
  PlayEffectSound("ef805", 100, 0.0);
}

void CAria::SetPosition(const D3DXVECTOR3* at) { position = *at; }

// The word must hold a float's bits: 0x3F800000 is 1.0, while the integer 1 would be a scale of
// almost zero.
void CAria::SetParam(std::uint32_t value) { intensity = std::bit_cast<float>(value); }

// Masks and does not clamp, so 255 is full but 256 wraps to 0.
void CAria::SetParam3(std::uint32_t value) { alpha = static_cast<int>(value & 0xFFu); }

void CAria::SetFlag(bool on, std::uint32_t) { rings_enabled = on; }

// Grows from nothing to 2 * 1.2 * 0.75 = 1.8 times the size given to the constructor, at intensity
// 1.
void CAria::ring() const {
  const float s = intensity * radius_base * 1.2f;
  auto* ring = new (std::nothrow) CBillboard(0.6, square(position, 0.0f, with_alpha(colour1, alpha)), 5);
  if (!ring) return;
  size_to(ring, 2.0f * s, 2.0f * s, ease_square);
  alpha_fade(ring, 0.0f, 0.7f);
  ring->depth_test = false;
  finish(ring, "circle_17");
}

void CAria::streak(D3DCOLOR colour, float height_low, float height_span, float width_low, float width_span) const {
  const double life = 0.5 + 0.1 * sorvane::Xorshift::shared_uniform_double(0.0, 1.0);
  const float height = (height_low + height_span * u()) * intensity * radius_base;
  // The width is a fraction of the height just drawn, so long streaks are also thicker.
  const float width = height * (width_low + width_span * u());
  const auto byte =
      static_cast<std::uint32_t>((160 + static_cast<int>(sorvane::Xorshift::shared_next() % 95u)) * alpha / 255);
  const float anchor = 1.8f + 0.6f * u();
  const float angle = kTwoPi * u();
  SpawnSparkBallShrink(position, with_alpha(colour, byte), height, width, angle, anchor, life);
}

bool CAria::Update(double dt) {
  // Rings need time past 0.3 s and more than 0.1 s left, so a chant of 0.4 s or less has none.
  // However many ticks a long step covers, it makes one ring.
  if (rings_enabled && time > 0.3 && time < duration - 0.1 && CountEffectTicks(0.2, time, dt) != 0) ring();
  const std::uint32_t ticks = CountEffectTicks(0.03, time, dt);
  // Streaks, unlike rings, are made for every tick, which keeps their density the same at any
  // frame rate.
  for (std::uint32_t i = 0; i < ticks; ++i) {
    streak(colour1, 3.0f, 1.0f, 0.005f, 0.005f);
    streak(colour2, 1.6f, 1.0f, 0.05f, 0.05f);
    streak(colour3, 1.6f, 1.0f, 0.05f, 0.05f);
  }
  return time < duration;
}

}  // namespace efEffect

CEffect* efEffect::NewCAria(const D3DXVECTOR3& position, std::uint32_t colour1, std::uint32_t colour2,
                            std::uint32_t colour3, double duration, float size) {
  return new (std::nothrow) CAria(&position, colour1, colour2, colour3, duration, size);
}

CEffect* SpawnEffect644(const D3DXVECTOR3& position, int type, float scale, float duration) {
  if (!sorvane::effect::catalogue::finite_request(position, scale)) return nullptr;
  const float lasts = sorvane::effect::catalogue::finite_or_zero(duration, "a duration");
  const aria_colours_t c = colours_of(type);
  return efEffect::NewCAria(position, c.first, c.second, c.third, lasts, scale);
}

CEffect* SpawnEffect129(const EffectCommand& command) {
  // The number's bits are read as a float and then converted: 0x40400000 is 3.0, so type 3. The
  // saturating conversion matters because a plain cast of an out-of-range float is undefined; such
  // a type ends up white.
  const int type = saturating_cast<int>(std::bit_cast<float>(command.number));
  // Only a word of 0 asks for the default; any other word (-0.0 among them) is the duration itself.
  float duration = 1.2f;
  if (command.flag != 0u)
    duration = sorvane::effect::catalogue::finite_or_zero(std::bit_cast<float>(command.flag), "a duration");
  return SpawnEffect644(command.position, type, command.scale, duration);
}
