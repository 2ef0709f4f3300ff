/*
 * Lights a row of flames one after another along x. `CGroundFlame` keeps the timetable: for each
 * flame due it stores an undrawn area billboard, starts a `CFlame` that emits puffs by itself, and
 * adds sound and wind. The areas belong to the row and are advanced by it, while the flames,
 * swirls and bursts live on independently. `SpawnEffect97` turns a command into such a row.
 */
#include "effect/catalogue/ground_flames.h"

#include <bit>
#include <cmath>
#include <new>

#include "effect/catalogue/effect_catalogue_17.h"
#include "effect/catalogue/effect_catalogue_18.h"
#include "effect/catalogue/held_anchors.h"
#include "effect/effect_sound.h"
#include "effect/particle_toolkit.h"
#include "effect/random_points.h"
#include "effect/saturating_cast.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;

void SpawnFlamePuff(const D3DXVECTOR3& p, std::uint32_t colour, double life, float s, float h) {
  const float a = s * (0.4f + 0.2f * u());
  auto* b = new (std::nothrow) CBillboard(life, square(p, a, colour), 5);
  if (!finish(b, "smoke_00")) return;
  b->depth_test = true;
  const float r = 5.0f * u();
  const float theta = random_angle();
  const D3DXVECTOR3 d(r * s * std::cos(theta), 0.0f, r * s * std::sin(theta));
  // k lies between -1.6 and -1.3, so the horizontal acceleration opposes the outward speed d / l
  // and bends the puff back towards the flame.
  const float k = -1.3f - 0.3f * u();
  const D3DXVECTOR3 lift(k * d.x, (2.0f + 0.5f * u()) * s, k * d.z);
  D3DXVECTOR3 n;
  RandomUnitVector(&n);
  const auto l = static_cast<float>(life);
  ballistic(b, D3DXVECTOR3((n.x * s + d.x) / l, 0.8f * h / l, (n.z * s + d.z) / l), lift / (l * l), ease_linear);
  size_to(b, 2.4f * a, 2.4f * a, ease_linear);
  alpha_fade(b, 0.2f, 0.6f);
}

namespace efEffect {

CGroundFlame::CGroundFlame(const D3DXVECTOR3& first_point, std::uint32_t flame_colour, std::int64_t flames,
                           bool big_flames, double start_time, float flame_step, float flame_scale)
    : CEffect(5, start_time),
      origin(first_point),
      step(flame_step),
      scale(flame_scale),
      colour(flame_colour),
      count(flames),
      big(big_flames) {}

bool CGroundFlame::Update(double dt) {
  const double step_time = sorvane::effect::catalogue::held_step(*this, dt);
  // The held areas are advanced before new ones are added, so a new area does not get this step on
  // top of the age it is given below.
  sorvane::effect::catalogue::advance_all_held(held, step_time);
  if (made < count) {
    const std::uint32_t ticks = CountEffectTicks(interval, time, step_time);
    // The second condition stops a long frame from making more flames than were asked for.
    for (std::uint32_t tick = 0; tick < ticks && made < count; ++tick) {
      const auto i = static_cast<float>(made);
      const D3DXVECTOR3 f(origin.x + 1.5f * scale * step * i, origin.y + 0.3f, origin.z);
      BillboardDesc d = quad(f, scale, 0.0f, 0xFFFFFFFFu);
      d.pivot = D3DXVECTOR2(0.0f, 1.0f);
      std::unique_ptr<CBillboard> area(new (std::nothrow) CBillboard(flame_life, d, 5));
      if (area) {
        // The age counts from 0.1 · i, so area i ends at 0.1 · i + 0.8 s whatever the frame
        // length, and the last one ends together with the row.
        area->age = time - interval * static_cast<double>(made);
        const float m = big ? 1.2f : 1.0f;
        size_to(area.get(), m * scale, 1.5f * m * scale, ease_sqrt_hold25);
      }
      // Stored even when null, so that the list keeps one entry per flame made.
      held.push_back(std::move(area));
      // The flame emits for 0.4 s at one puff per 0.03 s, about 13 puffs, each living 0.4 s.
      new (std::nothrow) CFlame(f, colour, 0.4, 0.4, 0.03, 1.5f * scale, 3.0f * scale);
      PlayEffectSound("ef064", 100, 0.0);
      for (int k = 0; k < 2; ++k) {
        const float w = 2.8f * scale * (0.8f + 0.4f * u());
        SpawnWindSwirl(f, colour, 0.4f * w, w, 0.8, 5);
        SpawnWindSwirl(f, colour, 0.2f * w, 0.7f * w, 0.8, 5);
      }
      if (big) NewCUpper(1.2f * scale, f, 0xC8C85032u, 1.0f, false, 5);
      if (++made == count && big) PlayEffectSound("ef063", 100, 0.0);
    }
  }
  // Five flames end at 4 · 0.1 + 0.8 = 1.2 s on the row's clock.
  return time < static_cast<double>(count - 1) * interval + flame_life;
}

void CGroundFlame::AddScreenRects(std::vector<float>* rects) {
  sorvane::effect::catalogue::add_held_rects(held, rects);
}

CFlame::CFlame(const D3DXVECTOR3& at, std::uint32_t puff_colour, double emit_for, double each_life, double every,
               float size, float lift)
    : CEffect(16, 0.0, 1),
      duration(emit_for),
      puff_life(each_life),
      interval(every),
      point(at),
      puff_size(size),
      rise(lift),
      colour(puff_colour) {}

// Puffs are emitted before the duration is tested, so the update that crosses the end still gives
// its share.
bool CFlame::Update(double dt) {
  const std::uint32_t n = CountEffectTicks(interval, time, dt);
  for (std::uint32_t i = 0; i < n; ++i) SpawnFlamePuff(point, colour, puff_life, puff_size, rise);
  return duration > time;
}

}  // namespace efEffect

CEffect* SpawnEffect97(const EffectCommand& command, std::uint32_t colour, int big) {
  // The value's integer part is the signed flame count; a negative count runs the row the other way.
  const std::int64_t n = saturating_cast<std::int32_t>(std::bit_cast<float>(command.number));
  // A value of -3.7 is cut to -3: three flames with the step reversed. The count saturates to 32
  // bits but is held in 64, so negating even the smallest value cannot overflow.
  const float step = n < 0 ? -command.direction.x : command.direction.x;
  return new (std::nothrow) efEffect::CGroundFlame(command.position, colour, n < 0 ? -n : n, big != 0,
                                                   command.start_time, step, command.scale);
}
