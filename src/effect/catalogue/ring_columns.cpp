/*
 * Builds columns of light from flat rings and rising sparkles, all created in one call and spread
 * over time by negative ages. The spawners check the request, then stack the rings, add the
 * sparkles and play the cues. They return null, so the dispatcher gets no effect to hold.
 */
#include "effect/catalogue/ring_columns.h"

#include <cmath>
#include <new>

#include "effect/billboard_kinds.h"
#include "effect/catalogue/effect_catalogue_19.h"
#include "effect/catalogue/request_checks.h"
#include "effect/effect_curves.h"
#include "effect/effect_sound.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;

namespace {

constexpr double kUnit[2] = {0.0, 1.0};
// Not multiplied by the scale: a larger request gives a wider column, not a taller one.
constexpr float kColumnHeight = 9.0f;

// A column of the texture and its sparkles, `per_step` at each of the ten steps 0.05 s apart.
void column_with_sparkles(const D3DXVECTOR3& p, float s, int per_step) {
  // Delays run from 0 to 0.45 s; three per step make 30 sparkles.
  for (int i = 0; i < 10; ++i)
    for (int j = 0; j < per_step; ++j) SpawnRisingSparkle(p, s, kColumnHeight, s / 6.0f, 0.05 * i);
}

// One "s_ring0" column of the scale's size with its sparkles and cues.
void plain_column(const D3DXVECTOR3& p, float s, int per_step) {
  if (!sorvane::effect::catalogue::finite_request(p, s)) return;
  SpawnRingColumn(p, "s_ring0", s, kColumnHeight);
  column_with_sparkles(p, s, per_step);
  for (const char* cue : {"ef805", "ef071", "ef108"}) PlayEffectSound(cue, 100, 0.0);
}

}  // namespace

void SpawnRingColumn(const D3DXVECTOR3& position, const char* texture, float size, float height) {
  for (int i = 0; i < 10; ++i) {
    const float angle = 0.06f * static_cast<float>(i);
    // With height 9 the last ring sits at 8.1. It starts 0.54 s late and lives 1.4 s, so the
    // column is gone after 1.94 s.
    const D3DXVECTOR3 at = position + D3DXVECTOR3(0.0f, height * static_cast<float>(i) / 10.0f, 0.0f);
    auto* ring = new (std::nothrow) CPrimitive(1.4, square(at, size, 0x502828C8u, angle), 5);
    if (!ring) continue;
    const float turned = angle + 0.4f;
    ring->SetTrack(kTrackAngle, tween_float, ease_linear, &turned, 1);
    alpha_fade(ring, 0.1f, 0.7f);
    ring->depth_test = true;
    ring->age = -0.06 * i;
    finish(ring, texture);
  }
}

void SpawnRisingSparkle(const D3DXVECTOR3& position, float spread, float height, float width, double delay) {
  const double life = 0.8 + 0.4 * EffectRandom(kUnit);
  const float reach = (1.0f + 0.2f * u()) * spread;
  // The square root spreads the starting points evenly over the disc; a plain random radius would
  // crowd them at the centre.
  const float radius = reach * std::sqrt(u());
  const float a = random_angle();
  const D3DXVECTOR3 start = position + D3DXVECTOR3(radius * std::cos(a), height / 5.0f, radius * std::sin(a));
  auto* sparkle = new (std::nothrow) CBillboard(life, square(start, 0.0f, 0x646464C8u), 5);
  if (!sparkle) return;
  size_to(sparkle, width, 4.0f * width, ease_linear);
  // The rise is counted from the start point, so a sparkle can leave the column's top: with height
  // 9 it starts at 1.8 and ends between 9 and 16.2.
  move_to(sparkle, start + D3DXVECTOR3(0.0f, (0.8f + 0.8f * u()) * height, 0.0f), ease_linear);
  alpha_fade(sparkle, 0.1f, 0.8f);
  sparkle->depth_test = true;
  sparkle->age = -delay;
  finish(sparkle, "ball_02");
}

CEffect* SpawnEffect234(const D3DXVECTOR3& p, float s) {
  plain_column(p, s, 1);
  return nullptr;
}

CEffect* SpawnEffect235(const D3DXVECTOR3& p, float s) {
  plain_column(p, s, 2);
  return nullptr;
}

CEffect* SpawnEffect236(const D3DXVECTOR3& p, float s) {
  if (!sorvane::effect::catalogue::finite_request(p, s)) return nullptr;
  // The crown's first column stands on the +z side of the point.
  for (int i = 0; i < 5; ++i) {
    const float b = 6.28318531f * static_cast<float>(i) / 5.0f;
    SpawnRingColumn(p + D3DXVECTOR3(0.6f * s * std::sin(b), 0.0f, 0.6f * s * std::cos(b)), "s_ring0", 0.4f * s,
                    kColumnHeight);
  }
  SpawnRingColumn(p, "circle_04", s, kColumnHeight);
  column_with_sparkles(p, s, 3);
  for (const char* cue : {"ef805", "ef071", "ef108", "ef107"}) PlayEffectSound(cue, 100, 0.0);
  return nullptr;
}
