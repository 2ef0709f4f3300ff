// The rising bubble (id 284), one animated bubble rising from a point and swinging from side to side,
// and the bubble burst (id 287), a comic blow: a red flash, short sparks, two rings and twenty bubbles
// flying apart. Neither is kept by a requester. Also the wobbling position track the bubble rises by.
#pragma once

#include "effect/effect_curves.h"

// The position from the base toward A (p1) along the curve while it swings along B (p2) through one
// and a half periods, the swing growing from 0.2 to 1.0 times B over the life: base + curve(t)·(p1 −
// base) + sin(3πt)·(0.2 + 0.8t)·p2, t the life fraction.
bool tween_vec3_wobble(void* out, const void* base, double t, double duration, ease_curve_t curve, const void* a,
                       const void* b);
