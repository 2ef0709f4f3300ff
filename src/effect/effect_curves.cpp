/*
 * Works out the value of an animated track at time t. An ease curve bends a fraction or a time,
 * and a tween uses the result to combine base with one or two operands, whose types each tween
 * fixes for itself behind void pointers. Some tweens run on t / duration and so need a duration
 * other than 0; the offset and ballistic ones give t itself to the curve and treat their operands
 * as rates. The returned bool is true except from tween_vec3_arc, which reports whether the point
 * is still above y = 0.
 */
#include "effect/effect_curves.h"

#include <cmath>
#include <cstdint>

#include "core/random/xorshift.h"

namespace {

constexpr double kPi = 3.1415927410125732;  // π as the float constant is stored

// Laid over the caller's two packed floats, as quad_value_t is over four.
struct pair_value_t {
  float v[2];
};
struct quad_value_t {
  float v[4];
};

// Nothing checks the cast: the caller must pass storage of the type the chosen tween works on.
template <class T>
T& out_as(void* p) {
  return *static_cast<T*>(p);
}
template <class T>
const T& in_as(const void* p) {
  return *static_cast<const T*>(p);
}

// Here a is the target, reached at e = 1; e is not clamped. Each component is read before it is
// written, so out may be the same storage as base.
template <int N, class T>
void lerp_n(void* out, const void* base, const void* a, float e) {
  const T& b0 = in_as<T>(base);
  const T& a0 = in_as<T>(a);
  T& o = out_as<T>(out);
  for (int i = 0; i < N; ++i) o.v[i] = b0.v[i] + e * (a0.v[i] - b0.v[i]);
}

// Here a is a rate, not a target: base 1, a 2 and e 3 give 7.
template <int N, class T>
void offset_n(void* out, const void* base, const void* a, float e) {
  const T& b0 = in_as<T>(base);
  const T& a0 = in_as<T>(a);
  T& o = out_as<T>(out);
  for (int i = 0; i < N; ++i) o.v[i] = b0.v[i] + a0.v[i] * e;
}

// The curve at x. Most tracks run the linear curve: it is worked out here rather than called through
// the pointer, a call whose target changes from one particle to the next.
float eased(ease_curve_t curve, double x) { return curve == ease_linear ? static_cast<float>(x) : curve(x); }

float progress_eased(ease_curve_t curve, double t, double duration) { return eased(curve, t / duration); }

}  // namespace

float ease_linear(double x) { return static_cast<float>(x); }
float ease_sin_quarter(double x) { return static_cast<float>(std::sin(x * 1.5707963705062866)); }
float ease_sin_half(double x) { return static_cast<float>(std::sin(x * kPi)); }
// The number in the abs_sin names is how many equal humps fit into x from 0 to 1; this one peaks
// at 1/4 and 3/4.
float ease_abs_sin2(double x) { return static_cast<float>(std::fabs(std::sin(x * 6.2831854820251465))); }
float ease_abs_sin3(double x) { return static_cast<float>(std::fabs(std::sin(x * 9.42477798461914))); }
float ease_abs_sin4(double x) { return static_cast<float>(std::fabs(std::sin(x * 12.566370964050293))); }
float ease_sqrt(double x) { return static_cast<float>(std::sqrt(x)); }
// Each further root climbs faster at the start: at x = 0.0625 ease_sqrt gives 0.25 and this gives
// 0.5.
float ease_sqrt2(double x) { return static_cast<float>(std::sqrt(std::sqrt(x))); }
float ease_sqrt3(double x) { return static_cast<float>(std::sqrt(std::sqrt(std::sqrt(x)))); }
float ease_sqrt4(double x) { return static_cast<float>(std::sqrt(std::sqrt(std::sqrt(std::sqrt(x))))); }
// The hold curves finish their square-root rise at the named percentage and then stay at 1. Here x
// = 0.0625 gives 0.5 and anything from 0.25 on gives 1.
float ease_sqrt_hold25(double x) { return x < 0.25 ? static_cast<float>(std::sqrt(4.0 * x)) : 1.0f; }
float ease_sqrt_hold20(double x) { return x < 0.2 ? static_cast<float>(std::sqrt(x / 0.2)) : 1.0f; }
float ease_sqrt_hold40(double x) { return x < 0.4 ? static_cast<float>(std::sqrt(x / 0.4)) : 1.0f; }
float ease_one(double) { return 1.0f; }
float ease_abs_sin10(double x) { return static_cast<float>(std::fabs(std::sin(x * 31.415927410125732))); }
// Rises until 0.5, holds 1 until 0.85, then falls to 0 at 1: x = 0.25 and x = 0.925 both give 0.5.
// Beyond 1 the result turns negative.
float ease_ramp_50_85(double x) {
  if (x < 0.5) return static_cast<float>(2.0 * x);
  if (x < 0.85) return 1.0f;
  return static_cast<float>((1.0 - x) / 0.15);
}
float ease_ramp_05_90(double x) {
  if (x < 0.05) return static_cast<float>(x / 0.05);
  if (x < 0.9) return 1.0f;
  return static_cast<float>((1.0 - x) / 0.1);
}
float ease_square(double x) { return static_cast<float>(x * x); }
float ease_cube(double x) { return static_cast<float>(x * x * x); }

// Gives 0 for an odd random word and x otherwise, so the same x can give different results. Each
// call also advances the shared generator and so changes what its other users draw next.
float random_drop_curve(double x) {
  const std::uint32_t word = sorvane::Xorshift::shared_next();
  return (word & 1u) ? 0.0f : static_cast<float>(x);
}

bool tween_float(void* out, const void* base, double t, double duration, ease_curve_t curve, const void* a,
                 const void*) {
  const float b0 = in_as<float>(base);
  out_as<float>(out) = b0 + progress_eased(curve, t, duration) * (in_as<float>(a) - b0);
  return true;
}

// The curve receives t rather than a fraction, so with the linear curve a is the change per unit
// of time and duration plays no part.
bool tween_float_offset(void* out, const void* base, double t, double, ease_curve_t curve, const void* a, const void*) {
  out_as<float>(out) = in_as<float>(base) + eased(curve, t) * in_as<float>(a);
  return true;
}

// Scales base by an envelope; a and b are the fractions where the rise ends and the fall begins.
// With base 10, attack 0.2, release 0.8 and a linear curve, p = 0.1 and p = 0.9 both give 5.
// Between the two, k stays 1 and still passes through the curve.
bool tween_float_attack_release(void* out, const void* base, double t, double duration, ease_curve_t curve,
                                const void* a, const void* b) {
  const double p = t / duration;
  const float attack = in_as<float>(a), release = in_as<float>(b);
  double k = 1.0;
  if (p < attack)
    k = p / attack;
  else if (p >= release)
    k = (1.0 - p) / (1.0 - release);
  out_as<float>(out) = in_as<float>(base) * eased(curve, k);
  return true;
}

bool tween_vec2(void* out, const void* base, double t, double duration, ease_curve_t curve, const void* a,
                const void*) {
  lerp_n<2, pair_value_t>(out, base, a, progress_eased(curve, t, duration));
  return true;
}

bool tween_vec3(void* out, const void* base, double t, double duration, ease_curve_t curve, const void* a,
                const void*) {
  const D3DXVECTOR3& b0 = in_as<D3DXVECTOR3>(base);
  out_as<D3DXVECTOR3>(out) = b0 + (in_as<D3DXVECTOR3>(a) - b0) * progress_eased(curve, t, duration);
  return true;
}

// Motion under constant acceleration: a is the starting velocity and b the acceleration. With the
// linear curve, velocity 10 and acceleration -10 put the point 5 above base at t = 1.
bool tween_vec3_ballistic(void* out, const void* base, double t, double, ease_curve_t curve, const void* a,
                          const void* b) {
  const double e = eased(curve, t);
  const auto half_square = static_cast<float>(e * e / 2.0);
  out_as<D3DXVECTOR3>(out) =
      in_as<D3DXVECTOR3>(base) + in_as<D3DXVECTOR3>(a) * static_cast<float>(e) + in_as<D3DXVECTOR3>(b) * half_square;
  return true;
}

bool tween_vec4(void* out, const void* base, double t, double duration, ease_curve_t curve, const void* a,
                const void*) {
  lerp_n<4, quad_value_t>(out, base, a, progress_eased(curve, t, duration));
  return true;
}

bool tween_vec3_offset(void* out, const void* base, double t, double, ease_curve_t curve, const void* a, const void*) {
  out_as<D3DXVECTOR3>(out) = in_as<D3DXVECTOR3>(base) + in_as<D3DXVECTOR3>(a) * eased(curve, t);
  return true;
}

D3DXVECTOR3 tween_vec3_curve(const D3DXVECTOR3& p0, const D3DXVECTOR3& p1, const D3DXVECTOR3& p2, double t,
                             double duration) {
  const auto s = static_cast<float>(t / duration);
  // Offsetting both control points from p1 by the same quarter step gives the two halves the same
  // tangent there, so the path passes through p1 without a kink.
  const D3DXVECTOR3 quarter = (p2 - p0) / 4.0f;
  D3DXVECTOR3 start, control, end;
  float u = 0;
  if (s < 0.5f) {
    u = 2.0f * s;
    start = p0, control = p1 - quarter, end = p1;
  } else {
    u = 2.0f * s - 1.0f;
    start = p1, control = p1 + quarter, end = p2;
  }
  // A quadratic Bezier written as start + 2u(control - start) + u²(end - 2 control + start).
  return start + (control - start) * (2.0f * u) + ((end - control) - (control - start)) * (u * u);
}

bool tween_vec3_arc(void* out, const void* base, double t, double duration, ease_curve_t, const void* a,
                    const void* b) {
  const D3DXVECTOR3& p0 = in_as<D3DXVECTOR3>(base);
  const D3DXVECTOR3& p2 = in_as<D3DXVECTOR3>(a);
  // The operand b lifts the midpoint: with both ends at y = 2 and b.y = 4, the path is at y = 6 at
  // half time.
  const D3DXVECTOR3 p1 = (p0 + p2) / 2.0f + in_as<D3DXVECTOR3>(b);
  D3DXVECTOR3& o = out_as<D3DXVECTOR3>(out);
  o = tween_vec3_curve(p0, p1, p2, t, duration);
  // The position is written even when this is false.
  return o.y > 0.0f;
}

bool tween_rect(void* out, const void* base, double t, double duration, ease_curve_t curve, const void* a,
                const void*) {
  lerp_n<4, quad_value_t>(out, base, a, progress_eased(curve, t, duration));
  return true;
}

bool tween_vec4_offset(void* out, const void* base, double t, double, ease_curve_t curve, const void* a, const void*) {
  offset_n<4, quad_value_t>(out, base, a, eased(curve, t));
  return true;
}

bool tween_vec3_two_hops(void* out, const void* base, double t, double duration, ease_curve_t curve, const void* a,
                         const void*) {
  const D3DXVECTOR3& b0 = in_as<D3DXVECTOR3>(base);
  const D3DXVECTOR3& a0 = in_as<D3DXVECTOR3>(a);
  const float e = progress_eased(curve, t, duration);
  float u = 0, g = 0, height = 0;
  if (e < 0.5f) {
    u = 2.0f * e;
    g = 0.7f * u;
    height = a0.y;
  } else {
    u = 2.0f * (e - 0.5f);
    g = 0.3f * u + 0.7f;
    height = a0.y / 2.0f;
  }
  D3DXVECTOR3& o = out_as<D3DXVECTOR3>(out);
  o.x = b0.x + g * a0.x;
  o.z = b0.z + g * a0.z;
  o.y = b0.y + static_cast<float>(std::sin(u * kPi)) * height;
  return true;
}

// Unlike the two-hop tween, a is a point: x and z end there, while a.y is only the peak, reached
// at half time, and y returns to base. The curve is ignored.
bool tween_vec3_hop(void* out, const void* base, double t, double duration, ease_curve_t, const void* a, const void*) {
  const D3DXVECTOR3& b0 = in_as<D3DXVECTOR3>(base);
  const D3DXVECTOR3& a0 = in_as<D3DXVECTOR3>(a);
  const double p = t / duration;
  const auto f = static_cast<float>(p);
  D3DXVECTOR3& o = out_as<D3DXVECTOR3>(out);
  o.x = b0.x + f * (a0.x - b0.x);
  o.z = b0.z + f * (a0.z - b0.z);
  o.y = b0.y + static_cast<float>(std::fabs(std::sin(p * kPi))) * (a0.y - b0.y);
  return true;
}

ease_curve_t curve_slot_number(int value) {
  // The slot is a pointer-sized word; this track reads it as a number.
  return reinterpret_cast<ease_curve_t>(static_cast<std::intptr_t>(value));  // NOLINT(performance-no-int-to-ptr)
}

// Goes quickly to a until 15% of the duration, slowly off towards b until 60%, then rests at b.
// The curve argument is a number from curve_slot_number and must not be called; it shifts the
// phase of the sideways sway.
bool tween_vec3_three_phase(void* out, const void* base, double t, double duration, ease_curve_t curve, const void* a,
                            const void* b) {
  const auto c = static_cast<int>(reinterpret_cast<std::intptr_t>(curve));
  const D3DXVECTOR3& b0 = in_as<D3DXVECTOR3>(base);
  const D3DXVECTOR3& a0 = in_as<D3DXVECTOR3>(a);
  const D3DXVECTOR3& c0 = in_as<D3DXVECTOR3>(b);
  const auto s = static_cast<float>(t / duration);
  D3DXVECTOR3& o = out_as<D3DXVECTOR3>(out);
  // The sway's clock stands still in the first and last phases and follows t between them. With
  // duration 10 it is 1.5, then t, then 6, so the sway does not jump at either boundary.
  double w = 0;
  if (s < 0.15f) {
    o = b0 + (a0 - b0) * std::sqrt(s / 0.15f);
    w = 0.15000000596046448 * duration;
  } else if (s < 0.6f) {
    o = a0 + (c0 - a0) * static_cast<float>(std::pow((s - 0.15f) / 0.45000002f, 1.5));
    w = t;
  } else {
    o = c0;
    w = 0.60000002384185791 * duration;
  }
  o.x += static_cast<float>(0.3f * std::sin((c / 100.0 + w) * 4.0));
  return true;
}

// Works on two floats. b holds a starting angle and the angle turned through in the middle phase,
// both in radians, and the absolute sine of the angle blends base towards a. With angles 0 and π,
// s = 0.375 is halfway through that phase and gives a itself.
bool tween_float_three_phase(void* out, const void* base, double t, double duration, ease_curve_t, const void* a,
                             const void* b) {
  const pair_value_t& b0 = in_as<pair_value_t>(base);
  const pair_value_t& a0 = in_as<pair_value_t>(a);
  const pair_value_t& angles = in_as<pair_value_t>(b);
  pair_value_t& o = out_as<pair_value_t>(out);
  const auto s = static_cast<float>(t / duration);
  float angle = 0;
  if (s < 0.15f) {
    angle = angles.v[0];
  } else if (s < 0.6f) {
    angle = angles.v[0] + ((s - 0.15f) / 0.45000002f) * angles.v[1];
  } else {
    // From 60% on the result is base, whatever angle the middle phase ended at.
    o = b0;
    return true;
  }
  const auto k = static_cast<float>(std::fabs(std::sin(angle)));
  for (int i = 0; i < 2; ++i) o.v[i] = b0.v[i] + (a0.v[i] - b0.v[i]) * k;
  return true;
}

// Here a and b are not points but azimuth, elevation and radius, angles in radians, and base is
// the centre. Azimuth 0, elevation 0 and radius 5 give base + (5, 0, 0).
bool tween_vec3_orbit(void* out, const void* base, double t, double duration, ease_curve_t curve, const void* a,
                      const void* b) {
  const D3DXVECTOR3& from = in_as<D3DXVECTOR3>(a);
  const D3DXVECTOR3& to = in_as<D3DXVECTOR3>(b);
  const float r = progress_eased(curve, t, duration);
  const float azimuth = from.x + r * (to.x - from.x);
  const float elevation = from.y + r * (to.y - from.y);
  const float radius = from.z + r * (to.z - from.z);
  // The radius flattened onto the horizontal plane, which shrinks x and z as the elevation grows.
  const float across = radius * std::cos(elevation);
  out_as<D3DXVECTOR3>(out) =
      in_as<D3DXVECTOR3>(base) +
      D3DXVECTOR3(across * std::cos(azimuth), radius * std::sin(elevation), across * std::sin(azimuth));
  return true;
}

// Reads two consecutive doubles, the bounds of the draw, and advances the shared generator.
double EffectRandom(const double* range) { return sorvane::Xorshift::shared_uniform_double(range[0], range[1]); }
