/*
 * Runs the lime bomb as a chain of registered effects: the bomb lays a ring and makes the fuses,
 * each fuse makes one meteor, and the meteor makes the explosion. Each link gets its place, size
 * and timings through its constructor and shares nothing with its maker, which ends by returning
 * false from its update. Single moments are found by comparing the clock before and after the
 * step, so an update relies on its clock having already advanced by dt. The ice crystal stands
 * apart: one effect that waits for its first tick, builds all its pieces in one go and then only
 * counts down to its end.
 */
#include "effect/catalogue/lime_bomb_and_ice_crystal.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "effect/billboard_kinds.h"
#include "effect/catalogue/catastrophe_stone_and_fires.h"
#include "effect/catalogue/effect_catalogue_18.h"
#include "effect/catalogue/effect_catalogue_19.h"
#include "effect/catalogue/explosions_and_impact_bursts.h"
#include "effect/catalogue/glaciation.h"
#include "effect/catalogue/ice_crystal.h"
#include "effect/catalogue/ice_spikes.h"
#include "effect/catalogue/request_checks.h"
#include "effect/catalogue/smoke_and_explosions.h"
#include "effect/catalogue/streak_path.h"
#include "effect/effect_sound.h"
#include "effect/particle_toolkit.h"
#include "effect/saturating_cast.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;

namespace {

constexpr float kPi = 3.14159265f;

// Whether the clock crossed the moment during the last step.
bool crosses(double t, double dt, double moment) { return t >= moment && t - dt < moment; }

void play(std::initializer_list<const char*> cues) {
  for (const char* cue : cues) PlayEffectSound(cue, 100, 0.0);
}

// A flat quad lying on the ground (not yet handed to its batcher).
CPrimitive* ground_quad(const D3DXVECTOR3& at, float size, D3DCOLOR colour, double life) {
  return new (std::nothrow) CPrimitive(life, square(at, size, colour), 5);
}

// A "ball_03" glow lying on the ground, fading in and out.
void ground_glow(const D3DXVECTOR3& at, float size, double life, float attack, float release) {
  CPrimitive* glow = ground_quad(at, size, 0xFFC86432u, life);
  if (!glow) return;
  alpha_fade(glow, attack, release);
  finish(glow, "ball_03");
}

// An "s_ring0" ring on the ground turning by 0.07π over its life.
CPrimitive* turning_ring(const D3DXVECTOR3& at, float size, D3DCOLOR colour, double life) {
  CPrimitive* ring = ground_quad(at, size, colour, life);
  if (!ring) return nullptr;
  const float turned = 0.07f * kPi;
  ring->SetTrack(kTrackAngle, tween_float, ease_linear, &turned, 1);
  return ring;
}

D3DXVECTOR3 raised_by(const D3DXVECTOR3& p, float y) { return D3DXVECTOR3(p.x, p.y + y, p.z); }

}  // namespace

// The divisor 0.3 is the distance from 0.2 to 0.5, so x = 0.35 gives 0.5, and the minimum holds
// the value at 1 for the second half.
float ease_late_ramp(double x) { return x < 0.2 ? 0.0f : static_cast<float>(std::min((x - 0.2) / 0.3, 1.0)); }

float ease_sqrt_fifth(double x) { return ease_sqrt_hold20(x); }

// The streak starts 0.7 to 0.9 sizes out from the position and ends 1.25 times as far out and 2 to
// 3 sizes up, on the same bearing, so it leans outward as it climbs.
void SpawnFlameStreak(const D3DXVECTOR3& position, float size, double life_scale) {
  const double life = (0.4 + 0.2 * u()) * life_scale;
  const float w = (0.02f + 0.04f * u()) * size;
  const float h = (0.8f + 0.8f * u()) * size;
  const float d = (0.7f + 0.2f * u()) * size;
  const float a = random_angle();
  const float strength = 0.6f + 0.4f * u();
  const D3DXVECTOR3 from = position + D3DXVECTOR3(d * std::cos(a), 0.0f, d * std::sin(a));
  const D3DXVECTOR3 to = position + D3DXVECTOR3(1.25f * d * std::cos(a), (2.0f + u()) * size, 1.25f * d * std::sin(a));
  // Rounds to the nearest whole alpha and caps it at 255 so that it fits its eight bits; a
  // strength of 0.6 gives floor(153.5) = 153.
  const auto alpha = static_cast<std::uint32_t>(std::min(std::floor(strength * 255.0f + 0.5f), 255.0f));
  auto* streak = new (std::nothrow) CPrimitive(life, quad(from, w, h, with_alpha(0xFF5032u, alpha)), 5);
  if (!streak) return;
  sorvane::effect::catalogue::fly_streak(*streak, from, to);
  finish(streak, "effect06");
}

CBillboard* SpawnFireEmber(const D3DXVECTOR3& position, D3DCOLOR colour, float size, double life, double start_time) {
  const float b = (0.4f + 0.2f * u()) * size;
  const float angle = random_angle();
  auto* ember = new (std::nothrow) CBillboard(life, square(position, b, colour, angle), 5);
  const float d = 5.0f * u();
  const float a = random_angle();
  const D3DXVECTOR3 out(std::cos(a) * d * size, 0.0f, std::sin(a) * d * size);
  const float k = -(1.3f + 0.3f * u());
  const float m = 5.0f + 3.0f * u();
  // The null check comes after the random draws, so a failed allocation uses up as many of them as
  // a successful one.
  if (!ember) return nullptr;
  const auto l = static_cast<float>(life);
  // The first vector is divided by the life and the second by its square, so the ember covers the
  // same path however long it lives. The negative k (-1.6 to -1.3) works against the outward
  // drift, while m adds to the rise. The life is a divisor and must not be zero.
  ballistic(ember, D3DXVECTOR3(out.x / l, size / l, out.z / l),
            D3DXVECTOR3(k * out.x / (l * l), m * size / (l * l), k * out.z / (l * l)), ease_linear);
  size_to(ember, 2.4f * b, 2.4f * b, ease_linear);
  alpha_fade(ember, 0.2f, 0.6f);
  ember->depth_test = false;
  ember->age = start_time;
  ember->update_mask = 1;
  return finish(ember, "ball_02");
}

namespace efEffect {

// For a bomb time of 3.0 and a size of 17 the ring shrinks from 102 to 17 within the first 0.6 s,
// then changes colour from 0.6 s to 1.5 s. If the ring cannot be made, the bomb still runs and
// throws its fuses.
CLimeBomb::CLimeBomb(const D3DXVECTOR3& centre, float bomb_size, double time_to_burst)
    : CEffect(16, 0.0, 1), bomb_time(time_to_burst), position(centre), size(bomb_size) {
  const float s = size;
  CPrimitive* ring = turning_ring(raised_by(position, 0.1f), 6.0f * s, 0xB4286408u, bomb_time);
  if (!ring) return;
  size_to(ring, s, s, ease_sqrt_fifth);
  const float glow[4] = {200.0f / 255.0f, 100.0f / 255.0f, 50.0f / 255.0f, 1.0f};
  ring->SetTrack(kTrackColour, tween_vec4, ease_late_ramp, glow, 4);
  alpha_fade(ring, 0.2f, 0.9f);
  finish(ring, "s_ring0");
}

bool CLimeBomb::Update(double dt) {
  const double t = time, big = bomb_time;
  const float s = size;
  const D3DXVECTOR3& p = position;
  // This is the moment the fuse ring reaches its final size, so the pulse seems to spring from it:
  // it starts at that same size and widens to 1.8 times it.
  if (crosses(t, dt, 0.2 * big))
    if (CPrimitive* pulse = turning_ring(raised_by(p, 0.1f), s, 0x50286408u, 0.7)) {
      size_to(pulse, 1.8f * s, 1.8f * s, ease_sqrt);
      alpha_fade(pulse, 0.0f, 0.5f);
      finish(pulse, "s_ring0");
    }
  if (!crosses(t, dt, 0.3 * big)) return true;
  for (int i = 0; i < 16; ++i) {
    const float theta = static_cast<float>(i) * kPi / 8.0f;
    const D3DXVECTOR3 around(std::cos(theta), 0.0f, std::sin(theta));
    // Only the outer circle and the centre fuse carry cues, so 17 of the 33 fuses pass sound on to
    // their meteors. Fuse times run from 0.3 to 0.7 of the bomb time, which scatters the bursts.
    new (std::nothrow) CLimeBombFire(p + s * around, false, true, (0.3 + 0.4 * u()) * big, 0.1f * s);
    new (std::nothrow) CLimeBombFire(p + 0.5f * s * around, false, false, (0.3 + 0.4 * u()) * big, 0.1f * s);
  }
  // At 0.8 of the bomb time this fuse outlasts the ones on the circles, so the big meteor lands
  // last: with 3.0 s it lands at 0.9 + 2.4 + 1.0 = 4.3 s, the others by 4.0 s.
  new (std::nothrow) CLimeBombFire(p, true, true, 0.8 * big, 0.3f * s);
  play({"ef063", "ef064", "ef077"});
  return false;
}

CLimeBombFire::CLimeBombFire(const D3DXVECTOR3& at, bool raised_meteor, bool with_cues, double time_to_burst,
                             float fuse_size)
    : CEffect(16, 0.0, 1),
      fuse_time(time_to_burst),
      position(at),
      size(fuse_size),
      raised(raised_meteor),
      cue(with_cues) {}

bool CLimeBombFire::Update(double dt) {
  const double t = time, burst = fuse_time;
  if (!raised && t - dt < burst) {
    const std::uint32_t embers = CountEffectTicks(0.05, t, dt);
    for (std::uint32_t i = 0; i < embers; ++i) SpawnFireEmber(position, 0xC8C85032u, size, 0.7, 0.0);
  }
  // The glow lives 1.0 s and turns from fading in to fading out half way, so it is brightest just
  // as the fuse bursts.
  if (crosses(t, dt, burst - 0.5)) ground_glow(raised_by(position, 0.1f), 1.4f * size, 1.0, 0.5f, 0.5f);
  // A plain comparison is enough here, because the first update at or past the fuse time returns
  // false and ends the fuse.
  if (t < burst) return true;
  SpawnTexturedBurst("ball_05", &position, 1.0f * size, 15.0f * size, 0.3f * size, 0xC8C85032u, 5, 4, true, 0.0);
  new (std::nothrow) CLimeBombMeteo(position, raised, cue, 1.0, 0.7f * size, 30.0f);
  return false;
}

CLimeBombMeteo::CLimeBombMeteo(const D3DXVECTOR3& landing_point, bool raised_meteor, bool with_cues,
                               double time_to_land, float meteor_size, float fall_height)
    : CEffect(16, 0.0, 1),
      fall_time(time_to_land),
      position(landing_point),
      size(meteor_size),
      height(fall_height),
      raised(raised_meteor),
      cue(with_cues) {
  beam = new (std::nothrow) CEffectBeam(0xFFB47832u, true, tail, size, 1.0f);
  if (beam) {
    // Kept: an ended beam leaves the registry but stays for the meteor to delete.
    beam->flags |= CEffect::kOwnerKept;
    D3DTexture* picture = nullptr;
    if (LoadEffectTexture(&picture, "beam_00")) {
      beam->SetTexture(picture);
      // Drops the reference gained by loading; the beam has to hold its own.
      picture->Release();
    }
    beam->u0 = 0.5f;
    beam->u1 = 0.75f;
    beam->depth_test = false;
    // The first point matches where the head will begin to move: at the full height for a raised
    // meteor, on the ground for a hopping one.
    beam->AddPoint(raised ? raised_by(position, height) : position);
    const double glow_life = fall_time + tail;
    if (auto* glow = new (std::nothrow) CBillboard(glow_life, square(position, 2.0f * size, 0xDCFF3C28u), 5)) {
      // Puts the start of the fade-out at the landing: a fall of 1.0 s and a tail of 0.6 s give
      // 1.0 / 1.6 = 0.625 of the glow's life.
      const float fade[2] = {0.0f, static_cast<float>(fall_time / glow_life)};
      glow->SetTrack(kTrackAlpha, tween_float_attack_release, ease_linear, fade, 1, fade + 1);
      D3DTexture* ball = nullptr;
      if (LoadEffectTexture(&ball, "ball_03")) {
        glow->SetTexture(ball);
        ball->Release();
      }
      beam->heads.push_back(glow);
    }
  }
  if (cue) play({"ef933"});
}

CLimeBombMeteo::~CLimeBombMeteo() {
  if (!beam) return;
  // A beam still in the registry will be updated there again, so deleting it here would leave a
  // dead pointer behind; clearing the flag passes ownership over instead. A beam that has left the
  // registry has no other owner.
  if (beam->flags & CEffect::kRegistered)
    beam->flags &= ~CEffect::kOwnerKept;
  else
    delete beam;
}

bool CLimeBombMeteo::Update(double dt) {
  const double t = time, land = fall_time;
  const float s = size;
  // The landing does not depend on the beam, so a meteor whose beam could not be made still
  // explodes, only without trail or flames.
  if (crosses(t, dt, land)) {
    const D3DXVECTOR3 g = raised_by(position, 0.1f);
    MakeEffectPrimitive("circle_11", g, 10.0f * s, 0xC8C85032u, 5, 0.7);
    // The raised meteor hands its cue flag to the explosion, while the other plays its own landing
    // sounds.
    if (raised) {
      for (int i = 0; i < 2; ++i) ground_glow(g, 1.4f * s, 1.1 * tail, 0.1f, 0.8f);
      new (std::nothrow) CExplosion(g, cue, 1.0f, 1, 5.0f * s);
    } else {
      new (std::nothrow) CExplode(g, 3.0f * s, 0.0f, 3.0f * s, false, 0x8CC85032u, 1, false, 0.5);
      SpawnTexturedBurst("stone_01", &g, 3.0f * s, 12.0f * s, 1.0f * s, 0xFFFFDCC8u, 2, 2, true, 0.0);
      if (cue) play({"ef060", "ef061"});
    }
  }
  if (beam) {
    const double f = std::min(t / land, 1.0);
    // While it hangs, a raised meteor adds no points and sheds no flames. Leaving early cannot
    // skip the landing, which comes at f = 1.
    if (raised && f < 0.5) return true;
    // Half a sine wave over the fall time: with a height of 30, f = 0.25 gives about 21.2 and f =
    // 0.5 gives 30. The constant kPi lies slightly above π, so the sine at f = 1 is a tiny
    // negative number, and the absolute value keeps the head from dipping below the spot.
    const D3DXVECTOR3 head = raised_by(position, static_cast<float>(std::fabs(std::sin(kPi * f))) * height);
    // Adds at most one point per update however many ticks have passed, since the head is worked
    // out only once.
    if (CountEffectTicks(1.0 / 60.0, t, dt) > 0 && (beam->flags & CEffect::kRegistered)) beam->AddPoint(head);
    if (t >= 0.5 * land && t < land) {
      const std::uint32_t flames = CountEffectTicks(0.01, t, dt);
      for (std::uint32_t i = 0; i < flames; ++i) SpawnFlameStreak(head, 1.8f * s, 0.5);
    }
  }
  return t < land + tail;
}

CCrushIce::CCrushIce(const D3DXVECTOR3& at, const D3DXVECTOR3& axis, bool with_finale, double crystal_life,
                     float crystal_size)
    : CEffect(16, 0.0, 1), life(crystal_life), position(at), direction(axis), size(crystal_size), finale(with_finale) {
  for (const char* name : {"ice_00", "cross_00", "wind_00"}) resources.PreloadTexture(name);
}

bool CCrushIce::Update(double dt) {
  const double t = time;
  const float s = size;
  const D3DXVECTOR3& p = position;
  if (crosses(t, dt, 0.01)) play({"ef376", "ef051"});
  // The flag makes this block run once. After a long stall the same update can build the pieces
  // and go on to the ending below.
  if (!built && CountEffectTicks(0.01, t, dt) > 0) {
    built = 1;
    // Everything made here ends with the crystal; one made after a stall lives what is left (nothing,
    // or less) and shatters on its first update.
    const double rest = life - t;
    sorvane::effect::catalogue::make_ice_crystal(sorvane::effect::catalogue::shooting_spike(
        p, s, 3.0f * s, rest, saturating_cast<int>(5.0 * static_cast<double>(s)), &direction));
    for (int k = 0; k < 2; ++k) {
      const double swirl_life = 0.7 + 0.2 * u();
      const float b = (0.8f + 0.4f * u()) * 3.5f * s;
      SpawnWindSwirl(p, 0x78FFFFFFu, 0.4f * b, b, swirl_life, 2);
      SpawnWindSwirl(p, 0x78FFFFFFu, 0.2f * b, 0.7f * b, swirl_life, 2);
    }
    for (int k = 0; k < 2; ++k) {
      sorvane::effect::catalogue::spawn_cold_glow(p, 0.6f * s, 0x406464C8u, rest, 0.0);
      for (const D3DCOLOR colour : {0xA0643296u, 0xA03232C8u})
        sorvane::effect::catalogue::spawn_cold_glow(p + direction * (3.0f * s * u()), 0.4f * s, colour, rest, 0.0);
      // The sparkle runs for its own 1.5 to 2.2 s, whatever is left of the crystal's life.
      const double sparkle_life = 1.5 + 0.7 * u();
      const D3DXVECTOR3 q = p + direction * (3.0f * s * u());
      SpawnHealSparkle(q, 0xFF6464C8u, (2.0f + 2.0f * u()) * s, kPi / 4.0f, sparkle_life, 0.0);
    }
  }
  // Checking the flag first means that even a life shorter than 0.01 s builds the crystal before
  // it ends.
  if (!built || t < life) return true;
  if (finale) {
    play({"ef095", "ef376"});
    // The cues add up with size: a crystal of 0.7 plays three, one of 0.8 or more plays four.
    if (s >= 0.6f) play({"ef806"});
    if (s >= 0.8f) play({"ef803"});
  }
  return false;
}

}  // namespace efEffect

// Returns null on success as well as on a refused position, so the result does not tell a caller
// whether the bomb was made. The bomb's pointer is dropped because the registry runs it from here
// on.
CEffect* SpawnEffect211(const D3DXVECTOR3& position) {
  if (!sorvane::effect::catalogue::finite_request(position, 1.0f)) return nullptr;
  efEffect::NewCAria(raised_by(position, 4.0f), 0xFFC86432u, 0xFFC85032u, 0xFFC83232u, 0.8, 10.0f);
  new (std::nothrow) efEffect::CLimeBomb(position, 17.0f, 3.0);
  return nullptr;
}
