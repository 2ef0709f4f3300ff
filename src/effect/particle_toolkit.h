// The particle toolkit: makers of one particle with a typical look and spawners of small fixed
// compositions of particles (sparks, streaks, flashes, rings, smoke), which the effect catalogue builds
// its effects from. Each particle is a billboard handed to its layer's batcher, or an effect model, and
// lives, animates and ends by itself; a spawner returns at once. Random draws come from the shared
// xorshift128 stream in the order each function documents by its body. A particle that cannot be made
// is skipped.
#pragma once

#include <cstdint>

#include "effect/effect_command.h"
#include "platform/d3d9/device.h"
#include "platform/d3dx9_math.h"

class CBillboard;
class CPrimitive;
class CEffectModel;

// --- makers and small spawners

// A screen-facing particle growing from nothing to size (√ of the life fraction), full alpha until 70 %
// of its life, then fading; no depth test.
CBillboard* MakeEffectBillboard(const char* texture, const D3DXVECTOR3& position, float size, D3DCOLOR colour,
                                int layer, double life);
// The same, reaching its size sooner.
CBillboard* MakeEffectBillboardFast(const char* texture, const D3DXVECTOR3& position, float size, D3DCOLOR colour,
                                    int layer, double life);
// The same look as a flat quad in the horizontal plane, depth-tested.
CPrimitive* MakeEffectPrimitive(const char* texture, const D3DXVECTOR3& position, float size, D3DCOLOR colour,
                                int layer, double life);
// A flat quad on layer 5, its normal turned onto the axis when one is given.
CPrimitive* MakeEffectPrimitiveFade(const char* texture, const D3DXVECTOR3& position, float size, D3DCOLOR colour,
                                    const D3DXVECTOR3* axis, double life);
// A flat "circle_18" growing from one size to another.
bool SpawnCircle18(const D3DXVECTOR3& position, float start_size, float end_size, D3DCOLOR colour, int layer,
                   bool depth_test, double life);
// A spark stretching away from its anchor.
CBillboard* SpawnSparkBall(const D3DXVECTOR3& position, D3DCOLOR colour, float size_a, float size_b, float angle,
                           float pivot_target, double life);
// A spark shrinking back toward its anchor.
CBillboard* SpawnSparkBallShrink(const D3DXVECTOR3& position, D3DCOLOR colour, float size_a, float size_b, float angle,
                                 float pivot_start, double life);
// A camera-facing ribbon flying `distance` along the direction.
CPrimitive* SpawnBallStreak(const D3DXVECTOR3& position, D3DCOLOR colour, float size_a, float size_b,
                            const D3DXVECTOR3& direction, float distance, double life);
// A cross and a circle swelling to their peak at half the life.
void SpawnHealSparkle(const D3DXVECTOR3& position, D3DCOLOR colour, float size, float angle, double life,
                      double start_delay);
// A flat ring growing to the size, coloured from the inner to the outer edge; the facing variant turns
// toward the camera and has no depth test.
CEffectModel* SpawnShockRing(const D3DXVECTOR3& position, D3DCOLOR inner_colour, float size, D3DCOLOR outer_colour,
                             float texture_repeat_v, double life);
CEffectModel* SpawnShockRingFacing(const D3DXVECTOR3& position, D3DCOLOR inner_colour, float size,
                                   D3DCOLOR outer_colour, float texture_repeat_v, double life);
// Three puffs leaving at a third of a turn from each other and rising faster and faster.
bool SpawnSmokeCloud(const D3DXVECTOR3& position, D3DCOLOR colour, float size, const D3DXVECTOR3* velocity,
                     double start_age, double time_factor);
// One puff rising in a column, never held back by a pause class.
CBillboard* SpawnSmokeColumn(const D3DXVECTOR3& position, D3DCOLOR colour, float size, const D3DXVECTOR3* velocity,
                             bool depth_test, float spread, int layer, double life, double start_age);

namespace sorvane::effect {
// One smoke puff drifting with the velocity (may be null); SpawnSmokePuff reaches it through the
// runtime.
CBillboard* smoke_puff(const D3DXVECTOR3& position, D3DCOLOR colour, float size, const D3DXVECTOR3* velocity);
}  // namespace sorvane::effect

// --- compositions

void SpawnShineFlash(const D3DXVECTOR3& position, D3DCOLOR colour, float size, D3DCOLOR target_colour, double life,
                     double start_delay);
// 16 sparks and a shine flash.
void SpawnShineBurst(const D3DXVECTOR3& position, D3DCOLOR colour, float size, double start_delay);
void SpawnHitSparkBurst(const D3DXVECTOR3& position, D3DCOLOR colour, float size, D3DCOLOR flash_colour,
                        D3DCOLOR flash_target_colour);
void SpawnBallSparks2(const D3DXVECTOR3& position, D3DCOLOR colour, float size);
void SpawnHitStreaks(const D3DXVECTOR3& position, D3DCOLOR colour, float size, int count, float width_factor,
                     double time_scale, double start_delay);
void SpawnHitStreaksDelayed(const D3DXVECTOR3& position, D3DCOLOR colour, float size, int count, float width_factor,
                            double time_scale, double start_delay);
void SpawnHitStreakBurst(const D3DXVECTOR3& position, D3DCOLOR colour, float width_size, float length_size,
                         double time_scale, double start_delay);
void SpawnBallSparks(const D3DXVECTOR3& position, D3DCOLOR colour, float width_size, float length_size, int count,
                     double time_scale, double start_delay);
void SpawnImpactRings(const D3DXVECTOR3& position, D3DCOLOR colour, float size, int ring_count, float flash_scale,
                      double start_delay);
void SpawnHitFlash(const D3DXVECTOR3& position, D3DCOLOR glow_colour, float size, float angle, D3DCOLOR colour,
                   float stretch, bool with_streaks, double start_delay);
void SpawnHitFlash2(const D3DXVECTOR3& position, D3DCOLOR colour, float size, double start_delay);
void SpawnCircleFlash(const D3DXVECTOR3& position, D3DCOLOR colour, float size, double start_delay);
// A hit flash aimed by the command's angle (number, degrees), coloured by its variant (flag, a float).
void SpawnDirectedHitFlash(const EffectCommand& command, double start_delay);
void SpawnSlashStreakPair(const D3DXVECTOR3& position, float size, float angle, float stretch, double life);
CBillboard* SpawnSmokeTrail(const D3DXVECTOR3& position, D3DCOLOR colour, float size, const D3DXVECTOR3* velocity,
                            double life);

// --- wind swirls, target glows and arrow trail pieces

// A flat swirl in the horizontal plane, growing and spinning at 0.5 to 1 radian per second either way.
CPrimitive* SpawnWindSwirl(const D3DXVECTOR3& position, D3DCOLOR colour, float start_size, float end_size, double life,
                           int layer);
// A glow flying to the target, flickering at random as it brightens to the colour's alpha.
CBillboard* SpawnGlowToTarget(const D3DXVECTOR3& start, const D3DXVECTOR3& target, D3DCOLOR colour, double life,
                              float size);
// A blinking cross flying to the target, leaving after-images.
CBillboard* SpawnCrossSparkle(const D3DXVECTOR3& start, const D3DXVECTOR3& target, D3DCOLOR colour, double life,
                              float size);
// A streak of the arrow's trail flying outward and backward along the axis (a unit vector); the
// colour as r, g, b, a in 0..1.
CPrimitive* SpawnArrowStreak(const D3DXVECTOR3& position, const D3DXVECTOR3& axis, const float* rgba, float z, float s);
// A ring of 20 segments around the axis, stretching backward along it.
CEffectModel* SpawnArrowRing(const D3DXVECTOR3& position, const D3DXVECTOR3& axis, const float* rgba, float z);

// An angle in degrees brought into [0, 360) and mirrored (360 minus it) when `side` is negative, in
// radians.
float MirroredAngle(float degrees, float side);
