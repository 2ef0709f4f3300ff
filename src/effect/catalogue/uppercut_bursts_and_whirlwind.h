// Uppercuts and the whirlwind: bursts of "kyper0" pieces thrown in from above a point that drop to the
// ground and bounce outward on a curved path while they turn, green streaks shooting up from a ring,
// and three factories over them: the plain uppercut 404, the strong uppercut 405 and the whirlwind 466
// (bursts, a column of spinning wind discs and a wind vortex). No class of its own.
#pragma once

#include "effect/effect_curves.h"
#include "platform/d3d9/device.h"
#include "platform/d3dx9_math.h"

// The quadratic Bézier position track: from the base point toward the track's first point a, ending at
// its second point b (the curve does not pass through a), along the eased fraction of the life.
bool tween_vec3_bezier(void* out, const void* base, double t, double duration, ease_curve_t curve, const void* a,
                       const void* b);

// Thirty pieces of the second row of the "kyper0" sheet on layer 2, living (0.8 to 1.2)·`life_factor`,
// (0.8 to 1.2)·`size` wide, falling from about 1.5·`height` over a ring of half the spread onto the
// ground and rising again a little beyond the spread, each starting `delay` to `delay` + 0.6 s late.
void SpawnKyperBurst(const D3DXVECTOR3& position, double life_factor, double delay, float size, float spread,
                     float height);
// Thirty green "ball_03" streaks on layer 5, (0.7 to 1.4)·`length` long, shooting up and out from a
// ring of the spread to at most 4·`spread` above the point in 0.5 s, each `delay` to `delay` + 0.6 s late.
void SpawnRisingStreaks(const D3DXVECTOR3& position, double delay, float length, float spread);
// A flat "wind_00" disc lying at the point, turned by a random angle, growing to four times its size
// over its life and spinning at 0.5 to 1 radian per second, its sense drawn after its speed; alpha
// 0.2/0.6, depth-tested, `delay` seconds late. The whirlwind's column and the curse rain's ripples are
// made of it.
void spawn_spinning_disc(const D3DXVECTOR3& at, float size, D3DCOLOR colour, int layer, double life, double delay);
