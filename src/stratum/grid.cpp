// The floor grid's conversions and directions over the current floor size.
#include "stratum/grid.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace sorvane::stratum {

namespace {

// Converts between cell numbers, integer cells, fractional grid positions and world coordinates,
// and turns vectors into the eight directions. The conversions read this one shared size, so
// set_floor_size must run before them and again when the floor changes; until then the size is
// zero and to_grid_no answers -1. Grid y grows southwards while world z grows northwards, so
// conversions between them flip that axis. Directions go through an angle measured clockwise from
// north, which is then rounded to the nearest eighth.
floor_size_t g_floor;

constexpr float kHalfPi = 1.5707964f;
constexpr float kTwoPi = 6.2831855f;

bool is_unset(int v) { return v == unset_int; }

// Per axis: the first cell when the span is one cell, else the midpoint of the first and last.
float center_axis(int first, int past_end) {
  if (is_unset(first) || is_unset(past_end) || past_end == unset_int + 1) return unset_float;
  // Widened to 64 bits so that neither this subtraction nor the span below overflows. Columns 2 up
  // to 6 (exclusive) have last = 5 and centre 3.5.
  const std::int64_t last = std::int64_t(past_end) - 1;
  if (first == last) return static_cast<float>(first);
  return static_cast<float>(first + (last - first) * 0.5);
}

float midpoint(float a, float b) { return a == b ? a : a + (b - a) * 0.5f; }

}  // namespace

void set_floor_size(int width, int height) {
  g_floor.width = width;
  g_floor.height = height;
  g_floor.cell_count = width * height;
}

floor_size_t floor_size() { return g_floor; }

int round_cell(float v) {
  if (std::isnan(v)) return unset_int;
  // Done in double because the float sum 0.49999997 + 0.5 would round up to 1 and give the wrong
  // cell.
  const double r = v >= 0 ? std::floor(double(v) + 0.5) : std::ceil(double(v) - 0.5);
  if (r < double(INT_MIN) || r > double(INT_MAX)) return unset_int;
  return static_cast<int>(r);
}

grid_no to_grid_no(horizontal_t<int> p) {
  // The unsigned casts turn negative coordinates into huge values, so one comparison checks both
  // ends. On a floor 10 wide, (3, 2) becomes 23; without the check (10, 2) would become 30, which
  // is cell (0, 3).
  if (static_cast<unsigned>(p.x) >= static_cast<unsigned>(g_floor.width) ||
      static_cast<unsigned>(p.y) >= static_cast<unsigned>(g_floor.height)) {
    return -1;
  }
  return p.x + p.y * g_floor.width;
}

grid_no to_grid_no_f(horizontal_t<float> p) { return to_grid_no(to_int_pos(p)); }

horizontal_t<int> from_grid_no(grid_no n) {
  // A zero width already gives a zero count, which rejects every number; the width test also
  // excludes two negative sizes, whose product is positive.
  if (static_cast<unsigned>(n) >= static_cast<unsigned>(g_floor.cell_count) || g_floor.width <= 0) {
    return {unset_int, unset_int};
  }
  return {n % g_floor.width, n / g_floor.width};
}

horizontal_t<float> to_float_pos(horizontal_t<int> p) {
  return {is_unset(p.x) ? unset_float : static_cast<float>(p.x), is_unset(p.y) ? unset_float : static_cast<float>(p.y)};
}

horizontal_t<int> to_int_pos(horizontal_t<float> p) { return {round_cell(p.x), round_cell(p.y)}; }

horizontal_t<float> center_of(const cell_rect_t& r) { return {center_axis(r.x0, r.x1), center_axis(r.y0, r.y1)}; }

horizontal_t<float> center_between(const cell_rect_t& a, const cell_rect_t& b) {
  const horizontal_t<float> ca = center_of(a);
  if (a == b) return ca;
  const horizontal_t<float> cb = center_of(b);
  return {midpoint(ca.x, cb.x), midpoint(ca.y, cb.y)};
}

horizontal_t<float> world_to_grid(const D3DXVECTOR3& v) {
  const float w = static_cast<float>(g_floor.width);
  const float h = static_cast<float>(g_floor.height);
  // Inverse of grid_to_world_axis for both axes. On a 10 by 10 floor the world origin maps to (5,
  // 4), the y coming from 9 - 5.
  return {w * 0.5f + v.x / cell_size, (h - 1.0f) - (h * 0.5f + v.z / cell_size)};
}

float grid_to_world_axis(float g, int size, bool flip) {
  if (std::isnan(g)) return g;
  // With size 10, position 0 gives (0 - 5) * 5 = -25 unflipped and (9 - 5) * 5 = 20 flipped, so
  // row 0 has the largest z.
  const float gg = flip ? static_cast<float>(size - 1) - g : g;
  return (gg - static_cast<float>(size) * 0.5f) * cell_size;
}

D3DXVECTOR3 grid_to_world_f(horizontal_t<float> p, float height) {
  return {grid_to_world_axis(p.x, g_floor.width, false), height, grid_to_world_axis(p.y, g_floor.height, true)};
}

D3DXVECTOR3 grid_to_world(horizontal_t<int> p, float height) { return grid_to_world_f(to_float_pos(p), height); }

D3DXVECTOR3 grid_no_to_world(grid_no n) { return grid_to_world(from_grid_no(n), 0.0f); }

D3DXVECTOR3 center_to_world(const cell_rect_t& r, float height) {
  return grid_to_world_f(center_of(r), std::isnan(height) ? 0.0f : height);
}

D3DXVECTOR3 center_between_to_world(const cell_rect_t& a, float height, const cell_rect_t& b) {
  return grid_to_world_f(center_between(a, b), std::isnan(height) ? 0.0f : height);
}

horizontal_t<int> dir_offset(int d) {
  static constexpr horizontal_t<int> steps[8] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};
  if (d < 0 || d > 7) return {0, 0};
  return steps[d];
}

horizontal_t<float> dir_vector(int d) {
  // One over the square root of two, so diagonal steps have length 1 like the straight ones.
  constexpr float k = 0.70710677f;
  static constexpr horizontal_t<float> steps[8] = {{0, -1}, {k, -k}, {1, 0},  {k, k},
                                                   {0, 1},  {-k, k}, {-1, 0}, {-k, -k}};
  if (d < 0 || d > 7) return {0, 0};
  return steps[d];
}

dir_no rotate_dir(int d, int n) {
  if (d < 0 || d > 7) return -1;
  // The 64-bit sum cannot overflow, and the remainder keeps its sign in C++, hence the correction
  // below: direction 1 turned by -3 gives -2, then 6.
  const int r = static_cast<int>((std::int64_t(d) + n) % 8);
  return r < 0 ? r + 8 : r;
}

float angle_of(horizontal_t<int> v) {
  if (v.x == 0 && v.y == 0) return unset_float;
  // With y pointing south, north (0, -1) gives -pi / 2 from atan2 and east (1, 0) gives 0; the
  // added quarter turn makes them 0 and pi / 2.
  return static_cast<float>(std::atan2(static_cast<float>(v.y), static_cast<float>(v.x))) + kHalfPi;
}

float angle_of(const D3DXVECTOR3& v) {
  if (v.x == 0 && v.z == 0) return unset_float;
  return static_cast<float>(std::atan2(-v.z, v.x)) + kHalfPi;
}

dir_no dir_from_angle(float angle) {
  if (!std::isfinite(angle)) return -1;
  // Adds just enough whole turns to make the angle non-negative: -pi / 2 becomes 3 pi / 2, which
  // is direction 6.
  if (angle < 0) angle += std::ceil(-angle / kTwoPi) * kTwoPi;
  angle = std::fmod(angle, kTwoPi);
  const int eighth = round_cell(angle * 8.0f / kTwoPi);
  // An angle just under a full turn rounds to 8 and must wrap to north: 6.2 gives about 7.89, then
  // 8, then 0.
  return ((eighth % 8) + 8) % 8;
}

dir_no dir_from_vector(horizontal_t<float> v) {
  if (std::isnan(v.x) || std::isnan(v.y) || (v.x == 0 && v.y == 0)) return -1;
  return dir_from_angle(static_cast<float>(std::atan2(v.y, v.x)) + kHalfPi);
}

dir_no dir_from_delta(horizontal_t<int> v) { return dir_from_angle(angle_of(v)); }

int rect_distance(const cell_rect_t& r, int x, int y) {
  // Only corner cells count, so a point inside can have a distance above 0: for columns and rows 0
  // to 4, (2, 2) gives 2. 64-bit values keep x1 - 1 and the differences from overflowing.
  const long long xs[2] = {r.x0, (long long)r.x1 - 1};
  const long long ys[2] = {r.y0, (long long)r.y1 - 1};
  long long best = LLONG_MAX;
  for (long long cx : xs) {
    for (long long cy : ys) best = std::min(best, std::max(std::llabs(x - cx), std::llabs(y - cy)));
  }
  return static_cast<int>(std::min<long long>(best, INT_MAX));
}

}  // namespace sorvane::stratum
