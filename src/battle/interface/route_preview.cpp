// The route preview of the pointer: the cells of the rectangle the pointer rests on, outlined on the
// floor, yellow for a target in reach beside the player and orange for one farther away.
#include <vector>

#include "battle/interface/battle_interface.h"
#include "stratum/floor_markers.h"
#include "stratum/stratum.h"

namespace sorvane::Interface {

namespace {

constexpr int route_far = 2;
constexpr int route_beside = 3;

}  // namespace

std::shared_ptr<void> battle_interface_t::route_drawer(const stratum::cell_rect_t& target, int mode) {
  if (impl->floor == nullptr || (mode != route_far && mode != route_beside)) return nullptr;
  std::vector<horizontal_t<int>> cells;
  for (int y = target.y0; y < target.y1; ++y)
    for (int x = target.x0; x < target.x1; ++x) cells.push_back({x, y});
  if (cells.empty()) return nullptr;
  const D3DCOLOR colour = mode == route_beside ? stratum::kObliqueColour : stratum::kDirectionColour;
  return impl->floor->cells_drawer(cells, colour);
}

}  // namespace sorvane::Interface
