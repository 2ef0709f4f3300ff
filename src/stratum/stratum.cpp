// Making a floor and the queries of the floor handle.
#include "stratum/stratum.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <stdexcept>

#include "core/log.h"
#include "stratum/radar_textures.h"

namespace sorvane::stratum {

namespace {

// Single rooms beyond this size make no playable floor; the builder refuses them.
constexpr int kMaxSingleRoomSide = 1024;

// One shared empty list, so that room_cells can return a reference even when there is no such
// room.
const std::vector<grid_no>& empty_cells() {
  static const std::vector<grid_no> empty;
  return empty;
}

}  // namespace

// A 21 x 15 room makes a 25 x 20 grid with the room at x 2 to 22 and y 2 to 16. The rest keeps the
// cell's default value.
std::vector<ROGUE::CRogueMap::SCell> single_room_grid(int w, int h) {
  const int grid_w = w + 4;
  const int grid_h = h + 5;
  std::vector<ROGUE::CRogueMap::SCell> cells(static_cast<std::size_t>(grid_w) * static_cast<std::size_t>(grid_h));
  const ROGUE::CRogueMap::SCell room_cell{1, ROGUE::CRogueMap::kRoom, 1, 1, 0, 0, 0};
  for (int y = 2; y < h + 2; ++y) {
    for (int x = 2; x < w + 2; ++x) {
      cells[static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * static_cast<std::size_t>(grid_w)] = room_cell;
    }
  }
  return cells;
}

bool stratum_t::make_layout(draw::container_t* draws, advancer::container_t* advancers, const build_callback_t& build,
                            radar_textures_t* radar, floor_device_t* device) {
  if (impl_) return false;
  try {
    // When the build throws, the assignment never happens and impl_ stays empty, so a later call
    // can try again.
    impl_ = std::make_shared<implement_t>(draws, advancers, build, radar, device);
  } catch (...) {
    return false;
  }
  return true;
}

bool stratum_t::make_rogue_floor(const seed_t& seed, draw::container_t* draws, advancer::container_t* advancers,
                                 int mode, int floor, horizontal_t<int>* size_out, radar_textures_t* radar,
                                 const config_int_t& config, floor_device_t* device) {
  if (mode != 0) {
    const horizontal_t<int> size = single_room_size(floor, seed, mode, config);
    // Written before the build, so the caller gets the chosen size even when the floor is then
    // refused.
    if (size_out) *size_out = size;
    return make_single_room_floor(size, draws, advancers, radar, device);
  }
  if (size_out) *size_out = {0, 0};
  // Captures the seed by value. room_params draws over its own copy, so CreateRogueMap still
  // starts from the seed as it was given.
  const auto generate = [floor, seed](ROGUE::CRogueMap& map) {
    const ROGUE::CRogueMap::SCreateParam param = room_params(floor, seed);
    // Throwing is how a build callback reports failure; make_layout catches it and returns false.
    if (!map.CreateRogueMap(param, &seed)) throw std::domain_error("rouge map error.");
  };
  return make_layout(draws, advancers, generate, radar, device);
}

bool stratum_t::make_single_room_floor(horizontal_t<int> size, draw::container_t* draws,
                                       advancer::container_t* advancers, radar_textures_t* radar,
                                       floor_device_t* device) {
  const auto build = [size](ROGUE::CRogueMap& map) {
    // Checked before the grid is allocated, since both the cell count and the additions below rely
    // on a bounded size.
    if (size.x < 1 || size.y < 1 || size.x > kMaxSingleRoomSide || size.y > kMaxSingleRoomSide) {
      DebugPrintf("make_single_room_floor: room size %d x %d refused.", size.x, size.y);
      throw std::domain_error("rouge map error.");
    }
    // The + 4 and + 5 must match the grid single_room_grid makes, or the cells would not fit the
    // stated dimensions.
    if (!map.Assign(size.x + 4, size.y + 5, single_room_grid(size.x, size.y)))
      throw std::domain_error("rouge map error.");
  };
  return make_layout(draws, advancers, build, radar, device);
}

const ROGUE::CRogueMap::SCell& stratum_t::cell(grid_no n) const {
  static const ROGUE::CRogueMap::SCell kDefault{-1, ROGUE::CRogueMap::kRock, -1, 0, 0, 0, 0};
  return impl_ ? impl_->cell(n) : kDefault;
}

// Cells number rooms from 1 while the queries count from 0, so a stored 3 gives 2; zero and below
// mean no room and give -1.
int stratum_t::room_of_cell(grid_no n) const {
  const int room = cell(n).room;
  return room > 0 ? room - 1 : -1;
}

cell_rect_t stratum_t::room_rect(int room) const {
  if (!impl_ || room < 0 || room >= static_cast<int>(impl_->room_rects.size())) return {0, 0, 0, 0};
  return impl_->room_rects[static_cast<std::size_t>(room)];
}

// Reads room_exits, so the list holds the room's exits and not all of its cells.
const std::vector<grid_no>& stratum_t::room_cells(int room) const {
  if (!impl_ || room < 0 || room >= static_cast<int>(impl_->room_exits.size())) return empty_cells();
  return impl_->room_exits[static_cast<std::size_t>(room)];
}

// Finds a route over the graph of corridor ends. It works on a copy of the graph, takes out the
// edges that excluded cells block, ties both endpoints in, relaxes distances outward from b and
// then follows the predecessors from a.
route_t stratum_t::find_route(grid_no a, grid_no b, std::span<const grid_no> excluded) const {
  if (!impl_) return {};
  const implement_t& floor = *impl_;
  const auto pos_a = from_grid_no(a);
  const auto pos_b = from_grid_no(b);
  const int room_a = room_of_cell(a);
  if (room_a >= 0 && room_a == room_of_cell(b)) {
    // Inside one room the length is the larger of the two axis distances, a diagonal step counting
    // as one: (2,3) to (7,5) gives 5. The excluded cells play no part here.
    return {{a, b}, std::max(std::abs(pos_a.x - pos_b.x), std::abs(pos_a.y - pos_b.y))};
  }

  // Copied because edges are removed and endpoints added for this query alone; the floor's own
  // graph serves later ones.
  exit_graph_t graph = floor.exit_graph;
  for (const grid_no e : excluded) {
    for (auto& [from, edges] : graph) {
      std::erase_if(edges, [e](const auto& edge) {
        // The binary search needs each edge's cell list sorted. The excluded list is walked one by
        // one and may come in any order.
        return edge.second.cells && std::binary_search(edge.second.cells->begin(), edge.second.cells->end(), e);
      });
    }
    // An endpoint that loses its node here is no longer in the graph and goes through the joining
    // below.
    std::erase_if(graph, [](const auto& node) { return node.second.empty(); });
  }

  const auto join = [&](grid_no c, grid_no end) {
    const auto pc = from_grid_no(c);
    const auto pe = from_grid_no(end);
    // Counts both axes, so (2,3) to (7,5) costs 7, and at least 1 even if the two cells are the
    // same. The null cell list marks an edge without corridor cells.
    const exit_edge_t edge{std::max(1, std::abs(pc.x - pe.x) + std::abs(pc.y - pe.y)), nullptr};
    set_edge_pair(graph, c, end, edge, [&edge](const exit_edge_t& present) {
      return present.length > edge.length || present.cells != nullptr;
    });
  };
  for (const grid_no c : {a, b}) {
    if (graph.contains(c)) continue;
    const int room = room_of_cell(c);
    for (const auto& [key, link] : floor.links) {
      // A cell in a room is tied to the link ends in that room, while a corridor cell is tied to
      // both ends of its corridor. Links that return to the same room are skipped for room cells.
      if (room >= 0) {
        if (link.room_a == link.room_b) continue;
        if (link.room_a == room) join(c, link.cell_a);
        if (link.room_b == room) join(c, link.cell_b);
      } else if (std::binary_search(link.cell_set.begin(), link.cell_set.end(), c)) {
        join(c, link.cell_a);
        join(c, link.cell_b);
      }
    }
  }

  // Distances toward b, relaxed depth first in the graph's order.
  constexpr int kFar = 0xFFFFFF;
  std::map<grid_no, int> dist;
  std::map<grid_no, grid_no> pred;
  for (const auto& node : graph) dist[node.first] = kFar;
  dist[b] = 0;
  // Starting from b makes pred[m] the next cell on the way from m to b, so the route can be read
  // forward from a. The strict comparison keeps the first route found among equal ones and stops
  // the recursion once nothing gets shorter.
  const std::function<void(grid_no)> relax = [&](grid_no n) {
    const auto it = graph.find(n);
    if (it == graph.end()) return;
    for (const auto& [m, edge] : it->second) {
      if (dist[n] + edge.length < dist[m]) {
        dist[m] = dist[n] + edge.length;
        pred[m] = n;
        relax(m);
      }
    }
  };
  relax(b);

  route_t route;
  grid_no at = a;
  route.cells.push_back(at);
  // The size limit ends the walk even if the predecessors formed a loop.
  for (auto p = pred.find(at); p != pred.end() && route.cells.size() <= graph.size(); p = pred.find(at)) {
    route.length += graph[at][p->second].length;
    at = p->second;
    route.cells.push_back(at);
  }
  // A start that was never reached has no predecessor, so the walk stops short of b and the result
  // is empty. When a equals b in a corridor, the route is that one cell with length 0.
  if (route.cells.back() != b) return {};
  return route;
}

// Both cells must lie outside rooms and on one link. Unlike find_route, this needs the excluded
// cells sorted, because they are searched by halving.
corridor_span_t stratum_t::corridor_between(grid_no a, grid_no b, std::span<const grid_no> excluded_sorted) const {
  if (!impl_ || a == b || room_of_cell(a) >= 0 || room_of_cell(b) >= 0) return {};
  for (const auto& [key, link] : impl_->links) {
    const auto& set = link.cell_set;
    if (!std::binary_search(set.begin(), set.end(), a) || !std::binary_search(set.begin(), set.end(), b)) continue;
    // cell_set is sorted for the membership test, while cells keeps the corridor's order, so the
    // positions have to come from cells.
    const auto i = std::find(link.cells.begin(), link.cells.end(), a) - link.cells.begin();
    const auto j = std::find(link.cells.begin(), link.cells.end(), b) - link.cells.begin();
    const auto lo = std::min(i, j);
    const auto hi = std::max(i, j);
    // Neighbours have nothing between them; otherwise every cell between, the one next to the
    // target included, must be free.
    const std::span<const grid_no> between =
        hi - lo <= 1 ? std::span<const grid_no>{}
                     : std::span<const grid_no>(link.cells)
                           .subspan(static_cast<std::size_t>(lo + 1), static_cast<std::size_t>(hi - lo - 1));
    const bool blocked = std::any_of(between.begin(), between.end(), [&](grid_no c) {
      return std::binary_search(excluded_sorted.begin(), excluded_sorted.end(), c);
    });
    // Another link may hold both cells with a free stretch between them, so the search goes on.
    if (blocked) continue;
    // With a at position 5 and b at 2, the span holds positions 3 and 4 and is reversed. It points
    // into the link's own list and must not outlive the floor.
    return {true, j < i, between};
  }
  return {};
}

std::vector<std::string> stratum_t::grid_lines() const {
  std::vector<std::string> lines;
  if (!impl_) return lines;
  const implement_t& floor = *impl_;
  lines.push_back("grid        (" + std::to_string(floor.width) + "," + std::to_string(floor.height) + ")");
  for (int y = 0; y < floor.height; ++y) {
    std::string row(8, ' ');
    for (int x = 0; x < floor.width; ++x) {
      const auto& c = floor.cell(x + y * floor.width);
      // The room number is printed counting from 0, as in room_of_cell. Corridor floor is a blank,
      // and a cell that is neither rock nor floor is an X.
      if (c.kind == ROGUE::CRogueMap::kRock)
        row += '#';
      else if (c.floor)
        row += c.room > 0 ? std::to_string(c.room - 1) : std::string(" ");
      else
        row += 'X';
    }
    lines.push_back(row);
  }
  return lines;
}

void stratum_t::dump_grid() const {
  if (!impl_) return;
  impl_->map->Dump();
  auto& log = logstream();
  for (const std::string& line : grid_lines()) log << line << endl_crlf;
}

const std::vector<std::uint8_t>& stratum_t::save_image() {
  static const std::vector<std::uint8_t> none;
  if (!impl_) return none;
  // Encodes only after a change and otherwise hands back the kept bytes. The reference is to the
  // floor's own buffer, which the next encoding overwrites.
  if (impl_->explored_changed) {
    impl_->explored_changed = false;
    impl_->save_image.clear();
    impl_->map->Save(impl_->save_image);
  }
  return impl_->save_image;
}

bool stratum_t::restore(std::span<const std::uint8_t> bytes) {
  if (!impl_) return false;
  implement_t& floor = *impl_;
  // The picture must be of this floor: its rooms, exits and radar were made for the floor's size,
  // so a picture of another size (a damaged save) is refused before the floor takes any of it.
  ROGUE::CRogueMap trial;
  if (trial.Restore(bytes) == 0) return false;
  if (trial.floor_width != floor.width || trial.floor_height != floor.height) {
    DebugPrintf("stratum: a saved floor picture of %d x %d cells does not fit the floor of %d x %d.", trial.floor_width,
                trial.floor_height, floor.width, floor.height);
    return false;
  }
  // The bytes have passed on the trial map, so the live map is touched only once their size is
  // known to match.
  if (floor.map->Restore(bytes) == 0) return false;
  floor.width = floor.map->floor_width;
  floor.height = floor.map->floor_height;
  floor.cell_count = floor.width * floor.height;
  set_floor_size(floor.width, floor.height);
  // Redrawn last, after the map and the floor size have both been taken over.
  floor.map->RedrawOpenMap();
  return true;
}

}  // namespace sorvane::stratum
