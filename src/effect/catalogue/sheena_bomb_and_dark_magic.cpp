/*
 * Runs two effects that gather and then burst: a bomb whose three rings slide together before
 * fires and crystals break out, and a dark glow that draws in particles before black holes open.
 * In both, the constructor lays out the gathering pieces, and Update waits for the clock to cross
 * set moments, spawns the burst in a single step and returns false. The fires, crystals and holes
 * are effects of their own and carry on without their maker. The spawn functions return null
 * whether or not anything was made.
 */
#include "effect/catalogue/sheena_bomb_and_dark_magic.h"

#include <cmath>
#include <new>

#include "effect/billboard_kinds.h"
#include "effect/catalogue/azusa_seventh_skill.h"
#include "effect/catalogue/black_hole_and_gathering.h"
#include "effect/catalogue/effect_catalogue_18.h"
#include "effect/catalogue/effect_catalogue_19.h"
#include "effect/catalogue/lime_bomb_and_ice_crystal.h"
#include "effect/catalogue/request_checks.h"
#include "effect/effect_sound.h"
#include "effect/effect_view.h"
#include "effect/particle_toolkit.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;

namespace {

constexpr float kPi = 3.14159265f;

// Whether the clock crossed the moment during the last step.
bool crosses(double t, double dt, double moment) { return t >= moment && t - dt < moment; }

void play(std::initializer_list<const char*> cues, int volume = 100) {
  for (const char* cue : cues) PlayEffectSound(cue, volume, 0.0);
}

D3DXVECTOR3 raised_by(const D3DXVECTOR3& p, float y) { return D3DXVECTOR3(p.x, p.y + y, p.z); }

// An "s_ring0" ring lying on the ground, turning by 0.07π over its life (not yet handed on).
CPrimitive* sliding_ring(const D3DXVECTOR3& at, float size, D3DCOLOR colour, double life) {
  // The caller still has to add its tracks and pass the ring to finish. The turn is a target
  // angle, about 12.6 degrees.
  auto* ring = new (std::nothrow) CPrimitive(life, square(at, size, colour), 5);
  if (!ring) return nullptr;
  const float turned = 0.07f * kPi;
  ring->SetTrack(kTrackAngle, tween_float, ease_linear, &turned, 1);
  return ring;
}

// A glow or particle over everything at the point, its clock started `delay` late.
CBillboard* dark_piece(const D3DXVECTOR3& at, float size, D3DCOLOR colour, int layer, double life, double delay) {
  auto* b = new (std::nothrow) CBillboard(life, square(at, size, colour), layer);
  if (!b) return nullptr;
  b->depth_test = false;
  b->age = -delay;
  return b;
}

// The seven crystals: start delays as fractions of the bomb's life, angles round the centre (the last
// stands in it) and sizes as fractions of the bomb's size.
constexpr double kCrystalDelay[7] = {0.3, 0.36, 0.42, 0.48, 0.54, 0.62, 0.82};
// In order of delay the first three crystals form a triangle and the next three fill it up to a
// hexagon.
constexpr float kCrystalAngle[6] = {kPi / 3.0f, kPi, -kPi / 3.0f, 2.0f * kPi / 3.0f, 0.0f, -2.0f * kPi / 3.0f};
constexpr float kCrystalSize[7] = {0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.6f};

}  // namespace

namespace efEffect {

CSheenaBombFire::CSheenaBombFire(const D3DXVECTOR3& at, std::uint32_t ember_colour, double emitter_life,
                                 float ember_size)
    : CEffect(16, 0.0, 1), position(at), colour(ember_colour), life(emitter_life), size(ember_size) {}

bool CSheenaBombFire::Update(double dt) {
  const double t = time;
  // Testing the start of the step lets the step that crosses the end still release its embers:
  // with a life of 0.9, a step from 0.88 to 0.92 counts the mark at 0.9.
  if (t - dt < life) {
    const std::uint32_t embers = CountEffectTicks(0.05, t, dt);
    for (std::uint32_t i = 0; i < embers; ++i) SpawnFireEmber(position, colour, size, 0.7, 0.0);
  }
  return life > t;
}

CSheenaBomb::CSheenaBomb(const D3DXVECTOR3& centre, float bomb_size, double bomb_life)
    : CEffect(16, 0.0, 1), life(bomb_life), position(centre), size(bomb_size) {
  const float s = size;
  const D3DXVECTOR3 middle = raised_by(position, 0.1f);
  // Three starting points 120 degrees apart, six sizes out, 102 for a size of 17. Rings and target
  // are lifted by 0.1, so the slide stays level.
  for (const float a : {kPi / 3.0f, -kPi / 3.0f, kPi}) {
    const D3DXVECTOR3 from(position.x + 6.0f * s * std::cos(a), position.y + 0.1f, position.z + 6.0f * s * std::sin(a));
    CPrimitive* ring = sliding_ring(from, s, 0x8C141450u, life);
    if (!ring) continue;
    alpha_fade(ring, 0.2f, 0.9f);
    const float violet[4] = {80.0f / 255.0f, 50.0f / 255.0f, 200.0f / 255.0f, 1.0f};
    ring->SetTrack(kTrackColour, tween_vec4, ease_late_ramp, violet, 4);
    move_to(ring, middle, ease_sqrt_fifth);
    finish(ring, "s_ring0");
  }
}

bool CSheenaBomb::Update(double dt) {
  const double t = time, big = life;
  const float s = size;
  const D3DXVECTOR3& c = position;
  if (crosses(t, dt, 0.2 * big))
    if (CPrimitive* flash = sliding_ring(raised_by(c, 0.1f), s, 0x64141450u, 0.7)) {
      alpha_fade(flash, 0.0f, 0.5f);
      size_to(flash, 1.8f * s, 1.8f * s, ease_sqrt);
      finish(flash, "s_ring0");
    }
  // The burst comes at 30% of the life, 0.9 s for a life of 3, and ends this object there. A step
  // that crosses both moments makes the flash first and then the burst.
  if (!crosses(t, dt, 0.3 * big)) return true;
  // Sixteen directions 22.5 degrees apart, each with a fire at the full size and one at half of
  // it. Their lives are drawn separately, 0.3 to 0.7 of the bomb's, so they go out one by one.
  for (int i = 0; i < 16; ++i) {
    const float a = static_cast<float>(i) * kPi / 8.0f;
    const std::uint32_t colour = i % 2 == 1 ? 0xC83232C8u : 0xC85032C8u;
    const D3DXVECTOR3 around(std::cos(a), 0.0f, std::sin(a));
    new (std::nothrow) CSheenaBombFire(c + s * around, colour, (0.3 + 0.4 * u()) * big, 0.1f * s);
    new (std::nothrow) CSheenaBombFire(c + 0.5f * s * around, colour, (0.3 + 0.4 * u()) * big, 0.1f * s);
  }
  for (int i = 0; i < 7; ++i) {
    const double d = kCrystalDelay[i];
    const D3DXVECTOR3 v = i < 6 ? D3DXVECTOR3(std::cos(kCrystalAngle[i]), 0.0f, std::sin(kCrystalAngle[i]))
                                : D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    // The crystal stands at -v from the centre and its axis leans the same way, so it tilts
    // outward by about 27 degrees (1 across to 2 up). The seventh has v = 0 and stands upright.
    D3DXVECTOR3 axis(-v.x, 2.0f - v.y, -v.z);
    D3DXVec3Normalize(&axis, &axis);
    auto* crystal = new (std::nothrow) CCrushIce(c - 0.5f * s * v, axis, i == 6, big - d * big, kCrystalSize[i] * s);
    // The delay counts from the burst, not from the bomb's start: with a life of 3 the first
    // crystal waits 0.9 s and was given the other 2.1.
    if (crystal) crystal->time = -d * big;
  }
  play({"ef063", "ef064", "ef077"});
  return false;
}

CDarkMagic::CDarkMagic(const D3DXVECTOR3& centre, bool with_burst_cue, int hole_count, bool grand_variant,
                       double charge_time, float magic_size)
    : CEffect(16, 0.0, 1),
      life(charge_time),
      position(centre),
      size(magic_size),
      withBurstCue(with_burst_cue),
      holeCount(hole_count),
      grand(grand_variant) {
  const double big = life;
  const float s = size;
  for (int i = 0; i < 4; ++i) {
    const bool even = i % 2 == 0;
    // These glows start at 0.3 of the charge and live for its full length, so they are still there
    // when Update makes the burst.
    CBillboard* glow = dark_piece(position, 0.0f, even ? 0xF0F0F0F0u : 0xB4643296u, even ? 6 : 5, big, 0.3 * big);
    if (!glow) continue;
    const float k = (even ? 0.5f : 0.4f) * s;
    size_to(glow, k, k, ease_sqrt);
    alpha_fade(glow, 0.1f, 0.9f);
    finish(glow, even ? "ball_03" : "ball_05");
  }
  // Particles start half to one size away and take 0.3 of the charge to reach the centre. Starts
  // are spread over the first 0.7: for a charge of 1 s the last leaves at 0.688 s and arrives at
  // 0.988 s, just before the burst.
  for (int i = 0; i < 60; ++i) {
    const bool even = i % 2 == 0;
    const float k = (0.1f - 0.05f * u()) * s;
    const float rho = 0.5f + 0.5f * u();
    // Two named draws fix their order; as arguments of one call they could be evaluated in either
    // order.
    const float theta1 = random_angle();
    const float theta2 = random_angle();
    const D3DXVECTOR3 from = position + rho * s * random_direction(theta1, theta2);
    CBillboard* b = dark_piece(from, k, even ? 0xF0F0F0F0u : 0xC8643296u, even ? 6 : 5, 0.3 * big,
                               static_cast<double>(i) * 0.7 * big / 60.0);
    if (!b) continue;
    move_to(b, position, ease_linear);
    alpha_fade(b, 0.2f, 0.9f);
    finish(b, even ? "ball_03" : "ball_05");
  }
  play({"ef075"}, 90);
  play({"ef109"});
  if (grand) play({"ef104"});
}

bool CDarkMagic::Update(double dt) {
  // Nothing happens until the step that crosses the charge time; that step makes the whole burst
  // and ends the effect.
  if (!crosses(time, dt, life)) return true;
  const float s = size;
  const D3DXVECTOR3& c = position;
  if (CBillboard* flash = dark_piece(c, 0.0f, 0xA0643296u, 5, static_cast<double>(0.7f), 0.0)) {
    size_to(flash, 1.5f * s, 1.5f * s, ease_sqrt2);
    alpha_fade(flash, 0.0f, 0.7f);
    finish(flash, "circle_11");
  }
  for (int j = 0; j < holeCount; ++j) {
    const float k = (0.3f + 0.1f * u()) * s;
    // A point of a disc facing the camera: the ground circle turned up onto the camera's direction.
    const D3DXMATRIX facing = sorvane::effect::catalogue::up_onto(camera_view_direction());
    const float theta = random_angle();
    const D3DXVECTOR3 flat(std::cos(theta), 0.0f, std::sin(theta));
    D3DXVECTOR3 v;
    D3DXVec3TransformNormal(&v, &flat, &facing);
    // The square root spreads the holes evenly over the disc's area: a draw of 0.25 gives half the
    // radius, which encloses a quarter of the area.
    const float r = std::sqrt(u()) * s;
    // Each hole starts 0.05 s after the one before, so the last of 16 is 0.75 s late. With a count
    // of 0 only the central hole below is made.
    new (std::nothrow) CBlackHole(c + r * v, -0.05 * j, k, 1.0);
  }
  if (grand) MakeEffectBillboard("circle_04", c, 3.0f * s, 0xA0F0F0F0u, 6, 0.4);
  new (std::nothrow) CBlackHole(c, 0.0, s, 2.0);
  play({"ef098", "ef153", "ef073"});
  if (withBurstCue) play({"ef931", "ef077b"});
  if (grand) play({"ef044", "ef082", "ef147"});
  return false;
}

}  // namespace efEffect

namespace {

CEffect* dark_magic(const D3DXVECTOR3& position, float scale, bool burst_cue, int holes, bool grand) {
  if (!sorvane::effect::catalogue::finite_request(position, scale)) return nullptr;
  // The charge is fixed at 1 s and the size is 2.5 times the scale, so a scale of 2 gives 5.
  new (std::nothrow) efEffect::CDarkMagic(position, burst_cue, holes, grand, 1.0, 2.5f * scale);
  return nullptr;
}

}  // namespace

CEffect* SpawnEffect212(const D3DXVECTOR3& position) {
  if (!sorvane::effect::catalogue::finite_request(position, 1.0f)) return nullptr;
  efEffect::NewCAria(raised_by(position, 4.0f), 0xFF6464C8u, 0xFF3232C8u, 0xFF5032C8u, 0.8, 10.0f);
  // A life of 3 puts the ring flash at 0.6 s and the burst at 0.9 s.
  new (std::nothrow) efEffect::CSheenaBomb(position, 17.0f, 3.0);
  return nullptr;
}

CEffect* SpawnEffect345(const EffectCommand& command) {
  return dark_magic(command.position, command.scale, false, 0, false);
}

CEffect* SpawnEffect346(const EffectCommand& command) {
  return dark_magic(command.position, command.scale, true, 16, false);
}

CEffect* SpawnEffect459(const D3DXVECTOR3& position, float scale) {
  // The same as effect 346, except that position and scale arrive as arguments rather than in a
  // command.
  return dark_magic(position, scale, true, 16, false);
}

CEffect* SpawnEffect347(const EffectCommand& command) {
  return dark_magic(command.position, command.scale, true, 20, true);
}
