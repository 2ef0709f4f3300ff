// The floor grid: cell numbers, cell rectangles, the eight directions and the mapping between grid
// positions and the 3D world. Every function reads the size of the current floor (one floor exists
// at a time), never throws and answers out-of-range or unset input with a value that means none.
#pragma once

#include <cstdint>

#include "platform/d3dx9_math.h"
#include "stratum/horizontal.h"

namespace sorvane::stratum {

// A cell number y * width + x; -1 for none.
using grid_no = int;
// A direction 0..7 clockwise from north (north is -y); -1 for none.
using dir_no = int;

// Width and depth of one cell in world units.
inline constexpr float cell_size = 5.0f;

template <class P>
struct both_edge_t;

// A rectangle of cells: x0/y0 the first column and row inside, x1/y1 one past the last. Unset, it
// holds the smallest int in x0/y0 and that plus one in x1/y1, so x1 - 1 is unset again. Polymorphic
// because placement records derive from it.
template <>
struct both_edge_t<horizontal_t<int>> {
  int x0 = unset_int;
  int y0 = unset_int;
  int x1 = unset_int + 1;
  int y1 = unset_int + 1;

  constexpr both_edge_t() = default;
  constexpr both_edge_t(int ax0, int ay0, int ax1, int ay1) : x0(ax0), y0(ay0), x1(ax1), y1(ay1) {}
  both_edge_t(const both_edge_t&) = default;
  both_edge_t& operator=(const both_edge_t&) = default;
  virtual ~both_edge_t() = default;

  friend bool operator==(const both_edge_t& a, const both_edge_t& b) {
    return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
  }
};

using cell_rect_t = both_edge_t<horizontal_t<int>>;

// The size of the current floor.
struct floor_size_t {
  int width = 0;
  int height = 0;
  int cell_count = 0;
};

// Publishes the size of the floor that is current (cell count = width * height).
void set_floor_size(int width, int height);
floor_size_t floor_size();

// Half away from zero: 2.5 gives 3 and -2.5 gives -3; NaN and values beyond the int range give
// the unset int.
int round_cell(float v);

grid_no to_grid_no(horizontal_t<int> p);
grid_no to_grid_no_f(horizontal_t<float> p);
horizontal_t<int> from_grid_no(grid_no n);
horizontal_t<float> to_float_pos(horizontal_t<int> p);
horizontal_t<int> to_int_pos(horizontal_t<float> p);

horizontal_t<float> center_of(const cell_rect_t& r);
horizontal_t<float> center_between(const cell_rect_t& a, const cell_rect_t& b);

horizontal_t<float> world_to_grid(const D3DXVECTOR3& v);
float grid_to_world_axis(float g, int size, bool flip);
D3DXVECTOR3 grid_to_world(horizontal_t<int> p, float height = 0.0f);
D3DXVECTOR3 grid_to_world_f(horizontal_t<float> p, float height = 0.0f);
D3DXVECTOR3 grid_no_to_world(grid_no n);
// The height is used when it is not NaN, else 0.
D3DXVECTOR3 center_to_world(const cell_rect_t& r, float height = unset_float);
D3DXVECTOR3 center_between_to_world(const cell_rect_t& a, float height, const cell_rect_t& b);

horizontal_t<int> dir_offset(int d);
horizontal_t<float> dir_vector(int d);
dir_no rotate_dir(int d, int n);
float angle_of(horizontal_t<int> v);
float angle_of(const D3DXVECTOR3& v);
dir_no dir_from_angle(float angle);
dir_no dir_from_vector(horizontal_t<float> v);
dir_no dir_from_delta(horizontal_t<int> v);

// The smallest Chebyshev distance from (x, y) to the four corner cells of the rectangle.
int rect_distance(const cell_rect_t& r, int x, int y);

}  // namespace sorvane::stratum
