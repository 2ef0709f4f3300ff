/*
 * Makes a single wobbling bubble that rises, and a burst of flashes, sparks, rings and small
 * bubbles. Both spawners refuse a non-finite request, then create each piece with its tracks
 * already set, so no later update from here is needed. Small negative ages keep the burst's pieces
 * from starting together.
 */
#include "effect/catalogue/rising_bubble_and_bubble_burst.h"

#include <cmath>
#include <new>

#include "core/random/xorshift.h"
#include "effect/billboard_kinds.h"
#include "effect/catalogue/effect_catalogue_19.h"
#include "effect/catalogue/request_checks.h"
#include "effect/effect_sound.h"
#include "effect/particle_toolkit.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;

namespace {

constexpr double kBubbleRange[2] = {0.0, 1.0};
constexpr float kThreePi = 9.42477796f;

// A direction drawn from two random angles.
D3DXVECTOR3 burst_direction() {
  // Two named draws fix their order; as arguments of one call they could be evaluated either way
  // round, and the same random sequence could give another direction.
  const float b1 = random_angle();
  const float b2 = random_angle();
  return random_direction(b1, b2);
}

}  // namespace

bool tween_vec3_wobble(void* out, const void* base, double t, double duration, ease_curve_t curve, const void* a,
                       const void* b) {
  const auto f = static_cast<float>(t / duration);
  const D3DXVECTOR3& from = *static_cast<const D3DXVECTOR3*>(base);
  const D3DXVECTOR3& to = *static_cast<const D3DXVECTOR3*>(a);
  const D3DXVECTOR3& swing = *static_cast<const D3DXVECTOR3*>(b);
  *static_cast<D3DXVECTOR3*>(out) = from + curve(f) * (to - from) + std::sin(kThreePi * f) * (0.2f + 0.8f * f) * swing;
  return true;
}

// The bubble is its batcher's, not an effect: nothing goes back to the dispatcher.
CEffect* SpawnEffect284(const D3DXVECTOR3& p, float s) {
  if (!sorvane::effect::catalogue::finite_request(p, s)) return nullptr;
  const float k = (0.4f + 0.2f * u()) * s;
  FrameAnimation cells;
  cells.mode = 2;
  // Matches the sprite's life of 1.8 s, so the four cells of the 2 by 2 sheet are spread over the
  // whole rise.
  cells.duration = 1.8;
  cells.cell_width = cells.cell_height = 0.5f;
  cells.columns = cells.rows = 2;
  cells.count = 4;
  cells.first = 0;
  cells.curve = ease_cube;
  auto* bubble = new (std::nothrow) CBBSprite(cells, square(p, 0.2f * k, 0xC8C86496u), 5, 1.8);
  if (!bubble) return nullptr;
  size_to(bubble, k, k, ease_linear);
  float w = (0.6f + 0.4f * u()) * s;
  // Picks at random which side the first swing goes to; the reach stays 0.6 to 1 scales.
  if (sorvane::global_rand() % 2 == 0) w = -w;
  const D3DXVECTOR3 top = p + D3DXVECTOR3(0.0f, 4.0f * s, 0.0f);
  const D3DXVECTOR3 swing(w, 0.0f, 0.0f);
  bubble->SetTrack(kTrackPosition, tween_vec3_wobble, ease_linear, top, 3, swing);
  bubble->depth_test = true;
  finish(bubble, "bubble_00");
  return nullptr;
}

CEffect* SpawnEffect287(const EffectCommand& command) {
  const D3DXVECTOR3& p = command.position;
  const float s = command.scale;
  if (!sorvane::effect::catalogue::finite_request(p, s)) return nullptr;
  for (const auto& [texture, size] : {std::pair{"ball_02", 0.4f}, {"ball_02", 0.9f}, {"hit1", 1.2f}}) {
    auto* flash = new (std::nothrow) CBillboard(0.2, square(p, 0.0f, 0xDC3232C8u), 5);
    if (!flash) continue;
    size_to(flash, size * s, size * s, ease_sqrt);
    alpha_fade(flash, 0.0f, 0.7f);
    flash->depth_test = false;
    finish(flash, texture);
  }
  for (int i = 0; i < 8; ++i) {
    const float angle = random_angle();
    const D3DXVECTOR3 v = burst_direction();
    const float h = (1.4f + 0.7f * u()) * 0.075f;  // not scaled
    auto* spark = new (std::nothrow) CPrimitive(0.21, quad(p, h, 0.0f, 0x8C6464C8u, angle), 5);
    if (!spark) continue;
    // The spark is aimed along the same v it travels on, so the streak lies on its path; the minus
    // sign in the move only picks the end it flies to.
    spark->axis = v;
    spark->orient = true;
    spark->face = true;
    // Starts with no length and stretches as it flies while its width halves.
    size_to(spark, h / 2.0f, (0.4f + 0.2f * u()) * 1.87f * s, ease_linear);
    move_to(spark, p - (1.2f + 0.6f * u()) * 1.1f * s * v, ease_linear);
    alpha_fade(spark, 0.0f, 0.8f);
    spark->depth_test = false;
    spark->age = -0.03 * EffectRandom(kBubbleRange);
    finish(spark, "ball_03");
  }
  MakeEffectBillboard("circle_11", p, 1.5f * s, 0x646464C8u, 5, 0.4);
  // A second ring like the first, 0.05 s behind it, gives a double ripple.
  if (CBillboard* ring = MakeEffectBillboard("circle_11", p, 1.5f * s, 0x646464C8u, 5, 0.4)) ring->age = -0.05;
  for (int i = 0; i < 20; ++i) {
    // The first ten bubbles are 0.28 to 0.42 wide, the other ten half that.
    const float f = i < 10 ? 1.0f : 0.5f;  // not scaled
    const float size = (1.4f + 0.7f * u()) * 0.2f * f;
    auto* bubble = new (std::nothrow) CBillboard(0.49, square(p, size, 0xA0FFFFFFu), 5);
    if (!bubble) continue;
    const D3DXVECTOR3 v = burst_direction();
    const float reach = -(1.2f + 0.6f * u()) * 1.4f * s;
    move_to(bubble, p + reach * v, ease_sqrt);
    alpha_fade(bubble, 0.0f, 0.9f);
    bubble->depth_test = false;
    // Up to 0.07 s late on a life of 0.49, so the last bubble is gone by 0.56 s.
    bubble->age = -0.07 * EffectRandom(kBubbleRange);
    finish(bubble, "Bubble_add");
  }
  PlayEffectSound("sb002", 100, 0.0);
  PlayEffectSound("sb005", 100, 0.0);
  return nullptr;
}
