/*
 * Raises a fan of 25 ice spikes from one point, and builds the lone spike from the same
 * proportions. The constructor makes the undrawn screen area and asks for the opening cues; each
 * update then advances that area, adds wind early on, makes the spikes now due and finally plays
 * the closing cues once. Directions come from one shared table, walked by the count of spikes made
 * so far. The spikes grow by `ease_sqrt_015` and carry `ShatterIceSpike` as their end callback, so
 * they finish without further help from the effect.
 */
#include "effect/catalogue/glaciation.h"

#include <cmath>
#include <new>

#include "core/random/xorshift.h"
#include "device/d3d/d3d_application.h"
#include "effect/billboard_kinds.h"
#include "effect/catalogue/effect_catalogue_17.h"
#include "effect/catalogue/held_anchors.h"
#include "effect/catalogue/ice_crystal.h"
#include "effect/catalogue/ice_spikes.h"
#include "effect/catalogue/smoke_and_explosions.h"
#include "effect/effect_sound.h"
#include "effect/particle_toolkit.h"
#include "effect/saturating_cast.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;

namespace {

constexpr float kPi = 3.14159265f;

// (cos φ·cos α, sin α, sin φ·cos α) for the elevation α.
D3DXVECTOR3 spike_direction(float alpha, float phi) {
  // The result has length 1 for any pair of angles, so it can be scaled directly by a height. Its
  // y is sin α, from which `Update` recovers the elevation with asin.
  return D3DXVECTOR3(std::cos(phi) * std::cos(alpha), std::sin(alpha), std::sin(phi) * std::cos(alpha));
}

// One upright direction plus rings of 3, 6, 9 and 6 fill exactly 25 entries. A change to the ring
// counts must keep that sum, or change the array size and the 25s in `Update` with it.
struct spike_table_t {
  D3DXVECTOR3 d[25];
  spike_table_t() {
    d[0] = D3DXVECTOR3(0.0f, 1.0f, 0.0f);
    int j = 1;
    const struct {
      int count;
      float elevation, turn;
    } rings[4] = {
        {3, 3.0f * kPi / 8.0f, 0.0f}, {6, kPi / 4.0f, kPi / 3.0f}, {9, kPi / 8.0f, kPi / 6.0f}, {6, 0.0f, kPi / 9.0f}};
    // Entries run steepest ring first, which is also the order in which the spikes appear. In the
    // second ring (45° up), i = 1 gives 2π/6 + π/3 = 120° and lands in d[5].
    for (const auto& ring : rings)
      for (int i = 0; i < ring.count; ++i)
        d[j++] = spike_direction(ring.elevation,
                                 2.0f * kPi * static_cast<float>(i) / static_cast<float>(ring.count) + ring.turn);
  }
};

}  // namespace

// The root makes the start fast: at x = 0.0375, a quarter of the way, the value is already 0.5. x
// must not be negative.
float ease_sqrt_015(double x) { return x < 0.15 ? static_cast<float>(std::sqrt(x / 0.15)) : 1.0f; }

namespace efEffect {

const D3DXVECTOR3* CGlaciation::spike_directions() {
  // Built on the first call and kept until the program exits, so addresses of its entries stay
  // valid for spikes that are handed a pointer to their axis.
  static const spike_table_t table;
  return table.d;
}

// The delay is a negative starting clock; the spikes and wind wait for time to pass zero, and the
// cues get the same delay so that sound and picture agree.
CGlaciation::CGlaciation(const D3DXVECTOR3& at, double crystal_duration, double start_delay, float crystal_power)
    : CEffect(5, -start_delay, 1), duration(crystal_duration), position(at), power(crystal_power) {
  // From power 1 up the area is a fixed square of side 100. Below that it is a square growing to
  // 12 · power, 6 units at power 0.5, on the spikes' own growth curve.
  if (power >= 1.0f) {
    area.reset(new (std::nothrow) CBillboard(duration, square(at, 100.0f, 0xFFFFFFFFu), 5));
  } else {
    BillboardDesc d = square(at, 0.0f, 0xFFFFFFFFu);
    d.pivot.y = 1.0f;
    area.reset(new (std::nothrow) CBillboard(duration, d, 5));
    if (area) size_to(area.get(), 12.0f * power, 12.0f * power, ease_sqrt_015);
  }
  for (const char* name : {"ice_00", "cross_00", "wind_00"}) resources.PreloadTexture(name);
  PlayEffectSound("ef376", 100, start_delay);
  PlayEffectSound("ef051", 100, start_delay);
}

bool CGlaciation::Update(double dt) {
  // The effect cannot run without its area: if the allocation failed, the first update ends it.
  if (!area) return false;
  const double step = sorvane::effect::catalogue::held_step(*this, dt);
  sorvane::effect::catalogue::advance_held(*area, *this, dt);
  // `time - step` is the clock before this update, so a frame that crosses 0.6 s still releases
  // the gusts it counted.
  if (time - step < 0.6) {
    const std::uint32_t gusts = CountEffectTicks(0.1, time, step);
    for (std::uint32_t i = 0; i < gusts; ++i) {
      const double life = 0.7 + 0.2 * u();
      const float b = (0.8f + 0.4f * u()) * 23.8f * power;
      SpawnWindSwirl(position, 0xC8FFFFFFu, 0.4f * b, b, life, 2);
      SpawnWindSwirl(position, 0xC8FFFFFFu, 0.2f * b, 0.7f * b, life, 2);
    }
  }
  // Counting stops after the last spike, and the loop repeats the limit because one long frame can
  // hold more ticks than spikes remain; `made` would otherwise index past the table.
  const std::uint32_t ticks = made < 25 ? CountEffectTicks(0.01, time, step) : 0;
  for (std::uint32_t i = 0; i < ticks && made < 25; ++i) {
    const D3DXVECTOR3& a = spike_directions()[made];
    const float r = (0.8f + 0.4f * u()) * 3.0f * power;
    // asin turns y back into the elevation: a level spike is 12 · power long, one at 45° 18 ·
    // power and the upright one 24 · power.
    const float h = 12.0f * power * (1.0f + std::asin(a.y) / (kPi / 2.0f));
    // The crystals made later live shorter, so that all end together; one made after that moment (a
    // stalled frame) shatters on its first update.
    const double life = duration - time;
    const sorvane::effect::catalogue::ice_crystal_t crystal = sorvane::effect::catalogue::shooting_spike(
        position, r, h, life, saturating_cast<int>(17.0 * static_cast<double>(power)), &a);
    // The two glows sit on the spike's axis and only accompany a spike that was made. The square
    // root of the random number shifts them towards the tip.
    if (make_ice_crystal(crystal))
      for (const D3DCOLOR colour : {0xA0643296u, 0xA06464C8u})
        sorvane::effect::catalogue::spawn_cold_glow(position + a * (h * std::sqrt(u())), 0.8f * r, colour, life, 0.0);
    // The sparkle lies round a centre 8.5 · power above the base, at most 1.5 · 8.5 · power =
    // 12.75 · power away.
    const float reach = std::sqrt(u()) * 8.5f * power;
    const float spread = 1.0f + 0.5f * u();
    const float b = random_angle();
    const float c = random_angle();
    const D3DXVECTOR3 at =
        position + D3DXVECTOR3(0.0f, 8.5f * power, 0.0f) +
        reach * spread * D3DXVECTOR3(std::cos(b) * std::cos(c), std::sin(b), std::cos(b) * std::sin(c));
    const float size = (2.0f + 2.0f * u()) * power;
    const double sparkle_life = 1.5 + 0.7 * u();
    SpawnHealSparkle(at, 0xFF6464C8u, size, kPi / 4.0f, sparkle_life, 0.0);
    ++made;
  }
  // Both conditions are needed: after a stalled frame the duration may have passed with spikes
  // still to make. `closed` keeps the cues from repeating in the remaining 1.9 s.
  if (!closed && made == 25 && time >= duration) {
    closed = true;
    for (const char* cue : {"ef095", "ef376", "ef806", "ef803"}) PlayEffectSound(cue, 100, 0.0);
  }
  return time < duration + 1.9;
}

void CGlaciation::AddScreenRects(std::vector<float>* rects) {
  if (!area || !rects || !(time < duration)) return;
  float r[4];
  area->GetScreenRect(r);
  rects->insert(rects->end(), r, r + 4);
}

}  // namespace efEffect

namespace sorvane::effect::catalogue {

// Start and target share the radius, so only the height changes. The struct keeps the axis
// pointer, not a copy, and the vector must therefore outlive the struct's use.
ice_crystal_t shooting_spike(const D3DXVECTOR3& at, float radius, float height, double life, int shards,
                             const D3DXVECTOR3* axis) {
  ice_crystal_t c;
  c.position = at;
  c.scale = D3DXVECTOR3(radius, 0.0f, radius);
  c.life = life;
  c.end = ShatterIceSpike;
  c.end_value = shards;
  c.axis = axis;
  c.grow_to = D3DXVECTOR3(radius, height, radius);
  c.grow_curve = ease_sqrt_015;
  return c;
}

}  // namespace sorvane::effect::catalogue

// Runs as the `end` callback of a crystal. The triangles come first and for any shard word; a word
// of 0 leaves out only the sparkles. With 22 shards a sparkle flies between 0.7 · 22 = 15.4 and
// 1.3 · 22 = 28.6 units.
bool ShatterIceSpike(CEffectModel* crystal) {
  if (!crystal) return false;
  sorvane::effect::catalogue::shatter_into_triangles(*crystal);
  const int n = crystal->end_value;
  if (n == 0) return false;
  const D3DXVECTOR3 p = crystal->position;
  for (int k = 0; k < 2; ++k) {
    const double life = 0.7 + 0.4 * u();
    const float size = 0.6f + 0.6f * u();
    const float reach = (0.7f + 0.6f * u()) * static_cast<float>(n);
    const std::uint32_t alpha = 80u + sorvane::Xorshift::shared_next() % 100u;
    const float b = random_angle();
    const float c = random_angle();
    const D3DXVECTOR3 to = p + reach * D3DXVECTOR3(std::cos(b) * std::cos(c), std::sin(b), std::cos(b) * std::sin(c));
    // The cast gives null both for a failed spawn and for another billboard type, so `image_life`
    // is set only where it exists.
    if (auto* sparkle = dynamic_cast<CBBAfter*>(SpawnCrossSparkle(p, to, with_alpha(0x6464C8u, alpha), life, size)))
      sparkle->image_life = life / 3.0;
  }
  return false;
}

// Radius and height both scale with power, the height matching the glaciation's upright spike. The
// cues play even when the crystal could not be made.
CEffectModel* SpawnIceSpike(const D3DXVECTOR3& position, float power) {
  sorvane::effect::catalogue::ice_spike_t spike;
  spike.at = position;
  spike.radius = 4.0f * power;
  spike.height = 24.0f * power;
  spike.shards = saturating_cast<int>(17.0 * static_cast<double>(power));
  spike.swirl = 7.0f * power;
  spike.sparkle = power;
  CEffectModel* crystal = sorvane::effect::catalogue::spawn_ice_spike(spike);
  for (const char* cue : {"ef376", "ef051", "ef095", "ef376"}) PlayEffectSound(cue, 100, 0.0);
  return crystal;
}

void SpawnIceCrystal(const D3DXVECTOR3& position, float scale) { SpawnIceSpike(position, scale); }

CEffect* SpawnEffect101(const EffectCommand& command) {
  // Raised under the camera's look-at point, whatever the command's x and y.
  const D3DApplication* app = D3DApplication::Instance();
  // Without an application the world origin stands in for the look-at point.
  const D3DXVECTOR3 look = app ? app->look_at : D3DXVECTOR3(0.0f, 0.0f, 0.0f);
  const D3DXVECTOR3 at(look.x, look.y - 8.0f, command.position.z - 1.0f);
  // A command scale of 10 gives power 1.3, hence the fixed large area and 22 shards per spike
  // (22.1 cut to a whole number).
  return new (std::nothrow) efEffect::CGlaciation(at, 1.3, 0.0, 1.3f * command.scale / 10.0f);
}

CEffect* SpawnEffect146(const EffectCommand& command) {
  const D3DXVECTOR3& p = command.position;
  return new (std::nothrow) efEffect::CGlaciation(D3DXVECTOR3(p.x, p.y, p.z - 1.0f), 1.3, 0.0, command.scale);
}

CEffect* SpawnEffect563(const D3DXVECTOR3& position) {
  // The pointer is dropped because the effect registers itself, and the caller gets null even on
  // success. Power 0.5 gives spikes 6 to 12 units long with 8 shards each.
  new (std::nothrow) efEffect::CGlaciation(position, 0.6, 0.0, 0.5f);
  return nullptr;
}
