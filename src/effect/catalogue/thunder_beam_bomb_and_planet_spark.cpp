/*
 * Builds lightning from many short-lived bolts, runs, glows and sparks, put down at fixed tick
 * rates. The planet spark is a timeline: its clock starts the beams one by one, then the bombs and
 * explosions at 1.4 s, and it keeps nothing of them but a count. The beam and the bomb take time
 * as already advanced by dt and recover the start of the step as time − dt, so that several ticks
 * in one long step get moments of their own. The scatter comes from the shared random stream, so
 * adding or reordering a draw changes what follows it.
 */
#include "effect/catalogue/thunder_beam_bomb_and_planet_spark.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "core/random/xorshift.h"
#include "device/d3d/d3d_application.h"
#include "effect/catalogue/effect_catalogue_17.h"
#include "effect/catalogue/held_anchors.h"
#include "effect/catalogue/owned_trail.h"
#include "effect/catalogue/smoke_and_explosions.h"
#include "effect/effect_assets.h"
#include "effect/effect_sound.h"
#include "effect/lightning.h"
#include "effect/particle_toolkit.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;

namespace {

constexpr float kPi = 3.14159265f;

// How far along its course a clock at t is after `duration` seconds, at most 1; a duration that is 0,
// negative or not a number has the course run at once.
double course(double t, double duration) { return duration > 0.0 ? std::min(t / duration, 1.0) : 1.0; }

// The direction at azimuth a and elevation b: (cos a·cos b, sin b, sin a·cos b).
D3DXVECTOR3 dir(float a, float b) {
  return D3DXVECTOR3(std::cos(a) * std::cos(b), std::sin(b), std::sin(a) * std::cos(b));
}

// The lowest bit of a fresh raw draw as a sign: +1 when set, else −1.
float random_sign() { return (sorvane::Xorshift::shared_next() & 1u) ? 1.0f : -1.0f; }

// A running "thunder_04" bolt with pinched ends drawn over everything; its jitter follows its length
// and width.
void spawn_run(const D3DXVECTOR3& start, const D3DXVECTOR3& middle, const D3DXVECTOR3& end, float width, int segments,
               double life, float tail) {
  auto* run = new (std::nothrow) CLightningRun();
  if (!run) return;
  run->Init("thunder_04", start, middle, end, width, 0.0f, segments, life, tail);
  run->depth_test = false;
}

// A fading bolt of 0.7 s with pinched ends drawn over everything, rebuilt every 0.03 s.
void spawn_volt(const D3DXVECTOR3& start, const D3DXVECTOR3& middle, const D3DXVECTOR3& end, float width, float jitter,
                int segments, bool textured) {
  auto* volt = new (std::nothrow) CLightningVolt(start, middle, end, width, jitter, 0.03f);
  if (!volt) return;
  volt->life = 0.7;
  volt->segment_count = segments;
  volt->last = segments;
  volt->BuildBolt();
  volt->pinched_ends = true;
  volt->depth_test = false;
  if (!textured) return;
  D3DTexture* picture = nullptr;
  if (LoadEffectTexture(&picture, "thunder_04")) {
    volt->SetTexture(picture);
    // Drops the local reference as soon as the volt has been given the picture, so the pointer
    // must not be used past this line. When loading fails the volt simply goes on without this
    // picture.
    picture->Release();
  }
}

// A "ball_02" glow shown at full alpha or hidden at random each update, drawn over everything.
void spawn_flicker(const D3DXVECTOR3& at, float size, D3DCOLOR colour, double life) {
  auto* ball = new (std::nothrow) CBillboard(life, square(at, size, colour), 5);
  if (!ball) return;
  const float attack = 0.0f, release = 1.0f;
  ball->SetTrack(kTrackAlpha, tween_float_attack_release, random_drop_curve, &attack, 1, &release);
  ball->depth_test = false;
  finish(ball, "ball_02");
}

sorvane::effect::catalogue::trail_look_t beam_trail(bool blue, double duration, float width) {
  sorvane::effect::catalogue::trail_look_t look;
  look.fade_mode = true;
  look.point_life = 0.7;
  look.width = width;
  look.u0 = blue ? 0.5f : 0.75f;
  look.u1 = blue ? 0.75f : 1.0f;
  look.blue = blue;
  look.glow_life = 1.5 * duration;
  look.glow_size = 8.0f * width;
  return look;
}

}  // namespace

namespace efEffect {

CThunderBeam::CThunderBeam(const D3DXVECTOR3& at, float angle, bool blue_beam, bool bare_bolts, double spiral_duration,
                           float trail_width, float spiral_radius)
    : CEffect(5, 0.0, 1),
      duration(spiral_duration),
      centre(at),
      width(trail_width),
      radius(spiral_radius),
      start_angle(angle),
      blue(blue_beam),
      untextured_bolts(bare_bolts) {
  // beam_trail reads the members, which the initialiser list has set by now. A trail left null
  // makes both Update and Draw return false.
  for (auto& trail : trails)
    trail = sorvane::effect::catalogue::make_owned_trail(at, beam_trail(blue, duration, width));
}

// The radius grows evenly with g while the angle runs back by 3π, one and a half turns. With
// radius 20 and start angle 0, g = 0.5 gives the angle −π and the offset (−10, 0, 0), and g = 1
// gives −5π/2 and (0, 0, −20).
D3DXVECTOR3 CThunderBeam::spiral(double g) const {
  const auto f = static_cast<float>(g);
  const float theta = kPi / 2.0f - 3.0f * kPi * f + start_angle;
  return D3DXVECTOR3(radius * f * std::cos(theta), 0.0f, radius * f * std::sin(theta));
}

// Runs in two phases. Until done is set, it lengthens both trails and throws bolts and balls;
// after that it merely advances the trails, and the beam ends once both are spent. The trails are
// therefore advanced before done is looked at, or they would never fade out.
bool CThunderBeam::Update(double dt) {
  bool spent = true;
  for (auto& trail : trails) {
    if (!trail) return false;
    sorvane::effect::catalogue::advance_trail(*trail, dt);
    spent = spent && sorvane::effect::catalogue::trail_spent(*trail);
  }
  if (spent) return false;
  if (done) return true;
  const double t0 = time - dt;
  const std::uint32_t points = CountEffectTicks(0.03, time, dt);
  for (std::uint32_t i = 0; i < points; ++i) {
    const double g = course(t0 + 0.03 * i, duration);
    trails[0]->AddPoint(centre + spiral(g));
    trails[1]->AddPoint(centre - spiral(g));
    // course stays at 1 from here on, so further ticks would pile points onto the spiral's end.
    if (g >= 1.0) break;
  }
  // The head follows the exact clock rather than the last 0.03 s tick, so the tip moves smoothly
  // between added points.
  const double head = course(time, duration);
  trails[0]->SetHeadPoint(centre + spiral(head));
  trails[1]->SetHeadPoint(centre - spiral(head));
  const D3DCOLOR colour = blue ? 0xFF6464C8u : 0xFF969632u;
  const std::uint32_t bursts = CountEffectTicks(0.06, time, dt);
  for (std::uint32_t i = 0; i < bursts; ++i) {
    const double t = t0 + 0.06 * i;
    // The bolt spans the last 0.12 s of the arm's growth. course caps its result at 1 but not at
    // 0: at t = 0 with a duration of 1.2, g1 is −0.05 and g2 is −0.1, whose negative radius puts
    // those points across the centre, on the other arm's side.
    const double g0 = course(t, duration), g1 = course(t - 0.06, duration), g2 = course(t - 0.12, duration);
    const float a = random_angle();
    const float b = random_angle();
    // Here a is the elevation and b the azimuth, the reverse of dir's argument order. The jolt is
    // 6 widths long and moves just the bolt's middle point, which bends it off the arm.
    const D3DXVECTOR3 jolt =
        6.0f * width * D3DXVECTOR3(std::cos(a) * std::cos(b), std::sin(a), std::cos(a) * std::sin(b));
    // Scaled so that a trail width of 0.4 gives bolts 0.3 to 1.2 wide.
    const float volt_width = (0.3f + 0.9f * u()) * width / 0.4f;
    const float jitter = 2.0f + 2.0f * u();
    const int segments = 4 + static_cast<int>(4.0f * u());
    // Two bolts for each arm. The jolt is added after the sign is applied, so both arms bend the
    // same way in space instead of mirroring each other.
    for (const float arm : {1.0f, 1.0f, -1.0f, -1.0f})
      spawn_volt(centre + arm * spiral(g0), centre + arm * spiral(g1) + jolt, centre + arm * spiral(g2), volt_width,
                 jitter, segments, !untextured_bolts);
    double g = 0.0;
    for (int pair = 0; pair < 5; ++pair) {
      const float lag = u();
      if (!(duration > 0.0) || (t - 0.6 * lag) / duration > 1.0)
        g = 1.0;
      else
        g = (t - 0.6 * u()) / duration;
      // Scatters the balls by a tenth of the radius to either side of the arm, while the angle
      // below stays exactly on the spiral.
      const auto rho = static_cast<float>((0.9f + 0.2f * u()) * radius * g);
      const float theta = kPi / 2.0f - 3.0f * kPi * static_cast<float>(g) + start_angle;
      const double life = 0.2 + 0.1 * sorvane::Xorshift::shared_uniform_double(0.0, 1.0);
      const float size = (1.2f + 2.4f * u()) * width;
      const D3DXVECTOR3 offset(rho * std::cos(theta), 0.0f, rho * std::sin(theta));
      spawn_flicker(centre + offset, size, colour, life);
      spawn_flicker(centre - offset, size, colour, life);
    }
    // g is what the last of the five pairs left behind. Since balls trail the clock by up to 0.6
    // s, the bursts usually go on a little past the duration: with 1.2 s they stop somewhere
    // between 1.2 and 1.8 s. Leaving at once also drops the remaining bursts of this step.
    if (g >= 1.0) {
      done = true;
      return true;
    }
  }
  return true;
}

bool CThunderBeam::Draw() {
  for (auto& trail : trails) {
    if (!trail) return false;
    if (!sorvane::effect::catalogue::trail_spent(*trail)) trail->Draw();
  }
  return true;
}

CThunderBomb::CThunderBomb(const D3DXVECTOR3& at, int, float bomb_size)
    : CEffect(16, 0.0, 1), centre(at), size(bomb_size) {
  SpawnShockRingFacing(centre, 0x00969632u, 20.0f * size, 0xFFC85032u, 1.0f, 0.8);
}

bool CThunderBomb::Update(double dt) {
  const float s = size;
  const double t0 = time - dt;
  const std::uint32_t arcs = CountEffectTicks(0.02, time, dt);
  for (std::uint32_t i = 0; i < arcs; ++i) {
    const double t = t0 + 0.02 * i;
    // The ball swells from 0.4 of its full radius to all of it over the life: at t = 0.35 of 0.7
    // s, k is 0.7, so a bomb of size 2 has arcs about 5 · 2 · 0.7 = 7 from the centre.
    const auto k = static_cast<float>(std::min(1.0, 0.4 + 0.6 * t / life));
    const double run_life = 0.2 + 0.15 * u();
    const float tail = 0.4f + 0.4f * u();
    const float run_width = (0.1f + 0.1f * u()) * 2.0f * s * k;
    const float r = (0.9f + 0.2f * u()) * 5.0f * s * k;
    const float theta = random_angle();
    const float phi = random_angle();
    float turn = kPi / 2.0f + kPi / 2.0f * u();
    const float d_theta = turn * random_sign();
    turn = kPi / 2.0f + kPi / 2.0f * u();
    const float d_phi = turn * random_sign();
    // The middle point lies at half of both turns and at the same radius r, so the run bends over
    // the sphere instead of cutting straight through it.
    spawn_run(centre + r * dir(theta, phi), centre + r * dir(theta + d_theta / 2.0f, phi + d_phi / 2.0f),
              centre + r * dir(theta + d_theta, phi + d_phi), run_width, 15, run_life, tail);
  }
  const std::uint32_t shots = CountEffectTicks(0.01, time, dt);
  for (std::uint32_t i = 0; i < shots; ++i) {
    // A coin toss skips about half the ticks, which leaves some 50 shots a second at irregular
    // gaps.
    if (!(sorvane::Xorshift::shared_next() & 1u)) continue;
    const double run_life = 0.2 + 0.15 * u();
    const float f = 0.8f + 0.4f * u();
    const float run_width = (0.1f + 0.1f * u()) * 2.0f * s * f * 1.5f;
    const float r = (0.9f + 0.2f * u()) * 5.0f * s * f;
    float a = random_angle();
    float b = random_angle();
    const D3DXVECTOR3 end = centre + 5.0f * r * dir(a, b);
    a = random_angle();
    b = random_angle();
    // The shot ends 5r from the centre, and its middle is pushed off the straight line by r in a
    // fresh direction. With size 2 and f = 1, r is 9 to 11 and the shot reaches 45 to 55.
    spawn_run(centre, 0.5f * (centre + end) + r * dir(a, b), end, run_width, 20, run_life, 0.4f);
  }
  const std::uint32_t sparks = CountEffectTicks(0.005, time, dt);
  for (std::uint32_t i = 0; i < sparks; ++i) {
    const double spark_life = 0.5 + 0.3 * u();
    float spark_size = (1.0f + u()) * s;
    // i restarts at 0 in each update, so the halved sizes and the two orange sparks below go by
    // place within the step. A step of 1/60 s holds three or four sparks, two of them orange.
    if (i % 2 == 0) spark_size *= 0.5f;
    const float dist = (4.0f + 3.0f * u()) * s;
    const float a = random_angle();
    const float b = random_angle();
    const D3DXVECTOR3 end =
        centre + dist * D3DXVECTOR3(std::cos(a) * std::cos(b), std::sin(a), std::cos(a) * std::sin(b));
    const D3DCOLOR colour = i < 2 ? 0xFFC85032u : 0xFF969632u;
    if (CBillboard* spark = SpawnGlowToTarget(centre, end, colour, spark_life, spark_size)) spark->depth_test = false;
  }
  return time < life;
}

CPlanetThunderSpark::CPlanetThunderSpark(const D3DXVECTOR3& at, int, double start_time)
    : CEffect(5, start_time), centre(at) {
  // The area is kept for AddScreenRects, which reports its rectangle; without it Update ends the
  // effect.
  area.reset(new (std::nothrow) CBillboard(1.0, square(at, 100.0f, 0xFFFFFFFFu), 5));
  new (std::nothrow) CThunderBeam(centre, 0.0f, false, false, 1.2, 0.4f, 20.0f);
  beams_made = 1;
  for (const char* cue : {"ef075", "ef077b", "ef940"}) PlayEffectSound(cue, 100, 0.0);
}

bool CPlanetThunderSpark::Update(double dt) {
  if (!area) return false;
  const double step = sorvane::effect::catalogue::held_step(*this, dt);
  sorvane::effect::catalogue::advance_held(*area, *this, dt);
  // A long step still adds a single beam, however many ticks it holds. Each beam is turned 10
  // degrees further than the one before: 0, 10, 20 and 30.
  if (beams_made < 4 && CountEffectTicks(0.2, time, step) >= 1) {
    new (std::nothrow)
        CThunderBeam(centre, static_cast<float>(beams_made) * kPi / 18.0f, false, false, 1.2, 0.4f, 20.0f);
    ++beams_made;
  }
  // True just in the step that crosses 1.4 s, so the blast comes once: at time 1.41 with a step of
  // 0.02, the step began at 1.39.
  if (time >= 1.4 && time - step < 1.4) {
    for (int i = 0; i < 2; ++i) new (std::nothrow) CThunderBomb(centre, 0, 2.0f);
    new (std::nothrow) CExplode(centre, 6.0f, 3.0f, 24.0f, true, 0x00C85032u, 1, false, 0.8);
    new (std::nothrow) CExplode(centre, 4.0f, 2.0f, 24.0f, true, 0x00C85032u, 1, false, 0.8);
    for (const char* cue : {"ef146b", "ef153", "ef931", "ef803"}) PlayEffectSound(cue, 100, 0.0);
  }
  // Also a clock started past the end (or not a number) ends here rather than never.
  return time < 3.2;
}

void CPlanetThunderSpark::AddScreenRects(std::vector<float>* rects) {
  if (!rects || !area) return;
  float r[4];
  area->GetScreenRect(r);
  rects->insert(rects->end(), r, r + 4);
}

}  // namespace efEffect

CEffect* SpawnEffect105(const EffectCommand& command) {
  const D3DApplication* app = D3DApplication::Instance();
  const D3DXVECTOR3 look = app ? app->look_at : D3DXVECTOR3(0.0f, 0.0f, 0.0f);
  // x and y come from the camera's look-at point and z from the command, less 1. Looking at (3, 0,
  // 5) with a command z of 8 gives (3, 0, 7); with no application x and y are 0.
  const D3DXVECTOR3 at(look.x, look.y, command.position.z - 1.0f);
  return new (std::nothrow) efEffect::CPlanetThunderSpark(at, 0, command.start_time);
}
