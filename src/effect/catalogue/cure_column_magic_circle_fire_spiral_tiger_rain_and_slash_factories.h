// Spell pictures composed at once: the cure column of id 421 (wind rings rising, two spirals of falling
// crosses and two cure sparkles), the magic circle of id 423 (a glyph on the floor, a pentagram of
// light pillars and a ring of pillars closing round it, turning from red to green), the fire spirals
// of ids 428 and 661 (two fire trails spiralling into the centre, then a burst of wind rings, shock
// rings and gathering glows; 661 twice as fast) and 662 (the fast spiral, then three rings of fires),
// the tiger rain of id 429 (30 strikes, each a ground glow, two red Byako beams from the sky and an
// explosion) and the slash swirls of ids 441 to 443. Also the two slash swirl builders and the two
// tracks they use.
#pragma once

#include "effect/effect_curves.h"
#include "platform/d3d9/device.h"
#include "platform/d3dx9_math.h"

// vec2 track in two phases split at D = B[0]·life: from the base to A by D, then from A to (B[1], B[1])
// over the rest of the life.
bool tween_vec2_two_phase(void* out, const void* base, double t, double duration, ease_curve_t curve, const void* a,
                          const void* b);
// float track that reaches A at the fraction B[0] of the life and holds it.
bool tween_float_until(void* out, const void* base, double t, double duration, ease_curve_t curve, const void* a,
                       const void* b);

// `count` slash swirls at the position, 0.05 s apart: each a "wind_00" swirl of the colour sweeping
// round as it doubles in size, an after-swirl of the colour at 0.4 of its alpha, and (only when
// `widen` is above 0) a white flash widening to `widen` times its size.
void SpawnSlashSwirl(const D3DXVECTOR3& position, D3DCOLOR colour, float size, int count, float widen);
// Three such swirls in orange lying flat on the floor.
void SpawnSlashSwirlFlat(const D3DXVECTOR3& position, float size, float widen);
