/*
 * Places a widening two-armed smoke spiral over time and combines it with flashes, rings, bolts
 * and cues into whole techniques. Each request checks its position and size first, then starts its
 * pieces, which run on by themselves, and returns null either way. The spiral advances in Update
 * from a running puff count, while the other pieces are mostly made at once with their own delays.
 * SpawnEffect255 is layered on SpawnEffect198, so a change to the latter shows in both.
 */
#include "effect/catalogue/sword_skill_05.h"

#include <cmath>
#include <initializer_list>
#include <new>

#include "core/random/xorshift.h"
#include "effect/catalogue/effect_catalogue_18.h"
#include "effect/catalogue/falling_strike_ring_column_bursts_and_skill_hit_10.h"
#include "effect/catalogue/ice_needles_and_hit_thrust_3.h"
#include "effect/catalogue/railgun_and_lightning_run.h"
#include "effect/catalogue/request_checks.h"
#include "effect/catalogue/rotate_attack_sword_skill_and_pillar.h"
#include "effect/catalogue/sword_skill_04_and_slash_flashes.h"
#include "effect/effect_model.h"
#include "effect/effect_sound.h"
#include "effect/lightning.h"
#include "effect/particle_toolkit.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;
using sorvane::effect::catalogue::finite_request;

namespace {

constexpr float kPi = 3.14159265f;
const D3DXVECTOR3 up_axis(0.0f, 1.0f, 0.0f);

void cues(std::initializer_list<const char*> names, double delay = 0.0) {
  for (const char* name : names) PlayEffectSound(name, 100, delay);
}

// The family's opening: its flash set and a rotate attack of the band, streak and hit colours, of a
// third of the size and the size.
void opening(const D3DXVECTOR3& at, float s, D3DCOLOR flash, D3DCOLOR streaks, D3DCOLOR band) {
  sorvane::effect::catalogue::spawn_flash_set(at, flash, 2.0f * s);
  // The streak colour is passed on both sides of the band colour, so the hits share it.
  new (std::nothrow) efEffect::CRotateAttack(at, streaks, band, streaks, 1.3, s / 3.0f, s);
}

// The family's cues of the blow: "ef810" three times, 0.3 s apart, among the first ones.
void blow_cues() {
  cues({"ef060", "ef073", "ef704", "ef810"});
  cues({"ef810"}, 0.3);
  cues({"ef810"}, 0.6);
  cues({"ef933"});
}

}  // namespace

namespace efEffect {

// `turns` must be above zero, because Update divides by it to get the puff interval.
CSwordSkill05::CSwordSkill05(const D3DXVECTOR3& at, float r, float puff, float t)
    : CEffect(16, 0.0, 1), position(at), radius(r), puff_size(puff), turns(t) {}

// The interval shrinks as the turns grow, which keeps neighbouring pairs 3.6° apart for any number
// of turns. Two turns give 0.005 s, about 200 pairs in the second.
bool CSwordSkill05::Update(double dt) {
  const double c = 0.01 / static_cast<double>(turns);
  const std::uint32_t ticks = CountEffectTicks(c, time, dt);
  for (std::uint32_t i = 0; i < ticks; ++i, ++puffs) {
    // Progress comes from the puff count and not from the time, so several pairs made in one frame
    // still spread along the arms. With two turns, pair 50 has f = 0.25: its radius is 0.625 of
    // the full one and its angle π, half a turn.
    const auto f = static_cast<float>(static_cast<double>(puffs) * c / life);
    const float rho = (0.5f + 0.5f * f) * radius;
    const float alpha = 2.0f * kPi * turns * f;
    const D3DXVECTOR3 arm(std::sin(alpha) * rho, 0.0f, std::cos(alpha) * rho);
    SpawnSmokeColumn(position + arm, 0xC8C85032u, puff_size, nullptr, false, 5.0f, 5, 0.5, 0.0);
    SpawnSmokeColumn(position - arm, 0xC8C85032u, puff_size, nullptr, false, 5.0f, 5, 0.5, 0.0);
  }
  // The time is tested after the loop, so the update that ends the effect still places its puffs.
  return time < life;
}

}  // namespace efEffect

CEffect* SpawnEffect61(const D3DXVECTOR3& position, float x) {
  if (!finite_request(position, x)) return nullptr;
  SpawnEffect181(position, x, 0.0);
  sorvane::effect::catalogue::spawn_smoke_pair(position + D3DXVECTOR3(0.0f, 0.125f * x, 0.0f), x, 0x50F0F0F0u, 0.012,
                                               0.2);
  return nullptr;
}

// The six hits stand 60° apart on a circle of 0.8 of the size and point upward; for a size of 1
// the first is at +0.8 on x and the fourth at −0.8.
CEffect* SpawnEffect184(const D3DXVECTOR3& position, float s) {
  if (!finite_request(position, s)) return nullptr;
  SpawnEffect181(position, s, 0.0);
  for (int i = 0; i < 6; ++i) {
    const float a = static_cast<float>(i) * kPi / 3.0f;
    new (std::nothrow) efEffect::CSkillHit10(
        position + D3DXVECTOR3(std::cos(a) * 0.8f * s, 0.0f, std::sin(a) * 0.8f * s), up_axis, true, 0.06f * s);
  }
  cues({"ef078c", "ef079"});
  return nullptr;
}

// The six shock rings are made together but start 0.2 s apart through negative times, the last one
// a second late.
CEffect* SpawnEffect198(const D3DXVECTOR3& position, float s) {
  if (!finite_request(position, s)) return nullptr;
  opening(position, s, 0x64C86432u, 0xC8C83232u, 0xC8C84132u);
  new (std::nothrow) efEffect::CSwordSkill05(position, s, 0.2f * s, 2.0f);
  for (int i = 0; i < 6; ++i)
    if (CEffectModel* ring = SpawnShockRing(position, 0x64969632u, 4.0f * s, 0x64C83232u, 1.0f, 0.5))
      ring->time = -0.2 * i;
  blow_cues();
  cues({"ef063", "ef064", "ef072"});
  return nullptr;
}

CEffect* SpawnEffect255(const D3DXVECTOR3& position, float s) {
  if (!finite_request(position, s)) return nullptr;
  // The hundred puffs are all made now with delays from 0 to 0.99 s, so no effect object has to
  // stay alive to feed them.
  for (int i = 0; i < 100; ++i) sorvane::effect::catalogue::spawn_foot_smoke(position, s, 2.0f * s, 0.01 * i);
  SpawnThrustSparks(position, 0, s);
  SpawnEffect198(position, s);
  cues({"ef077"});
  return nullptr;
}

// Each bolt runs from the centre to an end two sizes out, bent through a midpoint pushed off the
// straight line. The angles are drawn into variables first, since C++ leaves the order of function
// arguments open and the random sequence would otherwise depend on the compiler.
CEffect* SpawnEffect202(const D3DXVECTOR3& position, float s) {
  if (!finite_request(position, s)) return nullptr;
  opening(position, s, 0x646464C8u, 0xC83232C8u, 0xC83241C8u);
  new (std::nothrow) CThunderBall(position, true, 1.5, 0.9f * s, 0.7f);
  for (int i = 0; i < 30; ++i) {
    const float a = random_angle();
    const float b = random_angle();
    const D3DXVECTOR3 end = position + 2.0f * s * random_direction(a, b);
    const float m = s / 3.0f - u() * s / 12.0f;
    const float a2 = random_angle();
    const float b2 = random_angle();
    const D3DXVECTOR3 middle = (position + end) / 2.0f + m * random_direction(a2, b2);
    const float width = (0.03f + 0.03f * u()) * s;
    const float jitter = (0.1f + 0.1f * u()) * s;
    const double life = 0.2 + 0.15 * u();
    // The spread of up to 0.8 s makes the bolts flicker one after another instead of all at once.
    const double delay = 0.8 * sorvane::Xorshift::shared_uniform_double(0.0, 1.0);
    spawn_running_bolt("thunder_00", position, middle, end, width, jitter, 20, life, 0.4f, delay);
  }
  blow_cues();
  cues({"ef153", "ef930b"});
  return nullptr;
}
