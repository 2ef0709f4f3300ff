/*
 * Builds the bursts, cues and held shot shown when attacks land or a gun fires. The numbered Spawn
 * functions are the entry points: each checks its request for finite numbers first, then layers
 * glows, sparks, explosions and sounds through the helpers above them. Most return null, for a
 * refused request as well as a finished one; 209 alone returns an effect, whose beam lives only as
 * long as it is updated. The two hit effects do their drawing in a single Update and then end.
 */
#include "effect/catalogue/skill_hit_1_machine_gun_and_shear_hit.h"

#include <bit>
#include <cmath>
#include <initializer_list>
#include <new>

#include "core/random/xorshift.h"
#include "effect/catalogue/catastrophe_stone_and_fires.h"
#include "effect/catalogue/cone_rings.h"
#include "effect/catalogue/crush_and_critical_hit.h"
#include "effect/catalogue/effect_catalogue_18.h"
#include "effect/catalogue/falling_strike_ring_column_bursts_and_skill_hit_10.h"
#include "effect/catalogue/held_anchors.h"
#include "effect/catalogue/request_checks.h"
#include "effect/catalogue/rotate_attack_sword_skill_and_pillar.h"
#include "effect/catalogue/smoke_and_explosions.h"
#include "effect/effect_model.h"
#include "effect/effect_sound.h"
#include "effect/effect_view.h"
#include "effect/particle_toolkit.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;
using sorvane::effect::catalogue::finite_request;

namespace {

constexpr float kShearPi = 3.14159265f;

void shear_cues(std::initializer_list<const char*> names) {
  for (const char* name : names) PlayEffectSound(name, 100, 0.0);
}

// A screen-facing glow at the point growing to the size (ease_sqrt2) and fading, without depth test.
void growing_glow(const char* texture, const D3DXVECTOR3& at, float size, D3DCOLOR colour, float angle, float release) {
  // The glow starts at size 0 and lives 0.25 s, so the size track is what makes it appear.
  auto* glow = new (std::nothrow) CBillboard(0.25, square(at, 0.0f, colour, angle), 5);
  if (!glow) return;
  size_to(glow, size, size, ease_sqrt2);
  alpha_fade(glow, 0.2f, release);
  glow->depth_test = false;
  finish(glow, texture);
}

// The twenty-four white spark streaks of the shear hits, each up to 0.2 s late.
void white_sparks(const D3DXVECTOR3& p, float s) {
  for (int i = 0; i < 24; ++i) {
    const double life = 0.4 + 0.1 * u();
    // With u() at 0.5 the length comes to 1.1025 times s. The width is a small fraction of that
    // length, so the sparks stay thin at any scale.
    const float length = (1.6f + u()) * 1.5f * 0.35f * s;
    const float angle = random_angle();
    const float width = (0.002f + 0.018f * u()) * length;
    // The alpha falls between 160 and 239, leaving the top byte free of overflow when it is
    // shifted into place over white.
    const std::uint32_t alpha = 160u + sorvane::Xorshift::shared_next() % 80u;
    const float stretch = 2.7f + 0.5f * u();
    if (CBillboard* spark = SpawnSparkBall(p, (alpha << 24) | 0xFFFFFFu, length, width, angle, stretch, life))
      spark->age = -0.2 * u();
  }
}

// The explosion sprite ball: twenty sprites popping from the centre outward, sprite i at i steps of
// `step` and 0.006·i s late.
void explosion_ball(const D3DXVECTOR3& p, float step, float z) {
  for (int i = 0; i < 20; ++i) {
    const float e = random_angle();
    const float a = random_angle();
    // The radius and the delay grow together, which makes the ball spread outward: sprite 0 sits
    // at the centre at once, sprite 19 at 19 steps and 0.114 s late. With a step of 0.04 s, s
    // being the scale, the last one lies 0.76 s out.
    const float r = static_cast<float>(i) * step;
    const D3DXVECTOR3 at = p + r * D3DXVECTOR3(std::cos(a) * std::cos(e), std::sin(e), std::sin(a) * std::cos(e));
    SpawnExplosionSprite(&at, false, (0.2f + 0.2f * u()) * z, 0.7, -0.006 * i);
  }
}

// Three fast fire explosions of the sprite size k·s reaching k·s.
void three_explosions(const D3DXVECTOR3& p, float ks) {
  // The argument is already the product of strength and scale, so it must not be multiplied by
  // either again.
  for (int i = 0; i < 3; ++i) MakeExplode(p, true, 0.3f * ks, 0.0f, ks, 0x8CC85032u, 1, false, 0.7);
}

// The shear factories: a facing shock ring, two small explosions, the white sparks, a streak burst and
// the shear hit, in the explosions' and streaks' colours.
void shear_burst(const D3DXVECTOR3& p, float s, D3DCOLOR explosions, D3DCOLOR streaks) {
  SpawnShockRingFacing(p, 0xFFC86432u, 1.8f * s, 0x3C6464C8u, 1.0f, 0.5);
  MakeExplode(p, true, 0.3f * s, 0.0f, 0.3f * s, explosions, 1, false, 0.4);
  MakeExplode(p, true, 0.3f * s, 0.3f * s, 0.5f * s, explosions, 1, false, 0.4);
  white_sparks(p, s);
  SpawnHitStreakBurst(p, streaks, 0.3f, 1.2f * s, 1.0, 0.0);
  // This constructor plays the cues, which is why the callers of this helper play none themselves.
  // The star marks and the spark burst follow at its first Update.
  new (std::nothrow) efEffect::CShearHit(p, D3DXVECTOR3(0.0f, 1.0f, 0.0f), 0.2f * s);
}

}  // namespace

namespace efEffect {

CSkillHit1::CSkillHit1(const D3DXVECTOR3& at, float x) : CEffect(16, 0.0, 1), position(at), size(7.0f * x) {
  if (x >= 2.5f) SpawnShockRingFacing(position, 0xA06464C8u, 30.0f * x, 0xC8C86432u, 1.0f, 0.7);
}

// Everything is spawned in one call and the result is false on each path, so the burst happens
// once and the step length does not matter.
bool CSkillHit1::Update(double) {
  const float s = size;
  for (int i = 0; i < 2; ++i) {
    sorvane::effect::catalogue::ring_model_t r;
    r.desc.position = position;
    r.desc.scale = D3DXVECTOR3(0.3f * s, 0.0f, 0.3f * s);
    r.desc.angle = random_angle();
    r.desc.inner_colour = r.desc.outer_colour = colour;
    r.desc.rect = BillboardRect{0.0f, 0.0f, 5.0f, 0.75f};
    r.life = 0.25;
    r.segments = 16;
    r.inner_radius = 1.0f;
    r.outer_radius = 0.3f;
    r.texture = "effect06";
    // A ring whose mesh could not be built ends the burst here; one that could not be made is skipped.
    bool built = false;
    CEffectModel* ring = sorvane::effect::catalogue::make_ring_model(r, &built);
    if (!ring) continue;
    if (!built) {
      // The ring still belongs to this function here, so it is deleted before leaving. The early
      // return also drops the glow, sparks and streaks below, while a first ring that was built
      // stays.
      delete ring;
      return false;
    }
    sorvane::effect::catalogue::set_ring_alphas(*ring, colour >> 24, 0);
    const D3DXVECTOR3 wide(s, 0.0f, s);
    // The ring opens from 0.3 of the size, set in its description, to the full size, quickly at
    // first because of the square root.
    ring->SetTrack(kModelScale, tween_vec3, ease_sqrt, wide, 3);
    // The two rings turn in opposite directions, each by an offset of 18 degrees from its own
    // random start angle.
    const float rate = (i == 0 ? -kShearPi : kShearPi) / 10.0f;
    ring->SetTrack(kModelAngle, tween_float_offset, ease_linear, &rate, 1);
    const float fade[2] = {0.2f, 0.6f};
    ring->SetTrack(kModelAlpha, tween_float_attack_release, ease_linear, fade, 1, fade + 1);
    // Without a valid view there is no direction to face, so the ring keeps the orientation it was
    // made with.
    if (effect_view().valid) sorvane::effect::catalogue::align_to_axis(*ring, effect_view().direction);
    ring->depth_test = false;
  }
  growing_glow("circle_18", position, 0.6f * s, colour, 0.0f, 0.65f);
  for (int i = 0; i < 10; ++i) {
    const double life = 0.4 + 0.1 * u();
    const float spark = 0.3f + 0.2f * u();
    SpawnSparkFlyout(position, spark_colour, s, spark, false, life);
  }
  // One random base angle is shared by the five streaks, which keeps them evenly 72 degrees apart
  // while the star as a whole turns from hit to hit.
  const float b = random_angle();
  for (int k = 0; k < 5; ++k) {
    BillboardDesc d = quad(position, 0.3f, 0.0f, with_alpha(colour, 255), b + 2.0f * kShearPi * k / 5.0f);
    d.pivot = D3DXVECTOR2(0.0f, 0.8f);
    auto* streak = new (std::nothrow) CBillboard(0.3, d, 5);
    if (!streak) continue;
    size_to(streak, 0.3f, 1.1f * s, ease_square);
    // The pivot runs on the same easing as the height, so the streak shifts along its length in
    // step with its growth.
    const float pivot[2] = {0.0f, 1.2f};
    streak->SetTrack(kTrackPivot, tween_vec2, ease_square, pivot, 2);
    alpha_fade(streak, 0.0f, 0.7f);
    streak->depth_test = false;
    finish(streak, "ball_05");
  }
  return false;
}

// The sign of d chooses the side: the beam's pivot is -d and the bullet travels d times length
// along x, so length 10 ends at x + 10 for d of 1 and at x - 10 for -1. A d of another magnitude
// would stretch the bullet's path too. The beam stays owned by this effect, while the bullet goes
// through finish and is not kept here.
CMachineGun::CMachineGun(const D3DXVECTOR3& at, float length, double shot_life, double start_time, float d, float h)
    : CEffect(5, start_time), life(shot_life), direction(d) {
  BillboardDesc desc = quad(at, 0.0f, h, 0xC8FFFFFFu);
  desc.pivot = D3DXVECTOR2(-d, 0.0f);
  beam.reset(new (std::nothrow) CBillboard(life, desc, 5));
  if (beam) size_to(beam.get(), length, h, ease_linear);
  if (auto* bullet = new (std::nothrow) CBillboard(life, quad(at, h, 0.25f * h, 0xC8C86432u), 5)) {
    move_to(bullet, at + D3DXVECTOR3(d * length, 0.0f, 0.0f), ease_linear);
    alpha_fade(bullet, 0.1f, 0.9f);
    bullet->depth_test = false;
    finish(bullet, "ball_03");
  }
  shear_cues({"ef044"});
}

bool CMachineGun::Update(double dt) {
  // A beam that could not be allocated ends the effect at its first update; the bullet and the cue
  // have already been started by then.
  if (!beam) return false;
  const double step = sorvane::effect::catalogue::held_step(*this, dt);
  if (time >= life) return false;
  // The beam is not passed to finish, so its age is advanced and its Update called here with the
  // same step. Its false result ends the shot as well.
  beam->age += step;
  return beam->Update(step);
}

void CMachineGun::AddScreenRects(std::vector<float>* rects) {
  if (!rects || !beam) return;
  float r[4];
  beam->GetScreenRect(r);
  // A fifth of the height is cut from each of the two edges, leaving the middle 60 %, and then one
  // half of the width is kept. For 100, 50, 300, 100 the result is 100, 60, 200, 90 with direction
  // 0 or more, and 200, 60, 300, 90 below 0. The four numbers are appended, so earlier rectangles
  // in the list remain.
  const float band = 0.2f * (r[3] - r[1]);
  r[1] += band;
  r[3] -= band;
  const float middle = 0.5f * (r[0] + r[2]);
  if (direction >= 0.0f)
    r[2] = middle;
  else
    r[0] = middle;
  rects->insert(rects->end(), r, r + 4);
}

CShearHit::CShearHit(const D3DXVECTOR3& at, const D3DXVECTOR3& along, float s)
    : CEffect(16, 0.0, 1), position(at), direction(along), size(s) {
  // The cues sound at construction, ahead of the marks and sparks that wait for the first Update.
  shear_cues({"ef073", "ef060", "ef061", "ef704", "ef803"});
}

bool CShearHit::Update(double) {
  sorvane::effect::catalogue::spawn_star_marks(position, 0xA0C83232u, size);
  SpawnSparkBurst(position, 0xFFC83232u, 8.0f * size);
  return false;
}

}  // namespace efEffect

CEffect* SpawnEffect185(const D3DXVECTOR3& p, float scale) {
  // The check comes before any spawning, so a refused request leaves nothing half made.
  if (!finite_request(p, scale)) return nullptr;
  SpawnHitStreakBurst(p, 0xC8C86432u, 0.2f, scale, 1.0, 0.0);
  new (std::nothrow) efEffect::CSkillHit1(p, 0.15f * scale);
  shear_cues({"ef044", "ef073"});
  return nullptr;
}

CEffect* SpawnEffect209(const EffectCommand& command) {
  const D3DXVECTOR3& p = command.position;
  const float s = command.scale;
  const float f = command.direction.x;
  if (!sorvane::effect::catalogue::finite_aimed_request(p, s, f)) return nullptr;
  // The request carries the length as the raw bits of a float in its integer field: 0x41200000
  // means 10. It must be reinterpreted, since a numeric conversion would give about a billion.
  const float length =
      sorvane::effect::catalogue::finite_or_zero(std::bit_cast<float>(command.number), "a shot length");
  growing_glow("hit1", p, s, 0xFFFF5032u, random_angle(), 0.65f);
  growing_glow("shine_00", p, s, 0xFFFF5032u, random_angle(), 0.65f);
  for (int i = 0; i < 5; ++i) {
    const double life = 0.25 + 0.1 * u();
    const float spark = 0.1f + 0.1f * u();
    SpawnSparkFlyout(p, 0xC8C85032u, s, spark, false, life);
  }
  // Unlike the two glows above, the halo has no size track and stands at three times the scale
  // from its first moment.
  if (auto* halo = new (std::nothrow) CBillboard(0.25, square(p, 3.0f * s, 0x46C85032u), 5)) {
    alpha_fade(halo, 0.05f, 0.7f);
    halo->depth_test = false;
    finish(halo, "ball_02");
  }
  const double start = std::isfinite(command.start_time) ? command.start_time : 0.0;
  // The caller receives the shot and has to keep updating it, because its beam is advanced nowhere
  // else. A start time that is not finite has been replaced by 0.
  return new (std::nothrow) efEffect::CMachineGun(p, length, 0.25, start, f, 0.25f * s);
}

CEffect* SpawnEffect186(const D3DXVECTOR3& p, float scale) {
  if (!finite_request(p, scale)) return nullptr;
  // Effects 186 and 465 differ only in the two colours passed here; a change to the shared burst
  // alters both.
  shear_burst(p, scale, 0x8CC85032u, 0xC8C86432u);
  return nullptr;
}

CEffect* SpawnEffect465(const D3DXVECTOR3& p, float scale) {
  if (!finite_request(p, scale)) return nullptr;
  shear_burst(p, scale, 0x8C32C832u, 0xC832C832u);
  return nullptr;
}

CEffect* SpawnEffect187(const D3DXVECTOR3& p, bool strong, float s) {
  if (!finite_request(p, s)) return nullptr;
  // Strength enlarges the flash, the hit streaks and the explosions by 1.2 but not the streak
  // burst, the ball's spacing or the ground flashes. At scale 10 the flash goes from 25 to 30,
  // while the ball's outermost sprite stays 4.75 out.
  const float k = strong ? 1.2f : 1.0f;
  SpawnHitStreakBurst(p, 0xC8C86432u, 0.1f, 1.2f * s, 1.0, 0.0);
  SpawnShineFlash(p, 0x00C86432u, 2.5f * k * s, 0x00C83232u, 0.2, 0.0);
  SpawnHitStreaks(p, 0xF0C83232u, 1.5f * k * s, 16, 0.7f, 0.8, 0.0);
  new (std::nothrow) efEffect::CConcentrate(p, 8.0f * s, 0.2f, 0x786464C8u, 0u, 5, 0.15, 0.005);
  if (strong) new (std::nothrow) efEffect::CConcentrate(p, 8.0f * s, 0.2f, 0x78C86432u, 0u, 5, 0.15, 0.005);
  explosion_ball(p, 0.025f * s, k * s);
  three_explosions(p, k * s);
  sorvane::effect::catalogue::spawn_ground_flashes(p, 0x64C83232u, 2.0f * s, 0.08);
  shear_cues({"ef073", "ef060", "ef061", "ef704", "ef803", "ef703", "ef078c"});
  return nullptr;
}

CEffect* SpawnEffect666(const D3DXVECTOR3& p, float s) {
  if (!finite_request(p, s)) return nullptr;
  // The wider step of 0.04, against 0.025 in effect 187, spreads the same twenty sprites over a
  // larger ball.
  explosion_ball(p, 0.04f * s, s);
  three_explosions(p, s);
  shear_cues({"ef073", "ef060", "ef061"});
  return nullptr;
}
