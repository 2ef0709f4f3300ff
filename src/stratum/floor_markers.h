// The floor's markers, made of the line and box primitives: the grid of all walkable cells, outlines
// and boxes of listed cells, rays of cells in a direction from an area and from its corners, and a
// textured frame around an area. Each is handed out by the floor as a shared handle and shown while
// held; the floor reuses the live marker of an equal request (implement_t's caches).
#pragma once

#include <memory>
#include <vector>

#include "stratum/floor_primitives.h"

namespace sorvane::stratum {

// Colours of the markers.
inline constexpr D3DCOLOR kGridColour = 0xFFFFFFFFu;
inline constexpr D3DCOLOR kBoxColour = 0x80FF4000u;
inline constexpr D3DCOLOR kDirectionColour = 0xFFFF8000u;
inline constexpr D3DCOLOR kObliqueColour = 0xFFFFFF00u;
// Line width factor of the cell outlines and rays.
inline constexpr float kWideLine = 3.0f;

// The segments of the floor's grid: the east and south edge of every floor cell, its west and north
// edge where the neighbour there is not floor; one degenerate segment without any floor cell.
std::vector<D3DXVECTOR3> make_grid_geometry(const implement_t& floor);
// Closed squares of half-size 2 around the cells at height 0.2 (one at the origin for none).
std::vector<D3DXVECTOR3> make_cell_squares(const std::vector<horizontal_t<int>>& cells);
// Quads of half-size 2 around the cells at height 0.175 (one at the origin for none).
std::vector<D3DXVECTOR3> make_cell_boxes(const std::vector<horizontal_t<int>>& cells);
// The floor cells reached from start stepping in dir (start excluded) while they are floor.
std::vector<horizontal_t<int>> ray_cells(const implement_t& floor, horizontal_t<int> start, dir_no dir);

class implement_t::grid_line_t : public shared_source_t<2>, public base_line_t<2> {
 public:
  grid_line_t(implement_t& floor, std::shared_ptr<std::vector<D3DXVECTOR3>> geometry);
};

class implement_t::raw_grid_pts_t : public unique_source_t<5>, public base_line_t<5> {
 public:
  raw_grid_pts_t(implement_t& floor, std::vector<horizontal_t<int>>& requested, D3DCOLOR colour);
  std::vector<horizontal_t<int>> cells;
  D3DCOLOR colour_key;
};

class implement_t::raw_grid_dir_t : public unique_source_t<5>, public base_line_t<5> {
 public:
  raw_grid_dir_t(implement_t& floor, horizontal_t<int> from, dir_no direction, D3DCOLOR colour);
  horizontal_t<int> start;
  dir_no dir;
};

class implement_t::raw_grid_box_t : public unique_source_t<4>, public base_box_t {
 public:
  raw_grid_box_t(implement_t& floor, std::vector<horizontal_t<int>>& requested);
  std::vector<horizontal_t<int>> cells;
  D3DCOLOR colour_key = kBoxColour;
};

class implement_t::grid_dir_t {
 public:
  grid_dir_t(implement_t& floor, const cell_rect_t& rect, int direction);
  int dir;
  cell_rect_t area;
  std::vector<std::shared_ptr<raw_grid_dir_t>> rays;
};

class implement_t::grid_oblique_t {
 public:
  grid_oblique_t(implement_t& floor, const cell_rect_t& rect);
  cell_rect_t area;
  std::shared_ptr<raw_grid_dir_t> north_east, south_east, south_west, north_west;
};

class implement_t::grid_enclosed_t {
 public:
  // A vertex with position, colour and texture coordinates (24 bytes).
  struct vertex_t {
    float x, y, z;
    D3DCOLOR colour;
    float u, v;
  };
  class drawer_t;
  class lo_t;
  class hi_t;

  grid_enclosed_t(implement_t& floor, const cell_rect_t& area);

  std::shared_ptr<device_texture_t> texture;
  vertex_t vertices[12];
  std::shared_ptr<lo_t> lo;
  std::shared_ptr<hi_t> hi;
};

class implement_t::grid_enclosed_t::drawer_t : public draw::node_t {
 public:
  drawer_t(grid_enclosed_t* frame, floor_device_t* device, draw::priority_id priority);

 protected:
  // Binds the texture, the vertex format and linear filtering for the pass's draws.
  template <class Draws>
  void with_frame_states(Draws&& draws);
  void draw_triangles(const std::uint16_t* indices, int triangles);

  grid_enclosed_t* frame_;
  floor_device_t* device_;
};

// The ground shadow and the raised frame, depth-tested, early.
class implement_t::grid_enclosed_t::lo_t : public drawer_t {
 public:
  lo_t(grid_enclosed_t* frame, floor_device_t* device);
  void draw(draw::context_t& context) override;
};

// A faint copy of the raised frame over everything, late.
class implement_t::grid_enclosed_t::hi_t : public drawer_t {
 public:
  hi_t(grid_enclosed_t* frame, floor_device_t* device);
  void draw(draw::context_t& context) override;
};

}  // namespace sorvane::stratum
