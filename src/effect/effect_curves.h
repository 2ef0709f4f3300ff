// Easing curves, the track callbacks that animate one value of an effect (a position, size, colour,
// alpha, ...) over its life, and EffectRandom, the effects' uniform random source on the program-wide
// xorshift128 stream. Constants are used as stored, in the precision they are stored in.
//
// A track callback writes its value for age t of a life of `duration` seconds from a base value and
// two parameter blocks A and B; the value types are float, pair (2 floats), vec3 and quad (4 floats:
// a colour r, g, b, a or a rectangle u0, v0, u1, v1). The callbacks marked "rate" hand t itself to the
// curve, so A is a change per unit of curve output. The result only counts after the owner's life.
#pragma once

#include "platform/d3dx9_math.h"

// A curve of x (normally 0..1, never clamped) rounded to float.
using ease_curve_t = float (*)(double x);
using track_callback_t = bool (*)(void* out, const void* base, double t, double duration, ease_curve_t curve,
                                  const void* a, const void* b);

float ease_linear(double x);
float ease_sin_quarter(double x);
float ease_sin_half(double x);  // up to 1 at 0.5 and back to 0
float ease_abs_sin2(double x);
float ease_abs_sin3(double x);
float ease_abs_sin4(double x);
float ease_sqrt(double x);
float ease_sqrt2(double x);
float ease_sqrt3(double x);
float ease_sqrt4(double x);
float ease_square(double x);
float ease_cube(double x);
// Square-root rises that reach 1 at a quarter, a fifth or two fifths of the life and hold it.
float ease_sqrt_hold25(double x);
float ease_sqrt_hold20(double x);
float ease_sqrt_hold40(double x);
float ease_abs_sin10(double x);  // ten pulses over the life
// 1 for every x: a track that holds its target from the start.
float ease_one(double x);
// Fast opening ramps that hold 1 and close at the end: 2x to 0.5, 1 to 0.85, then down; x/0.05 to
// 0.05, 1 to 0.9, then down.
float ease_ramp_50_85(double x);
float ease_ramp_05_90(double x);
// One step of the shared stream: 0 when its new word is odd, else x (a random flicker).
float random_drop_curve(double x);

// float: base + ease(p)·(A − base), p = t / duration.
bool tween_float(void* out, const void* base, double t, double duration, ease_curve_t curve, const void* a,
                 const void* b);
// float, rate: base + ease(t)·A.
bool tween_float_offset(void* out, const void* base, double t, double duration, ease_curve_t curve, const void* a,
                        const void* b);
// float: base · ease(k), rising to 1 until the fraction A of the life, falling from the fraction B.
bool tween_float_attack_release(void* out, const void* base, double t, double duration, ease_curve_t curve,
                                const void* a, const void* b);
bool tween_vec2(void* out, const void* base, double t, double duration, ease_curve_t curve, const void* a,
                const void* b);
bool tween_vec3(void* out, const void* base, double t, double duration, ease_curve_t curve, const void* a,
                const void* b);
// vec3, rate: base + A·e + B·e²/2 (A a velocity, B an acceleration).
bool tween_vec3_ballistic(void* out, const void* base, double t, double duration, ease_curve_t curve, const void* a,
                          const void* b);
bool tween_vec4(void* out, const void* base, double t, double duration, ease_curve_t curve, const void* a,
                const void* b);
// vec3, rate: base + A·ease(t).
bool tween_vec3_offset(void* out, const void* base, double t, double duration, ease_curve_t curve, const void* a,
                       const void* b);
// vec3: an arc from base to A through their midpoint raised by B; true while the result is above 0.
bool tween_vec3_arc(void* out, const void* base, double t, double duration, ease_curve_t curve, const void* a,
                    const void* b);
bool tween_rect(void* out, const void* base, double t, double duration, ease_curve_t curve, const void* a,
                const void* b);
// quad, rate: base + A·ease(t) (a scrolling rectangle).
bool tween_vec4_offset(void* out, const void* base, double t, double duration, ease_curve_t curve, const void* a,
                       const void* b);
// vec3: two hops along (A.x, A.z), the first 70 % of the way at height A.y, the second at half that.
bool tween_vec3_two_hops(void* out, const void* base, double t, double duration, ease_curve_t curve, const void* a,
                         const void* b);
// vec3: one hop to (A.x, base.y, A.z) peaking at A.y; the curve is not used.
bool tween_vec3_hop(void* out, const void* base, double t, double duration, ease_curve_t curve, const void* a,
                    const void* b);
// vec3 in three phases (base to A, A to B, B) with a sideways wobble; the curve slot holds the
// wobble's phase offset in hundredths of a second.
bool tween_vec3_three_phase(void* out, const void* base, double t, double duration, ease_curve_t curve, const void* a,
                            const void* b);
// pair: a pulse between base and A by abs(sin) of an angle that turns in the middle phase.
bool tween_float_three_phase(void* out, const void* base, double t, double duration, ease_curve_t curve, const void* a,
                             const void* b);
// vec3: base + a point on a sphere whose azimuth, elevation and radius go from A to B.
bool tween_vec3_orbit(void* out, const void* base, double t, double duration, ease_curve_t curve, const void* a,
                      const void* b);

// The path of tween_vec3_arc: two quadratic Bézier halves through P1 with the tangent parallel to
// P2 − P0, extended past P2 beyond the life.
D3DXVECTOR3 tween_vec3_curve(const D3DXVECTOR3& p0, const D3DXVECTOR3& p1, const D3DXVECTOR3& p2, double t,
                             double duration);

// A curve slot holding a whole number (the phase offset of tween_vec3_three_phase).
ease_curve_t curve_slot_number(int value);

// lo + (hi − lo) × (next word / 2^32) from the shared stream, in [lo, hi); range = {lo, hi}.
double EffectRandom(const double* range);
