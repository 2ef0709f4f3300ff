// The floor implementation: the map object with its cells, and what is derived once from the
// finished grid: per room its rectangle and exit cells, the corridors between exits (links), and
// the weighted exit graph on which routes are found. Made once per floor by stratum_t::make_layout.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/win_types.h"
#include "stratum/floor_tables.h"
#include "stratum/grid.h"
#include "stratum/rogue_map.h"

namespace sorvane::advancer {
class container_t;
}
namespace sorvane::draw {
class container_t;
}

namespace sorvane::stratum {

class radar_textures_t;
class floor_device_t;
class corridor_trace_t;

// One corridor traced from an exit: to another room's side or to a dead end (room_b = -1).
struct link_t {
  int room_a = -1;                // 0-based room at the first end (the lower index)
  int room_b = -1;                // 0-based room at the other end; -1 for a dead end
  grid_no cell_a = -1;            // end cell on room_a's side
  grid_no cell_b = -1;            // end cell on the other side
  std::vector<grid_no> cells;     // from cell_a to cell_b
  std::vector<grid_no> cell_set;  // the same, ascending
};

// One edge of the exit graph: through a corridor (its cell set) or across a room (null).
struct exit_edge_t {
  int length = 0;
  const std::vector<grid_no>* cells = nullptr;
};

// Orders link keys {x = room a, y = room b} by b, then a, as unsigned values (dead ends last).
struct room_pair_less {
  bool operator()(const horizontal_t<int>& l, const horizontal_t<int>& r) const {
    if (l.y != r.y) return static_cast<unsigned>(l.y) < static_cast<unsigned>(r.y);
    return static_cast<unsigned>(l.x) < static_cast<unsigned>(r.x);
  }
};

using link_map_t = std::multimap<horizontal_t<int>, link_t, room_pair_less>;
using exit_graph_t = std::map<grid_no, std::map<grid_no, exit_edge_t>>;

// Sets the edge a -> b and b -> a to `edge` where it is new or where `replace` (present edge) says so.
template <class Replace>
void set_edge_pair(exit_graph_t& graph, grid_no a, grid_no b, exit_edge_t edge, Replace&& replace) {
  for (const auto& [from, to] : {std::pair{a, b}, std::pair{b, a}}) {
    auto& edges = graph[from];
    const auto it = edges.find(to);
    if (it == edges.end() || replace(it->second)) edges[to] = edge;
  }
}

// Fills the map object with a floor grid (the generator or the single-room builder); throws on
// failure.
using build_callback_t = std::function<void(ROGUE::CRogueMap&)>;

class implement_t {
 public:
  // Builds the floor: calls build on a fresh map, derives rooms, exits, links and the exit graph,
  // makes the radar textures (when a drawing side is given) and, last, publishes the floor size.
  // `device` is the device the floor's drawing aids draw on (null: they draw nothing).
  // Throws what build throws, std::bad_function_call for an empty build.
  implement_t(draw::container_t* draws, advancer::container_t* advancers, const build_callback_t& build,
              radar_textures_t* radar, floor_device_t* device = nullptr);
  // Leaves the radar: its textures are released and the drawing side forgets the map.
  ~implement_t();
  implement_t(const implement_t&) = delete;
  implement_t& operator=(const implement_t&) = delete;

  // The cell at n, or the shared default cell (rock of no room) outside the grid.
  const ROGUE::CRogueMap::SCell& cell(grid_no n) const;
  std::unique_ptr<ROGUE::CRogueMap> rogue;
  data::field_record_t field{};
  int width = 0;
  int height = 0;
  int cell_count = 0;
  int room_count = 0;
  std::vector<cell_rect_t> room_rects;
  std::vector<std::vector<grid_no>> room_exits;
  link_map_t links;
  exit_graph_t exit_graph;
  int explored_room = -1;
  bool explored_changed = true;
  std::vector<std::uint8_t> save_image;
  advancer::container_t* advancers = nullptr;
  draw::container_t* drawers = nullptr;
  radar_textures_t* radar = nullptr;
  ROGUE::CRogueMap* map = nullptr;

  // The drawing aids of the floor (floor_primitives.h, floor_markers.h): the two primitives, their
  // geometry holders and the markers made of them.
  template <int N>
  struct declare_primitive_t;
  template <int N>
  class shared_source_t;
  template <int N>
  class unique_source_t;
  template <int N>
  class base_line_t;
  class base_box_n;
  class base_box_t;
  class grid_line_t;
  class raw_grid_pts_t;
  class raw_grid_dir_t;
  class raw_grid_box_t;
  class grid_dir_t;
  class grid_oblique_t;
  class grid_enclosed_t;

  // The markers; each gives the live marker made for an equal request, else a new one. A new cell
  // or box marker takes the caller's cells over (the vector is left empty).
  std::shared_ptr<grid_line_t> grid_lines_drawer();
  std::shared_ptr<raw_grid_pts_t> cells_drawer(std::vector<horizontal_t<int>>& cells, D3DCOLOR colour);
  std::shared_ptr<raw_grid_box_t> boxes_drawer(std::vector<horizontal_t<int>>& cells);
  std::shared_ptr<grid_dir_t> direction_drawer(const cell_rect_t& area, int dir);
  std::shared_ptr<grid_oblique_t> oblique_drawer(const cell_rect_t& area);
  std::shared_ptr<grid_enclosed_t> enclosed_drawer(const cell_rect_t& area);
  std::shared_ptr<raw_grid_dir_t> ray(horizontal_t<int> start, dir_no dir, D3DCOLOR colour);

  // The device the aids draw on (may be null: nothing is drawn).
  floor_device_t* device = nullptr;
  // The segments of the floor's grid, made by the first grid marker and shared by the later ones.
  std::shared_ptr<std::vector<D3DXVECTOR3>> grid_geometry;

  // Weak references to the markers made, for reuse (searched from the front, expired entries
  // dropped on the way); the frames by their area.
  std::weak_ptr<grid_line_t> grid_lines;
  std::vector<std::weak_ptr<raw_grid_pts_t>> cell_drawers;
  std::vector<std::weak_ptr<raw_grid_box_t>> box_drawers;
  std::vector<std::weak_ptr<raw_grid_dir_t>> ray_drawers;
  std::vector<std::weak_ptr<grid_dir_t>> direction_drawers;
  std::vector<std::weak_ptr<grid_oblique_t>> oblique_drawers;
  std::map<std::tuple<int, int, int, int>, std::weak_ptr<grid_enclosed_t>> enclosed_drawers;

 private:
  friend class corridor_trace_t;

  // The cell number of a position on this floor (-1 outside) and back, for the building alone: the
  // floor's size is published for the grid's own conversions only once the floor is complete.
  grid_no grid_no_of(horizontal_t<int> p) const;
  horizontal_t<int> position_of(grid_no n) const { return {n % width, n / width}; }

  void trace_exits();
  void build_exit_graph();
};

}  // namespace sorvane::stratum
