// The two drawing primitives of the floor's aids: polylines in world space drawn with a line object
// (base_line_t) and flat quads drawn as screen-space triangles (base_box_t). Each projects its
// vertices when the shared 3D view changed, keeps the polylines or boxes of which at least one
// vertex lies on the screen, and is drawn by two draw nodes: a strong depth-tested pass and a faint
// pass over everything. The scene lists hold the nodes weakly; the shape that owns a primitive
// keeps it (and so its nodes) alive.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "core/pre_shared.h"
#include "core/scene/advancer.h"
#include "core/scene/draw.h"
#include "stratum/floor_device.h"
#include "stratum/implement.h"

namespace sorvane::stratum {

// Draw priorities of the aids' passes (signed: the 0x8000000x values draw before small positive ones).
inline constexpr draw::priority_id kNearPriority = static_cast<draw::priority_id>(0x80000003u);
inline constexpr draw::priority_id kSinglePriority = static_cast<draw::priority_id>(0x80000002u);
inline constexpr draw::priority_id kFarPriority = 4;

// The near (strong) and far (faint) forms of a shape colour: alpha scaled by 191/255 and 64/255.
D3DCOLOR near_colour(D3DCOLOR colour);
D3DCOLOR far_colour(D3DCOLOR colour);
// A colour with its alpha multiplied by `pulse`, rounded half to even and clamped to 0..255.
D3DCOLOR pulsed_colour(D3DCOLOR colour, double pulse);
// Whether a projected point lies in the rectangle (left <= x < right, top <= y < bottom).
bool on_screen(const D3DXVECTOR3& p, const RECT& rect);

// Vertices per primitive: 2 a segment, 5 a closed square outline, 4 a quad.
template <int N>
struct implement_t::declare_primitive_t {
  static constexpr int vertices_per_primitive = N;
};

// Geometry shared with the floor (the grid).
template <int N>
class implement_t::shared_source_t {
 public:
  explicit shared_source_t(std::shared_ptr<std::vector<D3DXVECTOR3>> geometry) : geometry_(std::move(geometry)) {}
  const std::vector<D3DXVECTOR3>& geometry() const { return *geometry_; }
  const std::shared_ptr<std::vector<D3DXVECTOR3>>& shared_geometry() const { return geometry_; }

 private:
  std::shared_ptr<std::vector<D3DXVECTOR3>> geometry_;
};

// Geometry owned by the shape.
template <int N>
class implement_t::unique_source_t {
 public:
  explicit unique_source_t(std::vector<D3DXVECTOR3> geometry) : geometry_(std::move(geometry)) {}
  const std::vector<D3DXVECTOR3>& geometry() const { return geometry_; }

 private:
  std::vector<D3DXVECTOR3> geometry_;
};

// Polylines of per_line vertices each.
template <>
class implement_t::base_line_t<0> : public draw::node_t,
                                    public pre_shared::enable_pre_shared_from_this<base_line_t<0>> {
 public:
  class drawer_t;

  base_line_t(implement_t& floor, const D3DXVECTOR3* source, int count, int per_line, D3DCOLOR colour,
              int priority_offset, bool single);
  ~base_line_t() override;
  base_line_t(const base_line_t&) = delete;
  base_line_t& operator=(const base_line_t&) = delete;

  // Projects and culls when the view changed since the last time.
  void prepare(draw::context_t& context) override;
  void draw(draw::context_t& context) override;

  std::unique_ptr<device_line_t> line;
  int camera_stamp = 0;
  int per_line;
  const D3DXVECTOR3* source;
  int vertex_count;
  std::vector<D3DXVECTOR3> projected;
  std::vector<D3DXVECTOR3> visible;
  std::shared_ptr<drawer_t> near_drawer;
  std::shared_ptr<drawer_t> far_drawer;
  D3DCOLOR colour;

 private:
  static void device_callback(int phase, BOOL ok, void* user);
  floor_device_t* device_;
};

// One pass of a line primitive.
class implement_t::base_line_t<0>::drawer_t : public draw::node_t {
 public:
  drawer_t(const base_line_t<0>* source, floor_device_t* device, draw::priority_id priority, D3DCOLOR colour, bool far);
  void draw(draw::context_t& context) override;

  D3DCOLOR colour;
  bool depth_test;

 private:
  const base_line_t<0>* source_;
  floor_device_t* device_;
};

template <int N>
class implement_t::base_line_t : public base_line_t<0>, public declare_primitive_t<N> {
 public:
  base_line_t(implement_t& floor, const D3DXVECTOR3* source, int count, D3DCOLOR colour, int priority_offset,
              bool single)
      : base_line_t<0>(floor, source, count, N, colour, priority_offset, single) {}
};

// Quads of four corners each, drawn as screen-space triangles.
class implement_t::base_box_n : public draw::node_t, public pre_shared::enable_pre_shared_from_this<base_box_n> {
 public:
  class drawer_t;
  // A pre-transformed vertex with its colour (20 bytes).
  struct screen_vertex_t {
    float x, y, z, rhw;
    D3DCOLOR colour;
  };

  base_box_n(implement_t& floor, const D3DXVECTOR3* source, int count, D3DCOLOR colour);
  base_box_n(const base_box_n&) = delete;
  base_box_n& operator=(const base_box_n&) = delete;

  // Projects, culls and rebuilds the triangles when the view changed since the last time.
  void prepare(draw::context_t& context) override;
  void draw(draw::context_t& context) override;

  int camera_stamp = 0;
  const D3DXVECTOR3* source;
  int vertex_count;
  std::vector<D3DXVECTOR3> projected;
  D3DCOLOR colours[2];
  std::vector<screen_vertex_t> screen_vertices;
  // 32-bit, so that any number of visible boxes draws in one call.
  std::vector<std::uint32_t> indices;
  std::shared_ptr<drawer_t> near_drawer;
  std::shared_ptr<drawer_t> far_drawer;

 private:
  floor_device_t* device_;
};

// One pass of a box primitive; it also advances the pulse of its alpha.
class implement_t::base_box_n::drawer_t : public draw::node_t, public advancer::node_t {
 public:
  drawer_t(base_box_n* source, floor_device_t* device, draw::priority_id priority, int colour_index, bool far);
  void draw(draw::context_t& context) override;
  bool advance(const advancer::step_t& step) override;

  int colour_index;
  bool depth_test;
  double phase = 0.0;
  double pulse = 1.0;

 private:
  base_box_n* source_;
  floor_device_t* device_;
};

class implement_t::base_box_t : public base_box_n, public declare_primitive_t<4> {
 public:
  base_box_t(implement_t& floor, const D3DXVECTOR3* source, int count, D3DCOLOR colour)
      : base_box_n(floor, source, count, colour) {}
};

}  // namespace sorvane::stratum
