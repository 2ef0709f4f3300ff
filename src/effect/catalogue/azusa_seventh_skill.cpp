/*
 * Places a strike along a horizontal direction as many short-lived pieces that move and fade on
 * their own tracks. The spawner lays the flash rings and the whole line of red glows in one call,
 * giving later glows longer delays, then creates one effect that feeds out streaks and ring pairs
 * from its own clock. That effect turns the up axis onto the strike once, in its constructor, and
 * reuses the matrix for each streak.
 */
#include "effect/catalogue/azusa_seventh_skill.h"

#include <cmath>
#include <new>

#include "effect/billboard_kinds.h"
#include "effect/catalogue/cone_rings.h"
#include "effect/catalogue/effect_catalogue_19.h"
#include "effect/catalogue/request_checks.h"
#include "effect/effect_sound.h"
#include "effect/particle_toolkit.h"
#include "effect/toolkit_support.h"
#include "field/vector_math.h"

using namespace sorvane::effect::toolkit;

namespace {

constexpr double kUnit[2] = {0.0, 1.0};

// One red glow of the line: thrown out from the point on the line and rising as it fades; it starts
// `delay` seconds late.
void line_glow(const D3DXVECTOR3& on_line, float s, double delay_base, bool smoke) {
  // Each random draw has its own statement, so the order of the draws is fixed; inside the
  // constructor arguments below the compiler could choose it.
  const float u1 = u();
  const float b1 = random_angle();
  const float b2 = random_angle();
  const float u2 = u();
  const float u3 = u();
  const float b3 = random_angle();
  const float u4 = u();
  const double r = EffectRandom(kUnit);
  // The vector of cosines and sines has unit length, so the distance is 1.7 s times the root of
  // u1: a draw of 0.25 lands at 0.85 s, halfway out. The root pushes the glows towards the outside
  // of the ball.
  const D3DXVECTOR3 offset =
      1.7f * s * std::sqrt(u1) * D3DXVECTOR3(std::cos(b1) * std::cos(b2), std::sin(b1), std::sin(b2) * std::cos(b1));
  const float size = 0.5f + 1.5f * u2;  // world units: the glows do not follow the scale
  const D3DXVECTOR3 at = on_line + offset;
  if (auto* glow = new (std::nothrow) CBillboard(0.3, square(at, 0.5f * size, 0xC8C83232u), 5)) {
    size_to(glow, size, size, ease_sqrt);
    move_to(glow, at + D3DXVECTOR3(2.0f * u3 * std::cos(b3), (0.6f + 1.8f * u4) * size, 2.0f * u3 * std::sin(b3)),
            ease_linear);
    alpha_fade(glow, 0.1f, 0.7f);
    glow->depth_test = false;
    // A negative age is a wait before the start. With r at 0.25 the glow comes 0.075 s after
    // delay_base, so neighbours on the line do not light up in strict order.
    glow->age = -(delay_base + 0.1 - 0.1 * r);
    finish(glow, "ball_02");
  }
  // The smoke rises from the scattered point, not from the line, and does not depend on the glow
  // having been allocated.
  if (smoke) SpawnSmokeColumn(at, 0xC8C85032u, s, nullptr, false, 5.0f, 5, 0.4, -delay_base);
}

// A ring of the train: the flame cone's ring from radius 1.2 to `inner`, oriented along the strike.
CEffectModel* train_ring(const efEffect::CAzusaSkill7& strike, const D3DXVECTOR3& from, const D3DXVECTOR3& to,
                         const D3DXVECTOR3& scale, const D3DXVECTOR3& scale_to, double life, float inner) {
  sorvane::effect::catalogue::flame_cone_t ring;
  ring.from = from;
  ring.to = to;
  ring.scale = scale;
  ring.scale_to = scale_to;
  ring.direction = strike.direction;
  ring.life = life;
  ring.outer_radius = inner;
  return sorvane::effect::catalogue::make_flame_cone(ring);
}

}  // namespace

namespace sorvane::effect::catalogue {

D3DXMATRIX up_onto(const D3DXVECTOR3& direction) {
  D3DXMATRIX m;
  D3DXVECTOR3 axis;
  float angle = 0.0f;
  // Exactly one branch fills m, which is declared without a value; the identity stands in whenever
  // no axis is found.
  if (axis_angle_between(&axis, &angle, D3DXVECTOR3(0.0f, 1.0f, 0.0f), direction))
    D3DXMatrixRotationAxis(&m, &axis, angle);
  else
    D3DXMatrixIdentity(&m);
  return m;
}

void strike_flash_rings(const D3DXVECTOR3& position, float size, std::uint32_t colour, const D3DXVECTOR3* axis) {
  MakeEffectPrimitiveFade("circle_11", position, size, colour, axis, 0.4);
  // The delay is set after creation, so this ring is the one whose pointer has to be checked.
  if (CPrimitive* late = MakeEffectPrimitiveFade("circle_11", position, size, colour, axis, 0.4)) late->age = -0.08;
  MakeEffectPrimitiveFade("circle_04", position, 2.0f * size, 0x64FFFFFFu, axis, 0.4);
}

}  // namespace sorvane::effect::catalogue

namespace efEffect {

// The direction must have unit length, because distances are multiplied straight onto it: the
// first ring runs from 0.5 to 2 scales ahead only then.
CAzusaSkill7::CAzusaSkill7(const D3DXVECTOR3& at, const D3DXVECTOR3& along, float s)
    : CEffect(16, 0.0, 1),
      position(at),
      direction(along),
      scale(s),
      rotation(sorvane::effect::catalogue::up_onto(along)) {
  // The first ring is a full disc that shoots forward and shrinks away; one that cannot be built is
  // left out.
  train_ring(*this, at + 0.5f * s * along, at + 2.0f * s * along, D3DXVECTOR3(0.3f * s, -0.5f * s, 0.3f * s),
             D3DXVECTOR3(0.0f, -2.0f * s, 0.0f), 0.56, 0.0f);
  for (const char* cue : {"ef073", "ef044", "ef082", "ef703", "ef810", "ef933"}) PlayEffectSound(cue, 100, 0.0);
}

bool CAzusaSkill7::Update(double dt) {
  const float t = 0.3f * scale;         // the streaks' measure
  const D3DXVECTOR3 along = direction;  // the rotation's image of the up axis
  const std::uint32_t streaks = CountEffectTicks(0.01, time, dt);
  for (std::uint32_t i = 0; i < streaks; ++i) {
    const double life = 0.12 + 0.06 * EffectRandom(kUnit);
    const float width = (0.02f + 0.04f * u()) * t;
    const float length = (0.8f + 0.8f * u()) * t;
    const float radius = (1.0f + 0.2f * u()) * t;
    const float c = random_angle();
    // A horizontal circle around the up axis, turned by the matrix, becomes a circle around the
    // strike. Streaks therefore start beside the line, about 0.3 to 0.36 scales out, at any aim.
    const D3DXVECTOR3 flat(std::cos(c), 0.0f, std::sin(c));
    D3DXVECTOR3 across;
    D3DXVec3TransformNormal(&across, &flat, &rotation);
    const D3DXVECTOR3 start = position + radius * across;
    auto* streak = new (std::nothrow) CPrimitive(life, quad(start, width, length, 0x78C86432u), 5);
    // A streak that finish turns down gets no tracks, and the loop goes on; a lost streak does not
    // end the train.
    if (!finish(streak, "effect06")) continue;
    const D3DXVECTOR3 travel = (2.0f + u()) * t * along;
    move_to(streak, start + travel, ease_linear);
    // The axis comes from the same vector as the movement, so the streak lies along its own path.
    D3DXVec3Normalize(&streak->axis, &travel);
    streak->orient = true;
    streak->face = true;
    alpha_fade(streak, 0.2f, 0.8f);
  }
  const std::uint32_t steps = CountEffectTicks(0.02, time, dt);
  for (std::uint32_t i = 0; i < steps; ++i) {
    // The place follows the count of pairs made, not the clock, so a long frame still spaces them
    // evenly. The first pair stands 0.2 scales out and the tenth 1.1, which is 1.2 and 6.6 units
    // at scale 6.
    const D3DXVECTOR3 at = position + static_cast<float>(ring_steps + 2) * scale / 10.0f * direction;
    for (float a : {0.7f, 0.35f}) {
      // Two nested rings, the second half the size of the first. Unlike the disc in the
      // constructor, a ring that cannot be built here ends the whole train.
      if (!train_ring(*this, at, at + 0.4f * scale * direction,
                      D3DXVECTOR3(0.2f * scale * a, -8.0f * a, 0.2f * scale * a),
                      D3DXVECTOR3(1.2f * scale * a, -2.0f * a, 1.2f * scale * a), 0.4, 0.6f))
        return false;
    }
    // Tested inside the loop, so a frame holding more than ten steps still stops at ten pairs.
    if (++ring_steps > 9) return false;
  }
  return true;
}

}  // namespace efEffect

// The result is null whether the request is refused or carried out, so a caller cannot tell the
// two apart by it. A scale of exactly 0 selects 6.
CEffect* SpawnEffect554(const D3DXVECTOR3& position, bool smoke, float angle, float scale) {
  if (!sorvane::effect::catalogue::finite_aimed_request(position, scale, angle)) return nullptr;
  const float s = scale == 0.0f ? 6.0f : scale;
  // Angle 0 points along +z and a quarter turn along +x; the vector has unit length, as the train
  // needs.
  const D3DXVECTOR3 d(std::sin(angle), 0.0f, std::cos(angle));
  sorvane::effect::catalogue::strike_flash_rings(position, 3.0f * s, 0x64FF6446u, &d);
  for (int j = 0; j < 256; ++j) {
    const float k = static_cast<float>(j) / 256.0f;
    // Position and delay grow together: glow 128 sits 2.5 s along the line and starts from 0.1 s.
    // Every eighth glow may smoke, which makes 32 columns.
    line_glow(position + 5.0f * s * k * d, s, 0.2 * k, smoke && j % 8 == 0);
  }
  new (std::nothrow) efEffect::CAzusaSkill7(position, d, s);
  return nullptr;
}
