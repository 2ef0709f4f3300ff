// The floor handle's operations on what the player sees: the explored-area map with the radar, the
// scenery and the markers, each forwarded to the floor implementation.
#include "stratum/floor_markers.h"
#include "stratum/radar_textures.h"
#include "stratum/scenery.h"
#include "stratum/stratum.h"

namespace sorvane::stratum {

namespace {

// The flags of the cells of a rectangle (far edges exclusive), to tell whether an exploration
// changed any.
std::vector<std::uint32_t> flags_in(const implement_t& floor, const cell_rect_t& r) {
  // Lists the flags row by row, so two lists taken from the same rectangle can be compared entry
  // by entry. For x 2 to 4 and y 3 to 5 the order is (2,3), (3,3), (2,4), (3,4). A rectangle whose
  // far edge is not beyond its near edge gives an empty list.
  std::vector<std::uint32_t> flags;
  for (int y = r.y0; y < r.y1; ++y) {
    for (int x = r.x0; x < r.x1; ++x) flags.push_back(floor.cell(to_grid_no({x, y})).flags);
  }
  return flags;
}

}  // namespace

stratum_t::radar_placement_t stratum_t::radar_placement() const {
  if (!impl_ || !impl_->radar) return {};
  const ROGUE::CRogueMap& map = *impl_->map;
  const RECT area = impl_->radar->client_rect();
  // The divisor shares out the room left beside the radar: half of it goes before a centred radar,
  // all of it before one set against the right and bottom edges. With the area from 100 to 900 and
  // a radar 200 wide, the left edge is 600 / 2 + 100 = 400 when centred and 600 / 1 + 100 = 700
  // otherwise.
  const double d = map.radar_centered ? 2.0 : 1.0;
  return {(area.right - area.left - map.radar_width) / d + area.left,
          (area.bottom - area.top - map.radar_height) / d + area.top, map.pixels_per_cell * map.radar_scale};
}

void stratum_t::draw_radar(double scale, bool centered) {
  if (impl_) impl_->map->DrawRadar(scale, centered);
}

void stratum_t::touch(grid_no n, int radius) {
  if (!impl_ || n < 0 || n >= impl_->cell_count) return;
  implement_t& floor = *impl_;
  const auto p = from_grid_no(n);
  // A reference into the map's cells, so the comparison after Explore sees both the touched bit
  // and whatever Explore wrote to this cell.
  auto& flags = floor.map->floor_cells[static_cast<std::size_t>(n)].flags;
  const std::uint32_t before = flags;
  flags |= ROGUE::CRogueMap::kTouched;
  floor.map->Explore(p.x - radius, p.y - radius, p.x + radius, p.y + radius);
  if (!floor.explored_changed && flags != before) floor.explored_changed = true;
}

// Several cells are explored one by one and the open map is redrawn once at the end. Numbers
// outside the floor are skipped. A single cell goes through touch with radius 0 and returns before
// that redraw.
void stratum_t::touch_cells(std::span<const grid_no> cells) {
  if (!impl_ || cells.empty()) return;
  if (cells.size() == 1) {
    touch(cells.front(), 0);
    return;
  }
  implement_t& floor = *impl_;
  for (const grid_no n : cells) {
    if (n < 0 || n >= floor.cell_count) continue;
    const auto p = from_grid_no(n);
    auto& flags = floor.map->floor_cells[static_cast<std::size_t>(n)].flags;
    const std::uint32_t before = flags;
    flags |= ROGUE::CRogueMap::kTouched;
    floor.map->Explore(p.x, p.y, p.x, p.y);
    if (!floor.explored_changed && flags != before) floor.explored_changed = true;
  }
  floor.map->RedrawOpenMap();
}

// The last room is remembered, so calling this every step costs nothing while the room stays the
// same. -1 is remembered too but explores nothing: the calls 4, 4, -1, 4 explore room 4 twice, at
// the first and the last.
void stratum_t::explore_room(int room) {
  if (!impl_ || room == impl_->explored_room) return;
  implement_t& floor = *impl_;
  floor.explored_room = room;
  if (room == -1) return;
  const cell_rect_t rect = room_rect(room);
  // The flags are copied only while explored_changed is still false; once it is set, a comparison
  // could add nothing. The copy must be taken before Explore.
  const bool watch = !floor.explored_changed;
  const auto before = watch ? flags_in(floor, rect) : std::vector<std::uint32_t>{};
  int x0, y0, x1, y1;
  // The map's room numbers are one higher than the handle's, so room 0 here asks for room 1. The
  // four bounds hold no values until the search succeeds.
  if (floor.map->FindRoomBounds(room + 1, x0, y0, x1, y1)) floor.map->Explore(x0, y0, x1, y1);
  if (watch && flags_in(floor, rect) != before) floor.explored_changed = true;
}

void stratum_t::reveal_all() {
  if (impl_) impl_->map->RevealAll();
}

void stratum_t::clear_revealed() {
  if (impl_) impl_->map->ClearRevealed();
}

void stratum_t::forget_all() {
  if (impl_) impl_->map->ForgetAll();
}

void stratum_t::forget_explored() {
  if (!impl_) return;
  impl_->map->ForgetAll();
  impl_->save_image.clear();
  impl_->explored_changed = true;
  // With no room remembered, the next explore_room call explores its room even if it is the one
  // explored last.
  impl_->explored_room = -1;
  impl_->map->RedrawOpenMap();
}

bool stratum_t::load(scenery_field_t& field, const seed_t& seed, int variant_mode, std::string_view path) {
  return impl_ && load_scenery(*impl_, field, seed, variant_mode, path);
}

// An empty pointer comes back when the handle has no floor, here and from the other drawers below,
// so callers must test the result.
std::shared_ptr<implement_t::grid_line_t> stratum_t::grid_lines_drawer() {
  return impl_ ? impl_->grid_lines_drawer() : nullptr;
}

std::shared_ptr<implement_t::raw_grid_pts_t> stratum_t::cells_drawer(std::vector<horizontal_t<int>>& cells,
                                                                     D3DCOLOR colour) {
  return impl_ ? impl_->cells_drawer(cells, colour) : nullptr;
}

std::shared_ptr<implement_t::raw_grid_box_t> stratum_t::boxes_drawer(std::vector<horizontal_t<int>>& cells) {
  return impl_ ? impl_->boxes_drawer(cells) : nullptr;
}

std::shared_ptr<implement_t::grid_dir_t> stratum_t::direction_drawer(const cell_rect_t& area, int dir) {
  return impl_ ? impl_->direction_drawer(area, dir) : nullptr;
}

std::shared_ptr<implement_t::grid_oblique_t> stratum_t::oblique_drawer(const cell_rect_t& area) {
  return impl_ ? impl_->oblique_drawer(area) : nullptr;
}

std::shared_ptr<implement_t::grid_enclosed_t> stratum_t::enclosed_drawer(const cell_rect_t& area) {
  return impl_ ? impl_->enclosed_drawer(area) : nullptr;
}

}  // namespace sorvane::stratum
