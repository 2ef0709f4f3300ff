/*
 * Raises a straight row of upright ice needles in a chosen heading, and stages thrust stabs with
 * rings, sparks and sounds. CIceNeedle2 works like a timer: each due tick calls raise_needle,
 * whose crystals end through the shared IceCrystalShatter. The thrust effects build a CHitThrust3
 * at half the requested scale, and some add thrust_flash and SpawnThrustSparks first. Entry points
 * that take an angle check it, turn it into a vector with facing and, where they can, hand over to
 * a vector version. They return null whether or not anything was made.
 */
#include "effect/catalogue/ice_needles_and_hit_thrust_3.h"

#include <bit>
#include <cmath>
#include <new>

#include "core/random/xorshift.h"
#include "effect/billboard_kinds.h"
#include "effect/catalogue/effect_catalogue_17.h"
#include "effect/catalogue/effect_catalogue_18.h"
#include "effect/catalogue/ice_crystal.h"
#include "effect/catalogue/ice_needles.h"
#include "effect/catalogue/request_checks.h"
#include "effect/effect_sound.h"
#include "effect/particle_toolkit.h"
#include "effect/saturating_cast.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;
using sorvane::effect::catalogue::finite_aimed_request;

namespace {

double uniform_double() { return sorvane::Xorshift::shared_uniform_double(0.0, 1.0); }

// A level unit vector from an angle in radians: 0 faces +z and a quarter turn faces +x.
D3DXVECTOR3 facing(float a) { return D3DXVECTOR3(std::sin(a), 0.0f, std::cos(a)); }

void cues(std::initializer_list<const char*> names, double delay = 0.0) {
  for (const char* name : names) PlayEffectSound(name, 100, delay);
}

// Needle n of the row at its point, its crystals aged `age`.
void raise_needle(const efEffect::CIceNeedle2& row, const D3DXVECTOR3& at, double age) {
  const float l = row.length;
  const D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
  // Both crystals share one place and axis; they differ through the random side count and frost.
  for (int k = 0; k < 2; ++k) {
    sorvane::effect::catalogue::ice_crystal_t c;
    c.position = at;
    c.scale = D3DXVECTOR3(l, 0.0f, l);
    c.life = row.needle_life;
    c.end = IceCrystalShatter;
    // Rows from SpawnEffect190 have a length of at least 3.5, so this is 7 or more and sparkles
    // and shards follow the triangles.
    c.end_value = saturating_cast<int>(2.0 * static_cast<double>(l));
    c.axis = &up;
    c.grow_to = D3DXVECTOR3(l, 3.0f * l, l);
    c.grow_curve = ease_sqrt_hold25;
    if (CEffectModel* crystal = make_ice_crystal(c)) crystal->time = age;
  }
  sorvane::effect::catalogue::spawn_needle_glows(at, l, row.needle_life);
  // Two rounds of swirls, each with its own random size; the second round's ring waits 0.08 s.
  for (int i = 0; i < 2; ++i) {
    const float s = (0.8f + 0.4f * u()) * 2.8f * l;
    SpawnWindSwirl(at, 0x64FFFFFFu, 0.4f * s, s, row.needle_life, 2);
    SpawnWindSwirl(at, 0x64FFFFFFu, 0.2f * s, 0.7f * s, row.needle_life, 2);
    if (CPrimitive* ring = MakeEffectPrimitiveFade("circle_04", at, 1.2f * s, 0x3CFFFFFFu, nullptr, 0.4))
      ring->age = -0.08 * i;
  }
  PlayEffectSound("ef051", 100, 0.0);
}

// The stab's flash rings and sparks before a hit thrust 3: two rings of the colour along the
// direction (the second 0.08 s late) and a wider one.
void thrust_flash(const D3DXVECTOR3& at, const D3DXVECTOR3& d, float s, D3DCOLOR ring, D3DCOLOR wide) {
  MakeEffectPrimitiveFade("circle_11", at, 2.0f * s, ring, &d, 0.4);
  if (CPrimitive* late = MakeEffectPrimitiveFade("circle_11", at, 2.0f * s, ring, &d, 0.4)) late->age = -0.08;
  MakeEffectPrimitiveFade("circle_04", at, 4.0f * s, wide, &d, 0.4);
}

}  // namespace

namespace efEffect {

// The nonzero last argument registers the row on construction, which is why SpawnEffect190 can
// drop the pointer.
CIceNeedle2::CIceNeedle2(const D3DXVECTOR3& at, const D3DXVECTOR3& along, float needle_length, std::uint32_t needles)
    : CEffect(5, 0.0, 1), position(at), direction(along), length(needle_length), count(needles) {
  for (const char* name : {"ice_00", "cross_00", "wind_00"}) resources.PreloadTexture(name);
}

CIceNeedle2::~CIceNeedle2() { resources.Clear(); }

bool CIceNeedle2::Update(double dt) {
  if (emitted < count) {
    // No first needle is forced here, unlike in CIceNeedle: it too waits for a counted tick.
    const std::uint32_t ticks = CountEffectTicks(needle_interval, time, dt);
    for (std::uint32_t i = 0; i < ticks && emitted < count; ++i) {
      const auto n = static_cast<float>(emitted);
      // Needles stand 1.5 lengths apart, so a length of 5 puts them at 0, 7.5, 15 and so on along
      // the direction.
      const D3DXVECTOR3 at = position + direction * (1.5f * length * n) + D3DXVECTOR3(0.0f, 0.3f, 0.0f);
      raise_needle(*this, at, time - needle_interval * emitted);
      ++emitted;
    }
  }
  if (time >= needle_life) cues({"ef095", "ef376"});
  // A row of no needles has nothing to wait for.
  if (count == 0) return false;
  // The count is unsigned, so the zero test must stay ahead of this line: 0 - 1 would wrap to over
  // four billion and keep an empty row alive.
  return time < static_cast<double>(count - 1) * needle_interval + needle_life;
}

CHitThrust3::CHitThrust3(const D3DXVECTOR3& position, const D3DXVECTOR3& direction, float width, bool blue)
    : CThrustStab(position, direction, width, blue) {
  // The colour is 255, 100, 70, the same as the narrow flash rings in SpawnEffect385. A blue stab
  // keeps what the base class set.
  if (!blue) {
    stab.ring_rgb[0] = 1.0f;
    stab.ring_rgb[1] = 100.0f / 255.0f;
    stab.ring_rgb[2] = 70.0f / 255.0f;
  }
}

}  // namespace efEffect

void SpawnThrustSparks(const D3DXVECTOR3& position, D3DCOLOR colour, float s) {
  // Only a colour of exactly 0 means white; opaque black stays black. The caller's alpha is
  // discarded, as each spark draws its own from 160 to 239.
  const D3DCOLOR rgb = colour == 0 ? 0xFFFFFFu : colour & 0xFFFFFFu;
  for (int i = 0; i < 24; ++i) {
    const float angle = random_angle();
    const float stretch = 2.7f + 0.5f * u();
    const double life = 0.4 + 0.1 * uniform_double();
    const std::uint32_t alpha = 160u + sorvane::Xorshift::shared_next() % 80u;
    // A draw of 0.5 gives 2.1 x 0.525, about 1.1 times s; the width below is a small fraction of
    // it, so the sparks are thin streaks.
    const float a = (1.6f + u()) * 1.5f * 0.35f * s;
    const float width = (0.002f + 0.018f * u()) * a;
    // Up to 0.2 s of random delay spreads the 24 sparks out instead of releasing them together.
    const double delay = 0.2 * uniform_double();
    if (CBillboard* spark = SpawnSparkBall(position, (alpha << 24) | rgb, a, width, angle, stretch, life))
      spark->age = -delay;
  }
}

CEffect* SpawnEffect190(const D3DXVECTOR3& position, float scale, float direction) {
  if (!finite_aimed_request(position, scale, direction)) return nullptr;
  const auto asked =
      sorvane::effect::catalogue::bounded_count(static_cast<double>(scale / 5.0f), kMostIceNeedles, "a needle count");
  const auto n = static_cast<std::uint32_t>(asked < 1 ? 1 : asked);
  // More needles also means larger ones: scale 20 gives four needles of length 5, and a single
  // needle has length 3.5.
  const float l = 0.5f * static_cast<float>(n) + 3.0f;
  new (std::nothrow) efEffect::CIceNeedle2(position, facing(direction), l, n);
  return nullptr;
}

CEffect* SpawnEffect90(const D3DXVECTOR3& position, float scale, int delay, const D3DXVECTOR3& direction) {
  if (!finite_aimed_request(position, scale, direction)) return nullptr;
  if (auto* stab = new (std::nothrow) efEffect::CHitThrust3(position, direction, 0.5f * scale, false))
    stab->time = -static_cast<double>(delay);
  cues({"ef704", "ef044"}, delay);
  return nullptr;
}

CEffect* SpawnEffect189(const D3DXVECTOR3& position, float scale, float direction) {
  // The angle is checked before facing, which would turn an infinite one into a vector of NaNs.
  if (!finite_aimed_request(position, scale, direction)) return nullptr;
  return SpawnEffect90(position, scale, 0, facing(direction));
}

CEffect* SpawnEffect249(const D3DXVECTOR3& position, float scale, float direction) {
  if (!finite_aimed_request(position, scale, direction)) return nullptr;
  const D3DXVECTOR3 d = facing(direction);
  // Ten parallel stabs start 0.1 s apart, the last at 0.9 s, each shifted by half the scale in a
  // random direction. The cues are queued even if a stab could not be allocated.
  for (int c = 0; c < 10; ++c) {
    const float theta = random_angle();
    const float phi = random_angle();
    const D3DXVECTOR3 at = position + random_direction(theta, phi) * (0.5f * scale);
    if (auto* stab = new (std::nothrow) efEffect::CHitThrust3(at, d, 0.5f * scale, false)) stab->time = -0.1 * c;
    cues({"ef704", "ef044"}, 0.1 * c);
  }
  return nullptr;
}

CEffect* SpawnEffect645(const D3DXVECTOR3& position, float scale, const D3DXVECTOR3& direction) {
  if (!finite_aimed_request(position, scale, direction)) return nullptr;
  new (std::nothrow) efEffect::CHitThrust3(position, direction, 0.5f * scale, true);
  cues({"ef704", "ef044"});
  return nullptr;
}

CEffect* SpawnEffect646(const D3DXVECTOR3& position, float scale, const D3DXVECTOR3& direction) {
  if (!finite_aimed_request(position, scale, direction)) return nullptr;
  // The flash and sparks begin at once together with the blue stab; SpawnEffect645 is the same
  // stab without them.
  thrust_flash(position, direction, scale, 0x646464C8u, 0x64FFFFFFu);
  SpawnThrustSparks(position, 0, scale);
  new (std::nothrow) efEffect::CHitThrust3(position, direction, 0.5f * scale, true);
  cues({"ef704", "ef933", "ef061", "ef806"});
  return nullptr;
}

CEffect* SpawnEffect191(const D3DXVECTOR3& position, float scale, float direction) {
  if (!finite_aimed_request(position, scale, direction)) return nullptr;
  return SpawnEffect646(position, scale, facing(direction));
}

CEffect* SpawnEffect385(const D3DXVECTOR3& position, float scale, float direction) {
  if (!finite_aimed_request(position, scale, direction)) return nullptr;
  const D3DXVECTOR3 d = facing(direction);
  thrust_flash(position, d, scale, 0x64FF6446u, 0x64C86432u);
  // Two calls give 48 sparks, half white and half red.
  SpawnThrustSparks(position, 0, scale);
  SpawnThrustSparks(position, 0xC83232u, scale);
  new (std::nothrow) efEffect::CHitThrust3(position, d, 0.5f * scale, false);
  cues({"ef704", "ef933", "ef061", "sb006"});
  return nullptr;
}

CEffect* SpawnEffect233(const D3DXVECTOR3& position, float scale, float direction) {
  if (!finite_aimed_request(position, scale, direction)) return nullptr;
  EffectCommand run;
  run.position = position;
  // The run receives the raw angle in x, not a vector.
  run.direction.x = direction;
  run.scale = 0.3f * scale;
  // The number field carries the bits of a float, not an integer: scale 10 stores 20.0f, with a
  // run scale of 3.
  run.number = std::bit_cast<std::uint32_t>(2.0f * scale);
  SpawnLightningRun(run, true);
  return SpawnEffect646(position, scale, facing(direction));
}
