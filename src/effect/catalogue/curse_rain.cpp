#include "effect/catalogue/curse_rain.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "core/random/xorshift.h"
#include "effect/billboard_kinds.h"
#include "effect/catalogue/effect_catalogue_19.h"
#include "effect/catalogue/laser_last_curse_music_note_and_gust_burst.h"
#include "effect/catalogue/request_checks.h"
#include "effect/catalogue/uppercut_bursts_and_whirlwind.h"
#include "effect/effect_sound.h"
#include "effect/particle_toolkit.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;

namespace {

constexpr float kRainPi = 3.14159265f;

// The rain's drops: how far a streak falls, its size per unit of scale, its slant and its fall time.
constexpr float kFallLength = 30.0f;
constexpr float kDropSize = 10.0f;
constexpr float kFallAngle = 1.4f * kRainPi;
constexpr double kFallTime = 0.75;

// The streak: it stands along its fall line, turned about it toward the camera, stretching to its
// length and thinning as it falls onto the ground point.
void fall_streak(const D3DXVECTOR3& ground, const D3DXVECTOR3& fall, float length, float size, double life,
                 double delay) {
  const float width = (0.04f + 0.02f * u()) * size;
  auto* streak = new (std::nothrow) CPrimitive(life, quad(ground - length * fall, width, 0.0f, 0xC8000000u), 2);
  if (!streak) return;
  streak->axis = -fall;
  streak->orient = true;
  streak->face = true;
  streak->depth_test = false;
  size_to(streak, width / 3.0f, (0.8f + 0.4f * u()) * size, ease_linear);
  move_to(streak, ground, ease_linear);
  alpha_fade(streak, 0.0f, 0.8f);
  streak->age = -delay;
  finish(streak, "hit2");
}

// Four droplets thrown up out of the landing point and falling back.
void splash_droplets(const D3DXVECTOR3& ground, float size, double delay) {
  const float kappa = (0.02f + 0.01f * u()) * size;
  for (int i = 0; i < 4; ++i) {
    const float a1 = random_angle();
    const float a2 = random_angle();
    const D3DXVECTOR3 w(std::cos(a1) * std::cos(a2), std::sin(a1), std::cos(a1) * std::sin(a2));
    const float rho = 0.12f * size - 0.096f * size * u();
    const float side = (0.3f + 0.6f * u()) * kappa;
    // The strength 70..130 is the droplet's alpha: black droplets, as the rest of the drop.
    const auto alpha = static_cast<std::uint32_t>(std::min(255.0f, std::trunc((0.7f + 0.6f * u()) * 100.0f)));
    const double life = 0.4 + 0.2 * u();
    auto* droplet = new (std::nothrow) CBillboard(life, square(ground + rho * w, side, with_alpha(0u, alpha)), 2);
    if (!droplet) continue;
    const float u1 = u();
    const float u2 = u();
    ballistic(droplet,
              D3DXVECTOR3((1.0f + u1) * rho * w.x, (1.0f + u2) * 0.8f * size + rho * w.y, (1.0f + u1) * rho * w.z),
              D3DXVECTOR3(0.0f, -1.6f * size, 0.0f), ease_linear);
    alpha_fade(droplet, 0.0f, 0.7f);
    droplet->depth_test = true;
    droplet->age = -delay;
    finish(droplet, "ball_03");
  }
}

}  // namespace

void SpawnCurseRainDrop(const D3DXVECTOR3& ground, float length, float size, float angle, double life, double delay) {
  const D3DXVECTOR3 fall(std::cos(angle), std::sin(angle), 0.0f);
  fall_streak(ground, fall, length, size, life, delay);
  // What the landing leaves starts when the streak lands.
  const double landed = life + delay;
  for (int i = 0; i < 6; ++i) spawn_spinning_disc(ground, (0.1f + 0.05f * u()) * size, 0x32000000u, 2, 0.5, landed);
  splash_droplets(ground, size, landed);
  const struct {
    D3DCOLOR colour;
    float width, height, radius;
  } rings[4] = {{0x32000000u, 0.04f, 0.8f, 1.0f},
                {0x32000000u, 0.05f, 0.4f, 2.0f},
                {0x06000000u, 0.04f, 0.8f, 1.0f},
                {0x06000000u, 0.05f, 0.4f, 2.0f}};
  for (const auto& ring : rings)
    SpawnHopRing(&ground, ring.colour, ring.width * size, ring.height * size, ring.radius, 2, 0.4, landed);
}

namespace efEffect {

CCurseRain::CCurseRain(const D3DXVECTOR3& at, float rain_scale) : CEffect(16, 0.0, 1), centre(at), scale(rain_scale) {
  PlayEffectSound("ef940", 100, 0.0);
  for (const double delay : {0.0, 1.0, 2.0}) PlayEffectSound("ef077", 100, delay);
  for (const double delay : {0.75, 1.25, 1.75, 2.25, 2.75}) PlayEffectSound("ef807z", 100, delay);
  // Eighty drop sounds scattered between 0.75 and 2.75 s.
  for (int i = 0; i < 40; ++i) {
    PlayEffectSound("ef703", 100, 0.75 + 2.0 * u());
    PlayEffectSound("ef704", 100, 0.75 + 2.0 * u());
  }
}

bool CCurseRain::Update(double dt) {
  const std::uint32_t n = CountEffectTicks(1.0 / 350.0, time, dt);
  for (std::uint32_t i = 0; i < n; ++i) {
    const float theta = random_angle();
    const float r = 22.0f * std::sqrt(u());
    const D3DXVECTOR3 ground = centre + D3DXVECTOR3(r * std::cos(theta), 0.0f, r * std::sin(theta));
    SpawnCurseRainDrop(ground, kFallLength, kDropSize * scale, kFallAngle, kFallTime, 0.0);
    if (++drops >= kDrops) return false;
  }
  return true;
}

CEffect* NewCCurseRain(float scale, const D3DXVECTOR3& position) {
  if (!sorvane::effect::catalogue::finite_request(position, scale)) return nullptr;
  return new (std::nothrow) CCurseRain(position, scale);
}

}  // namespace efEffect
