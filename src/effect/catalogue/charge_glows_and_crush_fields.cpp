/*
 * Puts charge glows and rocks on a diamond of cells round a ground point and plays the cues that
 * go with them. The id factories at the end check the request, then call the pieces above them:
 * for_each_diamond_cell picks the cells, cell_at turns each into a ground point, and
 * SpawnChargeGlow or spawn_rock makes what stands there. Nothing is kept between calls; a late
 * start is written into the new piece's clock as a negative time.
 */
#include "effect/catalogue/charge_glows_and_crush_fields.h"

#include <cmath>
#include <initializer_list>
#include <new>
#include <vector>

#include "core/random/xorshift.h"
#include "effect/billboard_kinds.h"
#include "effect/catalogue/effect_catalogue_18.h"
#include "effect/catalogue/effect_catalogue_19.h"
#include "effect/catalogue/fatal_hit_and_reppa_bursts.h"
#include "effect/catalogue/request_checks.h"
#include "effect/catalogue/rotate_hit.h"
#include "effect/effect_sound.h"
#include "effect/particle_toolkit.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;

namespace {

// A ring of the charge glow lying on the ground, with the glow's depth test and start time.
void glow_ring(const char* texture, const D3DXVECTOR3& p, float size, D3DCOLOR colour, double life, bool depth_test,
               double start_time) {
  if (CPrimitive* ring = MakeEffectPrimitive(texture, p, size, colour, 5, life)) {
    ring->depth_test = depth_test;
    ring->age = start_time;
  }
}

// The ground point of a diamond's cell with the spacing.
D3DXVECTOR3 cell_at(const D3DXVECTOR3& p, float spacing, int j, int i) {
  return D3DXVECTOR3(p.x + spacing * static_cast<float>(j), p.y, p.z + spacing * static_cast<float>(i));
}

// Rocks alone on a diamond: f = (base - 0.5d)·k / divisor on each cell.
std::vector<crush_rock_t> rock_field(const D3DXVECTOR3& p, float k, int radius, float spacing, float base,
                                     float divisor) {
  // The base must stay above half the radius, or the rim rocks get a factor of zero or less: base
  // 2 at radius 3 leaves 2 - 1.5 = 0.5, and base 1.5 at radius 2 also leaves 0.5.
  std::vector<crush_rock_t> rocks;
  for_each_diamond_cell(radius, [&](int j, int i, int d) {
    rocks.push_back({cell_at(p, spacing, j, i), (base - 0.5f * static_cast<float>(d)) * k / divisor});
  });
  return rocks;
}

void spawn_rocks(const std::vector<crush_rock_t>& rocks) {
  for (const crush_rock_t& rock : rocks) spawn_rock(rock.ground, rock.f, 0.0);
}

}  // namespace

// start_time is a clock value, not a delay: -0.1 starts the glow a tenth of a second late. The
// result is true even when some pieces could not be made.
bool SpawnChargeGlow(const D3DXVECTOR3& position, bool flag, float size, float second_size, double life,
                     double start_time) {
  const D3DXVECTOR3& p = position;
  const float s = size;
  const float z = second_size;
  BillboardDesc flare_desc = quad(p, 2.0f * s, 0.0f, 0x64C86432u);
  flare_desc.pivot = D3DXVECTOR2(0.0f, 1.0f);
  if (auto* flare = new (std::nothrow) CBillboard(life, flare_desc, 5)) {
    size_to(flare, 0.0f, z, ease_sqrt2);
    alpha_fade(flare, 0.0f, 0.7f);
    flare->depth_test = flag;
    flare->age = start_time;
    finish(flare, "ball_05");
  }
  glow_ring("circle_02", p, 1.7f * s, 0xFFC89664u, 1.2 * life, flag, start_time);
  for (int n = 0; n < 8; ++n) {
    const float spark = (0.1f + 0.4f * u()) * s;
    const std::uint32_t alpha = 140u + sorvane::Xorshift::shared_next() % 115u;
    const double spark_life = 0.8 + 0.4 * u();
    // ta is the elevation and tb the azimuth of a random push of strength k, between 1 and 5. Only
    // its sideways part is multiplied by h; the upward part adds k·sin(ta) to a lift that for z =
    // 18 lies between 20 and 40.
    const float k = 5.0f - 4.0f * u();
    const float ta = random_angle();
    const float tb = random_angle();
    const float h = (1.0f + u()) * z / 18.0f;
    const float up = (20.0f + 20.0f * u()) * z / 18.0f + k * std::sin(ta);
    auto* b = new (std::nothrow) CBillboard(spark_life, square(p, spark, with_alpha(0xC86432u, alpha)), 5);
    if (!b) continue;
    const D3DXVECTOR3 velocity(k * h * std::cos(ta) * std::cos(tb), up, k * h * std::cos(ta) * std::sin(tb));
    ballistic(b, velocity, D3DXVECTOR3(0.0f, -10.0f, 0.0f), ease_linear);
    alpha_fade(b, 0.0f, 0.7f);
    b->depth_test = flag;
    b->age = start_time;
    finish(b, "ball_02");
  }
  glow_ring("circle_04", p, 1.2f * s, 0x64C89664u, 1.1 * life, flag, start_time);
  return true;
}

void SpawnChargeGlowDiamond(const D3DXVECTOR3& position, int radius_count, float scale, double delay) {
  // radius_count 3 gives radius 2 and 13 cells, 4 gives 25, and 0 gives none. With no delay the
  // row clocks run from 0.04 at i = -2, already under way, to -0.04 at i = 2.
  for_each_diamond_cell(radius_count - 1, [&](int j, int i, int) {
    SpawnChargeGlow(cell_at(position, 0.5f * scale, j, i), false, 0.4f * scale, 0.8f * scale, 0.3, -0.02 * i - delay);
  });
}

void SpawnCrushPlus(const D3DXVECTOR3& position, float scale, double delay) {
  for_each_diamond_cell(1, [&](int j, int i, int d) {
    const D3DXVECTOR3 q = cell_at(position, 0.5f * scale, j, i);
    // The glow takes a clock value and the rock a delay, hence the opposite signs. Only the glows
    // are staggered by row; the five rocks start together.
    SpawnChargeGlow(q, true, 0.4f * scale, 0.8f * scale, 0.3, -0.02 * i - delay);
    spawn_rock(q, (1.5f - 0.5f * static_cast<float>(d)) * scale / 12.0f, delay);
  });
}

std::vector<crush_rock_t> crush_field_rocks(const D3DXVECTOR3& position, float scale, bool wide) {
  // The wide field has 25 rocks and the other 13. Nothing is spawned here; the caller hands each
  // entry to spawn_rock.
  if (wide) return rock_field(position, scale, 3, 5.0f * scale / 12.0f, 2.0f, 12.0f);
  return rock_field(position, scale, 2, 0.5f * scale, 1.5f, 10.0f);
}

CEffect* spawn_rock(const D3DXVECTOR3& ground, float f, double delay) {
  const D3DXVECTOR3 at(ground.x, ground.y - f, ground.z);
  CEffect* rock = efEffect::NewCCrush(at, D3DXVECTOR3(2.0f * f, 4.0f * f, 2.0f * f));
  if (rock) rock->time = -delay;
  return rock;
}

CEffect* SpawnEffect55(const D3DXVECTOR3& position, float scale) {
  // A refused request makes nothing and plays no cue. Null comes back on success too, so a caller
  // cannot tell the two apart.
  if (!sorvane::effect::catalogue::finite_request(position, scale)) return nullptr;
  SpawnChargeGlowDiamond(position, 3, scale, 0.0);
  new (std::nothrow) efEffect::CRotateHit(position, 1.2f * scale, 0xC8C85032u, 0.3);
  play_hit_cues({"ef060", "ef061", "ef073", "ef810"});
  return nullptr;
}

CEffect* SpawnEffect409(const D3DXVECTOR3& position, float scale) {
  if (!sorvane::effect::catalogue::finite_request(position, scale)) return nullptr;
  SpawnChargeGlow(position, true, 0.4f * scale, 0.8f * scale, 0.3, 0.0);
  // The factor 1.25 lies between the 1.5 of the plus's centre rock and the 1.0 of its outer four.
  spawn_rock(position, 1.25f * scale / 12.0f, 0.0);
  play_hit_cues({"ef060", "ef061"});
  return nullptr;
}

CEffect* SpawnEffect410(const D3DXVECTOR3& position, float scale) {
  if (!sorvane::effect::catalogue::finite_request(position, scale)) return nullptr;
  SpawnCrushPlus(position, scale, 0.0);
  play_hit_cues({"ef073", "ef810", "ef803", "ef806"});
  return nullptr;
}

CEffect* SpawnEffect411(const D3DXVECTOR3& position, float scale) {
  if (!sorvane::effect::catalogue::finite_request(position, scale)) return nullptr;
  spawn_rocks(crush_field_rocks(position, scale, false));
  play_hit_cues({"ef073", "ef810", "ef803", "ef806"});
  return nullptr;
}

CEffect* SpawnEffect56(const D3DXVECTOR3& position, float scale) {
  if (!sorvane::effect::catalogue::finite_request(position, scale)) return nullptr;
  spawn_rocks(crush_field_rocks(position, scale, true));
  PlayEffectSound("ef077", 90, 0.0);
  play_hit_cues({"ef073", "ef810", "ef803", "ef806"});
  return nullptr;
}
