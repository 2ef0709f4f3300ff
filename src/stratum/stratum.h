// The floor as the battle code sees it: a handle on the floor implementation through which rules,
// actions and presentation ask what lies at a cell, which room a cell belongs to, a room's exits,
// routes between cells and the cells between two cells of one corridor; plus making the floor,
// its saved image and its text dump.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "stratum/implement.h"
#include "stratum/room_params.h"
#include "stratum/scenery_field.h"

namespace sorvane::stratum {

// Waypoints from the start to the target, and the length of the walk along them.
struct route_t {
  std::vector<grid_no> cells;
  int length = 0;
};

// The cells strictly between two cells of one corridor, in the corridor's order; reversed when the
// target lies before the start (the next step from the start is then the range's last cell).
struct corridor_span_t {
  bool found = false;
  bool reversed = false;
  std::span<const grid_no> cells;
};

class stratum_t {
 public:
  // Builds the floor when there is none yet: false, with nothing changed, when one exists or the
  // build fails (any exception).
  // The radar's drawing side and the device of the drawing aids may be null.
  bool make_layout(draw::container_t* draws, advancer::container_t* advancers, const build_callback_t& build,
                   radar_textures_t* radar = nullptr, floor_device_t* device = nullptr);
  // A dungeon level's floor: mode 0 generated from the level's btRoom parameters, any other mode a
  // single room sized by single_room_size. size_out gets {0, 0} or the room size.
  bool make_rogue_floor(const seed_t& seed, draw::container_t* draws, advancer::container_t* advancers, int mode,
                        int floor, horizontal_t<int>* size_out = nullptr, radar_textures_t* radar = nullptr,
                        const config_int_t& config = {}, floor_device_t* device = nullptr);
  // One room of {w, h} cells inside two rock rows and columns (three rock rows below).
  bool make_single_room_floor(horizontal_t<int> size, draw::container_t* draws, advancer::container_t* advancers,
                              radar_textures_t* radar = nullptr, floor_device_t* device = nullptr);

  bool has_floor() const { return impl_ != nullptr; }
  implement_t* implementation() const { return impl_.get(); }

  const ROGUE::CRogueMap::SCell& cell(grid_no n) const;
  int room_of_cell(grid_no n) const;
  cell_rect_t room_rect(int room) const;
  const std::vector<grid_no>& room_cells(int room) const;

  route_t find_route(grid_no a, grid_no b, std::span<const grid_no> excluded = {}) const;
  corridor_span_t corridor_between(grid_no a, grid_no b, std::span<const grid_no> excluded_sorted = {}) const;

  // The explored-area map (forwarded to the map object; nothing without a floor).
  // Where DrawRadar last put the radar, and the size of one cell on screen.
  struct radar_placement_t {
    double x = 0.0;
    double y = 0.0;
    double cell_size = 0.0;
  };
  radar_placement_t radar_placement() const;
  void draw_radar(double scale, bool centered);
  // Marks the cell touched and explores the square of `radius` around it; a cell off the grid is
  // ignored.
  void touch(grid_no cell, int radius);
  // Touches each listed cell of the grid (others skipped) with radius 0, then repaints the mask.
  void touch_cells(std::span<const grid_no> cells);
  // Explores the room (0-based) unless it is the one explored last; -1 only records itself.
  void explore_room(int room);
  void reveal_all();
  void clear_revealed();
  void forget_all();
  // The player forgets what was explored: the map forgets every cell, the saved image is dropped and
  // marked for encoding again, no room counts as explored last, and the open map is drawn again.
  void forget_explored();

  // The floor's markers (floor_markers.h); empty handles without a floor.
  std::shared_ptr<implement_t::grid_line_t> grid_lines_drawer();
  std::shared_ptr<implement_t::raw_grid_pts_t> cells_drawer(std::vector<horizontal_t<int>>& cells, D3DCOLOR colour);
  std::shared_ptr<implement_t::raw_grid_box_t> boxes_drawer(std::vector<horizontal_t<int>>& cells);
  std::shared_ptr<implement_t::grid_dir_t> direction_drawer(const cell_rect_t& area, int dir);
  std::shared_ptr<implement_t::grid_oblique_t> oblique_drawer(const cell_rect_t& area);
  std::shared_ptr<implement_t::grid_enclosed_t> enclosed_drawer(const cell_rect_t& area);

  // Dresses the floor in 3D from the art set at `path` (scenery.h).
  bool load(scenery_field_t& field, const seed_t& seed, int variant_mode, std::string_view path);

  // The plan dump to the debug log, then the grid on the log stream.
  void dump_grid() const;
  // The grid lines dump_grid writes after the plan (without line ends).
  std::vector<std::string> grid_lines() const;

  // The floor image for a battle save: encoded again only when the explored state changed.
  const std::vector<std::uint8_t>& save_image();
  // Restores a saved image onto the floor built again, then takes the floor size from it and redraws
  // the open map; false (floor unchanged) without a floor, for a damaged image or for an image of
  // another floor size.
  bool restore(std::span<const std::uint8_t> bytes);

  // The layout's flag byte: bit 0 asks the 3D layer for shading mode 5 for the floor's scenery
  // (mode 1 otherwise); the floors built here leave it clear.
  std::uint8_t layout_flags = 0;

 private:
  std::shared_ptr<implement_t> impl_;
};

// The grid of a single-room floor of {w, h} cells: (w + 4) x (h + 5) cells.
std::vector<ROGUE::CRogueMap::SCell> single_room_grid(int w, int h);

}  // namespace sorvane::stratum
