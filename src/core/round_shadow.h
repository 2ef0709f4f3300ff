// The round shadows under the figures of a 3D field: one shared batch of textured vertices
// ({position, colour, u, v}, 24 bytes each, vertex format 0x142) and 16-bit indices. Figures append
// their squares while the batch's frame stamp is new to them; the batch is drawn once per frame as
// one indexed triangle list and then moves on to a new stamp with empty lists. The drawing itself is
// the drawing layer's, which installs a drawer.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace sorvane::core::ROUND_SHADOW {

struct vertex_t {
  float x, y, z;
  std::uint32_t colour;
  float u, v;
};
static_assert(sizeof(vertex_t) == 24);

// The vertex format of the batch: XYZ | DIFFUSE | TEX1.
inline constexpr std::uint32_t fvf = 0x142;

class shadow_t {
 public:
  // Draws the lists (textured with the picture at `texture_path`) as one indexed triangle list.
  using drawer_t = std::function<void(const shadow_t& batch)>;

  explicit shadow_t(std::string texture_path) : texture_path_(std::move(texture_path)) {}

  const std::string& texture_path() const { return texture_path_; }
  // The stamp of the frame the lists belong to; never 0 (so a new figure's 1 may still match).
  std::uint32_t stamp() const { return stamp_; }

  // Appends vertices and indices that count from this call's first vertex. False, appending
  // nothing, when the vertices would pass the 16-bit index range or an index names no vertex.
  bool append(std::span<const vertex_t> vertices, std::span<const std::uint16_t> indices);

  const std::vector<vertex_t>& vertices() const { return vertices_; }
  const std::vector<std::uint16_t>& indices() const { return indices_; }

  // Draws the frame's lists (when there are any and a drawer is installed), then empties them and
  // moves to the next stamp.
  void draw();

  static void set_drawer(drawer_t drawer);

 private:
  std::string texture_path_;
  std::uint32_t stamp_ = 1;
  std::vector<vertex_t> vertices_;
  std::vector<std::uint16_t> indices_;
};

}  // namespace sorvane::core::ROUND_SHADOW
