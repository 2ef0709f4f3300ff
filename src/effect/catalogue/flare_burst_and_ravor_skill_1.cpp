/*
 * Puts together the hit effects of several skill ids from shared flashes, rings, sparks, streaks
 * and glows. Each id function checks its input first, so a refused request spawns nothing. Ids
 * 137, 138 and 144 return the last effect they make, while 540, 541, 545 and 553 return null even
 * when they succeed. Two small effects cover what must run over time: CFlareBurst drives one flash
 * that it owns, and CRavorSkill1 lays three streaks one after another.
 */
#include "effect/catalogue/flare_burst_and_ravor_skill_1.h"

#include <cfloat>
#include <cmath>
#include <initializer_list>
#include <new>

#include "core/random/xorshift.h"
#include "effect/catalogue/effect_catalogue_18.h"
#include "effect/catalogue/held_anchors.h"
#include "effect/catalogue/hit_thrust_and_bubble_poison.h"
#include "effect/catalogue/ice_needles_and_hit_thrust_3.h"
#include "effect/catalogue/knife_skill_and_rotate_blow.h"
#include "effect/catalogue/request_checks.h"
#include "effect/effect_sound.h"
#include "effect/particle_toolkit.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;
using sorvane::effect::catalogue::finite_aimed_request;
using sorvane::effect::catalogue::finite_request;

namespace {

double uniform_double() { return sorvane::Xorshift::shared_uniform_double(0.0, 1.0); }

void cues(std::initializer_list<const char*> names) {
  for (const char* name : names) PlayEffectSound(name, 100, 0.0);
}

// Two "hit1" flashes 0.05 s apart growing to the size.
void hit_flashes(const D3DXVECTOR3& at, float size) {
  sorvane::effect::catalogue::spawn_hit_marks(at, 0xA06464C8u, size, 0.0);
}

// Three "circle_30" rings 0.05 s apart.
void ring_flashes(const D3DXVECTOR3& at, float z) { sorvane::effect::catalogue::spawn_ring_flashes(at, 1.5f * z, 0.0); }

// The slash particles: 32 "ball_02" glows flying out of the point within 0.8 of the size.
void slash_particles(const D3DXVECTOR3& at, float z, D3DCOLOR colour) {
  sorvane::effect::catalogue::spawn_knife_glows(at, z, colour, sorvane::effect::catalogue::glow_delay_t::kRandomFloat,
                                                0.0);
}

// Twelve "ice_01" shards bursting out in the vertical x-y plane.
void ice_shards(const D3DXVECTOR3& at, float s) {
  for (int i = 0; i < 12; ++i) {
    const float b = (0.1f + 0.1f * u()) * s;
    // With the random hold of up to 0.2 s set below, the whole burst is over within 0.7 s.
    const double life = 0.4 + 0.1 * uniform_double();
    auto* shard = new (std::nothrow) CBillboard(life, square(at, b, 0xC86464C8u, random_angle()), 5);
    if (!shard) continue;
    const float phi = random_angle();
    const float m = 0.8f + 0.4f * u();
    // The offset has no z part, which keeps the shards in one plane. They travel 0.8 to 1.2 sizes,
    // so 8 to 12 units at size 10.
    move_to(shard, at + D3DXVECTOR3(std::sin(phi), std::cos(phi), 0.0f) * (s * m), ease_sqrt);
    alpha_fade(shard, 0.1f, 0.7f);
    shard->depth_test = false;
    // A negative age delays the shard, so the twelve do not all start in the same frame.
    shard->age = -0.2 * uniform_double();
    finish(shard, "ice_01");
  }
}

}  // namespace

namespace efEffect {

CFlareBurst::CFlareBurst(const D3DXVECTOR3& at, double life, double start_time, float facing, float size)
    : CEffect(16, start_time) {
  BillboardDesc d = quad(at, 1.4f * size, 1.2f * size, 0xFFFFFFFFu);
  // The sign of the facing chooses the side the pivot lies on, which mirrors the flash for a hit
  // from the other side.
  d.pivot = D3DXVECTOR2(-0.6f * facing, 0.0f);
  flash.reset(new (std::nothrow) CBillboard(life, d, 5));
}

bool CFlareBurst::Update(double dt) {
  // Ends the effect at once when the flash could not be made.
  if (!flash) return false;
  if (time < 0.0) return true;  // an owner driving it by hand: still held back
  // The flash follows this effect's clock instead of keeping its own: its age is overwritten
  // before every update. A delayed start therefore carries over to it, and its own result decides
  // when the effect ends.
  flash->age = time;
  return flash->Update(sorvane::effect::catalogue::held_step(*this, dt));
}

// Adds four floats for the flash behind whatever the list already holds; a null list or a missing
// flash leaves it unchanged.
void CFlareBurst::AddScreenRects(std::vector<float>* rects) {
  if (!rects || !flash) return;
  float r[4];
  flash->GetScreenRect(r);
  rects->insert(rects->end(), r, r + 4);
}

CRavorSkill1::CRavorSkill1(const D3DXVECTOR3& at, float streak_length, D3DCOLOR streak_colour, float streak_angle)
    : CEffect(16, 0.0, 1), position(at), length(streak_length), colour(streak_colour), angle(streak_angle) {}

bool CRavorSkill1::Update(double dt) {
  // The count so far goes in and the returned value replaces it, so the number of streaks carries
  // over between frames. Ticks are 0.04 s apart and the effect ends at three.
  streaks = static_cast<int>(sorvane::effect::catalogue::spawn_knife_streaks(
      position, length, 3.0f, colour, angle, CountEffectTicks(0.04, time, dt), static_cast<std::uint32_t>(streaks)));
  return streaks < 3;
}

}  // namespace efEffect

// Sparks and their two cues are kept together because ids 137, 138 and 144 all use them, each
// calling this once.
void SpawnHitSparks(const D3DXVECTOR3& position, float scale) {
  SpawnThrustSparks(position, 0, scale);
  cues({"ef061", "sb006"});
}

CEffect* SpawnEffect137(const EffectCommand& command) {
  // Only the x part of the direction is read, as the facing: -1 sends the thrust along -x, and y
  // and z are ignored.
  const float f = command.direction.x;
  if (!finite_aimed_request(command.position, command.scale, f)) return nullptr;
  SpawnHitSparks(command.position, command.scale);
  return new (std::nothrow)
      efEffect::CHitThrust2(command.position, D3DXVECTOR3(f, 0.0f, 0.0f), 0.5f * command.scale, false);
}

CEffect* SpawnEffect138(const EffectCommand& command) {
  const float f = command.direction.x;
  if (!finite_aimed_request(command.position, command.scale, f)) return nullptr;
  // The shards, these two cues and the true flag of the thrust are all that sets this id apart
  // from 137.
  ice_shards(command.position, command.scale);
  cues({"ef703", "ef095"});
  SpawnHitSparks(command.position, command.scale);
  return new (std::nothrow)
      efEffect::CHitThrust2(command.position, D3DXVECTOR3(f, 0.0f, 0.0f), 0.5f * command.scale, true);
}

CEffect* SpawnEffect144(const EffectCommand& command) {
  const D3DXVECTOR3& p = command.position;
  const float f = command.direction.x;
  const float s = command.scale;
  if (!finite_aimed_request(p, s, f)) return nullptr;
  // The angle is read in degrees, so this slash stands almost upright whatever the facing.
  SpawnEffect252(p, true, s, 1.5707964f * f, 1.0f, 1.4f, 1.5f * s, false, false);
  SpawnHitSparks(p, s);
  new (std::nothrow) efEffect::CHitThrust2(p, D3DXVECTOR3(f, 0.0f, 0.0f), 0.5f * s, false);
  // A start time that is not finite counts as 0. It reaches only the flare; the slash, sparks and
  // thrust begin at once whatever the command says.
  const double start = std::isfinite(command.start_time) ? command.start_time : 0.0;
  return new (std::nothrow) efEffect::CFlareBurst(p, 0.6, start, f, s);
}

CEffect* SpawnEffect540(const D3DXVECTOR3& position) {
  // There is no scale to check here, so a plain 1 stands in and only the position can fail.
  if (!finite_request(position, 1.0f)) return nullptr;
  hit_flashes(position, 12.0f);
  SpawnShineBurst(position, 0xC8C86432u, 6.0f, 0.0);
  new (std::nothrow) efEffect::CRavorSkill1(position, 70.0f, 0x786464C8u, -0.1f);
  return nullptr;
}

CEffect* SpawnEffect541(const D3DXVECTOR3& position, bool strong, float scale, int length, float angle) {
  if (!finite_aimed_request(position, scale, angle)) return nullptr;
  // A scale of 0 asks for the default size of 6, and everything below must use z, not scale.
  const float z = scale == 0.0f ? 6.0f : scale;
  SpawnShineBurst(position, strong ? 0xC8969632u : 0xC8C86432u, z, 0.0);
  // A strong hit swaps the ring flashes and streaks for one larger impact, and takes the yellower
  // colours in the burst, glows and streaks.
  if (strong) {
    SpawnHitImpact(position, true, 0.5f * z, FLT_MAX, FLT_MAX, 3.0f, z, true, 4, 0.0);
  } else {
    ring_flashes(position, z);
    SpawnHitStreaksDelayed(position, 0xC8C85032u, z, 16, 1.0f, 1.2, 0.0);
  }
  slash_particles(position, z, strong ? 0xC8969632u : 0xC8C85032u);
  new (std::nothrow)
      efEffect::CRavorSkill1(position, static_cast<float>(length), strong ? 0x78969632u : 0x78C85032u, angle);
  return nullptr;
}

CEffect* SpawnEffect553(const D3DXVECTOR3& position, float scale) {
  if (!finite_request(position, scale)) return nullptr;
  // Unlike in 541 and 545, a scale of 0 has no default here and stays 0.
  const float z = scale;
  hit_flashes(position, 2.0f * z);
  SpawnShineBurst(position, 0xC8C86432u, z, 0.0);
  ring_flashes(position, z);
  SpawnHitStreaksDelayed(position, 0x64C86496u, 2.5f * z, 16, 1.0f, 1.2, 0.0);
  slash_particles(position, z, 0xC8C86496u);
  for (int i = 0; i < 2; ++i)
    if (CEffectModel* ring = SpawnShockRingFacing(position, 0x32C86496u, 5.0f * z, 0x64C86496u, 0.4f, 0.6))
      ring->time = -0.1 * i;
  cues({"ef061", "sb006", "sb023"});
  return nullptr;
}

CEffect* SpawnEffect545(const D3DXVECTOR3& position, bool strong, float scale) {
  if (!finite_request(position, scale)) return nullptr;
  // The default here is 12, twice that of 541.
  const float z = scale == 0.0f ? 12.0f : scale;
  SpawnThrustSparks(position, 0, z);
  const D3DCOLOR ring = strong ? 0x64969632u : 0x64C85032u;
  for (int i = 0; i < 2; ++i)
    if (CBillboard* b = MakeEffectBillboard("circle_11", position, 2.0f * z, ring, 5, 0.4)) b->age = -0.05 * i;
  MakeEffectBillboard("circle_04", position, 4.0f * z, 0x64FFFFFFu, 5, 0.4);
  cues({"ef061", "sb006"});
  // Passes the resolved z: handing on a scale of 0 would make 541 fall back to its own 6 and draw
  // its part at half the size of the rings above.
  return SpawnEffect541(position, strong, z, 80, -0.1f);
}
