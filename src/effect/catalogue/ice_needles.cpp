/*
 * Raises rows of ice needles and handles the break-up of their crystals. CIceNeedle::Update counts
 * interval ticks, places each needle and lets raise_needle make its crystals, glows, swirls and
 * sound; those run on their own, while the row keeps just an undrawn billboard per needle for
 * AddScreenRects. The size stored in each crystal's end_value later tells IceCrystalShatter how
 * far to throw its debris. SpawnEffect149 stacks single-needle rows and returns a CIceSpecial that
 * covers the stack's screen area with one billboard.
 */
#include "effect/catalogue/ice_needles.h"

#include <bit>
#include <cmath>
#include <new>

#include "core/random/xorshift.h"
#include "effect/billboard_kinds.h"
#include "effect/catalogue/effect_catalogue_17.h"
#include "effect/catalogue/held_anchors.h"
#include "effect/catalogue/ice_crystal.h"
#include "effect/effect_sound.h"
#include "effect/particle_toolkit.h"
#include "effect/saturating_cast.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;
using sorvane::effect::catalogue::add_held_rects;
using sorvane::effect::catalogue::advance_all_held;
using sorvane::effect::catalogue::held_step;

namespace {

// The five crystals of a needle: how its main axis is bent (x kept, cleared or scaled) and how long
// each grows, in needle sizes.
struct fan_crystal_t {
  float x_factor;
  float length;
};
constexpr fan_crystal_t kFan[5] = {{0.0f, 6.9f}, {-1.0f, 4.5f}, {1.0f, 4.5f}, {-2.0f, 3.0f}, {2.0f, 3.0f}};

// A needle at the foot point F of size s, its clock at `age`.
void raise_needle(const efEffect::CIceNeedle& row, const D3DXVECTOR3& f, float s, double age) {
  D3DXMATRIX bend;
  D3DXMatrixRotationZ(&bend, -0.3f * row.step);
  // The crystals carry the integer part of twice the size: the reach of their sparkles and shards.
  const int w = saturating_cast<int>(2.0 * static_cast<double>(s));
  for (const fan_crystal_t& fan : kFan) {
    // For step 1 the direction is (1, 3, 0) normalised, and the bend tips everything 0.3 radians,
    // about 17 degrees, towards +x. The crystals then stand at about 17, -1, 36, -16 and 51
    // degrees from the vertical, in table order. For step 0 both x and the bend vanish, so the
    // five share one upright axis.
    D3DXVECTOR3 axis(fan.x_factor * row.direction.x, row.direction.y, row.direction.z);
    D3DXVec3TransformNormal(&axis, &axis, &bend);
    // The life stays at the default 0.8 s, equal to the row's needle_life that the glows use;
    // change both together or they end apart.
    sorvane::effect::catalogue::ice_crystal_t c;
    c.position = f;
    c.scale = D3DXVECTOR3(s, 0.0f, s);
    c.end = IceCrystalShatter;
    c.end_value = w;
    c.hold_alpha = false;
    c.axis = &axis;
    c.grow_to = D3DXVECTOR3(s, fan.length * s, s);
    c.grow_curve = ease_sqrt_hold20;
    if (CEffectModel* crystal = make_ice_crystal(c)) crystal->time = age;
  }
  sorvane::effect::catalogue::spawn_needle_glows(f, s, row.needle_life);
  const float wind = 2.8f * s * (0.8f + 0.4f * u());
  SpawnWindSwirl(f, 0xB4FFFFFFu, 0.4f * wind, wind, 0.8, 2);
  SpawnWindSwirl(f, 0xB4FFFFFFu, 0.2f * wind, 0.7f * wind, 0.8, 2);
  PlayEffectSound("ef051", 100, 0.0);
}

}  // namespace

namespace efEffect {

// At least one needle is kept, because Update divides by the count and subtracts one from it.
CIceNeedle::CIceNeedle(const D3DXVECTOR3& first_point, std::int64_t needles, bool register_now, double start_time,
                       float needle_step, float needle_scale)
    : CEffect(5, start_time, register_now ? 5 : 0),
      origin(first_point),
      step(needle_step),
      scale(needle_scale),
      count(needles < 1 ? 1 : needles) {
  const D3DXVECTOR3 lean(step, 3.0f, 0.0f);
  D3DXVec3Normalize(&direction, &lean);
  for (const char* name : {"ice_00", "cross_00", "wind_00"}) resources.PreloadTexture(name);
}

bool CIceNeedle::Update(double dt) {
  const double step_time = held_step(*this, dt);
  // Existing billboards advance before new ones are made, since a new one already starts at its
  // full age.
  advance_all_held(held, step_time);
  if (made < count) {
    std::uint32_t ticks = CountEffectTicks(interval, time, step_time);
    // The first needle appears on the first update even if no interval has passed yet.
    if (made == 0 && ticks < 1) ticks = 1;
    for (std::uint32_t tick = 0; tick < ticks && made < count; ++tick) {
      const auto i = static_cast<double>(made);
      const auto n = static_cast<double>(count);
      // Sizes climb to the full scale: three needles get 4/6, 5/6 and 6/6 of it, and a single
      // needle gets all of it.
      const auto s = static_cast<float>(static_cast<double>(scale) * (n + i + 1.0) / (2.0 * n));
      const D3DXVECTOR3 f(origin.x + 1.5f * step * s * static_cast<float>(i), origin.y + 0.3f, origin.z);
      // The age counts from the needle's due time, so one made late in a long frame catches up: at
      // time 0.40 the third, due at 0.36, starts 0.04 s old.
      const double age = time - interval * i;
      const D3DXVECTOR3 at = step == 0.0f ? f : D3DXVECTOR3(f.x + 0.8f * step * s, f.y, f.z);
      BillboardDesc d = quad(at, s, 0.0f, 0xFFFFFFFFu);
      d.pivot = D3DXVECTOR2(0.0f, 1.0f);
      std::unique_ptr<CBillboard> area(new (std::nothrow) CBillboard(needle_life, d, 5));
      if (area) {
        area->age = age;
        // The area grows on the same curve as the crystals; 3.45 is half the longest crystal's 6.9
        // and should follow it.
        size_to(area.get(), (step == 0.0f ? 1.5f : 2.1f) * s, 3.45f * s, ease_sqrt_hold20);
      }
      // A failed allocation still leaves a null entry, so readers of the list must accept nulls.
      held.push_back(std::move(area));
      raise_needle(*this, f, s, age);
      ++made;
    }
  }
  if (time >= needle_life) PlayEffectSound("ef095", 100, 0.0);
  // Three needles last 2 x 0.18 + 0.8 = 1.16 s.
  return time < static_cast<double>(count - 1) * interval + needle_life;
}

void CIceNeedle::AddScreenRects(std::vector<float>* rects) { add_held_rects(held, rects); }

CIceSpecial::CIceSpecial(const D3DXVECTOR3& position, double start_time, float column_height, float column_width)
    : CEffect(5, start_time),
      top(position + D3DXVECTOR3(0.0f, column_height, 0.0f)),
      height(column_height),
      width(column_width) {}

bool CIceSpecial::Update(double dt) {
  advance_all_held(held, held_step(*this, dt));
  // The list doubles as the made-once flag: its entry stays after the billboard ends, and only a
  // failed allocation is tried again on the next update.
  if (held.empty()) {
    BillboardDesc d = quad(top + D3DXVECTOR3(0.0f, 0.3f, 0.0f), 1.5f * width, 0.0f, 0xFFFFFFFFu);
    // The opposite pivot to the needles' areas, so this one extends down from the top.
    d.pivot = D3DXVECTOR2(0.0f, -1.0f);
    if (auto* area = new (std::nothrow) CBillboard(life, d, 5)) {
      size_to(area, 3.0f * width, 0.5f * height, ease_sqrt_hold40);
      held.emplace_back(area);
    }
  }
  return time < life;
}

void CIceSpecial::AddScreenRects(std::vector<float>* rects) { add_held_rects(held, rects); }

}  // namespace efEffect

bool IceCrystalShatter(CEffectModel* crystal) {
  if (!crystal) return false;
  sorvane::effect::catalogue::shatter_into_triangles(*crystal);
  const int w = crystal->end_value;
  // The carried number is the integer part of twice the needle size, so needles smaller than 0.5
  // leave triangles only.
  if (w <= 0) return false;
  const D3DXVECTOR3 p = crystal->position;
  const auto reach = static_cast<float>(w);
  for (int k = 0; k < 2; ++k) {
    const double life = 0.7 + 0.4 * u();
    const float size = 0.6f + 0.6f * u();
    const std::uint32_t alpha = 80u + sorvane::Xorshift::shared_next() % 100u;
    const float d = reach * (0.7f + 0.6f * u());
    const float theta = random_angle();
    const float phi = random_angle();
    const D3DXVECTOR3 target = p + d * random_direction(theta, phi) + D3DXVECTOR3(0.0f, d, 0.0f);
    if (auto* sparkle = dynamic_cast<CBBAfter*>(SpawnCrossSparkle(p, target, with_alpha(0x6464C8u, alpha), life, size)))
      sparkle->image_life = life / 3.0;
  }
  const float rise[4] = {2.0f, 2.0f, 1.0f, 1.0f};
  // Each shard travels d sideways and y times d upwards: two climb at about 63 degrees and two at
  // 45.
  for (const float y : rise) {
    const float size = reach * (0.1f - 0.06f * u());
    const float angle = random_angle();
    const double life = 0.4 + 0.1 * sorvane::Xorshift::shared_uniform_double(0.0, 1.0);
    auto* shard = new (std::nothrow) CBillboard(life, square(p, size, 0xC86464C8u, angle), 5);
    if (!shard) continue;
    const float d = reach * (0.7f + 0.6f * u());
    const float theta = random_angle();
    move_to(shard, p + D3DXVECTOR3(d * std::cos(theta), y * d, d * std::sin(theta)), ease_sqrt);
    alpha_fade(shard, 0.1f, 0.7f);
    shard->age = -0.15 * sorvane::Xorshift::shared_uniform_double(0.0, 1.0);
    shard->depth_test = false;
    finish(shard, "ice_01");
  }
  return false;
}

CEffect* SpawnEffect99(const EffectCommand& command) {
  // The value's integer part is the signed needle count; a negative count runs the row the other way.
  const std::int64_t n = saturating_cast<std::int32_t>(std::bit_cast<float>(command.number));
  // A number of -3.7 becomes -3: three needles with the step reversed. Widening to 64 bits lets
  // the lowest 32-bit value be negated, and 0 becomes one needle in the constructor.
  const float step = n < 0 ? -command.direction.x : command.direction.x;
  return new (std::nothrow)
      efEffect::CIceNeedle(command.position, n < 0 ? -n : n, false, command.start_time, step, command.scale);
}

CEffect* SpawnEffect149(const EffectCommand& command) {
  const D3DXVECTOR3& p = command.position;
  const float a = 1.5f * command.scale;
  const float b = 2.25f * command.scale;
  const float h = 30.0f * command.scale;
  for (int j = 0; j < 6; ++j) {
    // At scale 1 the feet stand at heights 30, 24, 18, 12, 6 and 0. The top goes first and each
    // lower level starts 0.04 s later, so the lowest ends near 1.0 s, within the holder's 1.2 s.
    const float y = p.y + static_cast<float>(5 - j) / 5.0f * h;
    const struct { float x, step, scale; } needles[3] = {{p.x + b, 1.0f, a}, {p.x - b, -1.0f, a}, {p.x, 0.0f, b}};
    for (const auto& at : needles)
      if (auto* row = new (std::nothrow)
              efEffect::CIceNeedle(D3DXVECTOR3(at.x, y, p.z), 1, true, command.start_time, at.step, at.scale))
        row->time = -0.04 * j;
  }
  // The rows above registered themselves; the holder is returned unregistered for the caller to
  // register.
  return new (std::nothrow) efEffect::CIceSpecial(p, command.start_time, 15.0f * a + h, b);
}
