/*
 * Turns one request into a whole batch of bolts, glows, balls or puffs, all made at once and
 * spread over time by negative starting clocks. The numbered spawners first check that the request
 * is finite, so a refused one makes neither picture nor sound. They return null either way, so a
 * caller can't tell a refusal from success. The lightning ones share SpawnThunderField and differ
 * in cell count, scale, shape and cues; the smoke screen places its puffs through one
 * camera-facing rotation.
 */
#include "effect/catalogue/thunder_fields_fire_pillar_and_smoke_screen.h"

#include <cmath>
#include <new>

#include "core/random/xorshift.h"
#include "effect/billboard_kinds.h"
#include "effect/catalogue/effect_catalogue_19.h"
#include "effect/catalogue/fatal_hit_and_reppa_bursts.h"
#include "effect/catalogue/molotov_fire_and_moving_fire.h"
#include "effect/catalogue/request_checks.h"
#include "effect/catalogue/smoke_and_explosions.h"
#include "effect/catalogue/thunder_storm_and_volts.h"
#include "effect/effect_sound.h"
#include "effect/effect_view.h"
#include "effect/lightning.h"
#include "effect/toolkit_support.h"
#include "field/vector_math.h"

using namespace sorvane::effect::toolkit;

namespace {

constexpr float kFieldPi = 3.14159265f;
constexpr int kLargestField = 6;

// The fields that strike at the point with the blue look, 5 apart, a ball on every cell.
void blue_field(const D3DXVECTOR3& p, int cells, float scale, bool diamond) {
  SpawnThunderField(p, cells, scale, true, diamond, 0.5f, 5.0f, false, 0.0);
}

// The rotation that turns the local y axis toward the camera: local x and z span the plane facing it.
D3DXMATRIX facing_camera() {
  D3DXVECTOR3 axis;
  float angle = 0.0f;
  // The view direction is negated so that the local y axis ends up pointing back at the viewer.
  axis_angle_between(&axis, &angle, D3DXVECTOR3(0.0f, 1.0f, 0.0f), -camera_view_direction());
  D3DXMATRIX m;
  D3DXMatrixRotationAxis(&m, &axis, angle);
  return m;
}

// One puff of the smoke screen: on the disc of radius r facing the camera, its size grown by g.
void smoke_screen_puff(const D3DXVECTOR3& p, const D3DXMATRIX& facing, float r, float g, D3DCOLOR rgb, double delay) {
  // Without a square root the puffs gather toward the middle of the disc instead of covering it
  // evenly.
  const float rho = u() * r;
  const float theta = random_angle();
  // The local y of 10 becomes, after the rotation, a shift of 10 toward the camera, which puts the
  // whole disc in front of the point.
  const D3DXVECTOR3 local(rho * std::cos(theta), 10.0f, rho * std::sin(theta));
  D3DXVECTOR3 offset;
  D3DXVec3TransformCoord(&offset, &local, &facing);
  const std::uint32_t alpha = 140u + sorvane::Xorshift::shared_next() % 60u;
  const float size = (0.4f + 0.2f * u()) * 5.0f * g;
  const float angle = random_angle();
  // Between 0.8 / 0.7 and 1.2 / 0.7, about 1.14 to 1.71 s.
  const double life = (0.8 + 0.4 * u()) / 0.7;
  auto* puff = new (std::nothrow) CBillboard(life, square(p + offset, size, with_alpha(rgb, alpha), angle), 2);
  if (!puff) return;
  // Shown with no alpha until its tracks first run.
  puff->current.colour &= 0xFFFFFFu;
  const float drift = random_angle();
  const float speed = 0.75f + 0.5f * u();
  const float rise = 15.0f * u();
  ballistic(puff, 5.0f * speed * D3DXVECTOR3(std::cos(drift), 0.0f, std::sin(drift)), D3DXVECTOR3(0.0f, rise, 0.0f),
            ease_linear);
  size_to(puff, 2.4f * size, 2.4f * size, ease_linear);
  // Over its life the puff turns by up to 45 degrees either way from its starting angle.
  const float turned = angle + kFieldPi / 2.0f * u() - kFieldPi / 4.0f;
  puff->SetTrack(kTrackAngle, tween_float, ease_linear, &turned, 1);
  alpha_fade(puff, 0.2f, 0.7f);
  puff->depth_test = false;
  puff->age = -delay;
  finish(puff, "smoke_00");
}

}  // namespace

unsigned thunder_field_glow_alpha(int cells) {
  static constexpr unsigned kAlpha[] = {0, 180, 128, 96, 64, 48, 32};
  // Indexed directly by the cell count, so a count outside 0 to 6 must be caught here; it gives
  // alpha 0.
  return cells >= 0 && cells <= kLargestField ? kAlpha[cells] : 0u;
}

void SpawnThunderField(const D3DXVECTOR3& position, int cells, float scale, bool blue, bool diamond, float ball,
                       float spacing, bool centre_ball_only, double delay) {
  const int n =
      static_cast<int>(sorvane::effect::catalogue::bounded_count(cells, kLargestField, "a thunder field's cell count"));
  if (n <= 0) return;
  const float k = scale;
  const float width = 0.8f * k;
  const D3DCOLOR glow = with_alpha(blue ? 0x6464C8u : 0xC86432u, thunder_field_glow_alpha(n));
  // Cells run from −(n − 1) to n − 1 on both axes. For n = 2 that is 3 by 3, nine cells, of which
  // a diamond keeps the five with |i| + |j| at most 1; a diamond of n = 4 has 25. The work grows
  // with the square of n, up to 121 cells for a square of 6.
  for (int j = -(n - 1); j <= n - 1; ++j)
    for (int i = -(n - 1); i <= n - 1; ++i) {
      if (diamond && std::abs(i) + std::abs(j) > n - 1) continue;
      const D3DXVECTOR3 q(position.x + static_cast<float>(i) * spacing, position.y,
                          position.z + static_cast<float>(j) * spacing);
      // The first volt has the full width and the others half: at scale 1.6, 1.28 and 0.64.
      for (int m = 0; m < (diamond ? 3 : 2); ++m)
        spawn_pinched_volt(q, 40.0f, m == 0 ? width : 0.5f * width, blue, delay);
      // The glow lives 0.7 s in single precision.
      spawn_delayed_flash("circle_11", q, 5.0f * k * k, glow, 5, 0.7f, delay);
      // Placed after the volts and the glow, so the outer cells lose nothing but their ball.
      if (centre_ball_only && (i != 0 || j != 0)) continue;
      // The size takes the scale twice: scale 1.6 with a ball factor of 0.5 gives 5 · 1.6 · 0.5 ·
      // 1.6 = 6.4. The negative clock holds the ball back for the delay.
      if (auto* electric = new (std::nothrow) CThunderBall(q, blue, 1.0, 5.0f * k * ball * k, 0.7f))
        electric->time = -delay;
    }
}

CEffect* SpawnEffect412(const D3DXVECTOR3& position) {
  if (!sorvane::effect::catalogue::finite_request(position, 1.0f)) return nullptr;
  blue_field(position, 2, 1.6f, true);
  play_hit_cues({"ef153", "ef931"});
  return nullptr;
}

CEffect* SpawnEffect51(const D3DXVECTOR3& position, int cells, float scale, bool diamond) {
  if (!sorvane::effect::catalogue::finite_request(position, scale)) return nullptr;
  blue_field(position, cells, scale, diamond);
  play_hit_cues({"ef153", "ef931"});
  PlayEffectSound("ef930b", 95, 0.0);
  return nullptr;
}

CEffect* SpawnEffect53(const D3DXVECTOR3& position, int cells, float scale, bool diamond) {
  if (!sorvane::effect::catalogue::finite_request(position, scale)) return nullptr;
  blue_field(position, cells, scale, diamond);
  play_hit_cues({"ef153", "ef931", "ef930", "ef803"});
  return nullptr;
}

CEffect* SpawnEffect413(const D3DXVECTOR3& position) {
  if (!sorvane::effect::catalogue::finite_request(position, 1.0f)) return nullptr;
  blue_field(position, 4, 1.6f, true);
  play_hit_cues({"ef153", "ef931"});
  PlayEffectSound("ef930b", 95, 0.0);
  play_hit_cues({"ef803"});
  return nullptr;
}

CEffect* SpawnEffect46(const D3DXVECTOR3& position) {
  if (!sorvane::effect::catalogue::finite_request(position, 1.0f)) return nullptr;
  play_hit_cues({"ef063", "ef064", "ef704"});
  new (std::nothrow)
      efEffect::CFire(&position, 3.5f, 3.5f, 0.5f, 10.0f, 15, 0xA0C85032u, 0xC8F0321Fu, false, 0.03, 1.5);
  return nullptr;
}

// Lets the smoke bloom outward in 200 steps of three puffs, 0.005 s apart, starting after 0.5 s.
// The rotation is taken once, so the disc keeps facing where the camera was at the start even if
// the view turns later.
CEffect* SpawnEffect4(const D3DXVECTOR3& position) {
  const D3DXVECTOR3& p = position;
  if (!sorvane::effect::catalogue::finite_request(p, 1.0f)) return nullptr;
  new (std::nothrow) efEffect::CSmokeBall(p, 1.0);
  const D3DXMATRIX facing = facing_camera();
  for (int i = 0; i < 200; ++i) {
    const float q = static_cast<float>(i) / 200.0f;
    // The square root makes the disc's area, not its radius, grow evenly. Step 50 has q = 0.25,
    // hence a radius limit of 15, a size factor of 1.25 and a delay of 0.75 s.
    const float r = 30.0f * std::sqrt(q);
    const float g = 1.0f + q;
    const D3DCOLOR rgb = (i % 2) != 0 ? 0xF0F0F0u : 0xB4B4B4u;
    for (int k = 0; k < 3; ++k) smoke_screen_puff(p, facing, r, g, rgb, 0.5 + 0.005 * i);
  }
  return nullptr;
}
